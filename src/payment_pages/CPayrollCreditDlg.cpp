/*
 * Builds the field table for the payroll-credit page and overrides its text and sheet export and
 * text import. The identity-document type is shown as text but written as a two-digit code, and a
 * code that is not in the table is kept as it stands so that the entry check can refuse it. The
 * page's own text form closes every field with '|'. On import, a line in that form gets a leading
 * '|' so it reads like the default form, and on export, rows that came from own-form lines keep
 * their lines. The roster is a plain file of account and name instead of a roster window.
 */
#include "payment_pages/CPayrollCreditDlg.h"

#include "framework/CListControl.h"
#include "framework/DefaultListFiles.h"
#include "framework/ExcelList.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/UnsavedQuestion.h"
#include "framework/TextChecks.h"
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/PaymentPageTables.h"
#include "platform/AppDirectory.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"


namespace {

using namespace qf::PaymentPageParts;

// Pairs a description with a pattern, separated by '|' and ending in "||", as openFile receives
// it.
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");

const QStringList& typeTexts()
{
    // Matched by index with typeCodes: 身份证 with 00 through 其它 with 03, so the two lists must keep
    // the same length and order.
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
    // typeCodec reads codes at the texts' indices, so a code list shorter than the text list would
    // read past its end.
    return qf::ValueCodec::Choice(pairs);
}

SingleEntryTable payrollTable()
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CPayrollCreditDlg");
    t.templateId = 327;
    using K = qf::FormFields::Kind;
    using F = CPayrollCreditDlg;
    // Its own text file closes every field with '|' and has none before the first.
    t.listFields = qf::FieldTable(
        ListColumns({
            {.heading = QStringLiteral("签约专号"), .width = 100, .control = 1246, .label = QStringLiteral("签约专号："),
             .digits = true, .rule = RequiredRule(QStringLiteral("请保证签约专号内容不为空"))},
            {.heading = QStringLiteral("证件类型"), .width = 100, .control = 1244, .label = QStringLiteral("证件类型："),
             .kind = K::Choice, .codec = typeCodec()},
            {.heading = QStringLiteral("证件号码"), .width = 100, .control = 1247, .label = QStringLiteral("证件号码:"),
             .digits = true, .rule = RequiredRule(QStringLiteral("请保证身份证号内容不为空"))},
            {.heading = QStringLiteral("收款账号"), .width = 100, .control = 1210, .label = QStringLiteral("收款账号："),
             .digits = true, .kind = K::Digits, .rule = AccountRule()},
            {.heading = QStringLiteral("收款账户名称"), .width = 100, .control = 1211,
             .label = QStringLiteral("收款账户名称："), .rule = NameRule()},
            {.heading = QStringLiteral("金额"), .width = 110, .control = 1212, .label = QStringLiteral("金额："),
             .kind = K::Amount},
            // One purpose to choose; a file's other text is kept as it stands.
            {.heading = QStringLiteral("用途"), .width = 120, .control = 1214, .label = QStringLiteral("用途："),
             .kind = K::Choice,
             .codec = qf::ValueCodec::Choice({{QStringLiteral("工资"), QStringLiteral("工资")}}).KeepingUnknownCodes()},
            {.heading = QStringLiteral("附言"), .width = 120, .control = 1215, .label = QStringLiteral("附言："), .limit = 4,
             .typedInBytes = true, .rule = RemarkRule()},
        }),
        qf::LineLayout::Closed());
    // The ID type is kept by both reset and 新增, and the purpose by 新增, so a run of employees keeps
    // them.
    t.fields = {
        {.field = F::SigningNo, .hint = QStringLiteral("(没有签约号则填入收款账号)")},
        {.field = F::IdType, .clearedByReset = false, .clearedByNew = false},
        {.field = F::IdNo},
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1372},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1373},
        {.field = F::Amount},
        {.field = F::Purpose, .clearedByNew = false},
        // Its typing limit counts GBK bytes, its check characters.
        {.kind = EntryField::MyEdit, .field = F::Remark},
    };
    // A type code outside the table refuses an imported record.
    const qf::CheckStep type{qf::CheckStep::OneOf, F::IdType, QStringList{QStringLiteral("证件类型不正确")} + typeTexts()};
    // The type step's list starts with its message and then the accepted texts; an unknown code
    // such as 07 stays 07 after import and fails it.
    t.amountField = F::Amount;
    t.amountWordsId = 1213;
    t.checks = {RuleCheck(F::SigningNo), RuleCheck(F::IdNo),     type, RuleCheck(F::Account),
                RuleCheck(F::Name),      AmountCheck(F::Amount), RuleCheck(F::Remark)};
    // Export skips the signing number, ID number and type, so only the payee and amount are
    // checked.
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("代付工资");
    // No roster window keeps this file: its line is the account and the name.
    t.rosterPath = [] { return qf::GetAppDirectory() + QStringLiteral("system/PayrollCreditAccount.txt"); };
    // The account is field 0 and the name field 1 of each roster line, taken from the list's own
    // columns.
    t.rosterFields = qf::FieldTable({qf::FieldColumn(t.listFields.ColumnShowing(F::Account)).Txt(0).Sheet(0),
                                     qf::FieldColumn(t.listFields.ColumnShowing(F::Name)).Txt(1).Sheet(0)},
                                    qf::LineLayout::Roster());
    t.rosterButtonText = QStringLiteral("打开工资发放账户名册");
    t.lookupText = QStringLiteral("查找");
    t.bankQuery = nullptr;
    t.exitEndsPage = false;
    t.choiceShowsHost = false;
    t.ids = {.btnNew = 1229, .btnOk = 1230, .btnModify = 1231, .btnCancel = 1232, .btnDelete = 1233, .btnPrint = 1234,
             .btnImportTxt = 1235, .btnExportTxt = 1236, .btnImportExcel = 1237, .btnExportExcel = 1238,
             .btnExit = 1239, .btnAddToRoster = 1243, .btnRoster = 1240,
             .radioAccount = 1216, .radioName = 1217, .radioAmount = 1218,
             .editSearch = 1219, .editLower = 1220, .labelTo = 1221, .editUpper = 1222,
             .radioExact = 1223, .radioPartial = 1224, .btnFind = 1241, .btnBack = 1242,
             .totalCount = 1225, .totalSum = 1226, .recordList = 1227, .resultList = 1228};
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
    // With no list there is nothing to write, which counts as no failure.
    if (!list)
        return 0;
    // When asking, the suggested name gets a -%Y%m%d date suffix; otherwise name is used as the
    // path itself.
    const QString path = ask ? qf::AskTextSavePath(this, name + qf::Clock::format("-%Y%m%d")) : name;
    if (path.isEmpty())
        return ask ? -1 : 0; // a dialog the clerk cancelled failed nothing
    // A row read from a line of this form and not changed since keeps its
    // line; a line of the default form is written in this one.
    const QByteArray bytes = qf::ListFileLines(
        Document(), list,
        [](const QStringList& row) {
            QString line;
            // Each row is rendered through the page's closed layout, one line per row, with line
            // feeds removed from inside its fields.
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
    // Each sheet row begins with an empty cell ahead of the field values.
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << QStringList{QString()} + PageTable().listFields.SheetRow(list->Model()->RowTexts(r));
    return qf::ExportExcelRows(this, rows, list->GetColumnCount(), name, ExcelWrittenText());
}

int CPayrollCreditDlg::ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum)
{
    // A missing list answers -2 here, where the exports answer 0.
    if (!list)
        return -2;
    // An empty path means the clerk chooses a file; cancelling answers -1.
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
