#include "bills/EBillIssueRules.h"

#include "framework/TextChecks.h"
#include "platform/Clock.h"

namespace qf {

const QString EBillIssueRules::kBankAcceptance = QStringLiteral("银行承兑汇票");
const QString EBillIssueRules::kCommercialAcceptance = QStringLiteral("商业承兑汇票");
const QString EBillIssueRules::kDrawerAccepts = QStringLiteral("出票人承兑");
const QString EBillIssueRules::kThirdPartyAccepts = QStringLiteral("第三方承兑");
const QString EBillIssueRules::kEndorsementAllowed = QStringLiteral("允许背书");
const QString EBillIssueRules::kEndorsementForbidden = QStringLiteral("禁止背书");

namespace {

using R = EBillIssueRules;

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The code a button sets, whatever its rule row did.
struct ButtonCode {
    int button;
    int field;
    QString value;
};

const QList<ButtonCode>& ButtonCodes()
{
    static const QList<ButtonCode> codes = {
        {1492, R::BillTypeCode, QStringLiteral("1")},      {1493, R::BillTypeCode, QStringLiteral("2")},
        {1536, R::AcceptorTypeCode, QStringLiteral("1")},  {1537, R::AcceptorTypeCode, QStringLiteral("2")},
        {1029, R::AutoAcceptCode, QStringLiteral("0")},    {1031, R::AutoAcceptCode, QStringLiteral("1")},
        {1032, R::GuaranteeCode, QStringLiteral("0")},     {1524, R::GuaranteeCode, QStringLiteral("1")},
        {1525, R::GuarantorTypeCode, QStringLiteral("0")}, {1526, R::GuarantorTypeCode, QStringLiteral("1")},
        {1527, R::PromptCode, QStringLiteral("0")},        {1528, R::PromptCode, QStringLiteral("1")},
        {1529, R::SmsCode, QStringLiteral("0")},           {1530, R::SmsCode, QStringLiteral("1")},
        {1027, R::FinInstCode, QStringLiteral("CS02")},    {1027, R::SplitCode, QStringLiteral("1")},
        {1028, R::FinInstCode, QStringLiteral("CS01")},    {1028, R::SplitCode, QStringLiteral("0")},
        {1552, R::SplitCode, QStringLiteral("1")},         {1553, R::SplitCode, QStringLiteral("0")},
    };
    return codes;
}

// Name of a coded choice in the list, and back ("" for an unknown code).
QString NameOf(const QString& code, const QString& first, const QString& second, const QString& firstCode,
               const QString& secondCode)
{
    return code == firstCode ? first : code == secondCode ? second : QString();
}

QString Trimmed(BatchRecord& r, int field)
{
    r[field] = TrimSpaces(r[field]);
    return r[field];
}

// The texts a record carries into the issue file, with the names its
// messages give them and the character limits of their edits.
struct FileText {
    int field;
    const char* name;
    int limit;
};
const FileText kFileTexts[] = {
    {R::Account, "客户账号", 32},
    {R::PayeeName, "票面收款人名称", 60},  {R::PayeeAccount, "票面收款人帐号", 32},
    {R::PayeeBank, "票面收款人开户行名称", 60}, {R::PayeeBankNo, "票面收款人开户行行号", 12},
    {R::PayeeMemberCode, "收款人会员代码", 100}, {R::AcceptorMemberCode, "承兑人会员代码", 100},
    {R::AcceptingBank, "承兑人银行名称", 60}, {R::AcceptingBankNo, "承兑人银行行号", 12},
    {R::AcceptorName, "承兑人名称", 60},   {R::AcceptorAccount, "承兑人帐号", 32},
    {R::AcceptorBank, "承兑人开户行", 60}, {R::AcceptorBankNo, "承兑人开户行行号", 12},
    {R::Contract, "交易合同编码", 50},     {R::DrawerRemark, "出票人备注", 60},
    {R::Remark, "备注", 60},               {R::GuarantorName, "保证人名称", 60},
    {R::GuarantorAccount, "保证人帐号", 32}, {R::GuarantorOrgCode, "保证人组织结构代码", 60},
    {R::GuarantorBankNo, "保证人开户行行号", 12}, {R::Mobile1, "手机1", 11},
    {R::Mobile2, "手机2", 11},             {R::Mobile3, "手机3", 11},
};

// The largest amount a bill may carry: 1000000000.00 yuan.
constexpr qint64 kMaxBillFen = Q_INT64_C(100000000000);

} // namespace

// ---- radio pairs and field rules ----

const EBillIssueRules::PairInfo& EBillIssueRules::PairOf(Pair pair)
{
    static const PairInfo pairs[PairCount] = {
        {1492, 1493, BillTypeCode},     {1027, 1028, FinInstCode},      {1552, 1553, SplitCode},
        {1554, 1555, -1},               {1556, 1557, -1},               {1536, 1537, AcceptorTypeCode},
        {1029, 1031, AutoAcceptCode},   {1032, 1524, GuaranteeCode},    {1525, 1526, GuarantorTypeCode},
        {1527, 1528, PromptCode},       {1529, 1530, SmsCode},
    };
    return pairs[pair];
}

EBillIssueRules::Pair EBillIssueRules::PairOfButton(int button)
{
    for (int p = 0; p < PairCount; ++p) {
        const PairInfo& info = PairOf(Pair(p));
        if (info.first == button || info.second == button)
            return Pair(p);
    }
    return PairCount;
}

const QList<EBillIssueRules::FieldRule>& EBillIssueRules::FieldRules()
{
    const QList<int> common = {1405, 1462, 1468, 1470, 1472, 1473, 1469, 1410, 1538, 1408, 1521, 1522};
    const QList<int> acceptor = {1474, 1475, 1476, 1477};
    const QList<int> guarantor = {1486, 1487, 1488, 1489};
    const QList<int> mobiles = {1531, 1532, 1533};
    const QString none;
    static const QList<FieldRule> rules = {
        // 1492 银行承兑汇票
        {1492, {QStringLiteral("0")}, common + QList<int>{1534, 1519, 1535}, {}, {}, {}, {PromptPair}, {}, {}, {}},
        {1492, {QStringLiteral("2")}, {1534, 1519, 1535}, {1478, 1479, 1490}, {}, acceptor + guarantor + mobiles,
         {PromptPair}, {AcceptorTypePair, AutoAcceptPair, GuaranteePair, GuarantorTypePair, SmsPair}, {}, {}},
        // 1493 商业承兑汇票
        {1493, {QStringLiteral("0")}, common, {}, {}, {}, {AcceptorTypePair}, {}, {}, {}},
        {1493, {QStringLiteral("1")}, {}, {1535}, {}, QList<int>{1534, 1519} + mobiles, {AcceptorTypePair},
         {PromptPair, SmsPair}, {}, {}},
        // 1536 出票人承兑
        {1536, {none}, {}, {}, {}, {}, {AutoAcceptPair, PromptPair}, {}, {}, {}},
        {1536, {QStringLiteral("2")}, {}, {1478, 1479}, {}, acceptor + mobiles, {AutoAcceptPair, PromptPair},
         {SmsPair}, {}, {}},
        // 1537 第三方承兑
        {1537, {none}, {1478, 1479}, {}, acceptor, {}, {PromptPair}, {}, {}, {}},
        {1537, {QStringLiteral("1")}, {1478, 1479}, {1490}, acceptor, guarantor + mobiles, {PromptPair},
         {AutoAcceptPair, GuaranteePair, GuarantorTypePair}, {}, {}},
        // 自动承兑应答
        {1029, {none, QStringLiteral("1")}, {}, {}, {}, {}, {GuaranteePair}, {}, {}, {}},
        {1031, {QStringLiteral("0")}, {}, {1490}, {}, guarantor, {}, {GuaranteePair, GuarantorTypePair}, {}, {}},
        // 是否保证
        {1032, {}, guarantor + QList<int>{1490}, {}, {}, {}, {GuarantorTypePair}, {}, {}, {}},
        {1524, {}, {}, {1490}, {}, guarantor, {}, {GuarantorTypePair}, {}, {}},
        // 自动提示, 发送短信
        {1527, {}, {}, {}, {}, {}, {SmsPair}, {}, {}, {}},
        {1528, {}, {}, {}, {}, mobiles, {}, {SmsPair}, {}, {}},
        {1529, {}, mobiles, {}, {}, {}, {}, {}, {}, {}},
        {1530, {}, {}, {}, {}, mobiles, {}, {}, {}, {}},
        // 是否金融机构票: 否 takes the split circulation away.
        {1027, {}, {1552, 1553}, {}, {}, {}, {}, {}, {1027, 1552}, {1028, 1553}},
        {1028, {}, {}, {1552, 1553}, {}, {}, {}, {}, {1028, 1553}, {1027, 1552}},
        {1552, {}, {}, {}, {}, {}, {}, {}, {1552}, {1553}},
        {1553, {}, {}, {}, {}, {}, {}, {}, {1553}, {1552}},
        // Supply-chain members: the code is searched only while 是 is checked.
        {1554, {}, {1411}, {}, {}, {}, {}, {}, {1554}, {1555}},
        {1555, {}, {}, {1411}, {}, {1568}, {}, {}, {1555}, {1554}},
        {1556, {}, {1412}, {}, {}, {}, {}, {}, {1556}, {1557}},
        {1557, {}, {}, {1412}, {}, {1558}, {}, {}, {1557}, {1556}},
    };
    return rules;
}

void EBillIssueRules::RunFieldRule(int button, Codes& codes, FieldRuleTarget& form)
{
    const Pair pair = PairOfButton(button);
    const int codeField = pair == PairCount ? -1 : PairOf(pair).code;
    const QString before = codeField >= 0 ? Code(codes, codeField) : QString();
    auto resetPair = [&](Pair p, bool enable) {
        const PairInfo& info = PairOf(p);
        for (int id : {info.first, info.second}) {
            form.SetEnabled(id, enable);
            form.SetChecked(id, false);
        }
        if (info.code >= 0)
            Code(codes, info.code).clear();
    };
    for (const FieldRule& rule : FieldRules()) {
        if (rule.button != button || (!rule.before.isEmpty() && !rule.before.contains(before)))
            continue;
        for (int id : rule.enable)
            form.SetEnabled(id, true);
        for (int id : rule.disable)
            form.SetEnabled(id, false);
        for (int id : rule.enableClear) {
            form.SetEnabled(id, true);
            form.ClearText(id);
        }
        for (int id : rule.disableClear) {
            form.SetEnabled(id, false);
            form.ClearText(id);
        }
        for (Pair p : rule.enableReset)
            resetPair(p, true);
        for (Pair p : rule.disableReset)
            resetPair(p, false);
        for (int id : rule.check)
            form.SetChecked(id, true);
        for (int id : rule.uncheck)
            form.SetChecked(id, false);
        break;
    }
    for (const ButtonCode& c : ButtonCodes()) {
        if (c.button == button)
            Code(codes, c.field) = c.value;
    }
}

// ---- table ----

EBillIssueRules::EBillIssueRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 117;
    t.columns = {
        {QStringLiteral("序号"), 50},
        {QStringLiteral("客户账号"), 150},
        {QStringLiteral("票据种类"), 80},
        {QStringLiteral("票面到期日"), 150},
        {QStringLiteral("票面金额"), 150},
        {QStringLiteral("票面收款人名称"), 150},
        {QStringLiteral("票面收款人帐号"), 150},
        {QStringLiteral("票面收款人开户行名称"), 100},
        {QStringLiteral("票面收款人开户行行号"), 100},
        {QStringLiteral("承兑人名称"), 150},
        {QStringLiteral("承兑人帐号"), 150},
        {QStringLiteral("承兑人开户行名称"), 150},
        {QStringLiteral("承兑人开户行行号"), 150},
        {QStringLiteral("承兑人类型"), 150},
        {QStringLiteral("自动承兑应答"), 150},
        {QStringLiteral("是否保证"), 150},
        {QStringLiteral("保证人类型"), 150},
        {QStringLiteral("保证人帐号"), 150},
        {QStringLiteral("保证人名称"), 150},
        {QStringLiteral("保证人开户行行号"), 150},
        {QStringLiteral("保证人组织结构代码"), 150},
        {QStringLiteral("禁止背书标识"), 150},
        {QStringLiteral("交易合同号"), 150},
        {QStringLiteral("出票人备注"), 150},
        {QStringLiteral("备注"), 150},
        {QStringLiteral("是否提示收票"), 150},
        {QStringLiteral("是否发送短信"), 150},
        {QStringLiteral("手机1"), 150},
        {QStringLiteral("手机2"), 150},
        {QStringLiteral("手机3"), 150},
        {QStringLiteral("是否金融机构票"), 150},
        {QStringLiteral("是否分包流转"), 150},
        {QStringLiteral("收款人会员代码"), 150},
        {QStringLiteral("承兑人会员代码"), 150},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = 4;

    t.recordLimit = kIssueRecordLimit;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");
    const QString emptyText = QStringLiteral("转账信息为空,请先添加转账信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = QStringLiteral("电子票据批量出票信息为空,请先添加出票信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量出票信息为空,请先添加出票信息后再保存");
    t.txtFileName = QStringLiteral("电子票据批量出票");
    t.txtHeader = kTxtHeader;
    t.excelFileName = t.txtFileName;

    // The workbook: the issue file's fields and codes, one row each. Reading
    // stops after as many records as the issue file may hold, so a sheet of
    // any size is never held whole; 保存为Excel takes at most two thousand.
    t.excelHeaders = kTxtHeader.split(QLatin1Char('|'));
    t.excelSaveLimit = kWorkbookSaveLimit;
    t.excelSaveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限两千条!");
    t.excelLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止");
    t.excelAmountColumn = 4;
    t.excelDigitColumns = {1, 3, 6, 8, 10, 12, 17, 19, 20, 22, 27, 28, 29, 32, 33};
    t.excelCodeColumns = {2, 13, 14, 15, 16, 21, 25, 26, 30, 31};
    t.workbookButtonsFollowTxt = true;

    t.headerAlwaysFirstLine = true;
    t.importSummaryFormat = QStringLiteral("成功导入%1条信息");
    t.exportTellsSuccess = false;
    t.saveAsTxtLimited = false;
    // The issue file itself has no row limit: whatever 保存为TXT wrote opens again.
    t.txtImportLimited = false;
    t.openEnablesSave = true;
    t.multiSelect = true;
    t.cancelClearsForm = true;
    t.selectionClearsForm = true;
    t.selectionAbandonsEdit = true;

    t.showAmountWords = true;
    t.controls.openExcel = {1550, QStringLiteral("打开Excel")};
    t.controls.saveAsExcel = {1551, QStringLiteral("保存为Excel")};
}

const EBillIssueRules& EBillIssueRules::instance()
{
    static const EBillIssueRules rules;
    return rules;
}

BatchRecord EBillIssueRules::ClearedRecord()
{
    BatchRecord r(FieldCount);
    r[DueDate] = Clock::now().date().toString(QStringLiteral("yyyyMMdd"));
    r[Endorsement] = kEndorsementAllowed;
    r[BillTypeCode] = QStringLiteral("0");
    r[FinInstCode] = QStringLiteral("CS02");
    r[SplitCode] = kOn;
    r[FinInstChecked] = kOn;
    r[SplitChecked] = kOn;
    r[PayeeMemberChecked] = kOff;
    r[AcceptorMemberChecked] = kOff;
    return r;
}

// ---- the record check ----

RecordCheck EBillIssueRules::ValidateForm(BatchRecord& r, int number, bool fromImport) const
{
    auto refuse = [](const char* message, int field) {
        return RecordCheck::Refuse(QString::fromUtf8(message), field);
    };
    if (Trimmed(r, Account).isEmpty()) {
        if (!fromImport)
            return refuse("请输入客户账号", Account);
        RecordCheck check = RecordCheck::Refuse(
            QStringLiteral("您所导入的文件中第%1条，请输入客户账号").arg(number), Account);
        check.titleCaption = true;
        return check;
    }
    if (Trimmed(r, Amount).isEmpty())
        return refuse("请输入金额", Amount);
    // Exact fen, never a double: a text that is no amount is no positive
    // amount; one too long to be held is over the limit.
    const std::optional<Money> amount = Money::parse(r[Amount]);
    if (!amount && Money::isAmountText(r[Amount]))
        return refuse("金额不能大于1000000000.00元", Amount);
    if (!amount || amount->fen() <= 0)
        return refuse("金额必须大于0", Amount);
    if (amount->fen() > kMaxBillFen)
        return refuse("金额不能大于1000000000.00元", Amount);
    if (Trimmed(r, PayeeName).isEmpty())
        return refuse("请输入票面收款人名称", PayeeName);
    if (Trimmed(r, PayeeAccount).isEmpty())
        return refuse("请输入票面收款人帐号", PayeeAccount);
    if (Trimmed(r, PayeeBank).isEmpty())
        return refuse("请输入票面收款人开户行名称", PayeeBank);
    if (Trimmed(r, PayeeBankNo).isEmpty())
        return refuse("请输入票面收款人开户行行号", PayeeBankNo);
    if (r[FinInstChecked].isEmpty())
        return refuse("请选择是否为金融机构", FinInstChecked);
    if (r[FinInstChecked] == kOn && r[SplitChecked].isEmpty())
        return refuse("请选择是否分包流转", SplitChecked);
    if (r[PayeeMemberChecked] == kOn && Trimmed(r, PayeeMemberCode).isEmpty())
        return refuse("收款人是供应链会员时，会员代码不能为空", PayeeMemberCode);
    if (r[AcceptorMemberChecked] == kOn && Trimmed(r, AcceptorMemberCode).isEmpty())
        return refuse("承兑人是供应链会员时，会员代码不能为空", AcceptorMemberCode);

    // The prompt steps: the SMS choice and the mobiles only behind 是.
    auto promptSteps = [&]() -> RecordCheck {
        if (r[PromptCode].isEmpty())
            return refuse("请选择是否在承兑成功后自动提示收款人收票", PromptCode);
        if (r[PromptCode] != kOff)
            return RecordCheck::Accept();
        if (r[SmsCode].isEmpty())
            return refuse("请选择是否向相关人员发送短信", SmsCode);
        if (r[SmsCode] != kOff)
            return RecordCheck::Accept();
        bool any = false;
        for (int m : {Mobile1, Mobile2, Mobile3})
            any = !Trimmed(r, m).isEmpty() || any;
        return any ? RecordCheck::Accept() : refuse("请至少输入一个手机号码", Mobile1);
    };

    const QString& billType = r[BillTypeCode];
    if (billType == QLatin1String("1")) {
        if (Trimmed(r, AcceptingBank).isEmpty())
            return refuse("请输入承兑人银行名称", AcceptingBank);
        if (Trimmed(r, AcceptingBankNo).isEmpty())
            return refuse("请输入承兑人银行行号", AcceptingBankNo);
        return promptSteps();
    }
    if (billType != QLatin1String("2"))
        return RecordCheck::Accept();

    const QString& acceptorType = r[AcceptorTypeCode];
    if (acceptorType.isEmpty())
        return refuse("请选择承兑人类型", AcceptorTypeCode);
    if (acceptorType == QLatin1String("1")) {
        if (r[AutoAcceptCode].isEmpty())
            return refuse("请选择是否进行自动承兑应答", AutoAcceptCode);
        if (r[AutoAcceptCode] == kOff) {
            if (r[GuaranteeCode].isEmpty())
                return refuse("请选择是否保证", GuaranteeCode);
            if (r[GuaranteeCode] == kOff) {
                if (r[GuarantorTypeCode].isEmpty())
                    return refuse("请选择保证人类型", GuarantorTypeCode);
                if (Trimmed(r, GuarantorName).isEmpty())
                    return refuse("请输入保证人名称", GuarantorName);
                if (Trimmed(r, GuarantorAccount).isEmpty())
                    return refuse("请输入保证人帐号", GuarantorAccount);
                if (Trimmed(r, GuarantorOrgCode).isEmpty())
                    return refuse("请输入保证人组织结构代码", GuarantorOrgCode);
                if (Trimmed(r, GuarantorBankNo).isEmpty())
                    return refuse("请输入保证人开户行行号", GuarantorBankNo);
            }
        }
        return promptSteps();
    }
    if (acceptorType == QLatin1String("2")) {
        if (Trimmed(r, AcceptorName).isEmpty())
            return refuse("请输入承兑人名称", AcceptorName);
        if (Trimmed(r, AcceptorAccount).isEmpty())
            return refuse("请输入承兑人帐号", AcceptorAccount);
        if (Trimmed(r, AcceptorBank).isEmpty())
            return refuse("请输入承兑人开户行", AcceptorBank);
        if (Trimmed(r, AcceptorBankNo).isEmpty())
            return refuse("请输入承兑人开户行行号", AcceptorBankNo);
        return promptSteps();
    }
    return RecordCheck::Accept();
}

RecordCheck EBillIssueRules::CheckRecord(BatchRecord& r, int number, int, RecordSource source) const
{
    if (source == RecordSource::Keyed) {
        if (r[BillTypeCode] == QLatin1String("0"))
            return RecordCheck::Refuse(QStringLiteral("请先选择票据类型,并完成其他项目填写!"), BillTypeCode);
        if (RecordCheck check = ValidateForm(r, number, false); !check.accepted())
            return check;
    } else {
        // An imported line is taken as the form would hold it, without the
        // entry checks; but the total is summed from its amount, so that
        // must be one the amount edit could hold.
        const AmountTextCheck amount = CheckAmountText(r[Amount]);
        if (amount == AmountTextCheck::Malformed || amount == AmountTextCheck::TooLarge)
            return RecordCheck::Refuse(RecordMessage(number, QStringLiteral("票面金额格式不正确")), Amount);
    }
    // The issue file carries every text unchanged: a '|' would shift every
    // later field, a line break split the record, an unmappable character
    // turn into '?'.
    for (const FileText& t : kFileTexts) {
        if (QString m = CheckFileFieldChars(number, QString::fromUtf8(t.name), r[t.field], t.limit); !m.isEmpty())
            return RecordCheck::Refuse(m, t.field);
    }
    return RecordCheck::Accept();
}

int EBillIssueRules::FieldLimit(int field)
{
    for (const FileText& t : kFileTexts) {
        if (t.field == field)
            return t.limit;
    }
    return 0;
}

QList<int> EBillIssueRules::ModifyControls(const Codes& c)
{
    auto code = [&c](int field) { return c[field - kFirstCode]; };
    QList<int> ids = {1491, 1492, 1493, 1027, 1028, 1552, 1553, 1554, 1555, 1556, 1557, 1405,
                      1462, 1468, 1470, 1472, 1473, 1469, 1410, 1408, 1538, 1521, 1522};
    auto promptPart = [&] {
        ids << 1527 << 1528;
        if (code(PromptCode) != kOff)
            return;
        ids << 1529 << 1530;
        if (code(SmsCode) == kOff)
            ids << 1531 << 1532 << 1533;
    };
    if (code(BillTypeCode) == kOn) {
        ids << 1534 << 1519 << 1535;
        promptPart();
        return ids;
    }
    ids << 1536 << 1537;
    if (code(AcceptorTypeCode) == kOn) {
        ids << 1029 << 1031;
        if (code(AutoAcceptCode) == kOff) {
            ids << 1032 << 1524;
            if (code(GuaranteeCode) == kOff)
                ids << 1525 << 1526 << 1486 << 1487 << 1488 << 1489 << 1490;
        }
        promptPart();
    } else if (code(AcceptorTypeCode) == QLatin1String("2")) {
        ids << 1474 << 1475 << 1476 << 1477 << 1478 << 1479;
        promptPart();
    }
    return ids;
}

// ---- list rows ----

void EBillIssueRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    const bool bank = r[BillTypeCode] == QLatin1String("1");
    row[ColAccount] = r[Account];
    row[ColBillType] = NameOf(r[BillTypeCode], kBankAcceptance, kCommercialAcceptance, kOn, QStringLiteral("2"));
    row[ColDueDate] = r[DueDate];
    row[ColAmount] = r[Amount];
    row[ColPayeeName] = r[PayeeName];
    row[ColPayeeAccount] = r[PayeeAccount];
    row[ColPayeeBank] = r[PayeeBank];
    row[ColPayeeBankNo] = r[PayeeBankNo];
    row[ColAcceptorName] = r[AcceptorName];
    row[ColAcceptorAccount] = r[AcceptorAccount];
    row[ColAcceptorBank] = bank ? r[AcceptingBank] : r[AcceptorBank];
    row[ColAcceptorBankNo] = bank ? r[AcceptingBankNo] : r[AcceptorBankNo];
    row[ColAcceptorType] =
        NameOf(r[AcceptorTypeCode], kDrawerAccepts, kThirdPartyAccepts, kOn, QStringLiteral("2"));
    row[ColAutoAccept] = r[AutoAcceptCode];
    row[ColGuarantee] = NameOf(r[GuaranteeCode], kYes, kNo, kOff, kOn);
    row[ColGuarantorType] = r[GuarantorTypeCode];
    row[ColGuarantorAccount] = r[GuarantorAccount];
    row[ColGuarantorName] = r[GuarantorName];
    row[ColGuarantorBankNo] = r[GuarantorBankNo];
    row[ColGuarantorOrgCode] = r[GuarantorOrgCode];
    row[ColEndorsement] = r[Endorsement];
    row[ColContract] = r[Contract];
    row[ColDrawerRemark] = r[DrawerRemark];
    row[ColRemark] = r[Remark];
    row[ColPrompt] = r[PromptCode];
    row[ColSms] = r[SmsCode];
    row[ColMobile1] = r[Mobile1];
    row[ColMobile2] = r[Mobile2];
    row[ColMobile3] = r[Mobile3];
    row[ColFinInst] = NameOf(r[FinInstCode], kYes, kNo, QStringLiteral("CS02"), QStringLiteral("CS01"));
    row[ColSplit] = NameOf(r[SplitCode], kYes, kNo, kOn, kOff);
    row[ColPayeeMemberCode] = r[PayeeMemberCode];
    row[ColAcceptorMemberCode] = r[AcceptorMemberCode];
}

BatchRecord EBillIssueRules::RowToRecord(const QStringList& cells) const
{
    QStringList row = cells;
    while (row.size() < ColumnCount)
        row << QString();
    // A shown row starts from the cleared form; each column then sets what
    // its code calls for, a choice only under the code above it.
    BatchRecord r = ClearedRecord();
    r[Account] = row[ColAccount];
    if (row[ColBillType] == kBankAcceptance)
        r[BillTypeCode] = kOn;
    else if (row[ColBillType] == kCommercialAcceptance)
        r[BillTypeCode] = QStringLiteral("2");
    const QString& date = row[ColDueDate];
    const QDate due(date.left(4).toInt(), date.mid(4, 2).toInt(), date.right(2).toInt());
    if (due.isValid())
        r[DueDate] = due.toString(QStringLiteral("yyyyMMdd"));
    r[Amount] = row[ColAmount];
    r[PayeeName] = row[ColPayeeName];
    r[PayeeAccount] = row[ColPayeeAccount];
    r[PayeeBank] = row[ColPayeeBank];
    r[PayeeBankNo] = row[ColPayeeBankNo];
    r[AcceptorName] = row[ColAcceptorName];
    r[AcceptorAccount] = row[ColAcceptorAccount];
    const bool bank = r[BillTypeCode] == kOn;
    r[bank ? AcceptingBank : AcceptorBank] = row[ColAcceptorBank];
    r[bank ? AcceptingBankNo : AcceptorBankNo] = row[ColAcceptorBankNo];
    if (row[ColAcceptorType] == kDrawerAccepts)
        r[AcceptorTypeCode] = kOn;
    else if (row[ColAcceptorType] == kThirdPartyAccepts)
        r[AcceptorTypeCode] = QStringLiteral("2");
    r[AutoAcceptCode] = row[ColAutoAccept];
    if (r[AutoAcceptCode] == kOff && (row[ColGuarantee] == kYes || row[ColGuarantee] == kNo))
        r[GuaranteeCode] = row[ColGuarantee] == kYes ? kOff : kOn;
    r[GuarantorTypeCode] = row[ColGuarantorType];
    r[GuarantorAccount] = row[ColGuarantorAccount];
    r[GuarantorName] = row[ColGuarantorName];
    r[GuarantorBankNo] = row[ColGuarantorBankNo];
    r[GuarantorOrgCode] = row[ColGuarantorOrgCode];
    r[Endorsement] = row[ColEndorsement] == kEndorsementAllowed ? kEndorsementAllowed : kEndorsementForbidden;
    r[Contract] = row[ColContract];
    r[DrawerRemark] = row[ColDrawerRemark];
    r[Remark] = row[ColRemark];
    r[PromptCode] = row[ColPrompt];
    r[SmsCode] = row[ColSms];
    r[Mobile1] = row[ColMobile1];
    r[Mobile2] = row[ColMobile2];
    r[Mobile3] = row[ColMobile3];
    if (row[ColFinInst] == kYes || row[ColFinInst] == kNo) {
        const bool yes = row[ColFinInst] == kYes;
        r[FinInstCode] = yes ? QStringLiteral("CS02") : QStringLiteral("CS01");
        r[FinInstChecked] = yes ? kOn : kOff;
    }
    if (row[ColSplit] == kYes || row[ColSplit] == kNo) {
        const bool yes = row[ColSplit] == kYes;
        r[SplitCode] = yes ? kOn : kOff;
        r[SplitChecked] = r[SplitCode];
    }
    r[PayeeMemberCode] = row[ColPayeeMemberCode];
    r[AcceptorMemberCode] = row[ColAcceptorMemberCode];
    return r;
}

QString EBillIssueRules::RecordAmount(const BatchRecord& record) const
{
    return record[Amount];
}

// ---- the issue file ----

const QString EBillIssueRules::kTxtHeader = QStringLiteral(
    "客户账号|票据种类|票面到期日|票面金额|票面收款人名称|票面收款人账号|票面收款人开户行名称|票面收款人开户行行号|"
    "承兑人名称|承兑人帐号|承兑人开户行名称|承兑人开户行行号|承兑人类型|自动承兑应答|是否保证|保证人类型|保证人帐号|"
    "保证人名称|保证人开户行行号|保证人组织结构代码|禁止背书标识|交易合同号|出票人备注|备注|是否提示收票|是否发送短信|"
    "手机号1|手机号2|手机号3|是否金融机构票|是否分包流转|收款人会员代码|承兑人会员代码");

bool EBillIssueRules::ParseTxtLine(const QString& line, BatchRecord& record) const
{
    return ParseIssueLine(line, record);
}

bool EBillIssueRules::ParseIssueLine(const QString& line, BatchRecord& record) const
{
    constexpr int kFields = ColumnCount - 1;
    if (line.count(QLatin1Char('|')) != kFields - 1)
        return false;
    return PlaceIssueFields(line.split(QLatin1Char('|')), record, IssueSource::TextFile);
}

bool EBillIssueRules::PlaceExcelRow(const QStringList& cells, BatchRecord& record) const
{
    return PlaceIssueFields(cells, record, IssueSource::Workbook);
}

bool EBillIssueRules::PlaceIssueFields(const QStringList& f, BatchRecord& r, IssueSource source) const
{
    const bool sheet = source == IssueSource::Workbook;
    // Field k, 1-based; a cell the sheet does not reach is empty.
    auto field = [&f](int k) { return f.value(k - 1); };
    auto oneOf = [&field](int k, const char* a, const char* b) {
        return field(k) == QLatin1String(a) || field(k) == QLatin1String(b);
    };
    r = ClearedRecord();

    // The coded fields in the order of the fields: a choice holds only under
    // the code an earlier field set. No bill type, or no real due date: the
    // record would take whatever the form held before, so it is refused.
    if (!oneOf(2, "1", "2"))
        return false;
    r[BillTypeCode] = field(2);
    if (field(3).size() != 8 || !IsAllDigits(field(3))
        || !QDate::fromString(field(3), QStringLiteral("yyyyMMdd")).isValid())
        return false;
    r[DueDate] = field(3);
    const bool bank = r[BillTypeCode] == kOn;
    r[bank ? AcceptingBank : AcceptorBank] = field(11);
    r[bank ? AcceptingBankNo : AcceptorBankNo] = field(12);
    auto under = [&](int codeField, int k, bool open) {
        r[codeField] = open && oneOf(k, "0", "1") ? field(k) : QString();
    };
    r[AcceptorTypeCode] = oneOf(13, "1", "2") ? field(13) : QString();
    under(AutoAcceptCode, 14, r[AcceptorTypeCode] == kOn);
    under(GuaranteeCode, 15, r[AutoAcceptCode] == kOff);
    under(GuarantorTypeCode, 16, r[GuaranteeCode] == kOff);
    // Four choices outside their codes: a text line is refused; a sheet row
    // leaves 禁止背书标识 as cleared and the other three unchosen.
    const bool endorsement = oneOf(21, "0", "1");
    const bool prompt = oneOf(25, "0", "1");
    const bool finInst = oneOf(30, "CS02", "CS01");
    const bool split = oneOf(31, "1", "0");
    if (!sheet && !(endorsement && prompt && finInst && split))
        return false;
    if (endorsement)
        r[Endorsement] = field(21) == kOff ? kEndorsementAllowed : kEndorsementForbidden;
    r[PromptCode] = prompt ? field(25) : QString();
    under(SmsCode, 26, r[PromptCode] == kOff);
    r[FinInstCode] = finInst ? field(30) : QString();
    r[FinInstChecked] = !finInst ? QString() : field(30) == QLatin1String("CS02") ? kOn : kOff;
    r[SplitCode] = split ? field(31) : QString();
    r[SplitChecked] = r[SplitCode];

    // The texts, as they stand. An empty acceptor account is written "0"; a
    // sheet's "1" there reads as empty too.
    static const std::pair<int, int> texts[] = {
        {1, Account},           {4, Amount},           {5, PayeeName},          {6, PayeeAccount},
        {7, PayeeBank},         {8, PayeeBankNo},      {9, AcceptorName},       {10, AcceptorAccount},
        {17, GuarantorAccount}, {18, GuarantorName},   {19, GuarantorBankNo},   {20, GuarantorOrgCode},
        {22, Contract},         {23, DrawerRemark},    {24, Remark},            {27, Mobile1},
        {28, Mobile2},          {29, Mobile3},         {32, PayeeMemberCode},   {33, AcceptorMemberCode},
    };
    for (const auto& [k, recordField] : texts)
        r[recordField] = field(k);
    if (r[AcceptorAccount] == kOff || (sheet && r[AcceptorAccount] == kOn))
        r[AcceptorAccount].clear();
    return true;
}

void EBillIssueRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    text += IssueFields(row).join(QLatin1Char('|'));
}

QStringList EBillIssueRules::IssueFields(const QStringList& cells)
{
    QStringList row = cells;
    while (row.size() < ColumnCount)
        row << QString();
    QStringList f = row.mid(1, ColumnCount - 1);
    // Field k is list column k: the names the list shows go back to codes.
    auto put = [&f](int column, const QString& value) { f[column - 1] = value; };
    const QString two = QStringLiteral("2");
    put(ColBillType, row[ColBillType] == kBankAcceptance ? kOn
                     : row[ColBillType] == kCommercialAcceptance ? two
                                                                 : QString());
    if (row[ColAcceptorAccount].isEmpty())
        put(ColAcceptorAccount, kOff);
    put(ColAcceptorType, row[ColAcceptorType] == kDrawerAccepts ? kOn
                         : row[ColAcceptorType] == kThirdPartyAccepts ? two
                                                                      : QString());
    put(ColGuarantee, row[ColGuarantee] == kYes ? kOff : row[ColGuarantee] == kNo ? kOn : QString());
    put(ColEndorsement, row[ColEndorsement] == kEndorsementAllowed ? kOff : kOn);
    put(ColFinInst, row[ColFinInst] == kYes ? QStringLiteral("CS02")
                    : row[ColFinInst] == kNo ? QStringLiteral("CS01")
                                             : QString());
    put(ColSplit, row[ColSplit] == kYes ? kOn : row[ColSplit] == kNo ? kOff : QString());
    return f;
}

QString EBillIssueRules::PreSaveCheck(const QList<QStringList>& rows) const
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        for (int c = 1; c < row.size() && c < ColumnCount; ++c) {
            if (QString m = CheckFileFieldText(i + 1, m_table.columns.at(c).header, row.at(c), 0); !m.isEmpty())
                return m;
        }
    }
    return QString();
}

QStringList EBillIssueRules::ExcelRow(const QStringList& row) const
{
    return IssueFields(row);
}

} // namespace qf
