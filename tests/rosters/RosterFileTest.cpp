// The roster file engine: what each format loads, refuses and writes.
#include "rosters/RosterFile.h"

#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

namespace {

using Error = qf::RosterLoad::Error;

qf::RosterFormat BillFormat()
{
    qf::RosterFormat f;
    f.fieldCount = 4;
    f.headPipeCounts = {5, 4};
    return f;
}

qf::RosterFormat ChooserFormat()
{
    qf::RosterFormat f = BillFormat();
    f.headPipeCounts = {5, 6};
    f.closingPipeRequired = true;
    return f;
}

qf::RosterFormat PayeeFormat()
{
    qf::RosterFormat f;
    f.fieldCount = 8;
    f.headPipeCounts = {9, 8};
    f.codes = qf::PayeeFieldCodes();
    return f;
}

class RosterFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = m_app.filePath(QStringLiteral("system/roster.txt"));
        qf::test::WriteBytes(path, bytes);
        return path;
    }
    qf::test::TempAppDirectory m_app;
};

TEST_F(RosterFileTest, LoadTablePerFormat)
{
    struct Case {
        const char* name;
        qf::RosterFormat format;
        QByteArray bytes;
        int result;
        QList<QStringList> rows;
    };
    const QByteArray six = "|1|a|b|c|x|\r\n";
    const QList<Case> cases{
        {"bill: five and four '|' on lines 1-2", BillFormat(), "|1|a|b|c|\r\n|2|d|e|f\r\n", 2,
         {{"1", "a", "b", "c"}, {"2", "d", "e", ""}}},
        {"bill: six '|' on line 1", BillFormat(), six, -4, {}},
        {"bill: six '|' on line 3 loads, the rest ignored", BillFormat(), "|1|a|b|c|\r\n|2|a|b|c|\r\n" + six, 3,
         {{"1", "a", "b", "c"}, {"2", "a", "b", "c"}, {"1", "a", "b", "c"}}},
        {"bill: three '|' on line 3", BillFormat(), "|1|a|b|c|\r\n|2|a|b|c|\r\n|3|a|b\r\n", -4,
         {{"1", "a", "b", "c"}, {"2", "a", "b", "c"}}},
        {"blank and LF-only lines are skipped", BillFormat(), "|1|a|||\r\n\r\n\n|2|b|||\n", 2,
         {{"1", "a", "", ""}, {"2", "b", "", ""}}},
        {"chooser: six '|' on line 1", ChooserFormat(), six, 1, {{"1", "a", "b", "c"}}},
        {"chooser: no closing '|'", ChooserFormat(), "|1|a|b|c\r\n", -4, {}},
        {"chooser: seven '|' on line 1", ChooserFormat(), "|1|a|b|c|x|y|\r\n", -4, {}},
        {"payee: codes decoded, unknown codes empty", PayeeFormat(),
         qf::AnsiCodec::encode(QStringLiteral("|1|甲|行|102|0|1|103|1|\r\n|2|乙|行||2|7|||\r\n")), 2,
         {{"1", "甲", "行", "102", "他行", "个人", "103", "超级网银"}, {"2", "乙", "行", "", "", "", "", ""}}},
        {"payee: ten '|' on line 1", PayeeFormat(), "|1|a|b||1|0|||x|\r\n", -4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qf::RosterLoad load = qf::LoadRosterFile(c.format, write(c.bytes));
        EXPECT_EQ(load.Result(), c.result);
        EXPECT_EQ(load.rows, c.rows);
        EXPECT_EQ(load.Complete(), c.result >= 0);
        if (c.result == -4) {
            EXPECT_EQ(load.Message(), QStringLiteral("导入文件格式错误，导入失败！"));
        }
    }
}

TEST_F(RosterFileTest, OverLongLineStopsTheLoadNamingItsLine)
{
    const QByteArray fits = "|1|" + QByteArray(1023 - 6, 'a') + "|||\r\n";
    ASSERT_EQ(fits.size(), 1025);
    qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), write(fits + "\r\n|2|" + QByteArray(1020, 'b') + "|||\r\n"));
    EXPECT_EQ(load.Result(), -4);
    EXPECT_EQ(load.rows.size(), 1);
    EXPECT_EQ(load.Message(), QStringLiteral("第3行文件格式错误,导入失败!"));
    EXPECT_FALSE(load.Complete());
}

TEST_F(RosterFileTest, StopsAfterTenThousandRows)
{
    QByteArray bytes;
    for (int i = 0; i < qf::kRosterRowLimit; ++i)
        bytes += "|" + QByteArray::number(i) + "|n|||\r\n";
    qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), write(bytes));
    EXPECT_EQ(load.Result(), 10000);
    EXPECT_TRUE(load.Complete());
    load = qf::LoadRosterFile(BillFormat(), write(bytes + "|x|n|||\r\n"));
    EXPECT_EQ(load.Result(), -5);
    EXPECT_EQ(load.rows.size(), 10000);
    EXPECT_EQ(load.Message(), QStringLiteral("已超过代发工具上限一万条!导入终止"));
    EXPECT_FALSE(load.Complete());
}

TEST_F(RosterFileTest, WritesGbkLinesWithCodesAndRefusesWhatItCannotReadBack)
{
    const QString path = m_app.filePath(QStringLiteral("system/recacc.txt"));
    ASSERT_TRUE(qf::WriteRosterFile(PayeeFormat(), path,
                                    {{"1", "甲", "行\n名", "", "本行", "企业", "", ""},
                                     {"2", "乙", "他", "102", "他行", "个人", "103", "超级网银"}})
                    .ok);
    EXPECT_EQ(qf::test::ReadBytes(path),
              qf::AnsiCodec::encode(QStringLiteral("|1|甲|行名||1|0|||\r\n|2|乙|他|102|0|1|103|1|\r\n")));
    ASSERT_TRUE(qf::WriteRosterFile(BillFormat(), path, {}).ok);
    EXPECT_EQ(qf::test::ReadBytes(path), QByteArray());

    const QStringList names{"账号", "名称", "开户行", "开户行行号"};
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", "a|b", "", ""}, names, 3),
              QStringLiteral("第3条数据，名称不能包含'|'或换行符"));
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", QStringLiteral("\u0E01"), "", ""}, names, 2),
              QStringLiteral("第2条数据，名称含有无法保存的字符"));
    EXPECT_TRUE(qf::CheckRosterRow(BillFormat(), {"1", QString(1023 - 6, 'a'), "", ""}, names, 1).isEmpty());
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", QString(1023 - 5, 'a'), "", ""}, names, 1),
              QStringLiteral("第1条数据，记录过长，名册文件的一行不能超过1023个字节"));
}

TEST_F(RosterFileTest, FailedSavesKeepTheFileAndSayWhy)
{
    // A file where the folder should be: no permission question, the path named.
    const QString path = m_app.filePath(QStringLiteral("blocked/roster.txt"));
    qf::test::WriteBytes(m_app.filePath(QStringLiteral("blocked")), "x");
    const qf::RosterWrite write = qf::WriteRosterFile(BillFormat(), path, {{"1", "a", "", ""}});
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.message, QStringLiteral("创建文件%1失败").arg(path));
}

} // namespace
