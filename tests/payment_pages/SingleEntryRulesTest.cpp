// The record checks of the single-entry pages, in their three wordings, over
// the tables of the large/small-value page and its agency twin.
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/SingleEntryRules.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using qf::CheckWording;

// A record that passes every check; the agency page adds its code.
QStringList validRecord(const SingleEntryTable& table)
{
    // Column 0 stays empty. Columns 1 to 7 each pass their check, and "12.50" and "abcd" are
    // already in the form the checks leave.
    QStringList record{QString(),           QStringLiteral("123456789012"), QStringLiteral("张三"),
                       QStringLiteral("102100099996"), QStringLiteral("工商银行"),    QStringLiteral("12.50"),
                       QStringLiteral("货款"),         QStringLiteral("abcd")};
    // Only a table with more than eight headers gets the ninth field, the code.
    if (table.Headers().size() > 8)
        record << QStringLiteral("X01");
    return record;
}

// One value placed into an otherwise valid record. The three strings give the expected message for
// each wording and the text left in the record.
struct Case {
    int column;
    QString value;
    QString keyed;    // keyed and imported message (empty: passes)
    QString exported; // before the workbook export (empty: passes)
    QString kept;     // the text the check leaves in the record, when it passes
};

QString length10() { return QStringLiteral("请保证收款账号长度至少为10位"); }
QString digits() { return QStringLiteral("收款账号请输入数字"); }

// Built once, on the first call, and shared by every iteration over both tables.
const QList<Case>& cases()
{
    // The wordings can disagree: "1234a" fails the digit check when keyed but the length check on
    // export. A case with an empty exported text passes the export checks for that value. Zero in
    // any spelling ("0", "0.", "0.0", "0.00") fails as zero. An amount that passes is kept with
    // two decimals, so "12." becomes "12.00".
    static const QList<Case> list{
        {1, QString(), length10(), length10(), {}},
        {1, QStringLiteral("123456789"), length10(), length10(), {}},
        {1, QStringLiteral("12345678901a"), digits(), digits(), {}},
        {1, QStringLiteral("1234a"), digits(), length10(), {}},
        {1, QStringLiteral("  1234567890 "), {}, {}, QStringLiteral("1234567890")},
        {2, QString(), QStringLiteral("请输入户名"), QStringLiteral("请输入户名"), {}},
        {2, QStringLiteral("张|三"), QStringLiteral("收款账户名称不能包含'|'或换行符"), {}, {}},
        {3, QString(), QStringLiteral("请输入收款银行行号"), {}, {}},
        {5, QString(), QStringLiteral("请输入转账金额"), QStringLiteral("请输入转账金额"), {}},
        {5, QStringLiteral("0"), QStringLiteral("转账金额不能为0"), QStringLiteral("转账金额不能为0"), {}},
        {5, QStringLiteral("0.00"), QStringLiteral("转账金额不能为0"), QStringLiteral("转账金额不能为0"), {}},
        {5, QStringLiteral("0.0"), QStringLiteral("转账金额不能为0"), QStringLiteral("转账金额不能为0"), {}},
        {5, QStringLiteral("0."), QStringLiteral("转账金额不能为0"), QStringLiteral("转账金额不能为0"), {}},
        {5, QStringLiteral("1.234"), QStringLiteral("金额格式错误，最多保留2位小数"), QStringLiteral("金额格式错误，最多保留2位小数"), {}},
        {5, QStringLiteral("1.2.3"), QStringLiteral("金额格式错误"), QStringLiteral("金额格式错误"), {}},
        {5, QStringLiteral("12a"), QStringLiteral("金额格式错误"), QStringLiteral("金额格式错误"), {}},
        {5, QStringLiteral("12"), {}, {}, QStringLiteral("12.00")},
        {5, QStringLiteral("12."), {}, {}, QStringLiteral("12.00")},
        {5, QStringLiteral("12.5"), {}, {}, QStringLiteral("12.50")},
        {6, QStringLiteral("货款\n"), QStringLiteral("用途不能包含'|'或换行符"), {}, {}},
        {7, QStringLiteral("abcd"), {}, {}, QStringLiteral("abcd")},
        {7, QStringLiteral("abcde"), QStringLiteral("请保证附言内容最多为4字符"), QStringLiteral("请保证附言内容最多为4字符"), {}},
        {7, QStringLiteral("a\rb"), QStringLiteral("附言不能包含'|'或换行符"), {}, {}},
        {7, QString(), {}, {}, QString()},
        {8, QString(), QStringLiteral("请保证信息代码内容不为空"), {}, {}},
        {8, QStringLiteral(" X2 "), {}, {}, QStringLiteral("X2")},
    };
    return list;
}

TEST(SingleEntryRules, ChecksEachFieldInItsThreeWordingsOnBothPages)
{
    for (const SingleEntryTable* table : {&CQuickPageDlg::PageTable(), &CQuickProxyPageDlg::PageTable()}) {
        for (const Case& c : cases()) {
            // A case for a column the table lacks is skipped, such as column 8 on the page without
            // a code field.
            if (c.column >= table->Headers().size())
                continue;
            const std::string where = table->className.toStdString() + " column " + std::to_string(c.column) + " \""
                                      + c.value.toStdString() + "\"";
            QStringList record = validRecord(*table);
            record[c.column] = c.value;
            // CheckRecord rewrites the field it checks in the record it is given, trimming or
            // formatting it; the comparison with kept depends on this.
            qf::CheckFailure keyed = qf::CheckRecord(table->listFields, table->checks, record, CheckWording::Keyed, 0, true);
            EXPECT_EQ(keyed.message, c.keyed) << where;
            if (!c.keyed.isEmpty()) {
                EXPECT_EQ(keyed.field, c.column) << where;
            } else {
                EXPECT_EQ(record[c.column], c.kept) << where;
            }

            // The record is rebuilt because the keyed check may already have changed it.
            record = validRecord(*table);
            record[c.column] = c.value;
            const qf::CheckFailure imported =
                qf::CheckRecord(table->listFields, table->checks, record, CheckWording::Imported, 7, true);
            // An imported failure carries the keyed text behind a prefix naming the given row
            // number, 7. A record that passes gives an empty message.
            EXPECT_EQ(imported.message,
                      c.keyed.isEmpty() ? QString() : QStringLiteral("您所导入的文件中第7条，") + c.keyed)
                << where;

            record = validRecord(*table);
            record[c.column] = c.value;
            // The export pass uses the table's exportChecks list, not checks, so its outcome can
            // differ from the keyed one.
            const qf::CheckFailure exported = qf::CheckRecord(table->listFields, table->exportChecks, record, CheckWording::Exported, 3);
            EXPECT_EQ(exported.message,
                      c.exported.isEmpty() ? QString() : QStringLiteral("您所导出的记录中第3条，") + c.exported)
                << where;
        }
    }
}

TEST(SingleEntryRules, TheFirstFailingStepSpeaksAndTheCodeComesLast)
{
    const SingleEntryTable& table = CQuickProxyPageDlg::PageTable();
    // Fields 1, 2, 3, 5, 7 and 8 all fail at first. Fixing them in check order shows that each
    // call reports only the first failure, and that the code field is checked after all the
    // others.
    QStringList record{QString(), QStringLiteral("1"), QString(), QString(), QString(), QStringLiteral("0"),
                       QString(), QStringLiteral("abcde"), QString()};
    EXPECT_EQ(qf::CheckRecord(table.listFields, table.checks, record, CheckWording::Keyed, 0, true).message, length10());
    record[1] = QStringLiteral("1234567890");
    EXPECT_EQ(qf::CheckRecord(table.listFields, table.checks, record, CheckWording::Keyed, 0, true).message,
              QStringLiteral("请输入户名"));
    record[2] = QStringLiteral("a");
    record[3] = QStringLiteral("1");
    record[5] = QStringLiteral("1");
    record[7] = QStringLiteral("abcd");
    const qf::CheckFailure last = qf::CheckRecord(table.listFields, table.checks, record, CheckWording::Keyed, 0, true);
    EXPECT_EQ(last.message, QStringLiteral("请保证信息代码内容不为空"));
    EXPECT_EQ(last.field, 8);
}

TEST(SingleEntryRules, SearchComparesAmountsAsNumbersAndTextsAsTheyAre)
{
    // The amount flag selects a numeric comparison. With exact set, the cell must equal key.
    // Otherwise key and upper bound a range for amounts, and key is a substring for texts.
    struct S {
        const char* cell;
        bool amount;
        bool exact;
        const char* key;
        const char* upper;
        bool match;
    };
    // Amount ranges include both ends: with key and upper both 100, "100.00" matches but "99.99"
    // and "100.01" do not. "0100.0" equals 100 as a number. An empty key matches anything, even
    // "abc" as an exact amount, and with only an upper bound, "5" fits under "10".
    const S table[] = {
        {"100.00", true, true, "100", "", true},     {"100", true, true, "100", "", true},
        {"100.01", true, true, "100", "", false},    {"0100.0", true, true, "100", "", true},
        {"100.00", true, false, "100", "100", true}, {"99.99", true, false, "100", "100", false},
        {"100.01", true, false, "100", "100", false}, {"abc", true, true, "", "", true},
        {"5", true, false, "", "10", true},          {"张三", false, true, "张三", "", true},
        {"张三丰", false, true, "张三", "", false},  {"张三丰", false, false, "三", "", true},
        {"张三丰", false, false, "", "", true},
    };
    for (const S& s : table) {
        EXPECT_EQ(qf::SearchMatches(QString::fromUtf8(s.cell), s.amount, s.exact, QString::fromUtf8(s.key),
                                    QString::fromUtf8(s.upper)),
                  s.match)
            << s.cell << " " << s.key;
    }
}

} // namespace
