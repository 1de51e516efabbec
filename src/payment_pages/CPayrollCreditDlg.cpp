#include "payment_pages/CPayrollCreditDlg.h"

#include "framework/CListControl.h"
#include "framework/DefaultListFiles.h"
#include "framework/ExcelList.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/TextChecks.h"
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/PaymentPageTables.h"
#include "platform/AppDirectory.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"


namespace {

using namespace qf::PaymentPageParts;

const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
constexpr int kTypeColumn = 2;

const QStringList& typeTexts()
{
    static const QStringList texts{QStringLiteral("身份证"), QStringLiteral("临时身份证"), QStringLiteral("户口簿"),
                                   QStringLiteral("其它")};
    return texts;
}

const QStringList& typeCodes()
{
    static const QStringList codes{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                   QStringLiteral("03")};
    return codes;
}

// The type's code in the files and sheets; a code none knows reads as it
// stands, for the check to refuse.
qf::ValueCodec typeCodec()
{
    QList<QPair<QString, QString>> pairs;
    for (qsizetype i = 0; i < typeTexts().size(); ++i)
        pairs.append({typeTexts().at(i), typeCodes().at(i)});
    return qf::ValueCodec::Choice(pairs);
}

SingleEntryTable payrollTable()
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CPayrollCreditDlg");
    t.templateId = 327;
    using K = qf::FormFields::Kind;
    QList<qf::FieldColumn> columns = ListColumns({{QStringLiteral("签约专号"), 100, true},
                                                  {QStringLiteral("证件类型"), 100, false, K::Choice},
                                                  {QStringLiteral("证件号码"), 100, true},
                                                  {QStringLiteral("收款账号"), 100, true, K::Digits},
                                                  {QStringLiteral("收款账户名称"), 100},
                                                  {QStringLiteral("金额"), 110, false, K::Amount},
                                                  {QStringLiteral("用途"), 120, false, K::Choice},
                                                  {QStringLiteral("附言"), 120, false, K::Text, 4}});
    columns[kTypeColumn - 1].Codec(typeCodec());
    // Its own text file closes every field with '|' and has none before the first.
    t.listFields = qf::FieldTable(columns, qf::LineLayout::Closed());
    t.fields = {
        {.kind = EntryField::Edit, .id = 1246, .label = QStringLiteral("签约专号："), .column = 1,
         .hint = QStringLiteral("(没有签约号则填入收款账号)")},
        {.kind = EntryField::List, .id = 1244, .label = QStringLiteral("证件类型："), .column = kTypeColumn,
         .clearedByReset = false, .clearedByNew = false, .choices = typeTexts()},
        {.kind = EntryField::Edit, .id = 1247, .label = QStringLiteral("证件号码:"), .column = 3},
        {.kind = EntryField::Combo, .id = 1210, .label = QStringLiteral("收款账号："), .column = 4, .lookupId = 1372},
        {.kind = EntryField::Combo, .id = 1211, .label = QStringLiteral("收款账户名称："), .column = 5, .lookupId = 1373},
        {.kind = EntryField::Amount, .id = 1212, .label = QStringLiteral("金额："), .column = 6},
        {.kind = EntryField::List, .id = 1214, .label = QStringLiteral("用途："), .column = 7, .clearedByNew = false,
         .choices = {QStringLiteral("工资")}},
        {.kind = EntryField::MyEdit, .id = 1215, .label = QStringLiteral("附言："), .column = 8},
    };
    // A type code outside the table refuses an imported record.
    const qf::CheckStep type{qf::CheckStep::OneOf, kTypeColumn, 0,
                             QStringList{QStringLiteral("证件类型不正确")} + typeTexts()};
    t.amountColumn = 6;
    t.amountWordsId = 1213;
    t.checks = {RequiredCheck(1, QStringLiteral("请保证签约专号内容不为空")),
                RequiredCheck(3, QStringLiteral("请保证身份证号内容不为空")),
                type,
                AccountCheck(4),
                NameCheck(5),
                AmountCheck(6),
                RemarkCheck(t.listFields, 8)};
    t.exportChecks = {AccountCheck(4, true), NameCheck(5), AmountCheck(6), RemarkCheck(t.listFields, 8)};
    t.searchColumns = {4, 5, 6};
    t.title = QStringLiteral("代付工资");
    // No roster window keeps this file: its line is the account and the name.
    t.rosterPath = [] { return qf::GetAppDirectory() + QStringLiteral("system/PayrollCreditAccount.txt"); };
    t.rosterFields = qf::FieldTable(
        {qf::FieldColumn(columns[3]).Txt(0).Sheet(0), qf::FieldColumn(columns[4]).Txt(1).Sheet(0)},
        qf::LineLayout::Roster());
    t.rosterButtonText = QStringLiteral("打开工资发放账户名册");
    t.lookupText = QStringLiteral("查找");
    t.bankQuery = nullptr;
    t.exitEndsPage = false;
    t.choiceShowsHost = false;
    t.controlIds = ControlIds({1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1243, 1240, 1216,
                               1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1241, 1242, 1225, 1226, 1227, 1228});
    return t;
}

} // namespace

const SingleEntryTable& CPayrollCreditDlg::PageTable()
{
    static const SingleEntryTable table = payrollTable();
    return table;
}

CPayrollCreditDlg::CPayrollCreditDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

int CPayrollCreditDlg::ExportTxt(CListControl* list, QString name, int ask)
{
    if (!list)
        return 0;
    const QString path = ask ? qf::AskTextSavePath(this, name + qf::Clock::format("-%Y%m%d")) : name;
    if (path.isEmpty())
        return 0;
    // A row read from a line of this form and not changed since keeps its
    // line; a line of the default form is written in this one.
    const QByteArray bytes = qf::ListFileLines(
        Document(), list,
        [](const QStringList& row) {
            QString line;
            PageTable().listFields.AppendLine(row, line);
            return qf::RemoveLineFeeds(line);
        },
        [](const QByteArray& line) { return !line.startsWith('|'); });
    return WriteListText(path, bytes, ask != 0);
}

int CPayrollCreditDlg::ExportExcel(CListControl* list, QString name)
{
    if (!list)
        return 0;
    QList<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << QStringList{QString()} + PageTable().listFields.SheetRow(list->Model()->RowTexts(r));
    return qf::ExportExcelRows(this, rows, list->GetColumnCount(), name);
}

int CPayrollCreditDlg::ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum)
{
    if (!list)
        return -2;
    const bool chosen = path.isEmpty();
    if (chosen) {
        path = qf::Prompt::instance().openFile(this, kTextFilter);
        if (path.isEmpty())
            return -1;
    }
    // A line of this page's own export lacks the leading '|': it gets one,
    // so the file reads as the default form.
    const int ownSeparators = list->GetColumnCount() - 1;
    const auto ownForm = [ownSeparators](const QString& line) -> QString {
        if (!line.startsWith(QLatin1Char('|')) && line.count(QLatin1Char('|')) == ownSeparators)
            return QLatin1Char('|') + line;
        return line;
    };
    return qf::ImportListText(this, list, path, chosen, amountColumn, count, sum, ownForm);
}
