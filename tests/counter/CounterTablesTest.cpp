// The counter "~|~" line of a page, the region table of citynum.txt and the code
// tables of the account-opening files.
#include "counter/CounterBatchFile.h"
#include "counter/CounterCodeTables.h"
#include "counter/CounterPayrollRules.h"
#include "counter/RegionTable.h"

#include "common/TestSupport.h"
#include "framework/ReadFileLine.h"
#include "platform/AnsiCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qf::RegionTable;

// The intra-bank payroll page's line: four fields.
TEST(CounterBatchFile, LineHasTheSequenceThenASeparatorBeforeEveryFieldAndAtTheEnd)
{
    QString line;
    qf::GMProxyPayrollRules::instance().AppendTxtLine(
        {QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("X"), QString()}, line);
    EXPECT_EQ(line, QStringLiteral("000001~|~张三~|~01~|~X~|~~|~"));
}

TEST(CounterBatchFile, ALineTakesExactlyItsCountOfSeparators)
{
    struct Case {
        QString line;
        bool ok;
        QStringList fields; // the record's, when read
    };
    const Case cases[] = {
        {QStringLiteral("1~|~a~|~b~|~c~|~"), false, {}},
        {QStringLiteral("1~|~a~|~b~|~c~|~d~|~"), true,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QStringLiteral("1~|~a~|~b~|~c~|~d~|~e~|~"), false, {}},
        {QStringLiteral("no separator"), false, {}},
        // Separators are found one after another: "~|~|~" is one and "|~".
        {QStringLiteral("1~|~|~a~|~b~|~c~|~d~|~"), true,
         {QStringLiteral("|~a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        qf::BatchRecord record(qf::GMProxyPayrollRules::FieldCount);
        EXPECT_EQ(qf::GMProxyPayrollRules::instance().ParseTxtLine(c.line, record), c.ok);
        if (c.ok) {
            EXPECT_EQ(record.fields, c.fields);
        }
    }
}

class RegionTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.Load(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))).isEmpty()); }
    RegionTable table;
};

TEST_F(RegionTableTest, RowsSkipTheTitleBlankAndShortLinesOfCrLfAndLfFiles)
{
    ASSERT_EQ(table.Rows().size(), 8);
    // The LF line's last field has no CR; the CR LF line's neither.
    EXPECT_EQ(table.Rows().at(1).name, QStringLiteral("北京市"));
    EXPECT_EQ(table.Rows().at(2).name, QStringLiteral("朝阳区"));
    EXPECT_EQ(table.Rows().last().name, QStringLiteral("延吉市"));
    EXPECT_EQ(table.Rows().last().code, QStringLiteral("222401"));
}

// A region file that is there but cannot be read is said to be unreadable,
// not missing; the table stays empty.
TEST(RegionTableFile, AFileThatCannotBeReadIsNotCalledMissing)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("citynum.txt"));
    const qf::test::ScopedFifo pipe(fifo);
    ASSERT_TRUE(pipe.made());
    RegionTable table;
    EXPECT_EQ(table.Load(fifo), RegionTable::UnreadableText(QStringLiteral("不是普通文件")));
    EXPECT_EQ(RegionTable::UnreadableText(QStringLiteral("不是普通文件")), QStringLiteral("省市区文件无法读取（不是普通文件）！"));
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(pipe.waited());
    EXPECT_EQ(table.Load(dir.filePath(QStringLiteral("none.txt"))), QStringLiteral("省市区文件不存在！"));
}

TEST_F(RegionTableTest, CascadeFindsEachLevelInsideItsParents)
{
    EXPECT_EQ(table.Provinces(), (QStringList{QStringLiteral("北京市"), QStringLiteral("吉林省")}));
    // A province and a city of one name: the province row gives the province key.
    EXPECT_EQ(table.ProvinceKey(QStringLiteral("北京市")), QStringLiteral("11"));
    EXPECT_EQ(table.Cities(QStringLiteral("11")), QStringList{QStringLiteral("北京市")});
    EXPECT_EQ(table.CityKey(QStringLiteral("11"), QStringLiteral("北京市")), QStringLiteral("1101"));
    EXPECT_EQ(table.Districts(QStringLiteral("11"), QStringLiteral("1101")), QStringList{QStringLiteral("朝阳区")});

    const QString jilin = table.ProvinceKey(QStringLiteral("吉林省"));
    EXPECT_EQ(table.Cities(jilin), (QStringList{QStringLiteral("长春市"), QStringLiteral("延边州")}));
    EXPECT_EQ(table.Districts(jilin, table.CityKey(jilin, QStringLiteral("长春市"))),
              QStringList{QStringLiteral("朝阳区")});
    // A city with an empty key stands for its province key.
    EXPECT_EQ(table.CityKey(jilin, QStringLiteral("延边州")), QStringLiteral("22"));
    EXPECT_EQ(table.Districts(jilin, QStringLiteral("22")), QStringList{QStringLiteral("延吉市")});
    // A city of another province is not one of this province's.
    EXPECT_TRUE(table.CityKey(jilin, QStringLiteral("北京市")).isEmpty());
    EXPECT_TRUE(table.Cities(QString()).isEmpty());
}

TEST_F(RegionTableTest, NamesToCodesAndBack)
{
    struct Case {
        QStringList names;
        QStringList codes;
    };
    const Case cases[] = {
        {{QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("朝阳区")},
         {QStringLiteral("110000"), QStringLiteral("110100"), QStringLiteral("110105")}},
        // The second 朝阳区 keeps its own code.
        {{QStringLiteral("吉林省"), QStringLiteral("长春市"), QStringLiteral("朝阳区")},
         {QStringLiteral("220000"), QStringLiteral("220100"), QStringLiteral("220104")}},
        {{QStringLiteral("吉林省"), QStringLiteral("延边州"), QStringLiteral("延吉市")},
         {QStringLiteral("220000"), QStringLiteral("222400"), QStringLiteral("222401")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char('/')).toStdString());
        const RegionTable::Codes codes = table.NamesToCodes(c.names[0], c.names[1], c.names[2]);
        EXPECT_EQ((QStringList{codes.province, codes.city, codes.district}), c.codes);
        const RegionTable::Names names = table.CodesToNames(c.codes[0], c.codes[1], c.codes[2]);
        EXPECT_EQ((QStringList{names.province, names.city, names.district}), c.names);
    }
    // A city or district that is not inside the row above it gives nothing.
    const RegionTable::Names crossed =
        table.CodesToNames(QStringLiteral("110000"), QStringLiteral("220100"), QStringLiteral("220104"));
    EXPECT_EQ((QStringList{crossed.province, crossed.city, crossed.district}),
              (QStringList{QStringLiteral("北京市"), QString(), QString()}));
    const RegionTable::Codes unknown =
        table.NamesToCodes(QStringLiteral("吉林省"), QStringLiteral("长春市"), QStringLiteral("延吉市"));
    EXPECT_EQ((QStringList{unknown.province, unknown.city, unknown.district}),
              (QStringList{QStringLiteral("220000"), QStringLiteral("220100"), QString()}));
}

TEST(RegionTableFile, MissingFileGivesItsMessageAndATitleOnlyFileGivesNothing)
{
    qf::test::TempAppDirectory appDir;
    RegionTable table;
    EXPECT_EQ(RegionTable::DefaultPath(), appDir.filePath(QStringLiteral("system/citynum.txt")));
    EXPECT_EQ(table.Load(), QStringLiteral("省市区文件不存在！"));
    EXPECT_TRUE(table.Provinces().isEmpty());

    qf::test::WriteBytes(RegionTable::DefaultPath(), QByteArray("1|x|P|11||110000|title\r\n"));
    EXPECT_TRUE(table.Load().isEmpty());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Provinces().isEmpty());
}

// The region file comes from outside: it is read in the encoding it was
// saved in, decided as for every such file. A line that is not well-formed,
// or names a region with a character GBK cannot write, is no row and is
// told by its number; the other rows stay.
TEST(RegionTableFile, IsReadInItsEncodingAndABadLineIsNamed)
{
    const QString title = QStringLiteral("序号|级别|P|省|市|代码|名称\r\n");
    const auto lines = [&](const QString& second) {
        return title + QStringLiteral("1|x|P|11||110000|") + second + QStringLiteral("\r\n2|x|P|12||120000|天津市\r\n");
    };
    const auto utf16le = [](const QString& text) {
        return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QByteArray mixed = (title + QStringLiteral("1|x|P|11||110000|北京市\r\n")).toUtf8()
        + qf::AnsiCodec::encode(QStringLiteral("2|x|P|12||120000|天津市\r\n"));
    const QString mixedTold = qf::ImportLineReader::UndecidedEncodingMessage(qf::DecideTextEncoding(mixed));
    EXPECT_TRUE(mixedTold.startsWith(QStringLiteral("第3行与前面的行编码不同")));
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList provinces;
        QString told;
    } cases[] = {
        // GBK pairs that also pass as two-byte UTF-8.
        {"GBK 魏巍", "title\r\n1|x|P|41||410000|\xCE\xBA\xCE\xA1\r\n", {QStringLiteral("魏巍")}, {}},
        {"UTF-8", lines(QStringLiteral("北京市")).toUtf8(), {QStringLiteral("北京市"), QStringLiteral("天津市")}, {}},
        {"UTF-16 LE", utf16le(lines(QStringLiteral("北京市"))), {QStringLiteral("北京市"), QStringLiteral("天津市")}, {}},
        // Lines of both kinds: none is read, the first of the other kind named.
        {"a UTF-8 line, then a GBK line", mixed, {}, QStringLiteral("省市区文件") + mixedTold},
        {"UTF-8 䶮市", lines(QStringLiteral("䶮市")).toUtf8(), {QStringLiteral("天津市")},
         QStringLiteral("省市区文件第2行含有无法保存的字符“䶮”(U+4DAE)！")},
    };
    qf::test::TempAppDirectory appDir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::test::WriteBytes(RegionTable::DefaultPath(), c.bytes);
        RegionTable table;
        EXPECT_EQ(table.Load(), c.told);
        EXPECT_EQ(table.Provinces(), c.provinces);
    }
}

TEST(CounterCodeTables, TextsAndCodesMatchWhole)
{
    struct Case {
        QString (*toText)(const QString&);
        QString (*toCode)(const QString&);
        QString code;
        QString text; // empty: no such code
    };
    const Case cases[] = {
        {qf::CodeToOccupation, qf::OccupationCode, QStringLiteral("001"),
         QStringLiteral("国家机关、党群组织、企业、事业单位负责人")},
        {qf::CodeToOccupation, qf::OccupationCode, QStringLiteral("011"), QStringLiteral("自由职业者")},
        {qf::CodeToOccupation, qf::OccupationCode, QStringLiteral("008"), QString()},
        {qf::CodeToOccupation, qf::OccupationCode, QStringLiteral("1"), QString()},
        {qf::CodeToIdType, qf::IdTypeCode, QStringLiteral("01"), QStringLiteral("身份证（含临时身份证）")},
        {qf::CodeToIdType, qf::IdTypeCode, QStringLiteral("49"), QStringLiteral("其他（对私）")},
        {qf::CodeToIdType, qf::IdTypeCode, QStringLiteral("1"), QString()},
        {qf::CodeToCustomerType, qf::CustomerTypeCode, QStringLiteral("12"), QStringLiteral("岱川员工")},
        {qf::CodeToCustomerType, qf::CustomerTypeCode, QStringLiteral("11"), QStringLiteral("普通客户")},
        {qf::CodeToCustomerType, qf::CustomerTypeCode, QStringLiteral("13"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(c.toText(c.code), c.text);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(c.toCode(c.text), c.code);
        }
    }
    EXPECT_TRUE(qf::OccupationCode(QStringLiteral("专业技术")).isEmpty()) << "a prefix is no text of the table";
    EXPECT_EQ(qf::OccupationTexts().size(), 10);
    EXPECT_EQ(qf::IdTypeTexts().size(), 12);
    EXPECT_EQ(qf::NationalityCode(), QStringLiteral("156"));
    EXPECT_EQ(qf::NationalityText(), QStringLiteral("中国"));
    EXPECT_EQ(qf::GenderFromImport(QStringLiteral("女")), QStringLiteral("女"));
    for (const char* other : {"F", "", "男女"})
        EXPECT_TRUE(qf::GenderFromImport(QString::fromUtf8(other)).isEmpty()) << other;
}

} // namespace
