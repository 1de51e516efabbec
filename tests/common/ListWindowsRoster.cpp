#include "common/ListWindowCatalogue.h"

#include "bills/BillRosters.h"
#include "bills/CDraftAccountChooseDlg.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "common/PageControls.h"
#include "framework/CListControl.h"
#include "payment_pages/ChannelRosters.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/TableLoader.h"
#include "rosters/CAccountListOfReceivablesDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>

namespace qf::test {

namespace {

// What one roster page is to the driver: how to make it, the ids of its
// buttons and of the field a change goes into, and its file's lines.
struct RosterKind {
    std::function<CRosterPageDlg*()> make;
    int add, ok, modify, cancel, remove; // 新增, 确定, 修改, 取消, 删除
    int changedField;                    // an edit no check looks at beyond "not empty"
    QString lines;                       // three records, CR LF after each
    QString refusedLine;                 // a line of too few fields
    int exportExcel = 0;                 // 导出Excel, 0: none
    int importExcel = 0;                 // 导入Excel, 0: none
    QList<FieldValues> values = {};      // its file's fields' own values
    const char* bankTable = nullptr;     // the banks its rows name
    // Fields of its file the window takes only as they fit each other (a
    // bank's name, number and kind from one record of the bank table).
    QStringList notTried = {};
    // The rows the choosers over its file list; none: no chooser reads it.
    std::function<QList<QStringList>()> chooserRows = {};
    // Lines the page reads but could not write as they stand (no line end).
    QStringList unclassified = {};
    // What an entry taking another row's account is told.
    QString repeated = QStringLiteral("此账号已经存在,账号不可重复,请重新输入");
};


// What a chooser lists once shown (it reads its file then), after 序号.
QList<QStringList> ListedRows(CRosterChooseDlg& chooser)
{
    chooser.show();
    QList<QStringList> rows;
    for (int r = 0; r < chooser.m_list->GetItemCount(); ++r)
        rows << chooser.m_list->Model()->RowTexts(r).mid(1);
    chooser.hide();
    return rows;
}

// The payee chooser under each of the filters its callers give.
QList<QStringList> PayeeChooserRows()
{
    QList<QStringList> rows;
    for (const char* bank : {"本行", "他行"}) {
        for (const char* type : {"企业", "个人"}) {
            CRecableAccountChooseDlg chooser;
            chooser.SetFilters(QString::fromUtf8(bank), QString::fromUtf8(type));
            rows += ListedRows(chooser);
        }
    }
    return rows;
}

// The bill-account chooser of a roster mode ("1" to "4").
std::function<QList<QStringList>()> BillChooserRows(const char* mode)
{
    return [mode] {
        CDraftAccountChooseDlg chooser;
        chooser.DraftRosterMode = QString::fromLatin1(mode);
        return ListedRows(chooser);
    };
}

const QStringList kAccounts{QStringLiteral("0000000000000000001"), QString(30, QLatin1Char('9'))};

// A roster page reads only its own file, each time it is shown, and has no
// open dialog: Open places the file where the page reads its roster and
// shows the page afresh. A folder given stands in that place instead.
class RosterWindow : public ListWindow {
public:
    bool KeepsReadLines() override { return true; }
    explicit RosterWindow(const RosterKind& kind) : m_kind(kind)
    {
        // A test may make a second window before the first goes: the last
        // one to go empties the bank table.
        if (kind.bankTable && ++BankWindows() == 1) {
            const QString table = QDir(GetAppDirectory()).filePath(QStringLiteral("system/roleid.txt"));
            QFile::remove(table);
            QFile::copy(FixturePath(QString::fromLatin1(kind.bankTable)), table);
            RefTableLoader::instance().loadTable(RefTable::Banks);
        }
        m_page.reset(kind.make());
        m_page->resize(1000, 640);
        m_page->show();
    }
    ~RosterWindow() override
    {
        m_page.reset();
        m_offered.reset();
        if (m_kind.bankTable && --BankWindows() == 0)
            BankTable().clear();
    }

    CBaseDialog* Page() override { return m_page.get(); }

    QByteArray WholeSource() override { return AnsiCodec::encode(m_kind.lines); }
    QByteArray RefusedLine() override { return AnsiCodec::encode(m_kind.refusedLine); }
    void Open(const QString& path) override
    {
        const QString roster = m_page->FilePath();
        if (QFileInfo(path) != QFileInfo(roster)) {
            if (QFileInfo(roster).isDir())
                QDir(roster).removeRecursively();
            else
                QFile::remove(roster);
            if (QFileInfo(path).isDir())
                QDir().mkpath(roster);
            else
                QFile::copy(path, roster);
        }
        m_page->hide();
        m_page->show();
    }

    CListControl* List() override { return m_page->m_list; }
    void PressAdd() override { ClickControl(m_page.get(), m_kind.add); }
    QAbstractButton* ModifyButton() override { return FindControl<QAbstractButton>(m_page.get(), m_kind.modify); }
    void PressOk() override { ClickControl(m_page.get(), m_kind.ok); }
    QAbstractButton* OkButton() override { return FindControl<QAbstractButton>(m_page.get(), m_kind.ok); }
    // The roster reads its own file: no dialog.
    bool OpenCancelled() override { return false; }
    void PressCancel() override { ClickControl(m_page.get(), m_kind.cancel); }
    void ChangeField() override
    {
        FindControl<QLineEdit>(m_page.get(), m_kind.changedField)->setText(QStringLiteral("改过的名称"));
    }
    void PressDelete() override { ClickControl(m_page.get(), m_kind.remove); }
    // The first row's form with its change, under an account no row holds.
    bool EnterNewRecord() override
    {
        if (!ListWindow::EnterNewRecord())
            return false;
        m_page->m_editAccount->setText(QStringLiteral("6222999000002"));
        return Document().Adding();
    }

    QList<SaveDialog> SaveDialogs() override
    {
        if (!m_kind.exportExcel)
            return {};
        return {{FindControl<QAbstractButton>(m_page.get(), m_kind.exportExcel), QStringLiteral(".xlsx")}};
    }

    QList<FileField> FileFields() override
    {
        QList<FileField> fields = FileFieldsOf(m_page->Table().fields, m_kind.values);
        fields.removeIf([this](const FileField& f) { return m_kind.notTried.contains(f.name); });
        return fields;
    }
    // Every line gets an account of its own (field 1), as a roster takes an
    // account once.
    QByteArray LineWith(int index, const QString& value, int number) override
    {
        const QStringList lines = m_kind.lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList fields = lines.last().split(QLatin1Char('|'));
        while (fields.size() <= index)
            fields << QString();
        fields[1] = QStringLiteral("6222%1").arg(number, 8, 10, QLatin1Char('0'));
        fields[index] = value;
        return AnsiCodec::encode(fields.join(QLatin1Char('|')));
    }
    QString OwnFile() override { return m_page->FilePath(); }
    RowLimit NewRowLimit() override { return {10000, QStringLiteral("已超过代发工具上限一万条!新增失败")}; }
    QByteArray NumberedLine(int number) override { return LineWith(0, QString(), number); }
    QList<QStringList> ChooserRows() override { return m_kind.chooserRows ? m_kind.chooserRows() : QList<QStringList>(); }

    // The bank name 查找 fills.
    QStringList ChosenColumns() override
    {
        if (!m_page->Table().bankNameEdit)
            return {};
        return {m_page->Table().fields.ColumnShowing(2).heading};
    }
    void OfferChosen(const QString& heading, const QString& value) override
    {
        if (ChosenColumns().contains(heading))
            m_offered = std::make_unique<OfferedBank>(m_kind.bankTable, value);
    }
    bool EnterChosen(const QString& heading, const QString& value) override
    {
        if (!ChosenColumns().contains(heading))
            return false;
        OfferChosen(heading, value);
        PressCancel();
        PressAdd();
        if (!Document().Adding())
            return false;
        m_page->m_editAccount->setText(QStringLiteral("6222999000001"));
        m_page->m_editName->setText(QStringLiteral("新开户人"));
        // The payee roster searches the banks of other banks' payees.
        if (auto* otherBank = m_page->findChild<QRadioButton*>(QStringLiteral("1028")))
            otherBank->click();
        return ChooseBank(FindControl<QAbstractButton>(m_page.get(), m_page->Table().ids.find), value)
            && m_page->m_editBankName->text() == value;
    }
    QLineEdit* AccountEdit() override { return m_page->m_editAccount; }
    QString RepeatedAccountRefusal() override { return m_kind.repeated; }
    QList<QByteArray> UnclassifiedLines() override
    {
        QList<QByteArray> lines;
        for (const QString& line : m_kind.unclassified)
            lines << AnsiCodec::encode(line);
        return lines;
    }
    // The workbook goes into an empty roster.
    bool OpenWorkbook(const QString& path) override
    {
        if (!m_kind.importExcel)
            return false;
        QFile::remove(m_page->FilePath());
        m_page->hide();
        m_page->show();
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        ClickControl(m_page.get(), m_kind.importExcel);
        return true;
    }

private:
    static int& BankWindows()
    {
        static int windows = 0;
        return windows;
    }

    RosterKind m_kind;
    std::unique_ptr<OfferedBank> m_offered;
    std::unique_ptr<CRosterPageDlg> m_page;
};

template <typename Page>
CRosterPageDlg* Make()
{
    return new Page;
}

RosterKind BillRoster(std::function<CRosterPageDlg*()> make, const char* chooserMode)
{
    return {std::move(make),
            1333,
            1334,
            1335,
            1336,
            1337,
            1400,
            QStringLiteral("|6222001|甲|甲行|307640519001|\r\n|6222002|乙|乙行||\r\n|6222003|丙|||\r\n"),
            QStringLiteral("|6222004|丁"),
            0,
            0,
            {{"账号", kAccounts}, {"开户行行号", {QStringLiteral("000000000001"), QStringLiteral("307640519001")}}},
            nullptr,
            {},
            BillChooserRows(chooserMode)};
}

// The five counterparty rosters: their button ids follow each other from 新增.
RosterKind ChannelRoster(std::function<CRosterPageDlg*()> make, std::array<int, 5> buttons, int name,
                         const QString& lines, const QString& refused, int exportExcel, QList<FieldValues> values)
{
    RosterKind kind{std::move(make), buttons[0], buttons[1], buttons[2], buttons[3], buttons[4], name, lines, refused,
                    exportExcel, exportExcel - 1, std::move(values)};
    kind.repeated = QStringLiteral("该账号信息已经存在");
    return kind;
}
const QStringList kBankNumbers{QStringLiteral("000000000001"), QStringLiteral("102100099996")};
// Payees of an older tool or a hand-edited file: a bank kind "2", none, and no payee type.
const QStringList kUnclassifiedPayees{QStringLiteral("|9990005|赵五|未知银行||2|1|||"),
                                      QStringLiteral("|9990006|钱六|未知银行|||0|||"),
                                      QStringLiteral("|9990007|孙七|澜屿银行杭州分行||1||||")};

} // namespace

void AddRosterListWindows(std::vector<ListWindowEntry>& windows)
{
    const auto add = [&windows](const char* name, RosterKind kind) {
        windows.push_back({name, [kind] { return std::make_unique<RosterWindow>(kind); }});
    };
    add("TicketDrawerRoster", BillRoster(Make<CAccountOfTicketDrawerList>, "1"));
    add("TicketAcceptorRoster", BillRoster(Make<CAccountOfTicketAcceptorList>, "2"));
    add("DigitalTicketPayeeRoster", BillRoster(Make<CAccountOfDigitalTicketPayeeList>, "3"));
    add("DigitalTicketAcceptorRoster", BillRoster(Make<CAccountofDigitalTicketAcceptorList>, "4"));
    add("PayeeRoster", {Make<CAccountListOfReceivablesDlg>, 1333, 1334, 1335, 1336, 1337, 1400,
                        QStringLiteral("|6222001|张三|澜屿银行杭州分行||1|1|||\r\n"
                                       "|3301002|杭州甲公司|澜屿银行杭州分行||1|0|||\r\n"
                                       "|6222003|李四|澜屿银行杭州分行||1|1|||\r\n"),
                        QStringLiteral("|6222004|王五"),
                        0,
                        0,
                        {{"收款人账号", kAccounts},
                         {"行号", kBankNumbers},
                         {"本行/他行", {QStringLiteral("1")}},
                         {"收款人类型", {QStringLiteral("0"), QStringLiteral("1")}},
                         // An own-bank payee shows no clearing bank and no transfer
                         // mode; the file keeps what it held.
                         {"清算行", {QStringLiteral("302000000011")}},
                         {"转账方式", {QStringLiteral("0"), QStringLiteral("1")}}},
                        nullptr,
                        {},
                        PayeeChooserRows,
                        kUnclassifiedPayees});
    // Payees of other banks: their numbers come from the bank table, and a
    // row shows the clearing bank of its bank's record.
    add("OtherBankPayeeRoster",
        {Make<CAccountListOfReceivablesDlg>, 1333, 1334, 1335, 1336, 1337, 1400,
         QStringLiteral("|6228001|张三|澜屿银行苏州分行|307640519012|0|1|307640519899|1|\r\n"
                        "|6228002|杭州甲公司|澜屿银行苏州分行|307640519012|0|0|307640519899|1|\r\n"
                        "|6228003|李四|澜屿银行苏州分行|307640519012|0|1|307640519899|1|\r\n"),
         QStringLiteral("|6228004|王五"),
         0,
         0,
         {{"收款人账号", kAccounts},
          {"收款人类型", {QStringLiteral("0"), QStringLiteral("1")}},
          // The page shows the bank table's clearing bank; the file keeps its own.
          {"清算行", {QStringLiteral("307640519899"), QStringLiteral("302000000011"), QString()}}},
         "rosters/roleid.txt",
         {QStringLiteral("收款人开户行"), QStringLiteral("行号"), QStringLiteral("本行/他行"), QStringLiteral("转账方式")},
         PayeeChooserRows});
    add("QuickChannelRoster",
        ChannelRoster(Make<CQuickAccountListDlg>, {1307, 1308, 1309, 1310, 1311}, 1302,
                      QStringLiteral("|1111111111|甲|1|甲行|\r\n|2222222222|乙|2|乙行|\r\n|3333333333|丙|3|丙行|\r\n"),
                      QStringLiteral("|4444444444|丁|"), 1314,
                      {{"收款账号", kAccounts}, {"收款银行号", kBankNumbers}}));
    add("UrgentChannelRoster",
        ChannelRoster(Make<CUrgentAccountListDlg>, {1293, 1294, 1295, 1296, 1297}, 1287,
                      QStringLiteral("|1111111111|甲|1|甲行|\r\n|2222222222|乙|2|乙行|\r\n|3333333333|丙|3|丙行|\r\n"),
                      QStringLiteral("|4444444444|丁|"), 1300,
                      {{"收款账号", kAccounts}, {"收款银行行号", kBankNumbers}}));
    add("NormalChannelRoster",
        ChannelRoster(Make<CNormalAccountListDlg>, {1276, 1277, 1278, 1279, 1280}, 1273,
                      QStringLiteral("|1111111111|甲|0001|甲所|102001|甲行|\r\n|2222222222|乙|0002|乙所|102002|乙行|\r\n"
                                     "|3333333333|丙|0003|丙所|102003|丙行|\r\n"),
                      QStringLiteral("|4444444444|丁|"), 1283,
                      {{"收款账号", kAccounts},
                       {"交换所号", {QStringLiteral("0001"), QStringLiteral("0099")}},
                       {"交换所行号", kBankNumbers}}));
    add("OutsideCollectionChannelRoster",
        ChannelRoster(Make<COutsideCollectionAccountListDlg>, {1320, 1321, 1322, 1323, 1324}, 1317,
                      QStringLiteral("|1111111111|甲|1|甲行|X1|\r\n|2222222222|乙|2|乙行|X2|\r\n|3333333333|丙|3|丙行|X3|\r\n"),
                      QStringLiteral("|4444444444|丁|"), 1327,
                      {{"付款账号", kAccounts}, {"付款银行号", kBankNumbers}}));
    add("InsideChannelRoster",
        ChannelRoster(Make<CInsideAccountListDlg>, {1069, 1070, 1067, 1068, 1065}, 1060,
                      QStringLiteral("|1111111111|v1|甲|vn1|\r\n|2222222222|v2|乙|vn2|\r\n|3333333333|v3|丙|vn3|\r\n"),
                      QStringLiteral("|4444444444|丁|"), 1064,
                      {{"账号", kAccounts}, {"虚拟账号", kAccounts}}));
}

} // namespace qf::test
