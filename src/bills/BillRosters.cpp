/*
 * Maps the bill roster modes "1" to "4" to their files under the application's system folder, and
 * builds the line format and the four fields that every bill roster shares. BillTable starts from
 * that shared table and adds one page's class name, template id, page code, file-path function,
 * breadcrumb and labels. Each of the four roster page constructors hands such a table to
 * CRosterPageDlg and then calls InitPage. Only the e-bill acceptor page also changes its bank
 * search.
 */
#include "bills/BillRosters.h"

#include "platform/AppDirectory.h"

namespace {

using Table = qf::RosterPageTable;

// Indexed by mode minus one, so this order fixes which mode names which file.
const char* const kFiles[] = {"draweracc.txt", "acceptoracc.txt", "payeeacc.txt", "dtacceptoracc.txt"};

template <int Mode>
QString RosterPath()
{
    // The mode becomes text and goes through the same lookup as the chooser's mode strings. For
    // example, RosterPath<3> gives "3", which names payeeacc.txt.
    return qf::BillRosterFilePath(QString::number(Mode));
}

// The fields of a bill roster: account, name, bank and bank number, in the
// list, in the line and in the form in that order. The name is limited in
// GBK bytes; the bank's name in characters, typing in bytes.
qf::FieldTable BillRosterFields()
{
    using qf::FieldColumn;
    using K = qf::FormFields::Kind;
    // Built apart because RosterAccountRule wraps it with its empty-account message. The account
    // takes digits only, up to 30 of them.
    FieldColumn account = FieldColumn(QStringLiteral("账号"), 150, 0).Txt(0).Entry(1399, K::Digits, 30);
    return qf::FieldTable({qf::RosterAccountRule(account, QStringLiteral("账号不能空")),
                           FieldColumn(QStringLiteral("名称"), 200, 1)
                               .Txt(1)
                               .Entry(1400, K::Text, 64)
                               .LimitInBytes()
                               .Trim(FieldColumn::Rule::Trim::Spaces)
                               .Required(QStringLiteral("请输入名称")),
                           // 查找 fills in a bank's name of up to 60 characters, which the
                           // file holds whole; the clerk types up to 60 bytes.
                           FieldColumn(QStringLiteral("开户行"), 200, 2).Txt(2).Entry(1401, K::Text, 60).TypedBytes(60),
                           FieldColumn(QStringLiteral("开户行行号"), 200, 3).Txt(3).Entry(1515, K::Digits, 12)},
                          qf::LineLayout::Roster());
}

// What the four pages share; each sets its own ids, texts and search.
Table BillTable(const char* className, int templateId, int pageCode, QString (*path)(),
                const QString& breadcrumb, const QStringList& labels)
{
    // Copying the shared table first gives every page the same format and fields, so only the
    // page-specific members are overwritten below.
    Table t = qf::BillRosterTable();
    t.className = QLatin1String(className);
    t.templateId = templateId;
    t.pageCode = pageCode;
    t.filePath = path;
    t.breadcrumb = breadcrumb;
    t.labels = labels;
    return t;
}

} // namespace

namespace qf {

QString BillRosterFileName(const QString& mode)
{
    bool ok = false;
    const int m = mode.toInt(&ok);
    // Checking against the number's own text rejects spellings that still parse. For example, "01"
    // parses to 1, but "1" != "01", so it names null.txt.
    if (!ok || m < 1 || m > 4 || mode != QString::number(m))
        return QStringLiteral("null.txt");
    return QLatin1String(kFiles[m - 1]);
}

QString BillRosterFilePath(const QString& mode)
{
    // The relative system path is resolved through AppFilePath.
    return AppFilePath(QStringLiteral(".\\system\\") + BillRosterFileName(mode));
}

RosterFormat BillRosterFormat()
{
    RosterFormat format;
    // Each roster line carries the four fields of BillRosterFields, and the closing pipe may be
    // left off.
    format.fieldCount = 4;
    format.headPipeCounts = {5, 4};
    format.closingPipeRequired = false;
    return format;
}

RosterPageTable BillRosterTable()
{
    RosterPageTable t;
    t.format = BillRosterFormat();
    t.fields = BillRosterFields();
    return t;
}

} // namespace qf

CAccountOfTicketDrawerList::CAccountOfTicketDrawerList(QWidget* parent)
    : CRosterPageDlg(BillTable("CAccountOfTicketDrawerList", 403, 115, &RosterPath<1>,
                               QStringLiteral("首页--企业网银相关业务--票据池--出票人账户维护"),
                               {QStringLiteral("出票人账户："), QStringLiteral("出票人名称："),
                                QStringLiteral("出票人开户行："), QStringLiteral("出票人开户行行号:")}),
                     parent)
{
    // The base is already built with this page's table, so InitPage can read its ids, file and
    // labels.
    InitPage();
}

CAccountOfTicketAcceptorList::CAccountOfTicketAcceptorList(QWidget* parent)
    : CRosterPageDlg(BillTable("CAccountOfTicketAcceptorList", 404, 116, &RosterPath<2>,
                               QStringLiteral("首页--企业网银相关业务--票据池--承兑人账户维护"),
                               {QStringLiteral("承兑人账户："), QStringLiteral("承兑人名称："),
                                QStringLiteral("承兑人开户行："), QStringLiteral("承兑人开户行行号:")}),
                     parent)
{
    InitPage();
}

CAccountOfDigitalTicketPayeeList::CAccountOfDigitalTicketPayeeList(QWidget* parent)
    : CRosterPageDlg(BillTable("CAccountOfDigitalTicketPayeeList", 411, 118, &RosterPath<3>,
                               QStringLiteral("首页--企业网银相关业务--电子票据--收款人账户维护"),
                               {QStringLiteral("收款人账户："), QStringLiteral("收款人名称："),
                                QStringLiteral("收款人开户行："), QStringLiteral("收款人开户行行号：")}),
                     parent)
{
    InitPage();
}

namespace {

Table DigitalAcceptorTable()
{
    Table t = BillTable("CAccountofDigitalTicketAcceptorList", 412, 119, &RosterPath<4>,
                        QStringLiteral("首页--企业网银相关业务--电子票据--承兑人账户维护"),
                        {QStringLiteral("承兑人账户："), QStringLiteral("承兑人名称："),
                         QStringLiteral("承兑人开户行："), QStringLiteral("承兑人开户行行号：")});
    // Only this page narrows the bank search to the bank's own branches. The other three keep the
    // default from BillRosterTable.
    t.bankSearch = Table::BankSearch::OwnBanks;
    return t;
}

} // namespace

CAccountofDigitalTicketAcceptorList::CAccountofDigitalTicketAcceptorList(QWidget* parent)
    : CRosterPageDlg(DigitalAcceptorTable(), parent)
{
    InitPage();
}
