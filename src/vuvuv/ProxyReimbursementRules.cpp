#include "vuvuv/ProxyReimbursementRules.h"

#include "framework/TextChecks.h"

namespace qf {

namespace {

const QString kOwnBank = QStringLiteral("本行");
const QString kOtherBank = QStringLiteral("他行");

} // namespace

ProxyReimbursementRules::ProxyReimbursementRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 107;
    t.columns = {
        {QStringLiteral("序号"), 60},           {QStringLiteral("多方协议号"), 150},
        {QStringLiteral("个人客户编号"), 150},  {QStringLiteral("付款账号"), 200},
        {QStringLiteral("付款人户名"), 200},    {QStringLiteral("付方开户行行名"), 200},
        {QStringLiteral("付方开户行行号"), 200}, {QStringLiteral("应扣金额"), 200},
        {QStringLiteral("付方账号是否澜屿银行"), 60},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = ColAccount;

    t.recordLimit = kRecordLimit;
    t.newLimitText = QStringLiteral("已超过批量代扣上限五千条!新增失败");
    t.recordLimitText = t.newLimitText;
    t.importLimitText = QStringLiteral("已超过批量代扣上限五千条!导入终止!");
    t.excelLimitText = QStringLiteral("已超过批量代扣上限五千条!导入终止");
    t.saveLimitText = QStringLiteral("数据数量已超过批量代扣文件保存上限五千条!");

    const QString emptyText = QStringLiteral("批量代扣信息为空,请先添加批量代扣信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = emptyText;
    t.emptyExportExcelText = QStringLiteral("批量代扣为空,请先添加批量代扣信息后再保存");

    t.txtFileName = QStringLiteral("批量代扣文件");
    t.excelFileName = t.txtFileName;
    t.txtHeader = QStringLiteral("多方协议号|个人客户编号|付款账号|付款人户名|付款开户行行名|付款开户行行号|应扣金额|"
                                 "付方账号是否澜屿银行");
    t.headerWord = QStringLiteral("多方协议号");
    t.excelHeaders = {QStringLiteral("多方协议号"),     QStringLiteral("个人客户编号"), QStringLiteral("付款账号"),
                      QStringLiteral("付款人户名"),     QStringLiteral("付方开户行行名"),
                      QStringLiteral("付方开户行行号"), QStringLiteral("应扣金额"),
                      QStringLiteral("付方账号是否澜屿银行")};
    t.excelAmountColumn = 7;
    t.excelDigitColumns = {3, 6};

    t.SetPayrollStyle();
    t.excelLimitShownIn = ShownIn::MessageBox;
    t.deleteAllQuestion = QStringLiteral("确定要删除全部批量代扣信息吗?");

    t.countFormat = QStringLiteral("%d  笔");
    t.totalFormat = QStringLiteral("%.2lf 元");
    t.countResetText = QStringLiteral("0   笔");
    t.totalResetText = QStringLiteral("0.00   元");
    t.countDeleteAllText = QStringLiteral("0  笔");
    t.totalDeleteAllText = QStringLiteral("0.00  元");

    BatchPageControls& c = t.controls;
    c.openTxt.text = QStringLiteral("导入TXT");
    c.saveAsTxt = {1567, QStringLiteral("导出TXT")};
    c.openExcel = {1237, QStringLiteral("导入Excel")};
    c.saveAsExcel = {1238, QStringLiteral("导出Excel")};
    c.save.id = 0; // no 保存数据
    c.mainList = 1397;
    c.countLabel = {1438, QStringLiteral("总笔数：")};
    c.count = 1439;
    c.totalLabel = {1440, QStringLiteral("总金额：")};
    c.total = 1441;
}

const ProxyReimbursementRules& ProxyReimbursementRules::instance()
{
    static const ProxyReimbursementRules rules;
    return rules;
}

QString ProxyReimbursementRules::OwnBankCode(const QString& ownBank)
{
    if (ownBank == kOwnBank)
        return QStringLiteral("1");
    if (ownBank == kOtherBank)
        return QStringLiteral("0");
    return QString();
}

QString ProxyReimbursementRules::OwnBankOfCode(const QString& code)
{
    return code == QLatin1String("1") ? kOwnBank : kOtherBank;
}

RecordCheck ProxyReimbursementRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource source) const
{
    // A keyed record's messages carry no number; an imported one's name its
    // record, so the user finds it in the file.
    const bool imported = source == RecordSource::Imported;
    const auto refuse = [&](const QString& text, int field) {
        return RecordCheck::Refuse(imported ? RecordMessage(number, text) : text, field);
    };
    // The field checks below always name the record; a keyed record's text
    // drops that part.
    const QString prefix = RecordMessage(number, QString());
    const auto refuseNumbered = [&](const QString& text, int field) {
        return RecordCheck::Refuse(imported || !text.startsWith(prefix) ? text : text.mid(prefix.size()), field);
    };
    Q_UNUSED(listRows); // 新增 holds the record limit

    for (int f : {Agreement, Customer, Account, Name, Amount})
        r[f] = TrimSpaces(r[f]);

    if (r[Agreement].isEmpty())
        return refuse(QStringLiteral("多方协议号不能为空"), Agreement);
    if (QString m = CheckFileFieldText(number, QStringLiteral("多方协议号"), r[Agreement], kAgreementMaxBytes); !m.isEmpty())
        return refuseNumbered(m, Agreement);
    if (r[Customer].isEmpty())
        return refuse(QStringLiteral("请输入个人客户编号"), Customer);
    if (QString m = CheckFileFieldText(number, QStringLiteral("个人客户编号"), r[Customer], kCustomerMaxBytes); !m.isEmpty())
        return refuseNumbered(m, Customer);
    if (r[Account].isEmpty())
        return refuse(QStringLiteral("请输入付款账号"), Account);
    if (!IsAllDigits(r[Account]))
        return refuse(QStringLiteral("付款账号请输入数字 "), Account);
    if (QString m = CheckFileFieldChars(number, QStringLiteral("付款账号"), r[Account], kAccountMaxChars); !m.isEmpty())
        return refuseNumbered(m, Account);
    if (r[Name].isEmpty())
        return refuse(QStringLiteral("请输入付款人户名"), Name);
    if (QString m = CheckFileFieldText(number, QStringLiteral("付款人户名"), r[Name], kNameMaxBytes); !m.isEmpty())
        return refuseNumbered(m, Name);
    if (QString m = CheckFileFieldChars(number, QStringLiteral("付方开户行行名"), r[BankName], kBankNameMaxChars);
        !m.isEmpty())
        return refuseNumbered(m, BankName);
    if (QString m = CheckFileFieldChars(number, QStringLiteral("付方开户行行号"), r[BankNo], kBankNoMaxChars);
        !m.isEmpty())
        return refuseNumbered(m, BankNo);

    if (r[Amount].isEmpty())
        return refuse(QStringLiteral("请输入应扣金额"), Amount);
    switch (CheckAmountText(r[Amount])) {
    case AmountTextCheck::Ok: break;
    case AmountTextCheck::Malformed: return refuse(QStringLiteral("应扣金额格式不正确"), Amount);
    case AmountTextCheck::TooLarge: return refuse(QStringLiteral("应扣金额过大"), Amount);
    case AmountTextCheck::Zero: return refuse(QStringLiteral("应扣金额必须大于0"), Amount);
    }

    if (r[OwnBank] != kOwnBank)
        return refuse(QStringLiteral("目前暂不支持他行账号代扣业务"), OwnBank);
    return RecordCheck::Accept();
}

bool ProxyReimbursementRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    // Exactly eight fields: a line of another form would put its values
    // into the wrong fields.
    QStringView f[8];
    if (!SplitTxtLine(line, f, 8))
        return false;
    for (int i = Agreement; i <= Amount; ++i)
        r[i] = f[i].toString();
    r[OwnBank] = OwnBankOfCode(f[7].toString());
    return true;
}

void ProxyReimbursementRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    for (int f = Agreement; f <= Amount; ++f)
        row[ColAgreement + f] = r[f].trimmed();
    row[ColOwnBank] = r[OwnBank] == kOwnBank ? kOwnBank : kOtherBank;
}

BatchRecord ProxyReimbursementRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    for (int f = Agreement; f <= Amount; ++f)
        r[f] = row.value(ColAgreement + f);
    r[OwnBank] = row.value(ColOwnBank) == kOwnBank ? kOwnBank : kOtherBank;
    return r;
}

QString ProxyReimbursementRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

void ProxyReimbursementRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    for (int c = ColAgreement; c <= ColAmount; ++c) {
        text += row.value(c);
        text += QLatin1Char('|');
    }
    text += OwnBankCode(row.value(ColOwnBank));
}

QStringList ProxyReimbursementRules::ExcelRow(const QStringList& row) const
{
    QStringList cells;
    for (int c = ColAgreement; c <= ColAmount; ++c)
        cells << row.value(c);
    cells << OwnBankCode(row.value(ColOwnBank));
    return cells;
}

bool ProxyReimbursementRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    for (int f = Agreement; f <= Amount; ++f)
        r[f] = cells.value(f);
    // The text "1" and the number 1 (read with two decimals) both mean 本行.
    const QString own = cells.value(7).trimmed();
    r[OwnBank] = own == QLatin1String("1") || own == QLatin1String("1.00") ? kOwnBank : kOtherBank;
    return true;
}

} // namespace qf
