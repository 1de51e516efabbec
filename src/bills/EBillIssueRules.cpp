/*
 * Holds the e-bill batch issue page's rules: the radio pairs and the field-rule rows a click runs,
 * the column table that ties record fields to list columns, issue-file fields and workbook
 * columns, and the record check. A click goes through RunFieldRule, which applies the first
 * matching rule row and then the codes the button sets. Keyed and imported records pass
 * CheckRecord, which runs ValidateForm and then a per-text file check. Lines and sheet rows start
 * from ClearedRecord, are filled by the table and pruned by TakeIssueCodes, and list rows come
 * back through RowToRecord.
 */
#include "bills/EBillIssueRules.h"

#include "framework/TextChecks.h"
#include "platform/Clock.h"

#include <QDate>

#include <utility>

namespace qf {

// The names the list shows for the coded choices; the constructor pairs each with its code through
// choice(), and ClearedRecord and RowToRecord compare the endorsement texts directly.
const QString EBillIssueRules::kBankAcceptance = QStringLiteral("银行承兑汇票");
const QString EBillIssueRules::kCommercialAcceptance = QStringLiteral("商业承兑汇票");
const QString EBillIssueRules::kDrawerAccepts = QStringLiteral("出票人承兑");
const QString EBillIssueRules::kThirdPartyAccepts = QStringLiteral("第三方承兑");
const QString EBillIssueRules::kEndorsementAllowed = QStringLiteral("允许背书");
const QString EBillIssueRules::kEndorsementForbidden = QStringLiteral("禁止背书");

namespace {

using R = EBillIssueRules;

// kYes and kNo are the list names of the 是/否 choices; kOn and kOff are only the bare codes "1" and
// "0", and which answer each stands for depends on the field (see the Field enum).
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The code a button sets, whatever its rule row did.
struct ButtonCode {
    // The radio button's id, as in PairOf.
    int button;
    // The Field index of the code it writes, one of the nine value codes.
    int field;
    // The text written into that code.
    QString value;
};

// Every row whose button matches is applied, so 1027 and 1028 each set two codes: 是否金融机构票 also
// sets 是否分包流转, "CS02" with split "1" and "CS01" with split "0". The supply-chain buttons 1554 to
// 1557 have no row and set no code.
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

// Writes the trimmed text back before returning it, so every field a check reads stays trimmed in
// the record it was given, whether or not the check passes.
QString Trimmed(BatchRecord& r, int field)
{
    r[field] = TrimBlanks(r[field]);
    return r[field];
}

// The texts a record carries into the issue file, in the order the check
// reads them; each one's name and limit are its column's (TextColumn).
const int kFileTexts[] = {
    R::Account,         R::PayeeName,          R::PayeeAccount,  R::PayeeBank,     R::PayeeBankNo,
    R::PayeeMemberCode, R::AcceptorMemberCode, R::AcceptingBank, R::AcceptingBankNo, R::AcceptorName,
    R::AcceptorAccount, R::AcceptorBank,       R::AcceptorBankNo, R::Contract,     R::DrawerRemark,
    R::Remark,          R::GuarantorName,      R::GuarantorAccount, R::GuarantorOrgCode, R::GuarantorBankNo,
    R::Mobile1,         R::Mobile2,            R::Mobile3,
};

// The largest amount a bill may carry: 1000000000.00 yuan.
constexpr qint64 kMaxBillFen = Q_INT64_C(100000000000);

} // namespace

// ---- radio pairs and field rules ----

const EBillIssueRules::PairInfo& EBillIssueRules::PairOf(Pair pair)
{
    // Indexed by Pair, so the entries must stay in the enum's order; each button id sits in only
    // one pair, which lets PairOfButton return a single pair.
    static const PairInfo pairs[PairCount] = {
        {1492, 1493, BillTypeCode},     {1027, 1028, FinInstCode},      {1552, 1553, SplitCode},
        {1554, 1555, -1},               {1556, 1557, -1},               {1536, 1537, AcceptorTypeCode},
        {1029, 1031, AutoAcceptCode},   {1032, 1524, GuaranteeCode},    {1525, 1526, GuarantorTypeCode},
        {1527, 1528, PromptCode},       {1529, 1530, SmsCode},
    };
    // pair must be a real pair: PairCount, which PairOfButton returns for an unknown button, is
    // past the end of the array.
    return pairs[pair];
}

EBillIssueRules::Pair EBillIssueRules::PairOfButton(int button)
{
    // A linear scan of the eleven pairs; the first pair holding the button is returned.
    for (int p = 0; p < PairCount; ++p) {
        const PairInfo& info = PairOf(Pair(p));
        if (info.first == button || info.second == button)
            return Pair(p);
    }
    return PairCount;
}

const QList<EBillIssueRules::FieldRule>& EBillIssueRules::FieldRules()
{
    // Control-id groups shared by several rows: common holds the main edits (amount, due date,
    // payee fields, contract and remarks among them), acceptor the acceptor's four edits,
    // guarantor the guarantor's four, mobiles the three mobile edits.
    const QList<int> common = {1405, 1462, 1468, 1470, 1472, 1473, 1469, 1410, 1538, 1408, 1521, 1522};
    const QList<int> acceptor = {1474, 1475, 1476, 1477};
    const QList<int> guarantor = {1486, 1487, 1488, 1489};
    const QList<int> mobiles = {1531, 1532, 1533};
    // none is the empty code: {none} in a row's before matches only while the pair's code is
    // empty, unlike an empty before list, which matches any code.
    const QString none;
    // Rows are tried in order and only the first match runs, so rows for one button are told apart
    // by before. Example: clicking 1492 while BillTypeCode is "2" skips the "0" row and runs the
    // "2" row, which enables the bank-acceptance controls, disables and empties the acceptor,
    // guarantor and mobile edits, resets the prompt pair enabled and the acceptor-type,
    // auto-accept, guarantee, guarantor-type and SMS pairs disabled. Clicking it while the code is
    // already "1" matches no row.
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
    // Built on the first call only; every later call returns the same list.
    return rules;
}

void EBillIssueRules::RunFieldRule(int button, Codes& codes, FieldRuleTarget& form)
{
    // A button outside every pair gets codeField -1, so before is empty and only rows with an
    // empty before list, or with {none}, can match.
    const Pair pair = PairOfButton(button);
    const int codeField = pair == PairCount ? -1 : PairOf(pair).code;
    // Read before anything runs: the resets and the button codes below change codes, and the
    // condition must see the state the click started from.
    const QString before = codeField >= 0 ? Code(codes, codeField) : QString();
    // Enables or disables both buttons of a pair, unchecks both and empties its code; the
    // supply-chain pairs keep no code (-1), so only their buttons change.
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
        // Effects run in this fixed order, so where a row names one id twice the later step wins;
        // check and uncheck come last and so win over any reset of the same button in that row.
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
        // Only the first matching row runs; a later row for the same button is never reached once
        // an earlier one matched.
        break;
    }
    // Runs after the row and whether or not one matched, so a code a reset just emptied is set
    // again only when this button writes it. Example: clicking 1027 leaves FinInstCode "CS02" and
    // SplitCode "1".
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
    // Column k of the list is field k of the issue file and column k of its
    // workbook. The record keeps the codes of the coded choices; the list
    // shows their names.
    using Cell = SheetColumn;
    // Builds one column: heading and width for the list, Txt(k - 1) for its zero-based field in
    // the issue file, Sheet(k, …) for workbook column k, and an optional workbook header where the
    // sheet spells the heading differently (票面收款人账号 for the list's 票面收款人帐号).
    const auto column = [](const char* heading, int field, int k, Cell cell, int width = 150,
                           const char* header = nullptr) {
        return FieldColumn(QString::fromUtf8(heading), width, field)
            .Txt(k - 1)
            .Sheet(k, cell, header ? QString::fromUtf8(header) : QString());
    };
    // The two (name, code) pairs a Choice codec maps between, name first.
    const auto choice = [](const QString& first, const char* firstCode, const QString& second,
                           const char* secondCode) {
        return QList<QPair<QString, QString>>{{first, QString::fromUtf8(firstCode)},
                                              {second, QString::fromUtf8(secondCode)}};
    };
    // A line's choice outside its codes refuses the line; a sheet's leaves
    // the choice unchosen (禁止背书标识: as the cleared form has it). Each
    // field's control (a code's: the first button of its pair), its
    // characters, the character limit of its edit and the name its messages
    // use.
    using K = FormFields::Kind;
    // Thirty-three columns in issue-file order; each Entry ties the field to its edit, or for a
    // code to the first button of its pair, with its character kind and limit, which TextColumn
    // hands to CheckRecord when it checks a record's texts.
    t.SetFields(
        {column("客户账号", Account, 1, Cell::Digits).Entry(1491, K::Digits, 32),
         column("票据种类", BillTypeCode, 2, Cell::Code, 80)
             .Codec(ValueCodec::Choice(choice(kBankAcceptance, "1", kCommercialAcceptance, "2")))
             .RecordHoldsCode()
             .Entry(1492, K::Choice),
         column("票面到期日", DueDate, 3, Cell::Digits).Codec(ValueCodec::Date()).Entry(1462, K::Date),
         // Read as a keyed amount is tidied: "1." and ".5" are written "1.00" and "0.50".
         column("票面金额", Amount, 4, Cell::Amount)
             .Codec(ValueCodec::Amount(ValueCodec::AmountRead::TwoDecimalsTrimmed,
                                       ValueCodec::AmountRead::TwoDecimalsTrimmed))
             .Entry(1405, K::Amount)
             .AmountFormat(QStringLiteral("金额格式不正确")),
         column("票面收款人名称", PayeeName, 5, Cell::Text).Entry(1468, K::Text, 60),
         column("票面收款人帐号", PayeeAccount, 6, Cell::Digits, 150, "票面收款人账号").Entry(1470, K::Digits, 32),
         column("票面收款人开户行名称", PayeeBank, 7, Cell::Text, 100).Entry(1472, K::Text, 60),
         column("票面收款人开户行行号", PayeeBankNo, 8, Cell::Digits, 100).Entry(1473, K::Digits, 12).OfLength(12),
         column("承兑人名称", AcceptorName, 9, Cell::Text).Entry(1474, K::Text, 60),
         column("承兑人帐号", AcceptorAccount, 10, Cell::Digits)
             .Codec(ValueCodec::EmptyAs(kOff))
             .Entry(1475, K::Digits, 32),
         column("承兑人开户行名称", AcceptorBank, 11, Cell::Text)
             .Entry(1476, K::Text, 60, QStringLiteral("承兑人开户行")),
         column("承兑人开户行行号", AcceptorBankNo, 12, Cell::Digits).Entry(1477, K::Digits, 12).OfLength(12),
         column("承兑人类型", AcceptorTypeCode, 13, Cell::Code)
             .Codec(ValueCodec::Choice(choice(kDrawerAccepts, "1", kThirdPartyAccepts, "2"), QString(),
                                       QLatin1String("")))
             .RecordHoldsCode()
             .Entry(1536, K::Choice),
         column("自动承兑应答", AutoAcceptCode, 14, Cell::Code).Entry(1029, K::Choice),
         column("是否保证", GuaranteeCode, 15, Cell::Code)
             .Codec(ValueCodec::Choice(choice(kYes, "0", kNo, "1"), QString(), QLatin1String("")))
             .RecordHoldsCode()
             .Entry(1032, K::Choice),
         column("保证人类型", GuarantorTypeCode, 16, Cell::Code).Entry(1525, K::Choice),
         column("保证人帐号", GuarantorAccount, 17, Cell::Digits).Entry(1487, K::Digits, 32),
         column("保证人名称", GuarantorName, 18, Cell::Text).Entry(1486, K::Text, 60),
         column("保证人开户行行号", GuarantorBankNo, 19, Cell::Digits).Entry(1489, K::Digits, 12).OfLength(12),
         column("保证人组织结构代码", GuarantorOrgCode, 20, Cell::Digits).Entry(1488, K::Text, 60),
         column("禁止背书标识", Endorsement, 21, Cell::Code)
             .Codec(ValueCodec::Choice(choice(kEndorsementAllowed, "0", kEndorsementForbidden, "1"), kOn)
                        .SheetOther(kEndorsementAllowed))
             .Entry(1538, K::Choice),
         column("交易合同号", Contract, 22, Cell::Digits)
             .Entry(1408, K::Text, 50, QStringLiteral("交易合同编码")),
         column("出票人备注", DrawerRemark, 23, Cell::Text).Entry(1521, K::Text, 60),
         column("备注", Remark, 24, Cell::Text).Entry(1522, K::Text, 60),
         column("是否提示收票", PromptCode, 25, Cell::Code).Entry(1527, K::Choice),
         column("是否发送短信", SmsCode, 26, Cell::Code).Entry(1529, K::Choice),
         column("手机1", Mobile1, 27, Cell::Digits, 150, "手机号1").Entry(1531, K::Digits, 11),
         column("手机2", Mobile2, 28, Cell::Digits, 150, "手机号2").Entry(1532, K::Digits, 11),
         column("手机3", Mobile3, 29, Cell::Digits, 150, "手机号3").Entry(1533, K::Digits, 11),
         column("是否金融机构票", FinInstCode, 30, Cell::Code)
             .Codec(ValueCodec::Choice(choice(kYes, "CS02", kNo, "CS01")).SheetOther(QLatin1String("")))
             .RecordHoldsCode()
             .Entry(1027, K::Choice),
         column("是否分包流转", SplitCode, 31, Cell::Code)
             .Codec(ValueCodec::Choice(choice(kYes, "1", kNo, "0")).SheetOther(QLatin1String("")))
             .RecordHoldsCode()
             .Entry(1552, K::Choice),
         column("收款人会员代码", PayeeMemberCode, 32, Cell::Digits).Entry(1568, K::Text, 100),
         column("承兑人会员代码", AcceptorMemberCode, 33, Cell::Digits).Entry(1558, K::Text, 100)},
        50, true);
    // The record is wider than the columns: the accepting-bank texts and the four check states
    // have no column.
    t.fieldCount = FieldCount;
    t.amountColumn = t.fields.ColumnOf(Amount);
    t.importSumColumn = 4;

    t.recordLimit = kIssueRecordLimit;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");
    // One message serves the three empty-list cases of the issue file; the workbook saves have
    // wordings of their own.
    const QString emptyText = QStringLiteral("转账信息为空,请先添加转账信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = QStringLiteral("电子票据批量出票信息为空,请先添加出票信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量出票信息为空,请先添加出票信息后再保存");
    t.txtFileName = QStringLiteral("电子票据批量出票");
    t.excelFileName = t.txtFileName;

    // The workbook: the issue file's fields and codes, one row each. Reading
    // stops after as many records as the issue file may hold, so a sheet of
    // any size is never held whole; 保存为Excel takes at most two thousand.
    t.excelSaveLimit = kWorkbookSaveLimit;
    // The two-thousand cap holds for 保存为Excel alone; excelLimitText is the message when a workbook
    // import reaches the ten-thousand record limit.
    t.excelSaveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限两千条!");
    t.excelLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止");
    t.workbookButtonsFollowTxt = true;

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

// A function-local static, built on the first call, which the binding of kTxtHeader makes while
// the program starts; every later call shares it.
const EBillIssueRules& EBillIssueRules::instance()
{
    static const EBillIssueRules rules;
    return rules;
}

BatchRecord EBillIssueRules::ClearedRecord()
{
    // All FieldCount fields start empty; the lines below set the defaults a cleared form shows.
    BatchRecord r(FieldCount);
    // Today's date from Clock in the file's yyyyMMdd form; RowToRecord falls back to it for a due
    // date that is no real day.
    r[DueDate] = Clock::now().date().toString(QStringLiteral("yyyyMMdd"));
    // Endorsement holds the item text, not a code.
    r[Endorsement] = kEndorsementAllowed;
    // "0" is no bill type; CheckRecord refuses a record still holding it.
    r[BillTypeCode] = QStringLiteral("0");
    // Each code is set in agreement with its check state ("CS02" with "1", split "1" with "1"), as
    // CheckPairsOfCodes would derive them.
    r[FinInstCode] = QStringLiteral("CS02");
    r[SplitCode] = kOn;
    r[FinInstChecked] = kOn;
    r[SplitChecked] = kOn;
    // Supply-chain 否, so ValidateForm asks no member code until the state becomes "1".
    r[PayeeMemberChecked] = kOff;
    r[AcceptorMemberChecked] = kOff;
    return r;
}

// ---- the record check ----

RecordCheck EBillIssueRules::ValidateForm(BatchRecord& r, int number, bool fromImport) const
{
    // An imported record's refusal names its record.
    auto refuse = [fromImport, number](const char* message, int field) {
        const QString text = QString::fromUtf8(message);
        return RecordCheck::Refuse(fromImport ? RecordMessage(number, text) : text, field);
    };
    // The account's import message has its own wording and sets titleCaption, unlike every other
    // refusal, which goes through refuse.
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
    // Exact fen, never a double: a text that is no amount ("1,000.00",
    // "0.005", "1e3") is told as such, not as a zero.
    Money amount;
    // CheckAmountText parses into exact fen; each outcome gets its own message.
    switch (CheckAmountText(r[Amount], &amount)) {
    case AmountTextCheck::Malformed:
        return refuse(AmountRefusal(QStringLiteral("金额格式不正确"), r[Amount]).toUtf8().constData(), Amount);
    case AmountTextCheck::Zero: return refuse("金额必须大于0", Amount);
    case AmountTextCheck::TooLarge: return refuse("金额不能大于1000000000.00元", Amount);
    case AmountTextCheck::Ok: break;
    }
    // A second bound on the parsed fen, whatever limit CheckAmountText keeps: 1000000000.01 yuan
    // is 100000000001 fen, above kMaxBillFen, and is refused.
    if (amount.fen() > kMaxBillFen)
        return refuse("金额不能大于1000000000.00元", Amount);
    if (Trimmed(r, PayeeName).isEmpty())
        return refuse("请输入票面收款人名称", PayeeName);
    if (Trimmed(r, PayeeAccount).isEmpty())
        return refuse("请输入票面收款人帐号", PayeeAccount);
    if (Trimmed(r, PayeeBank).isEmpty())
        return refuse("请输入票面收款人开户行名称", PayeeBank);
    if (Trimmed(r, PayeeBankNo).isEmpty())
        return refuse("请输入票面收款人开户行行号", PayeeBankNo);
    // ClearedRecord sets this to "1"; it is empty only when CheckPairsOfCodes met a
    // financial-institution code other than "CS01" or "CS02".
    if (r[FinInstChecked].isEmpty())
        return refuse("请选择是否为金融机构", FinInstChecked);
    // The split choice is asked only under "1" here.
    if (r[FinInstChecked] == kOn && r[SplitChecked].isEmpty())
        return refuse("请选择是否分包流转", SplitChecked);
    // A member code is demanded only where its pair's check state is "1"; records start from
    // ClearedRecord with "0".
    if (r[PayeeMemberChecked] == kOn && Trimmed(r, PayeeMemberCode).isEmpty())
        return refuse("收款人是供应链会员时，会员代码不能为空", PayeeMemberCode);
    if (r[AcceptorMemberChecked] == kOn && Trimmed(r, AcceptorMemberCode).isEmpty())
        return refuse("承兑人是供应链会员时，会员代码不能为空", AcceptorMemberCode);

    // The prompt steps: the SMS choice and the mobiles only behind 是.
    auto promptSteps = [&]() -> RecordCheck {
        // Each step asks the next only under "0": prompt "1" accepts, prompt "0" with SMS "1"
        // accepts, and both "0" demand a mobile. Example: prompt "0", SMS "0" and three blank
        // mobiles refuse at Mobile1.
        if (r[PromptCode].isEmpty())
            return refuse("请选择是否在承兑成功后自动提示收款人收票", PromptCode);
        if (r[PromptCode] != kOff)
            return RecordCheck::Accept();
        if (r[SmsCode].isEmpty())
            return refuse("请选择是否向相关人员发送短信", SmsCode);
        if (r[SmsCode] != kOff)
            return RecordCheck::Accept();
        bool any = false;
        // The trim comes first in the expression so all three mobiles are trimmed in the record,
        // even after one is found.
        for (int m : {Mobile1, Mobile2, Mobile3})
            any = !Trimmed(r, m).isEmpty() || any;
        return any ? RecordCheck::Accept() : refuse("请至少输入一个手机号码", Mobile1);
    };

    const QString& billType = r[BillTypeCode];
    // Type "1": the accepting bank's name and number, which TakeAcceptingBank moves out of the
    // acceptor-bank columns for rows and imported lines.
    if (billType == QLatin1String("1")) {
        if (Trimmed(r, AcceptingBank).isEmpty())
            return refuse("请输入承兑人银行名称", AcceptingBank);
        if (Trimmed(r, AcceptingBankNo).isEmpty())
            return refuse("请输入承兑人银行行号", AcceptingBankNo);
        return promptSteps();
    }
    // Any other type passes unchecked; CheckRecord refuses "0" before calling this.
    if (billType != QLatin1String("2"))
        return RecordCheck::Accept();

    const QString& acceptorType = r[AcceptorTypeCode];
    if (acceptorType.isEmpty())
        return refuse("请选择承兑人类型", AcceptorTypeCode);
    // Type "1": the guarantee question only under auto-accept "0", the guarantor's type and four
    // texts only under guarantee "0"; with auto-accept "1" the prompt steps follow directly.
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
    // Type "2": the third-party acceptor's four texts, then the prompt steps.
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
    // An acceptor type other than "1" or "2" passes here.
    return RecordCheck::Accept();
}

RecordCheck EBillIssueRules::CheckRecord(BatchRecord& r, int number, int, RecordSource source) const
{
    // An imported line is taken only where 确定 would take it: the issue
    // file it is saved to goes to the bank.
    const bool imported = source == RecordSource::Imported;
    // Checked before ValidateForm, so a record with no bill type gets this one message rather than
    // a missing-account or amount message.
    if (r[BillTypeCode] == QLatin1String("0")) {
        const QString message = QStringLiteral("请先选择票据类型,并完成其他项目填写!");
        return RecordCheck::Refuse(imported ? RecordMessage(number, message) : message, BillTypeCode);
    }
    // ValidateForm trims the record's texts, so the file checks below see trimmed values.
    if (RecordCheck check = ValidateForm(r, number, imported); !check.accepted())
        return check;
    // The issue file carries every text unchanged: a '|' would shift every
    // later field, a line break split the record, an unmappable character
    // turn into '?'.
    for (const int field : kFileTexts) {
        // TextColumn gives each text its message name and limit; the first failing field refuses
        // the record and is named as the field to show.
        const FieldColumn& column = TextColumn(field);
        if (QString m = CheckFileField(number, column.MessageName(), r[field], column); !m.isEmpty())
            return RecordCheck::Refuse(m, field);
    }
    // Every text passed.
    return RecordCheck::Accept();
}

const FieldColumn& EBillIssueRules::TextColumn(int field)
{
    // A bank acceptance's accepting bank has edits of its own; the list and
    // the file show it in the acceptor's bank columns.
    using K = FormFields::Kind;
    // Built once, with width 0; these columns are outside the table and serve only the check of
    // the accepting bank's edits 1534 and 1519.
    static const FieldColumn acceptingBank = FieldColumn(QStringLiteral("承兑人银行名称"), 0, AcceptingBank)
                                                 .Entry(1534, K::Text, 60);
    static const FieldColumn acceptingBankNo = FieldColumn(QStringLiteral("承兑人银行行号"), 0, AcceptingBankNo)
                                                   .Entry(1519, K::Digits, 12);
    if (field == AcceptingBank)
        return acceptingBank;
    if (field == AcceptingBankNo)
        return acceptingBankNo;
    // Every other field's column comes from the shared table.
    return instance().EntryOf(field);
}

QList<int> EBillIssueRules::ModifyControls(const Codes& c)
{
    // codes holds only the nine value codes, so a Field is shifted by kFirstCode.
    auto code = [&c](int field) { return c[field - kFirstCode]; };
    // Always offered: the account, bill-type, financial-institution, split and member buttons, and
    // the main edits.
    QList<int> ids = {1491, 1492, 1493, 1027, 1028, 1552, 1553, 1554, 1555, 1556, 1557, 1405,
                      1462, 1468, 1470, 1472, 1473, 1469, 1410, 1408, 1538, 1521, 1522};
    // The prompt buttons always; the SMS buttons only under prompt "0"; the mobiles only when SMS
    // is "0" as well.
    auto promptPart = [&] {
        ids << 1527 << 1528;
        if (code(PromptCode) != kOff)
            return;
        ids << 1529 << 1530;
        if (code(SmsCode) == kOff)
            ids << 1531 << 1532 << 1533;
    };
    // Bank acceptance: its own accepting-bank controls and the prompt part, none of the
    // acceptor's.
    if (code(BillTypeCode) == kOn) {
        ids << 1534 << 1519 << 1535;
        promptPart();
        return ids;
    }
    // Any other bill type: the acceptor-type buttons, then what that type opens. Example: bill
    // type "2", acceptor type "1", auto-accept "0", guarantee "1", prompt "0", SMS "1" adds 1029,
    // 1031, 1032, 1524, 1527, 1528, 1529 and 1530, but no guarantor edits and no mobiles.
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

// ---- list rows and the issue file ----

const QString& EBillIssueRules::kTxtHeader = EBillIssueRules::instance().Table().txtHeader;

namespace {

// A bank acceptance's acceptor is its accepting bank: list columns 11 and
// 12, the file's fields 11 and 12, give its name and number.
void TakeAcceptingBank(BatchRecord& r)
{
    // Only for a bank acceptance: the table reads columns 11 and 12 into the acceptor-bank fields,
    // and std::exchange moves them over and empties the originals, so ValidateForm finds them as
    // the accepting bank and the third-party fields stay empty.
    if (r[R::BillTypeCode] != kOn)
        return;
    r[R::AcceptingBank] = std::exchange(r[R::AcceptorBank], QString());
    r[R::AcceptingBankNo] = std::exchange(r[R::AcceptorBankNo], QString());
}

// The check states of the pairs the record check reads follow their codes.
void CheckPairsOfCodes(BatchRecord& r)
{
    // A financial-institution code other than "CS02" or "CS01" leaves the state empty, which
    // ValidateForm refuses; the split state copies its code as is, so an empty code stays empty.
    r[R::FinInstChecked] = r[R::FinInstCode] == QLatin1String("CS02") ? kOn
                           : r[R::FinInstCode] == QLatin1String("CS01") ? kOff
                                                                         : QString();
    r[R::SplitChecked] = r[R::SplitCode];
}

} // namespace

void EBillIssueRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    // The table fills the cells of every field that has a column.
    m_table.fields.RecordToRow(r.fields, row);
    // Columns 11 and 12 show the accepting bank of a bank acceptance.
    if (r[BillTypeCode] == kOn) {
        // A bank acceptance's accepting bank then replaces the acceptor-bank cells, the reverse of
        // TakeAcceptingBank.
        row[m_table.fields.ColumnOf(AcceptorBank)] = r[AcceptingBank];
        row[m_table.fields.ColumnOf(AcceptorBankNo)] = r[AcceptingBankNo];
    }
}

BatchRecord EBillIssueRules::RowToRecord(const QStringList& row) const
{
    // A shown row starts from the cleared form; a guarantee holds only under
    // the 否 of 自动承兑应答, a due date only when it is a day.
    BatchRecord r = ClearedRecord();
    // Kept before the row overwrites DueDate, as the fallback below.
    const QString today = r[DueDate];
    m_table.fields.RowIntoRecord(row, r.fields);
    const QString& date = r[DueDate];
    // Splits the yyyyMMdd text by position; a short or empty text gives zeros and a month such as
    // "13" gives an invalid date, either of which falls back to today.
    const QDate due(date.left(4).toInt(), date.mid(4, 2).toInt(), date.right(2).toInt());
    r[DueDate] = due.isValid() ? due.toString(QStringLiteral("yyyyMMdd")) : today;
    TakeAcceptingBank(r);
    // The guarantee code is kept only under auto-accept "0"; any other value, empty included,
    // empties it.
    if (r[AutoAcceptCode] != kOff)
        r[GuaranteeCode].clear();
    // Any text other than 允许背书, empty included, becomes 禁止背书.
    r[Endorsement] = r[Endorsement] == kEndorsementAllowed ? kEndorsementAllowed : kEndorsementForbidden;
    // The check states are recomputed from the codes the row set, so ValidateForm reads states
    // that agree with them.
    CheckPairsOfCodes(r);
    return r;
}

bool EBillIssueRules::ParseTxtLine(const QString& line, BatchRecord& record) const
{
    // Text-file import takes the same path as ParseIssueLine.
    return ParseIssueLine(line, record);
}

bool EBillIssueRules::ParseIssueLine(const QString& line, BatchRecord& record) const
{
    // Reset for every line so nothing from an earlier line stays; a refusal by the table
    // short-circuits TakeIssueCodes.
    record = ClearedRecord();
    return m_table.fields.LineToRecord(line, record.fields) && TakeIssueCodes(record, IssueSource::TextFile);
}

bool EBillIssueRules::PlaceExcelRow(const QStringList& cells, BatchRecord& record) const
{
    // The same start as a text line; a sheet row the table cannot place ends here with false.
    record = ClearedRecord();
    if (!m_table.fields.SheetRowToRecord(cells, record.fields))
        return false;
    // A sheet's "1" as 承兑人帐号 reads as empty too.
    if (record[AcceptorAccount] == kOn)
        record[AcceptorAccount].clear();
    // As a workbook row, an unknown prompt code becomes unchosen instead of refusing the row.
    return TakeIssueCodes(record, IssueSource::Workbook);
}

bool EBillIssueRules::TakeIssueCodes(BatchRecord& r, IssueSource source) const
{
    // A choice holds only under the code an earlier field set, in the order
    // of the fields.
    const auto under = [&r](int codeField, bool open) {
        // A code outside "0" and "1", or one whose opening condition does not hold, is emptied.
        if (!open || (r[codeField] != kOff && r[codeField] != kOn))
            r[codeField].clear();
    };
    // Moves the accepting bank first; it does not depend on the code cascade that follows.
    TakeAcceptingBank(r);
    // Each call tests the code the previous one may just have emptied, so the order matters.
    // Example: acceptor type "2" empties auto-accept; "" is not "0", so the guarantee is emptied,
    // and then the guarantor type.
    under(AutoAcceptCode, r[AcceptorTypeCode] == kOn);
    under(GuaranteeCode, r[AutoAcceptCode] == kOff);
    under(GuarantorTypeCode, r[GuaranteeCode] == kOff);
    // 是否提示收票 outside its codes refuses a line; a sheet leaves it unchosen.
    if (source == IssueSource::TextFile && r[PromptCode] != kOff && r[PromptCode] != kOn)
        return false;
    // For a sheet, an unknown prompt code is emptied here rather than refusing the row.
    under(PromptCode, true);
    // SMS holds only under prompt "0".
    under(SmsCode, r[PromptCode] == kOff);
    // The states follow the codes as pruned.
    CheckPairsOfCodes(r);
    // Only the text-file prompt check refuses; the bill type and acceptor type are not filtered
    // here.
    return true;
}

QString EBillIssueRules::PreSaveCheck(const QList<QStringList>& rows) const
{
    // Messages number rows from 1; the first failing cell or row ends the check.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        // Column 0 is skipped, and a row longer than the table is read only up to columnCount.
        for (int c = 1; c < row.size() && c < m_table.columnCount(); ++c) {
            if (QString m = CheckFileFieldText(i + 1, m_table.columns.at(c).header, row.at(c), 0); !m.isEmpty())
                return m;
        }
        // What the bank cannot read in a field of digits is never saved.
        if (QString m = CheckRowKinds(row, i + 1); !m.isEmpty())
            return m;
    }
    // An empty text means every row passed.
    return QString();
}

} // namespace qf
