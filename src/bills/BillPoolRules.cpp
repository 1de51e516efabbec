#include "bills/BillPoolRules.h"

#include "bills/BillPoolBatchFile.h"
#include "framework/TextChecks.h"
#include "platform/Clock.h"

namespace qf {

namespace {

const QString kEmptyText = QStringLiteral("出票信息为空,请先添加出票信息后再保存");

// Chooser buttons: 浏览 drawer 1469, acceptor 1478; 查找 1410, 1479, 1485, 1490.
constexpr int kBrowseDrawer = 1469;
constexpr int kBrowseAcceptor = 1478;
const QList<int> kFindButtons = {1410, 1479, 1485, 1490};
// The acceptor's own name and account: a bank acceptance has none.
const QList<int> kAcceptorIds = {1474, 1475};

bool IsCommercial(const QString& typeText)
{
    return typeText == BillPoolBatchFile::CommercialAcceptance();
}

} // namespace

const FieldColumn& BillPoolRules::FieldOf(int field)
{
    return instance().Table().fields.ColumnShowing(field);
}

bool BillPoolRules::Typed(int field)
{
    const FormFields::Kind kind = FieldOf(field).formKind;
    return kind == FormFields::Kind::Text || kind == FormFields::Kind::Digits || kind == FormFields::Kind::Amount;
}

QString BillPoolRules::FieldName(int field, const QString& typeText)
{
    // A commercial bill's payer stands where a bank bill's drawer and paying bank do.
    static const QList<QPair<int, QString>> commercialNames = {
        {DrawerName, QStringLiteral("付款人名称")},
        {PayingBankNo, QStringLiteral("付款人开户行行号")},
        {PayingBank, QStringLiteral("付款人开户行")},
        {Agreement, QStringLiteral("交易合同号码")},
    };
    if (IsCommercial(typeText)) {
        for (const auto& [f, name] : commercialNames)
            if (f == field)
                return name;
    }
    return FieldOf(field).MessageName();
}

const QList<int>& BillPoolRules::BankLabelIds()
{
    static const QList<int> ids = {1503, 1497, 1508, 1509};
    return ids;
}

const QList<int>& BillPoolRules::CommercialLabelIds()
{
    static const QList<int> ids = {1515, 1516, 1517, 1518};
    return ids;
}

QList<int> BillPoolRules::TypeControlIds()
{
    QList<int> ids;
    for (int f = 0; f < FieldCount; ++f) {
        if (FieldOf(f).control != 0)
            ids << FieldOf(f).control;
    }
    return ids << kBrowseDrawer << kBrowseAcceptor << kFindButtons;
}

BillPoolRules::TypeSwitch BillPoolRules::SwitchType(const QString& from, const QString& to)
{
    TypeSwitch s;
    const bool bank = to == QLatin1String("1");
    if (from == to || (!bank && to != QLatin1String("2")))
        return s;
    s.changes = true;
    s.showLabels = bank ? BankLabelIds() : CommercialLabelIds();
    s.hideLabels = bank ? CommercialLabelIds() : BankLabelIds();
    s.empty = kAcceptorIds;
    if (from == QLatin1String("0")) {
        // The first type chosen opens the form; a bank acceptance leaves its
        // acceptor's name, account and roster closed: the acceptor is a bank.
        for (int id : TypeControlIds()) {
            if (bank && (kAcceptorIds.contains(id) || id == kBrowseAcceptor))
                continue;
            s.enable << id;
        }
        if (bank)
            s.disable = kAcceptorIds;
    } else if (bank) {
        s.disable = kAcceptorIds;
        s.disable << kBrowseAcceptor;
    } else {
        s.enable = kAcceptorIds;
        s.enable << kBrowseAcceptor;
    }
    return s;
}

BillPoolRules::TypeSwitch BillPoolRules::OpenForEdit(const QString& code)
{
    TypeSwitch s = SwitchType(QStringLiteral("0"), code);
    s.empty.clear();
    return s;
}

BillPoolRules::BillPoolRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 114;
    const auto text = [](const char* heading, int field, int width = 150) {
        return FieldColumn(QString::fromUtf8(heading), width, field).Txt(field);
    };
    using K = FormFields::Kind;
    // Field f is list column f + 1 and field f of a line; a date that is no
    // real day would otherwise leave the form's date as it was, and the bill
    // would go out with another bill's date. Each field's entry control, its
    // characters, its limit and the name its messages use (on a bank bill).
    t.SetFields({text("票号", BillNo).Entry(1491, K::Digits, 16),
                 text("票据类型", BillType, 80).Codec(BillPoolBatchFile::TypeCodec()).Entry(0, K::Choice),
                 text("出票人名称(银承)/付款人名称(商承)", DrawerName).Entry(1468, K::Text, 60, QStringLiteral("出票人名称")),
                 text("出票人账户", DrawerAccount).Entry(1470, K::Digits, 32),
                 text("出票人开户行", DrawerBank).Entry(1472, K::Text, 60),
                 text("出票人开户行行号", DrawerBankNo).Entry(1473, K::Digits, 12),
                 // Read as a keyed amount is tidied: "1." and ".5" are written "1.00" and "0.50".
                 text("票据金额", Amount, 100)
                     .Codec(ValueCodec::Amount(ValueCodec::AmountRead::TwoDecimalsTrimmed,
                                               ValueCodec::AmountRead::TwoDecimalsTrimmed))
                     .Entry(1405, K::Amount)
                     .AmountFormat(QStringLiteral("金额格式不正确")),
                 text("出票日", IssueDate, 100).Codec(ValueCodec::Date()).Entry(1462, K::Date),
                 text("到期日", DueDate).Codec(ValueCodec::Date()).Entry(1467, K::Date),
                 text("承兑人名称", AcceptorName).Entry(1474, K::Text, 60),
                 text("承兑人账号", AcceptorAccount).Entry(1475, K::Digits, 32),
                 text("承兑人开户行行号", AcceptorBankNo).Entry(1477, K::Digits, 12),
                 text("承兑人开户行", AcceptorBank).Entry(1476, K::Text, 60),
                 text("付款行行号(银承)/付款人开户行行号(商承)", PayingBankNo)
                     .Entry(1481, K::Digits, 12, QStringLiteral("付款行行号")),
                 text("付款行(银承)/付款人开户行(商承)", PayingBank).Entry(1480, K::Text, 60, QStringLiteral("付款行")),
                 text("付款人开户行地址", PayingBankAddress).Entry(1482, K::Text, 60, QStringLiteral("付款行地址")),
                 text("收款人名称", PayeeName).Entry(1486, K::Text, 60),
                 text("收款人账号", PayeeAccount).Entry(1487, K::Digits, 32),
                 text("收款人开户行行名", PayeeBank).Entry(1488, K::Text, 60, QStringLiteral("收款人开户行")),
                 text("收款人开户行行号", PayeeBankNo).Entry(1489, K::Digits, 12),
                 text("银承协议编号(银承)/交易合同号码(商承)", Agreement)
                     .Entry(1408, K::Text, 50, QStringLiteral("银联协议编号"))
                     .CodeText()},
                50, false);
    t.fieldCount = FieldCount;
    t.amountColumn = Amount + 1;
    t.importSumColumn = 4;

    // Only 保存 has a limit; 另存为, the save on leaving and the import none.
    t.recordLimit = kRecordLimit;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");
    t.saveAsTxtLimited = false;
    t.txtImportLimited = false;

    t.emptySaveText = kEmptyText;
    t.emptySaveAsTxtText = kEmptyText;
    t.emptyExportTxtText = kEmptyText;

    t.txtFileName = QStringLiteral("批量出票文件");
    // No header line; 另存为 and 保存 succeed silently.
    t.exportTellsSuccess = false;
    t.preSaveCheckOnEverySave = true;

    t.showAmountWords = true;
    // Its five groups wrap on a narrow window and the page then scrolls.
    t.lastColumnFillsList = true;

    BatchPageControls& c = t.controls;
    c.saveAsTxt.text = QStringLiteral("另存为");
    c.openExcel.id = 0;
    c.saveAsExcel.id = 0;
    c.searchList = 0;
}

const BillPoolRules& BillPoolRules::instance()
{
    static const BillPoolRules rules;
    return rules;
}

RecordCheck BillPoolRules::CheckRecord(BatchRecord& r, int number, int, RecordSource source) const
{
    // An imported bill is taken only where 确定 would take it: the file it
    // is saved to goes to the bank.
    return CheckBill(r, number, source == RecordSource::Imported);
}

RecordCheck BillPoolRules::CheckBill(BatchRecord& r, int number, bool imported) const
{
    // An imported bill's refusal names its record.
    const auto refuse = [imported, number](const QString& text, int field) {
        return RecordCheck::Refuse(imported ? RecordMessage(number, text) : text, field);
    };
    if (r[BillType].isEmpty())
        return refuse(QStringLiteral("请先选择票据类型,并完成其他项目填写!"), BillType);
    const bool bank = !IsCommercial(r[BillType]);
    for (int f = 0; f < FieldCount; ++f) {
        if (Typed(f))
            r[f] = TrimBlanks(r[f]);
    }

    if (r[BillNo].isEmpty())
        return refuse(QStringLiteral("请输入票号"), BillNo);
    if (r[Amount].isEmpty())
        return refuse(QStringLiteral("请输入金额"), Amount);
    Money amount;
    switch (CheckAmountText(r[Amount], &amount)) {
    case AmountTextCheck::Malformed: return refuse(AmountRefusal(QStringLiteral("金额格式不正确"), r[Amount]), Amount);
    case AmountTextCheck::Zero: return refuse(QStringLiteral("金额必须大于0"), Amount);
    case AmountTextCheck::TooLarge: return refuse(QStringLiteral("金额不能大于1000000.00元"), Amount);
    case AmountTextCheck::Ok: break;
    }
    if (amount.fen() > kMaxBillFen)
        return refuse(QStringLiteral("金额不能大于1000000.00元"), Amount);

    const QDate issued = QDate::fromString(r[IssueDate], QStringLiteral("yyyyMMdd"));
    const QDate due = QDate::fromString(r[DueDate], QStringLiteral("yyyyMMdd"));
    if (issued > Clock::now().date())
        return refuse(QStringLiteral("出票日期不能晚于今日"), IssueDate);
    if (due < issued)
        return refuse(QStringLiteral("到期日不能早于出票日"), DueDate);

    if (r[DrawerName].isEmpty())
        return refuse(bank ? QStringLiteral("请输入出票人名称") : QStringLiteral("请输入付款人名称"), DrawerName);
    if (r[DrawerAccount].isEmpty())
        return refuse(QStringLiteral("请输入出票人账户"), DrawerAccount);
    if (r[AcceptorBank].isEmpty())
        return refuse(QStringLiteral("请输入承兑人开户行"), AcceptorBank);
    if (r[AcceptorBankNo].isEmpty())
        return refuse(QStringLiteral("请输入承兑人开户行行号"), AcceptorBankNo);
    if (r[PayingBank].isEmpty())
        return refuse(bank ? QStringLiteral("请输入付款行") : QStringLiteral("请输入付款人开户行"), PayingBank);
    if (r[PayingBankNo].isEmpty())
        return refuse(bank ? QStringLiteral("请输入付款行行号") : QStringLiteral("请输入付款人开户行行号"),
                      PayingBankNo);
    return CheckFileTexts(r, number, !imported);
}

RecordCheck BillPoolRules::CheckFileTexts(const BatchRecord& r, int number, bool keyed) const
{
    // What the file cannot carry (the amount was checked with the form's
    // own messages): a separator or line end would split the
    // line, a character GBK lacks would be written as '?', a longer text
    // than its edit takes would not fit the bank's record.
    const QString prefix = RecordMessage(number, QString());
    for (int f = 0; f < FieldCount; ++f) {
        if (f == Amount || !Typed(f))
            continue;
        QString message = CheckFileField(number, FieldName(f, r[BillType]), r[f], FieldOf(f));
        if (message.isEmpty())
            continue;
        // A keyed record is not yet a numbered record of a file.
        if (keyed && message.startsWith(prefix))
            message = message.mid(prefix.size());
        return RecordCheck::Refuse(message, f);
    }
    return RecordCheck::Accept();
}

QString BillPoolRules::PreSaveCheck(const QList<QStringList>& rows) const
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        for (int f = 0; f < FieldCount; ++f) {
            const QString& text = row.value(f + 1);
            // Characters GBK lacks were refused when keyed or read; a scan for
            // the separators keeps a save of ten thousand rows quick.
            if (f == BillType
                || (!text.contains(QLatin1Char('|')) && !text.contains(QLatin1Char('\r'))
                    && !text.contains(QLatin1Char('\n'))))
                continue;
            if (QString m = CheckFileFieldText(i + 1, FieldName(f, row.value(BillType + 1)), text, 0);
                !m.isEmpty())
                return m;
        }
        // What the bank cannot read in a field of digits is never saved.
        if (QString m = CheckRowKinds(row, i + 1); !m.isEmpty())
            return m;
    }
    return QString();
}

} // namespace qf
