// The record checks of the two counter payroll pages, one table for both,
// and the "~|~" line of their files.
#include "counter/CounterPayrollRules.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Intra = qf::GMProxyPayrollRules;
using Inter = qf::GMKuaHangProxyPayrollRules;

// One row of the check table. Each row is run for both keyed and imported records and must give
// the same result for each.
struct CheckCase {
    const char* name;
    bool inter;
    // The fields that differ from a good record: field index → text.
    QList<QPair<int, QString>> set;
    // This is passed as the list's row count. The intra-bank page accepts 10000 and refuses 10001,
    // and the inter-bank page refuses 2001.
    int listRows;
    QString message; // empty: accepted
    // The index of the field the check blames. It is -1 when the record is accepted and also for
    // the row-limit message, which names no field.
    int field;
};

// Builds a record that passes every check of its page. Fields not set here, such as the id number
// or remark, keep what BatchRecord(FieldCount) gave them, so they are optional.
qf::BatchRecord GoodRecord(bool inter)
{
    if (!inter) {
        qf::BatchRecord r(Intra::FieldCount);
        r[Intra::Name] = QStringLiteral("张三");
        r[Intra::Account] = QStringLiteral("6222000011112222");
        // "12.5" lets the accepted cases confirm that RecordAmount pads to "12.50".
        r[Intra::Amount] = QStringLiteral("12.5");
        return r;
    }
    qf::BatchRecord r(Inter::FieldCount);
    r[Inter::ReceivingBankNo] = QStringLiteral("301000000002");
    r[Inter::PayeeBankNo] = QStringLiteral("301000000022");
    r[Inter::Account] = QStringLiteral("88880001");
    r[Inter::Name] = QStringLiteral("王五");
    r[Inter::Amount] = QStringLiteral("12.5");
    return r;
}

TEST(CounterPayrollRules, ChecksOfBothPagesInOrder)
{
    // One character over the 30-character limit of the account name.
    const QString x31 = QString(31, QChar(0x5f20)); // 31 characters
    const CheckCase cases[] = {
        // intra-bank
        {"good", false, {}, 3, QString(), -1},
        {"limit counts the pending row", false, {}, 10001, QStringLiteral("数据已超过代发工具文件保存上限条数!"), -1},
        {"limit reached, not passed", false, {}, 10000, QString(), -1},
        {"account empty", false, {{Intra::Account, QStringLiteral("  ")}}, 3, QStringLiteral("第7条数据，账号不能为空"), Intra::Account},
        {"account with a blank", false, {{Intra::Account, QStringLiteral("6222 0001")}}, 3, QStringLiteral("第7条数据，账号请输入数字"), Intra::Account},
        {"account 33 digits", false, {{Intra::Account, QString(33, QLatin1Char('1'))}}, 3, QStringLiteral("第7条数据，账号不能大于32位"), Intra::Account},
        {"name empty", false, {{Intra::Name, QString()}}, 3, QStringLiteral("第7条数据，账户名称不能为空"), Intra::Name},
        {"name 31 characters", false, {{Intra::Name, x31}}, 3, QStringLiteral("第7条数据，账户名称不能超过30个字符"), Intra::Name},
        {"name with the separator", false, {{Intra::Name, QStringLiteral("张~|~三")}}, 3, QStringLiteral("第7条数据，账户名称不能包含“~|~”或换行符"), Intra::Name},
        {"name ending in ~|", false, {{Intra::Name, QStringLiteral("张三~|")}}, 3, QStringLiteral("第7条数据，账户名称不能包含“~|~”或换行符"), Intra::Name},
        {"name outside GBK", false, {{Intra::Name, QStringLiteral("张\U0001F600")}}, 3, QStringLiteral("第7条数据，账户名称含有无法保存的字符“\U0001F600”(U+1F600)"), Intra::Name},
        {"amount empty", false, {{Intra::Amount, QString()}}, 3, QStringLiteral("第7条数据，转账金额不能为空"), Intra::Amount},
        {"amount abc", false, {{Intra::Amount, QStringLiteral("abc")}}, 3, QStringLiteral("第7条数据，金额格式错误"), Intra::Amount},
        {"amount 1.2.3", false, {{Intra::Amount, QStringLiteral("1.2.3")}}, 3, QStringLiteral("第7条数据，金额格式错误"), Intra::Amount},
        {"amount three decimals", false, {{Intra::Amount, QStringLiteral("12.345")}}, 3, QStringLiteral("第7条数据，金额格式错误，最多保留2位小数"), Intra::Amount},
        {"amount zero", false, {{Intra::Amount, QStringLiteral("0.00")}}, 3, QStringLiteral("第7条数据，转账金额必须大于0"), Intra::Amount},
        {"id number 19", false, {{Intra::IdNumber, QString(19, QLatin1Char('1'))}}, 3, QStringLiteral("第7条数据，身份证号不能超过18个字符"), Intra::IdNumber},
        {"id number with CR", false, {{Intra::IdNumber, QStringLiteral("1\r")}}, 3, QStringLiteral("第7条数据，身份证号请输入数字"), Intra::IdNumber},
        {"id number full width", false, {{Intra::IdNumber, QStringLiteral("１")}}, 3, QStringLiteral("第7条数据，身份证号请输入数字"), Intra::IdNumber},
        // inter-bank, in its order
        {"inter good", true, {}, 3, QString(), -1},
        {"inter limit", true, {}, 2001, QStringLiteral("数据已超过代发工具文件保存上限条数!"), -1},
        {"inter account first", true, {{Inter::Account, QString()}, {Inter::ReceivingBankNo, QString()}}, 3, QStringLiteral("第7条数据，账号不能为空"), Inter::Account},
        {"inter name before the banks", true, {{Inter::Name, QString()}, {Inter::ReceivingBankNo, QString()}}, 3, QStringLiteral("第7条数据，账户名称不能为空"), Inter::Name},
        {"no bank chosen", true, {{Inter::ReceivingBankNo, QString()}, {Inter::PayeeBankNo, QString()}}, 3, QStringLiteral("第7条数据，接收行行号不能为空"), Inter::ReceivingBankNo},
        {"payee bank number empty", true, {{Inter::PayeeBankNo, QStringLiteral(" ")}}, 3, QStringLiteral("第7条数据，收款人开户行行号不能为空"), Inter::PayeeBankNo},
        {"inter amount", true, {{Inter::Amount, QStringLiteral("1,000")}}, 3, QStringLiteral("第7条数据，金额格式错误"), Inter::Amount},
        {"remark 61", true, {{Inter::Remark, QString(61, QLatin1Char('a'))}}, 3, QStringLiteral("第7条数据，附言不能超过60个字符"), Inter::Remark},
        {"remark 60", true, {{Inter::Remark, QString(60, QLatin1Char('a'))}}, 3, QString(), -1},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the conditional the common base type, so either page's
        // rules are used through BatchPageRules.
        const qf::BatchPageRules& rules = c.inter ? static_cast<const qf::BatchPageRules&>(Inter::instance())
                                                  : Intra::instance();
        for (const qf::RecordSource source : {qf::RecordSource::Keyed, qf::RecordSource::Imported}) {
            qf::BatchRecord record = GoodRecord(c.inter);
            for (const auto& [field, text] : c.set)
                record[field] = text;
            // 7 is the record number, and it is what every message quotes as "第7条数据".
            const qf::RecordCheck check = rules.CheckRecord(record, 7, c.listRows, source);
            EXPECT_EQ(check.message, c.message);
            EXPECT_EQ(check.field, c.field);
            // Only records that pass are checked for their list amount. A rejected amount may not
            // be a number at all.
            if (check.accepted()) {
                EXPECT_EQ(rules.RecordAmount(record), QStringLiteral("12.50")) << "two decimals in the list";
            }
        }
    }
}

// Plain non-negative numbers are padded to two decimals, as with ".5" giving "0.50". Anything else
// is returned exactly as typed, so the later record check still sees the bad text.
TEST(CounterPayrollRules, ImportedAmountsGetTwoDecimalsOnlyWhenPlain)
{
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("5"), QStringLiteral("5.00")},     {QStringLiteral("5.1"), QStringLiteral("5.10")},
        {QStringLiteral(".5"), QStringLiteral("0.50")},    {QStringLiteral("0"), QStringLiteral("0.00")},
        {QStringLiteral("abc"), QStringLiteral("abc")},    {QStringLiteral("12.345"), QStringLiteral("12.345")},
        {QStringLiteral("1.2.3"), QStringLiteral("1.2.3")}, {QStringLiteral("-1"), QStringLiteral("-1")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(qf::CounterPayrollRules::ImportedAmount(text), expected) << text.toStdString();
}

// Writes one inter-bank row as a "~|~" line, reads it back and expects the same row.
TEST(CounterPayrollRules, LinesWrittenAndSplitBack)
{
    const QStringList row = {QStringLiteral("7"), QStringLiteral("301000000002"), QStringLiteral("301000000022"),
                             QStringLiteral("88880001"), QStringLiteral("王|五~"), QStringLiteral("1.00"), QString()};
    QString text;
    Inter::instance().AppendTxtLine(row, text);
    // The sequence is padded to six digits, every field is preceded by "~|~" and one more "~|~"
    // ends the line. The name "王|五~" is followed by "~~|~" and still splits back whole, because
    // the first "~|~" found starts at its second "~".
    EXPECT_EQ(text, QStringLiteral("000007~|~301000000002~|~301000000022~|~88880001~|~王|五~~|~1.00~|~~|~"));
    qf::BatchRecord record(Inter::FieldCount);
    ASSERT_TRUE(Inter::instance().ParseTxtLine(text, record));
    // Column 0, the sequence, is copied from row by hand, and RecordToRow is expected to fill the
    // other columns from the record.
    QStringList back(Inter::ColumnCount);
    back[0] = row[0];
    Inter::instance().RecordToRow(record, back);
    EXPECT_EQ(back, row);
}

} // namespace
