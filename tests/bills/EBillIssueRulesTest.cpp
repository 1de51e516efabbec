// The e-bill issue rules without widgets: the field-rule table, the record
// check in the form's order, and list rows written and read back.
#include "bills/EBillIssueRules.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using R = qf::EBillIssueRules;
using qf::BatchRecord;

// QSet has no defined order, so the set is sorted before it is compared with a sorted expected
// list.
QList<int> Sorted(const QSet<int>& ids)
{
    QList<int> list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Sorted as well, so a case can list its ids in any order.
QList<int> Ids(std::initializer_list<int> ids)
{
    QList<int> list(ids);
    std::sort(list.begin(), list.end());
    return list;
}

// Includes both ends, so Range(1474, 1477) gives four ids.
QList<int> Range(int first, int last)
{
    QList<int> list;
    for (int id = first; id <= last; ++id)
        list << id;
    return list;
}

// Records what a field rule does to the form.
class RecordingForm final : public R::FieldRuleTarget {
public:
    // The last state a control was left in counts.
    void SetEnabled(int id, bool on) override
    {
        (on ? enabled : disabled).insert(id);
        (on ? disabled : enabled).remove(id);
    }
    // Like SetEnabled, a later call moves the id between the two sets, so only the last state of
    // each control counts.
    void SetChecked(int id, bool on) override
    {
        (on ? checked : unchecked).insert(id);
        (on ? unchecked : checked).remove(id);
    }
    // Only records the id. Nothing removes it again, so a clear anywhere in the rule is counted.
    void ClearText(int id) override { cleared.insert(id); }
    QSet<int> enabled, disabled, checked, unchecked, cleared;
};

struct RuleCase {
    const char* name;
    int button;
    QString before; // the code of the button's pair before the click
    QList<int> enabled;
    QList<int> disabled;
    QList<int> cleared;
    QList<int> checked;
    QList<int> unchecked;
    // Only the codes listed here may change. Every other code must keep the "1" it was set to
    // before the rule ran.
    QList<std::pair<int, QString>> codesAfter;
};

// The controls the first choice of either bill type opens.
const QList<int> kCommon = Ids({1405, 1462, 1468, 1470, 1472, 1473, 1469, 1410, 1538, 1408, 1521, 1522});
const QList<int> kAcceptor = Range(1474, 1477);
const QList<int> kGuarantor = Range(1486, 1489);
const QList<int> kMobiles = Range(1531, 1533);

// Joins and sorts but keeps duplicates, so a case whose parts overlap would hold an id twice and
// never equal a sorted QSet.
QList<int> Join(std::initializer_list<QList<int>> parts)
{
    QList<int> all;
    for (const QList<int>& p : parts)
        all += p;
    std::sort(all.begin(), all.end());
    return all;
}

TEST(EBillFieldRules, EachRowEnablesDisablesClearsAndSetsItsCodes)
{
    const QString none;
    // none means the pair's code is empty, with nothing chosen yet. For example, in "commercial to
    // bank" (before "2"), clicking 1492 disables and clears the acceptor, guarantor and mobile
    // edits, unchecks the radios below the type, and sets the acceptor-type through prompt codes
    // back to empty. In "bank bill again", the codes listed equal their preset "1", so a repeated
    // click changes nothing.
    const QList<RuleCase> cases = {
        {"bank bill first", 1492, "0", Join({kCommon, {1534, 1519, 1535, 1527, 1528}}), {}, {}, {}, {1527, 1528},
         {{R::BillTypeCode, "1"}, {R::PromptCode, none}}},
        {"commercial to bank", 1492, "2", Ids({1534, 1519, 1535, 1527, 1528}),
         Join({Ids({1536, 1537, 1029, 1031, 1032, 1524, 1525, 1526, 1529, 1530, 1478, 1479, 1490}), kAcceptor,
               kGuarantor, kMobiles}),
         Join({kAcceptor, kGuarantor, kMobiles}), {},
         Ids({1527, 1528, 1536, 1537, 1029, 1031, 1032, 1524, 1525, 1526, 1529, 1530}),
         {{R::BillTypeCode, "1"}, {R::AcceptorTypeCode, none}, {R::AutoAcceptCode, none}, {R::GuaranteeCode, none},
          {R::GuarantorTypeCode, none}, {R::SmsCode, none}, {R::PromptCode, none}}},
        {"bank bill again", 1492, "1", {}, {}, {}, {}, {}, {{R::BillTypeCode, "1"}, {R::PromptCode, "1"}}},
        {"commercial bill first", 1493, "0", Join({kCommon, {1536, 1537}}), {}, {}, {}, {1536, 1537},
         {{R::BillTypeCode, "2"}, {R::AcceptorTypeCode, none}}},
        {"bank to commercial", 1493, "1", Ids({1536, 1537}),
         Join({Ids({1534, 1519, 1535, 1527, 1528, 1529, 1530}), kMobiles}), Join({Ids({1534, 1519}), kMobiles}), {},
         Ids({1536, 1537, 1527, 1528, 1529, 1530}),
         {{R::BillTypeCode, "2"}, {R::AcceptorTypeCode, none}, {R::PromptCode, none}, {R::SmsCode, none}}},
        {"commercial again", 1493, "2", {}, {}, {}, {}, {}, {{R::BillTypeCode, "2"}}},
        {"drawer accepts first", 1536, none, Ids({1029, 1031, 1527, 1528}), {}, {}, {}, Ids({1029, 1031, 1527, 1528}),
         {{R::AcceptorTypeCode, "1"}, {R::AutoAcceptCode, none}, {R::PromptCode, none}}},
        {"third party to drawer", 1536, "2", Ids({1029, 1031, 1527, 1528}),
         Join({kAcceptor, kMobiles, {1478, 1479, 1529, 1530}}), Join({kAcceptor, kMobiles}), {},
         Ids({1029, 1031, 1527, 1528, 1529, 1530}),
         {{R::AcceptorTypeCode, "1"}, {R::AutoAcceptCode, none}, {R::PromptCode, none}, {R::SmsCode, none}}},
        {"drawer again", 1536, "1", {}, {}, {}, {}, {}, {{R::AcceptorTypeCode, "1"}}},
        {"third party first", 1537, none, Join({kAcceptor, {1478, 1479, 1527, 1528}}), {}, kAcceptor, {},
         Ids({1527, 1528}), {{R::AcceptorTypeCode, "2"}, {R::PromptCode, none}}},
        {"drawer to third party", 1537, "1", Join({kAcceptor, {1478, 1479, 1527, 1528}}),
         Join({kGuarantor, kMobiles, {1490, 1029, 1031, 1032, 1524, 1525, 1526}}),
         Join({kAcceptor, kGuarantor, kMobiles}), {}, Ids({1527, 1528, 1029, 1031, 1032, 1524, 1525, 1526}),
         {{R::AcceptorTypeCode, "2"}, {R::AutoAcceptCode, none}, {R::GuaranteeCode, none},
          {R::GuarantorTypeCode, none}, {R::PromptCode, none}}},
        {"auto-accept yes", 1029, none, Ids({1032, 1524}), {}, {}, {}, Ids({1032, 1524}),
         {{R::AutoAcceptCode, "0"}, {R::GuaranteeCode, none}}},
        {"auto-accept no to yes", 1029, "1", Ids({1032, 1524}), {}, {}, {}, Ids({1032, 1524}),
         {{R::AutoAcceptCode, "0"}, {R::GuaranteeCode, none}}},
        {"auto-accept yes again", 1029, "0", {}, {}, {}, {}, {}, {{R::AutoAcceptCode, "0"}, {R::GuaranteeCode, "1"}}},
        {"auto-accept yes to no", 1031, "0", {}, Join({kGuarantor, {1490, 1032, 1524, 1525, 1526}}), kGuarantor, {},
         Ids({1032, 1524, 1525, 1526}),
         {{R::AutoAcceptCode, "1"}, {R::GuaranteeCode, none}, {R::GuarantorTypeCode, none}}},
        {"auto-accept no first", 1031, none, {}, {}, {}, {}, {}, {{R::AutoAcceptCode, "1"}, {R::GuaranteeCode, "1"}}},
        {"guarantee yes", 1032, "1", Join({kGuarantor, {1490, 1525, 1526}}), {}, {}, {}, Ids({1525, 1526}),
         {{R::GuaranteeCode, "0"}, {R::GuarantorTypeCode, none}}},
        {"guarantee no", 1524, "0", {}, Join({kGuarantor, {1490, 1525, 1526}}), kGuarantor, {}, Ids({1525, 1526}),
         {{R::GuaranteeCode, "1"}, {R::GuarantorTypeCode, none}}},
        {"guarantor a company", 1525, none, {}, {}, {}, {}, {}, {{R::GuarantorTypeCode, "0"}}},
        {"guarantor a bank", 1526, none, {}, {}, {}, {}, {}, {{R::GuarantorTypeCode, "1"}}},
        {"prompt yes", 1527, "1", Ids({1529, 1530}), {}, {}, {}, Ids({1529, 1530}),
         {{R::PromptCode, "0"}, {R::SmsCode, none}}},
        {"prompt no", 1528, "0", {}, Join({kMobiles, {1529, 1530}}), kMobiles, {}, Ids({1529, 1530}),
         {{R::PromptCode, "1"}, {R::SmsCode, none}}},
        {"SMS yes", 1529, none, kMobiles, {}, {}, {}, {}, {{R::SmsCode, "0"}}},
        {"SMS no", 1530, "0", {}, kMobiles, kMobiles, {}, {}, {{R::SmsCode, "1"}}},
        {"financial institution yes", 1027, "CS01", Ids({1552, 1553}), {}, {}, Ids({1027, 1552}), Ids({1028, 1553}),
         {{R::FinInstCode, "CS02"}, {R::SplitCode, "1"}}},
        {"financial institution no", 1028, "CS02", {}, Ids({1552, 1553}), {}, Ids({1028, 1553}), Ids({1027, 1552}),
         {{R::FinInstCode, "CS01"}, {R::SplitCode, "0"}}},
        {"split yes", 1552, "0", {}, {}, {}, {1552}, {1553}, {{R::SplitCode, "1"}}},
        {"split no", 1553, "1", {}, {}, {}, {1553}, {1552}, {{R::SplitCode, "0"}}},
        {"payee member yes", 1554, none, {1411}, {}, {}, {1554}, {1555}, {}},
        {"payee member no", 1555, none, {}, Ids({1411, 1568}), {1568}, {1555}, {1554}, {}},
        {"acceptor member yes", 1556, none, {1412}, {}, {}, {1556}, {1557}, {}},
        {"acceptor member no", 1557, none, {}, Ids({1412, 1558}), {1558}, {1557}, {1556}, {}},
    };

    // Every row of the table is reached by a case.
    for (const R::FieldRule& rule : R::FieldRules()) {
        // A rule with an empty before list matches any case on its button. Otherwise the case's
        // before must be one of the rule's values.
        const bool reached = std::any_of(cases.begin(), cases.end(), [&rule](const RuleCase& c) {
            return c.button == rule.button && (rule.before.isEmpty() || rule.before.contains(c.before));
        });
        EXPECT_TRUE(reached) << rule.button << " " << rule.before.join(QLatin1Char(',')).toStdString();
    }

    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every code set to something, so a reset shows as empty.
        R::Codes codes;
        for (QString& code : codes)
            code = QStringLiteral("1");
        // A negative code means the button's pair has no code, as for the member radios. before is
        // then not set.
        const int pairCode = R::PairOf(R::PairOfButton(c.button)).code;
        if (pairCode >= 0)
            R::Code(codes, pairCode) = c.before;
        const R::Codes unchanged = codes;
        RecordingForm form;
        R::RunFieldRule(c.button, codes, form);
        EXPECT_EQ(Sorted(form.enabled), Join({c.enabled}));
        EXPECT_EQ(Sorted(form.disabled), Join({c.disabled}));
        EXPECT_EQ(Sorted(form.cleared), Join({c.cleared}));
        EXPECT_EQ(Sorted(form.checked), Join({c.checked}));
        EXPECT_EQ(Sorted(form.unchecked), Join({c.unchecked}));
        R::Codes expected = unchanged;
        for (const auto& [field, value] : c.codesAfter)
            R::Code(expected, field) = value;
        // Every code in the range is compared, not just the ones the case lists.
        for (int f = R::kFirstCode; f < R::kFirstCode + R::kCodeCount; ++f)
            EXPECT_EQ(R::Code(codes, f), R::Code(expected, f)) << "code " << f;
    }
}

// ---- the record check ----

// A complete bank acceptance bill with the prompt and SMS chosen.
BatchRecord BankBill()
{
    // Fields not set here keep the cleared form's values. These include FinInstChecked and
    // SplitChecked, which the cases below clear to reach their messages.
    BatchRecord r = R::ClearedRecord();
    r[R::Account] = QStringLiteral("330100001");
    r[R::Amount] = QStringLiteral("5000.00");
    r[R::PayeeName] = QStringLiteral("杭州甲公司");
    r[R::PayeeAccount] = QStringLiteral("6222001");
    r[R::PayeeBank] = QStringLiteral("某银行杭州分行");
    r[R::PayeeBankNo] = QStringLiteral("307331000011");
    r[R::BillTypeCode] = QStringLiteral("1");
    r[R::AcceptingBank] = QStringLiteral("澜屿银行总行");
    r[R::AcceptingBankNo] = QStringLiteral("307640519866");
    r[R::PromptCode] = QStringLiteral("0");
    r[R::SmsCode] = QStringLiteral("0");
    r[R::Mobile1] = QStringLiteral("13800000000");
    return r;
}

// A commercial bill accepted by the drawer, guaranteed by a company.
BatchRecord DrawerBill()
{
    // The accepting bank belongs to bank bills, so a commercial bill clears it.
    BatchRecord r = BankBill();
    r[R::BillTypeCode] = QStringLiteral("2");
    r[R::AcceptingBank].clear();
    r[R::AcceptingBankNo].clear();
    r[R::AcceptorTypeCode] = QStringLiteral("1");
    r[R::AutoAcceptCode] = QStringLiteral("0");
    r[R::GuaranteeCode] = QStringLiteral("0");
    r[R::GuarantorTypeCode] = QStringLiteral("0");
    r[R::GuarantorName] = QStringLiteral("保证公司");
    r[R::GuarantorAccount] = QStringLiteral("1001");
    r[R::GuarantorOrgCode] = QStringLiteral("ORG-1");
    r[R::GuarantorBankNo] = QStringLiteral("307331000099");
    return r;
}

// A commercial bill accepted by a third party.
BatchRecord ThirdPartyBill()
{
    BatchRecord r = BankBill();
    r[R::BillTypeCode] = QStringLiteral("2");
    r[R::AcceptingBank].clear();
    r[R::AcceptingBankNo].clear();
    r[R::AcceptorTypeCode] = QStringLiteral("2");
    r[R::AcceptorName] = QStringLiteral("承兑公司");
    r[R::AcceptorAccount] = QStringLiteral("2002");
    r[R::AcceptorBank] = QStringLiteral("澜屿银行宁波分行");
    r[R::AcceptorBankNo] = QStringLiteral("307332000001");
    return r;
}

struct CheckCase {
    const char* name;
    BatchRecord (*base)();
    std::function<void(BatchRecord&)> change;
    // Empty means the record must pass.
    const char* message; // "" accepted
};

void Check(const QList<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRecord r = c.base();
        c.change(r);
        // Record index 3 of 3, as keyed. A keyed record never gets the title caption.
        const qf::RecordCheck check = R::instance().CheckRecord(r, 3, 3, qf::RecordSource::Keyed);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(check.titleCaption);
    }
}

void Clear(BatchRecord& r, std::initializer_list<int> fields)
{
    for (int f : fields)
        r[f].clear();
}

TEST(EBillRecordCheck, CommonStepsInTheFormsOrder)
{
    // Each case also clears the field checked next, so its message shows that the first failing
    // step in the form's order is the one reported. For example, "no bill type" clears the account
    // too, and the type message still wins.
    Check({
        {"complete bank bill", BankBill, [](BatchRecord&) {}, ""},
        {"no bill type", BankBill, [](BatchRecord& r) { r[R::BillTypeCode] = "0"; r[R::Account].clear(); },
         "请先选择票据类型,并完成其他项目填写!"},
        {"nothing keyed", BankBill, [](BatchRecord& r) { Clear(r, {R::Account, R::Amount, R::PayeeName}); },
         "请输入客户账号"},
        {"blank account", BankBill, [](BatchRecord& r) { r[R::Account] = "   "; r[R::Amount].clear(); },
         "请输入客户账号"},
        {"no amount", BankBill, [](BatchRecord& r) { Clear(r, {R::Amount, R::PayeeName}); }, "请输入金额"},
        {"no payee name", BankBill, [](BatchRecord& r) { Clear(r, {R::PayeeName, R::PayeeAccount}); },
         "请输入票面收款人名称"},
        {"no payee account", BankBill, [](BatchRecord& r) { Clear(r, {R::PayeeAccount, R::PayeeBank}); },
         "请输入票面收款人帐号"},
        {"no payee bank", BankBill, [](BatchRecord& r) { Clear(r, {R::PayeeBank, R::PayeeBankNo}); },
         "请输入票面收款人开户行名称"},
        {"no payee bank number", BankBill, [](BatchRecord& r) { Clear(r, {R::PayeeBankNo, R::FinInstChecked}); },
         "请输入票面收款人开户行行号"},
        {"no financial-institution choice", BankBill, [](BatchRecord& r) { Clear(r, {R::FinInstChecked}); },
         "请选择是否为金融机构"},
        {"institution bill without split choice", BankBill, [](BatchRecord& r) { Clear(r, {R::SplitChecked}); },
         "请选择是否分包流转"},
        {"no split choice needed under 否", BankBill,
         [](BatchRecord& r) { r[R::FinInstChecked] = "0"; Clear(r, {R::SplitChecked}); }, ""},
        {"payee member without code", BankBill,
         [](BatchRecord& r) { r[R::PayeeMemberChecked] = "1"; r[R::PayeeMemberCode] = " "; r[R::AcceptorMemberChecked] = "1"; },
         "收款人是供应链会员时，会员代码不能为空"},
        {"acceptor member without code", BankBill,
         [](BatchRecord& r) { r[R::AcceptorMemberChecked] = "1"; Clear(r, {R::AcceptingBank}); },
         "承兑人是供应链会员时，会员代码不能为空"},
        {"member codes given", BankBill,
         [](BatchRecord& r) {
             r[R::PayeeMemberChecked] = r[R::AcceptorMemberChecked] = "1";
             r[R::PayeeMemberCode] = r[R::AcceptorMemberCode] = "M01";
         },
         ""},
        {"a member code without 是 is not asked", BankBill, [](BatchRecord& r) { r[R::PayeeMemberCode].clear(); }, ""},
    });
}

TEST(EBillRecordCheck, BankBillStepsAndPromptSteps)
{
    // A bank bill asks no acceptor type. With prompt 否, neither SMS nor mobiles are asked. Any one
    // of the three mobiles is enough, and blanks count as empty.
    Check({
        {"no accepting bank", BankBill, [](BatchRecord& r) { Clear(r, {R::AcceptingBank, R::AcceptingBankNo}); },
         "请输入承兑人银行名称"},
        {"no accepting bank number", BankBill, [](BatchRecord& r) { Clear(r, {R::AcceptingBankNo, R::PromptCode}); },
         "请输入承兑人银行行号"},
        {"no acceptor type asked", BankBill, [](BatchRecord& r) { Clear(r, {R::AcceptorTypeCode, R::AcceptorName}); }, ""},
        {"no prompt choice", BankBill, [](BatchRecord& r) { Clear(r, {R::PromptCode, R::SmsCode}); },
         "请选择是否在承兑成功后自动提示收款人收票"},
        {"prompt 否 asks nothing more", BankBill,
         [](BatchRecord& r) { r[R::PromptCode] = "1"; Clear(r, {R::SmsCode, R::Mobile1}); }, ""},
        {"no SMS choice", BankBill, [](BatchRecord& r) { Clear(r, {R::SmsCode, R::Mobile1}); },
         "请选择是否向相关人员发送短信"},
        {"SMS 否 needs no mobile", BankBill, [](BatchRecord& r) { r[R::SmsCode] = "1"; Clear(r, {R::Mobile1}); }, ""},
        {"only mobile 3", BankBill, [](BatchRecord& r) { r[R::Mobile1].clear(); r[R::Mobile3] = "13900000000"; }, ""},
        {"three blank mobiles", BankBill, [](BatchRecord& r) { r[R::Mobile1] = " "; r[R::Mobile2] = "  "; },
         "请至少输入一个手机号码"},
    });
}

TEST(EBillRecordCheck, CommercialBillStepsByAcceptorType)
{
    // The drawer chain is asked in this order: acceptor type, auto-accept, guarantee, guarantor
    // type, name, account, organisation code and bank number, then the prompt and SMS steps. 否 at
    // auto-accept or guarantee skips straight to the prompt steps.
    Check({
        {"complete drawer bill", DrawerBill, [](BatchRecord&) {}, ""},
        {"no acceptor type", DrawerBill, [](BatchRecord& r) { Clear(r, {R::AcceptorTypeCode, R::PromptCode}); },
         "请选择承兑人类型"},
        {"no auto-accept choice", DrawerBill, [](BatchRecord& r) { Clear(r, {R::AutoAcceptCode, R::PromptCode}); },
         "请选择是否进行自动承兑应答"},
        {"no guarantee choice", DrawerBill, [](BatchRecord& r) { Clear(r, {R::GuaranteeCode, R::PromptCode}); },
         "请选择是否保证"},
        {"no guarantor type", DrawerBill, [](BatchRecord& r) { Clear(r, {R::GuarantorTypeCode, R::GuarantorName}); },
         "请选择保证人类型"},
        {"no guarantor name", DrawerBill, [](BatchRecord& r) { Clear(r, {R::GuarantorName, R::GuarantorAccount}); },
         "请输入保证人名称"},
        {"no guarantor account", DrawerBill, [](BatchRecord& r) { Clear(r, {R::GuarantorAccount, R::GuarantorOrgCode}); },
         "请输入保证人帐号"},
        {"no guarantor organisation code", DrawerBill,
         [](BatchRecord& r) { Clear(r, {R::GuarantorOrgCode, R::GuarantorBankNo}); }, "请输入保证人组织结构代码"},
        {"no guarantor bank number", DrawerBill, [](BatchRecord& r) { Clear(r, {R::GuarantorBankNo, R::PromptCode}); },
         "请输入保证人开户行行号"},
        {"guarantee 否: prompt steps follow", DrawerBill,
         [](BatchRecord& r) { r[R::GuaranteeCode] = "1"; Clear(r, {R::GuarantorTypeCode, R::GuarantorName, R::PromptCode}); },
         "请选择是否在承兑成功后自动提示收款人收票"},
        {"auto-accept 否: no guarantee asked", DrawerBill,
         [](BatchRecord& r) { r[R::AutoAcceptCode] = "1"; Clear(r, {R::GuaranteeCode, R::GuarantorName, R::SmsCode}); },
         "请选择是否向相关人员发送短信"},
        {"complete third-party bill", ThirdPartyBill, [](BatchRecord&) {}, ""},
        {"no acceptor name", ThirdPartyBill, [](BatchRecord& r) { Clear(r, {R::AcceptorName, R::AcceptorAccount}); },
         "请输入承兑人名称"},
        {"no acceptor account", ThirdPartyBill, [](BatchRecord& r) { Clear(r, {R::AcceptorAccount, R::AcceptorBank}); },
         "请输入承兑人帐号"},
        {"no acceptor bank", ThirdPartyBill, [](BatchRecord& r) { Clear(r, {R::AcceptorBank, R::AcceptorBankNo}); },
         "请输入承兑人开户行"},
        {"no acceptor bank number", ThirdPartyBill, [](BatchRecord& r) { Clear(r, {R::AcceptorBankNo, R::Mobile1}); },
         "请输入承兑人开户行行号"},
        {"third party, three empty mobiles", ThirdPartyBill, [](BatchRecord& r) { Clear(r, {R::Mobile1}); },
         "请至少输入一个手机号码"},
        {"unknown acceptor type accepted", ThirdPartyBill,
         [](BatchRecord& r) { r[R::AcceptorTypeCode] = "3"; Clear(r, {R::AcceptorName, R::PromptCode}); }, ""},
    });
}

// Amounts are compared in fen: no double rounds 1000000000.01 down to the
// limit, and a text that is no amount is no positive amount.
TEST(EBillRecordCheck, AmountBoundsInExactFen)
{
    // In fen, 1000000000.01 is 100000000001, one above the 100000000000 limit, so it is refused.
    // 0.005 is refused for its third decimal instead of being rounded. A number too long for any
    // double check still gets the limit message, and surrounding spaces are trimmed.
    const struct {
        const char* amount;
        const char* message;
    } cases[] = {
        {"0", "金额必须大于0"},
        {"0.00", "金额必须大于0"},
        {"0.01", ""},
        {"0.001", "金额格式不正确，最多保留2位小数"},
        {"0.005", "金额格式不正确，最多保留2位小数"},
        {"1e3", "金额格式不正确"},
        {"1,000.00", "金额格式不正确"},
        {"1000000000.00", ""},
        {"1000000000", ""},
        {"1000000000.01", "金额不能大于1000000000.00元"},
        {"1000000000.001", "金额格式不正确，最多保留2位小数"},
        {"99999999999999999999", "金额不能大于1000000000.00元"},
        {"12,5", "金额格式不正确"},
        {"abc", "金额格式不正确"},
        {" 8.5 ", ""},
        {"  ", "请输入金额"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        BatchRecord r = BankBill();
        r[R::Amount] = QString::fromUtf8(c.amount);
        EXPECT_EQ(R::instance().CheckRecord(r, 1, 1, qf::RecordSource::Keyed).message, QString::fromUtf8(c.message));
    }
}

TEST(EBillRecordCheck, TrimmedTextsStayTrimmedWhenALaterStepFails)
{
    // The check trims the record in place, and the trimmed texts stay even when a later step
    // fails. A field of spaces alone becomes empty.
    BatchRecord r = BankBill();
    r[R::Account] = QStringLiteral("  330100001 ");
    r[R::Amount] = QStringLiteral(" 12.00");
    r[R::PayeeName] = QStringLiteral(" 杭州甲公司  ");
    r[R::AcceptingBankNo] = QStringLiteral("   ");
    EXPECT_EQ(R::instance().CheckRecord(r, 1, 1, qf::RecordSource::Keyed).message,
              QStringLiteral("请输入承兑人银行行号"));
    EXPECT_EQ(r[R::Account], QStringLiteral("330100001"));
    EXPECT_EQ(r[R::Amount], QStringLiteral("12.00"));
    EXPECT_EQ(r[R::PayeeName], QStringLiteral("杭州甲公司"));
    EXPECT_EQ(r[R::AcceptingBankNo], QString());
}

TEST(EBillRecordCheck, FromImportTheAccountMessageNamesTheRecordUnderTheTitle)
{
    BatchRecord r = BankBill();
    r[R::Account].clear();
    // With true as the third argument, the account message names the imported record, record 7,
    // and sets the title caption.
    const qf::RecordCheck check = R::instance().ValidateForm(r, 7, true);
    EXPECT_EQ(check.message, QStringLiteral("您所导入的文件中第7条，请输入客户账号"));
    EXPECT_TRUE(check.titleCaption);
}

// The issue file carries the texts unchanged: a '|' shifts every later
// field, a line break splits the record, and GBK writes an unmappable
// character as '?'. Such a text is refused when the record is committed.
TEST(EBillRecordCheck, TextsThatWouldBreakTheIssueFileAreRefused)
{
    // The message names record 4 and the field. check.field points at the field so focus can go
    // back to it. A mobile containing '|' is refused as not all digits.
    const struct {
        int field;
        QString text;
        const char* message;
    } cases[] = {
        {R::PayeeName, QStringLiteral("甲|乙"), "第4条数据，票面收款人名称不能包含'|'或换行符"},
        {R::Remark, QStringLiteral("备\r\n注"), "第4条数据，备注不能包含'|'或换行符"},
        {R::DrawerRemark, QStringLiteral("货款\U0001F600"), "第4条数据，出票人备注含有无法保存的字符“\U0001F600”(U+1F600)"},
        {R::AcceptingBank, QStringLiteral("澜屿|银行"), "第4条数据，承兑人银行名称不能包含'|'或换行符"},
        {R::Mobile1, QStringLiteral("138|"), "第4条数据，手机1请输入数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BatchRecord r = BankBill();
        r[c.field] = c.text;
        const qf::RecordCheck check = R::instance().CheckRecord(r, 4, 4, qf::RecordSource::Keyed);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.field, c.field);
    }
}

// ---- list rows ----

class EBillRows : public ::testing::Test {
protected:
    // The clock is fixed so a cleared record's due date is 20240520.
    void SetUp() override { qf::Clock::set(QDateTime(QDate(2024, 5, 20), QTime(9, 0))); }
    void TearDown() override { qf::Clock::reset(); }

    // The row starts with the index column "1", and RecordToRow appends the other 33 columns.
    static QStringList Row(const BatchRecord& r)
    {
        QStringList row{QStringLiteral("1")};
        R::instance().RecordToRow(r, row);
        return row;
    }
    // The record shown when the row is selected, as a row again.
    static QStringList RoundTrip(const BatchRecord& r) { return Row(R::instance().RowToRecord(Row(r))); }
};

TEST_F(EBillRows, BankBillKeepsTheAcceptingBankInColumns11And12)
{
    BatchRecord r = BankBill();
    r[R::DueDate] = QStringLiteral("20241231");
    r[R::Contract] = QStringLiteral("HT-9");
    const QStringList row = Row(r);
    ASSERT_EQ(row.size(), 34);
    EXPECT_EQ(row.mid(0, 5), (QStringList{"1", "330100001", "银行承兑汇票", "20241231", "5000.00"}));
    // For a bank bill, columns 9 and 10 are empty and columns 11 and 12 hold the accepting bank.
    EXPECT_EQ(row[9], QString());
    EXPECT_EQ(row[10], QString());
    EXPECT_EQ(row[11], QStringLiteral("澜屿银行总行"));
    EXPECT_EQ(row[12], QStringLiteral("307640519866"));
    EXPECT_EQ(row.mid(13, 4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(row[21], QStringLiteral("允许背书"));
    EXPECT_EQ(row[22], QStringLiteral("HT-9"));
    // Columns 25 to 27 hold the prompt code, the SMS code and mobile 1. Columns 30 and 31 read 是
    // for the cleared form's choices.
    EXPECT_EQ(row.mid(25, 3), (QStringList{"0", "0", "13800000000"}));
    EXPECT_EQ(row.mid(30, 2), (QStringList{"是", "是"}));

    const BatchRecord back = R::instance().RowToRecord(row);
    EXPECT_EQ(back[R::AcceptingBank], QStringLiteral("澜屿银行总行"));
    EXPECT_EQ(back[R::AcceptingBankNo], QStringLiteral("307640519866"));
    // When the row is read back, columns 11 and 12 fill the accepting bank of a bank bill, not the
    // acceptor bank.
    EXPECT_EQ(back[R::AcceptorBank], QString());
    EXPECT_EQ(back[R::DueDate], QStringLiteral("20241231"));
    EXPECT_EQ(RoundTrip(r), row);
}

TEST_F(EBillRows, CodedColumnsRoundTrip)
{
    BatchRecord drawerNoAutoAccept = DrawerBill();
    drawerNoAutoAccept[R::AutoAcceptCode] = QStringLiteral("1");
    drawerNoAutoAccept[R::GuaranteeCode].clear();
    drawerNoAutoAccept[R::GuarantorTypeCode].clear();
    const QStringList drawerRow = Row(drawerNoAutoAccept);
    // With auto-accept "1", the guarantee and guarantor-type columns are empty.
    EXPECT_EQ(drawerRow.mid(11, 6),
              (QStringList{"", "", "出票人承兑", "1", "", ""})) << "no guarantee under 自动承兑应答 否";
    EXPECT_EQ(RoundTrip(drawerNoAutoAccept), drawerRow);

    const QStringList guaranteed = Row(DrawerBill());
    EXPECT_EQ(guaranteed.mid(13, 8),
              (QStringList{"出票人承兑", "0", "是", "0", "1001", "保证公司", "307331000099", "ORG-1"}));
    EXPECT_EQ(RoundTrip(DrawerBill()), guaranteed);

    BatchRecord thirdNoPrompt = ThirdPartyBill();
    thirdNoPrompt[R::PromptCode] = QStringLiteral("1");
    thirdNoPrompt[R::SmsCode].clear();
    thirdNoPrompt[R::Mobile1].clear();
    thirdNoPrompt[R::FinInstCode] = QStringLiteral("CS01");
    thirdNoPrompt[R::SplitCode] = QStringLiteral("0");
    const QStringList thirdRow = Row(thirdNoPrompt);
    // For a third-party bill, columns 9 to 12 hold the acceptor and its bank. CS01 and a split
    // code of "0" show as 否 否 and read back as the unchecked choice "0".
    EXPECT_EQ(thirdRow.mid(9, 5), (QStringList{"承兑公司", "2002", "澜屿银行宁波分行", "307332000001", "第三方承兑"}));
    EXPECT_EQ(thirdRow.mid(25, 2), (QStringList{"1", ""}));
    EXPECT_EQ(thirdRow.mid(30, 2), (QStringList{"否", "否"}));
    EXPECT_EQ(RoundTrip(thirdNoPrompt), thirdRow);
    const BatchRecord back = R::instance().RowToRecord(thirdRow);
    EXPECT_EQ(back[R::AcceptorBank], QStringLiteral("澜屿银行宁波分行"));
    EXPECT_EQ(back[R::FinInstChecked], QStringLiteral("0"));
    EXPECT_EQ(back[R::SplitChecked], QStringLiteral("0"));
}

TEST_F(EBillRows, ColumnsBelowAnUnchosenCodeLeaveTheirCodesOff)
{
    // Unknown texts read as follows: 支票 gives bill type "0", and any endorsement text other than
    // the allowed one gives 禁止背书. An impossible date falls back to today from the fixed clock, and
    // an empty column 30 keeps the cleared form's CS02.
    QStringList row = Row(DrawerBill());
    row[2] = QStringLiteral("支票");      // neither bill type
    row[13] = QStringLiteral("第三方承兑"); // guarantee column no longer under auto-accept "0"
    row[14] = QStringLiteral("1");
    row[21] = QStringLiteral("whatever");
    row[3] = QStringLiteral("20241340");  // no such day
    row[30] = QString();
    const BatchRecord r = R::instance().RowToRecord(row);
    EXPECT_EQ(r[R::BillTypeCode], QStringLiteral("0"));
    EXPECT_EQ(r[R::AcceptorTypeCode], QStringLiteral("2"));
    // Auto-accept "1" leaves the guarantee column with no code.
    EXPECT_EQ(r[R::GuaranteeCode], QString());
    EXPECT_EQ(r[R::Endorsement], QStringLiteral("禁止背书"));
    EXPECT_EQ(r[R::DueDate], QStringLiteral("20240520")) << "today, as the cleared form had it";
    EXPECT_EQ(r[R::FinInstCode], QStringLiteral("CS02")) << "the cleared form's choice stays";
    EXPECT_EQ(r[R::FinInstChecked], QStringLiteral("1"));
    EXPECT_EQ(r[R::AcceptorBank], QStringLiteral("")) << "columns 11 and 12 follow the bill type";
    EXPECT_EQ(r[R::PayeeMemberChecked], QStringLiteral("0"));
}

// ---- the issue file ----

// A commercial bill accepted by the drawer with every choice below it open:
// auto-accept 是, guarantee 是, guarantor 企业, prompt 是, SMS 是.
QStringList OpenChainFields()
{
    // 33 fields, joined by 32 separators. Field 2 is the bill type "2", fields 13 to 16 are "1",
    // "0", "0", "0", field 21 is "1", fields 25 and 26 are "0", and fields 30 and 31 are CS02 and
    // "1".
    return QStringList{"330100002", "2", "20250101", "12.34", "宁波乙公司", "8801", "某银行宁波分行", "307332000001",
                       "宁波乙贸易", "8801002003", "澜屿银行宁波分行", "307332000009", "1", "0", "0", "0",
                       "9900112", "保证公司", "307331000099", "ORG-77", "1", "HT-002", "备注甲", "备注乙", "0", "0",
                       "13800000000", "", "", "CS02", "1", "M1", "M2"};
}

// The open chain with field k (1-based; 0: none) replaced.
QStringList ChainWith(int field, const char* value)
{
    QStringList fields = OpenChainFields();
    // A field of 0 returns the chain unchanged.
    if (field)
        fields[field - 1] = QString::fromUtf8(value);
    return fields;
}

TEST_F(EBillRows, LinesOutsideTheCodesAreRefused)
{
    struct Case {
        int field; // 1-based
        const char* value;
    };
    // Field 2 takes only "1" or "2", field 21 only "0" or "1", and field 25 neither empty nor "2".
    // Field 30 takes only the codes as written, so lowercase is refused. Field 3 must be an
    // eight-digit day that exists. A '|' inside a field makes 33 separators.
    const Case refused[] = {
        {2, "3"}, {2, ""}, {2, "银行承兑汇票"}, {21, "2"}, {21, ""}, {25, ""}, {25, "2"},
        {30, "是"}, {30, "cs02"}, {31, "否"}, {31, ""},
        {3, "20240230"}, {3, "2024113"}, {3, "2024-1-1"}, {3, "20241301"}, {3, ""},
        {31, "1|"}, {33, "M2|x"}, // 33 separators
    };
    BatchRecord r;
    // The unchanged chain parses, so each refusal below comes from its one changed field.
    ASSERT_TRUE(R::instance().ParseIssueLine(OpenChainFields().join('|'), r));
    for (const Case& c : refused) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.value);
        QStringList fields = OpenChainFields();
        fields[c.field - 1] = QString::fromUtf8(c.value);
        EXPECT_FALSE(R::instance().ParseIssueLine(fields.join('|'), r));
    }
    QStringList short31 = OpenChainFields();
    short31.removeLast();
    // One field fewer gives 31 separators, and that is refused as well.
    EXPECT_FALSE(R::instance().ParseIssueLine(short31.join('|'), r)) << "31 separators";
}

TEST_F(EBillRows, AChoiceHoldsOnlyUnderTheCodeThatOpensIt)
{
    struct Case {
        const char* name;
        int field;
        const char* value;
        QStringList codesAfter; // acceptor type, auto-accept, guarantee, guarantor type, prompt, SMS
    };
    // A code the parser does not know empties its own choice and every choice below it, but the
    // prompt and SMS codes are kept. A third-party acceptor drops auto-accept and everything under
    // it.
    const Case cases[] = {
        {"all open", 0, "", {"1", "0", "0", "0", "0", "0"}},
        {"third party: no auto-accept, and nothing below", 13, "2", {"2", "", "", "", "0", "0"}},
        {"no acceptor type", 13, "9", {"", "", "", "", "0", "0"}},
        {"auto-accept 否: no guarantee", 14, "1", {"1", "1", "", "", "0", "0"}},
        {"guarantee 否: no guarantor type", 15, "1", {"1", "0", "1", "", "0", "0"}},
        {"guarantor 银行", 16, "1", {"1", "0", "0", "1", "0", "0"}},
        {"unknown guarantor type", 16, "x", {"1", "0", "0", "", "0", "0"}},
        {"prompt 否: no SMS", 25, "1", {"1", "0", "0", "0", "1", ""}},
        {"SMS 否", 26, "1", {"1", "0", "0", "0", "0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRecord r;
        ASSERT_TRUE(R::instance().ParseIssueLine(ChainWith(c.field, c.value).join('|'), r));
        EXPECT_EQ((QStringList{r[R::AcceptorTypeCode], r[R::AutoAcceptCode], r[R::GuaranteeCode],
                               r[R::GuarantorTypeCode], r[R::PromptCode], r[R::SmsCode]}),
                  c.codesAfter);
    }
}

TEST_F(EBillRows, ALineReadIntoARowIsWrittenBackAsItWas)
{
    // A bank bill: fields 11 and 12 are the accepting bank, an empty acceptor
    // account is written "0" and read back empty.
    QStringList bank = OpenChainFields();
    // A bank bill. Field 10, the acceptor account, is "0", fields 13 to 20 are empty, field 21 is
    // "0", field 30 is CS01 and field 31 is "0".
    bank[1] = QStringLiteral("1");
    bank[9] = QStringLiteral("0");
    for (int f = 13; f <= 20; ++f)
        bank[f - 1].clear();
    bank[20] = QStringLiteral("0");
    bank[29] = QStringLiteral("CS01");
    bank[30] = QStringLiteral("0");
    for (const QStringList& fields : {OpenChainFields(), bank}) {
        const QString line = fields.join('|');
        BatchRecord r;
        ASSERT_TRUE(R::instance().ParseIssueLine(line, r));
        const QStringList row = Row(r);
        QString written;
        // Line to record to row to line must give back the original text for both variants.
        R::instance().AppendTxtLine(row, written);
        EXPECT_EQ(written, line);
    }
    BatchRecord r;
    ASSERT_TRUE(R::instance().ParseIssueLine(bank.join('|'), r));
    const QStringList row = Row(r);
    EXPECT_EQ(row.mid(1, 4), (QStringList{"330100002", "银行承兑汇票", "20250101", "12.34"}));
    // The "0" account reads back as an empty column 10, and fields 11 and 12 go to the accepting
    // bank.
    EXPECT_EQ(row.mid(9, 4), (QStringList{"宁波乙贸易", "", "澜屿银行宁波分行", "307332000009"}));
    EXPECT_EQ(r[R::AcceptingBank], QStringLiteral("澜屿银行宁波分行"));
    EXPECT_EQ(r[R::AcceptorBank], QString());
    EXPECT_EQ(row[21], QStringLiteral("允许背书"));
    EXPECT_EQ(row.mid(30, 2), (QStringList{"否", "否"}));

    ASSERT_TRUE(R::instance().ParseIssueLine(OpenChainFields().join('|'), r));
    // In the open chain, field 21 "1" shows as 禁止背书, where the bank variant's "0" showed 允许背书.
    EXPECT_EQ(Row(r).mid(13, 4), (QStringList{"出票人承兑", "0", "是", "0"}));
    EXPECT_EQ(r[R::AcceptorBank], QStringLiteral("澜屿银行宁波分行"));
    EXPECT_EQ(Row(r)[21], QStringLiteral("禁止背书"));
    EXPECT_EQ(Row(r).mid(30, 2), (QStringList{"是", "是"}));
}

// ---- the workbook ----

TEST_F(EBillRows, ASheetRowTakesWhatALineWouldAndLeavesUnknownChoicesOpen)
{
    struct Case {
        const char* name;
        int field; // 1-based; 0: the row as it is
        const char* value;
        bool lineTaken;
        bool rowTaken;
        std::function<void(const BatchRecord&)> expect; // the sheet row's record
    };
    // Where the line parser refuses an unknown endorsement, an empty prompt, an unknown
    // financial-institution text or an empty split, the sheet row takes them. It leaves the code
    // empty, or uses 允许背书 for the endorsement. A bad bill type or due date is refused by both.
    const Case cases[] = {
        {"as it is", 0, "", true, true,
         [](const BatchRecord& r) {
             EXPECT_EQ(r[R::AcceptorAccount], QStringLiteral("8801002003"));
             EXPECT_EQ(r[R::Endorsement], QStringLiteral("禁止背书"));
         }},
        {"no bill type", 2, "3", false, false, {}},
        {"a bill type name", 2, "银行承兑汇票", false, false, {}},
        {"no such day", 3, "20241340", false, false, {}},
        {"an empty due date", 3, "", false, false, {}},
        {"承兑人帐号 1", 10, "1", true, true,
         [](const BatchRecord& r) { EXPECT_EQ(r[R::AcceptorAccount], QString()); }},
        {"承兑人帐号 0", 10, "0", true, true,
         [](const BatchRecord& r) { EXPECT_EQ(r[R::AcceptorAccount], QString()); }},
        {"禁止背书标识 0", 21, "0", true, true,
         [](const BatchRecord& r) { EXPECT_EQ(r[R::Endorsement], QStringLiteral("允许背书")); }},
        {"禁止背书标识 unknown", 21, "2", false, true,
         [](const BatchRecord& r) { EXPECT_EQ(r[R::Endorsement], QStringLiteral("允许背书")); }},
        {"是否提示收票 empty", 25, "", false, true,
         [](const BatchRecord& r) {
             EXPECT_EQ(r[R::PromptCode], QString());
             EXPECT_EQ(r[R::SmsCode], QString()) << "no SMS choice without the prompt";
         }},
        {"是否金融机构票 unknown", 30, "是", false, true,
         [](const BatchRecord& r) {
             EXPECT_EQ(r[R::FinInstCode], QString());
             EXPECT_EQ(r[R::FinInstChecked], QString());
         }},
        {"是否金融机构票 CS01", 30, "CS01", true, true,
         [](const BatchRecord& r) { EXPECT_EQ(r[R::FinInstChecked], QStringLiteral("0")); }},
        {"是否分包流转 empty", 31, "", false, true,
         [](const BatchRecord& r) {
             EXPECT_EQ(r[R::SplitCode], QString());
             EXPECT_EQ(r[R::SplitChecked], QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList fields = ChainWith(c.field, c.value);
        BatchRecord line;
        EXPECT_EQ(R::instance().ParseIssueLine(fields.join('|'), line), c.lineTaken);
        BatchRecord row;
        ASSERT_EQ(R::instance().PlaceExcelRow(fields, row), c.rowTaken);
        if (c.expect)
            c.expect(row);
    }
}

TEST_F(EBillRows, EverySheetRowStartsFromAClearedRecord)
{
    BatchRecord r;
    ASSERT_TRUE(R::instance().PlaceExcelRow(OpenChainFields(), r));
    // A narrow row after a full one: the cells it lacks are empty fields.
    ASSERT_TRUE(R::instance().PlaceExcelRow({"330100009", "1", "20250102", "8.00"}, r));
    EXPECT_EQ(Row(r).mid(1, 4), (QStringList{"330100009", "银行承兑汇票", "20250102", "8.00"}));
    EXPECT_EQ(r[R::GuarantorName], QString());
    EXPECT_EQ(r[R::AcceptingBank], QString());
    EXPECT_EQ(r[R::AcceptorTypeCode], QString());
    EXPECT_EQ(r[R::PromptCode], QString());
    EXPECT_EQ(r[R::Endorsement], QStringLiteral("允许背书"));
    EXPECT_EQ(r[R::FinInstCode], QString());
    EXPECT_EQ(r[R::PayeeMemberCode], QString());
}

TEST(EBillImportCheck, AnImportedRecordGetsTheFormsChecksNamedAndTextsTheFileAndEditsHold)
{
    struct Case {
        int field;
        QString text;
        const char* message; // empty: taken
    };
    // An imported record gets the format and length checks with the record number in front: 60
    // characters pass and 61 fail, and a mobile takes at most 11 digits. The account keeps its own
    // import wording.
    const Case cases[] = {
        {R::Amount, QStringLiteral("12.3.4"), "第5条数据，金额格式不正确"},
        {R::Amount, QStringLiteral("1.234"), "第5条数据，金额格式不正确，最多保留2位小数"},
        {R::Amount, QStringLiteral("abc"), "第5条数据，金额格式不正确"},
        {R::Amount, QStringLiteral("12345678901234"), "第5条数据，金额不能大于1000000000.00元"},
        {R::Amount, QStringLiteral(" 7.50 "), ""},
        {R::PayeeName, QString(61, QChar(0x7532)), "第5条数据，票面收款人名称不能超过60个字符"},
        {R::PayeeName, QString(60, QChar(0x7532)), ""},
        {R::PayeeName, QStringLiteral("  "), "第5条数据，请输入票面收款人名称"},
        {R::Mobile2, QStringLiteral("138000000001"), "第5条数据，手机2不能超过11个字符"},
        {R::Remark, QString::fromUtf8("\xF0\x9F\x98\x80"), "第5条数据，备注含有无法保存的字符“\U0001F600”(U+1F600)"},
        // The account's refusal has its own wording.
        {R::Account, QString(), "您所导入的文件中第5条，请输入客户账号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        BatchRecord r = BankBill();
        r[c.field] = c.text;
        EXPECT_EQ(R::instance().CheckRecord(r, 5, 5, qf::RecordSource::Imported).message, QString::fromUtf8(c.message));
    }
}

TEST(EBillImportCheck, ASaveRefusesARowThatWouldBreakItsLine)
{
    // 34 empty columns pass the save check. Column 5 is the payee name, and the record number
    // counts from 1.
    QStringList row(34);
    row[5] = QStringLiteral("甲公司");
    QStringList broken = row;
    broken[5] = QStringLiteral("甲|乙");
    EXPECT_EQ(R::instance().PreSaveCheck({row, row}), QString());
    EXPECT_EQ(R::instance().PreSaveCheck({row, broken}), QStringLiteral("第2条数据，票面收款人名称不能包含'|'或换行符"));
    broken[5] = QStringLiteral("甲\r");
    EXPECT_FALSE(R::instance().PreSaveCheck({broken}).isEmpty());
    // Nor is a field of digits saved with anything else in it.
    QStringList wide = row;
    // A full-width digit in column 1, the account, is refused as not a digit.
    wide[1] = QStringLiteral("330１");
    EXPECT_EQ(R::instance().PreSaveCheck({row, wide}), QStringLiteral("第2条数据，客户账号请输入数字"));
}

TEST(EBillModify, TheRowsCodesOpenTheirFieldsAndNoMemberCodeSearch)
{
    // The controls 修改 opens for every record, whatever its codes.
    const QList<int> always = Ids({1491, 1492, 1493, 1027, 1028, 1552, 1553, 1554, 1555, 1556, 1557, 1405, 1462,
                                   1468, 1470, 1472, 1473, 1469, 1410, 1408, 1538, 1521, 1522});
    struct Case {
        const char* name;
        // bill type, acceptor type, auto-accept, guarantee, prompt, SMS
        QStringList codes;
        QList<int> opened;
    };
    // Each code opens the controls below it. A commercial bill with no acceptor type opens only
    // the two acceptor-type radios, even with prompt "0".
    const Case cases[] = {
        {"bank bill, prompt 是, SMS 是", {"1", "", "", "", "0", "0"},
         Ids({1534, 1519, 1535, 1527, 1528, 1529, 1530, 1531, 1532, 1533})},
        {"bank bill, prompt 否", {"1", "", "", "", "1", ""}, Ids({1534, 1519, 1535, 1527, 1528})},
        {"drawer, auto-accept 是, guarantee 是", {"2", "1", "0", "0", "0", "1"},
         Ids({1536, 1537, 1029, 1031, 1032, 1524, 1525, 1526, 1486, 1487, 1488, 1489, 1490, 1527, 1528, 1529, 1530})},
        {"drawer, auto-accept 否", {"2", "1", "1", "", "1", ""}, Ids({1536, 1537, 1029, 1031, 1527, 1528})},
        {"third party", {"2", "2", "", "", "1", ""}, Ids({1536, 1537, 1474, 1475, 1476, 1477, 1478, 1479, 1527, 1528})},
        {"no acceptor type: no prompt", {"2", "", "", "", "0", "0"}, Ids({1536, 1537})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R::Codes codes;
        const int fields[] = {R::BillTypeCode, R::AcceptorTypeCode, R::AutoAcceptCode, R::GuaranteeCode,
                              R::PromptCode, R::SmsCode};
        for (int i = 0; i < 6; ++i)
            R::Code(codes, fields[i]) = c.codes.at(i);
        QList<int> opened = R::ModifyControls(codes);
        std::sort(opened.begin(), opened.end());
        EXPECT_EQ(opened, Join({always, c.opened}));
        // 修改 never opens 1411, 1412 or 1568, whatever the codes.
        EXPECT_FALSE(opened.contains(1411) || opened.contains(1412) || opened.contains(1568));
    }
}

} // namespace
