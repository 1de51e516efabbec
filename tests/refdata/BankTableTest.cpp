/*
 * Tests for the reference tables loaded from the bank file (system/roleid.txt) and the member-code
 * file (system/vipcode.txt). They cover the line reader that decodes GBK and drops over-long
 * lines, and ParseBankLine with its key rule. They also check RefTableLoader filling BankTable,
 * OwnBankTable and MemberCodeTable, and the static look-ups, which read the file themselves while
 * their table is empty. The rest check BankRecordTable directly: indexes, append against insert,
 * shared prefixes, selectInto and the ordinal key order behind every "first" answer. File-based
 * tests share one fixture that installs the table files before each test body runs.
 */
#include "refdata/TableTestSupport.h"

#include "platform/AnsiCodec.h"
#include "refdata/BankTableLookups.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <random>

using qf::BankTableLookups;
using qf::MemberCodeLookups;
using qf::OwnBankTableLookups;
using qf::RefTable;
using qf::RefTableLoader;

namespace {

// Turns records into their keys with qf::BankRecordKey, keeping list order, so a test can compare
// the key order that select returns.
QStringList keysOf(const QList<BankRecord>& records)
{
    QStringList keys;
    for (const BankRecord& record : records)
        keys << qf::BankRecordKey(record);
    return keys;
}

// Runs the base set-up first, then installTables, so each test starts with the table files in
// place; tests then remove or overwrite them through m_app->filePath.
class BankTableFile : public qf::test::RefTableTest {
protected:
    void SetUp() override
    {
        RefTableTest::SetUp();
        installTables();
    }
};

} // namespace

// The reader never skips a line: each line over the limit comes back as one empty line, so later
// lines keep their places. Only a CR just before LF, or a CR closing the last line, is removed. A
// line of exactly kMaxTableLineBytes is kept, so the limit is inclusive.
TEST(TableFileReader, GivesEachLineDecodedAndLeavesOutLinesOverTheLimit)
{
    // A line longer than a read block and one just over the limit (both
    // left out), GBK text, a byte that is not GBK before the CR LF, a bare
    // CR, an empty line and a last line without LF.
    const QByteArray gbk = qf::AnsiCodec::encode(QStringLiteral("1|123|北京银行|456"));
    QByteArray bytes = gbk + "\r\n" + QByteArray(1500000, 'y') + "\n" + "bad\x81\r\n" + "a\rb\n"
        + QByteArray(qf::kMaxTableLineBytes + 1, 'z') + "\r\n" + QByteArray(qf::kMaxTableLineBytes, 'w') + "\n"
        + gbk + "\n\r\n" + "tail\r";
    QBuffer blocks(&bytes);
    ASSERT_TRUE(blocks.open(QIODevice::ReadOnly));
    qf::TableFileReader reader(blocks);
    QStringList got;
    QStringView view;
    // Stops at the first result that is not Line, which ends the walk at the end of the buffer.
    while (reader.next(view) == qf::TableFileReader::Result::Line)
        got << view.toString();
    const QStringList want = {QStringLiteral("1|123|北京银行|456"),
                              "",
                              qf::AnsiCodec::decode(QByteArray("bad\x81")),
                              "a\rb",
                              "",
                              QString(qf::kMaxTableLineBytes, 'w'),
                              QStringLiteral("1|123|北京银行|456"),
                              "",
                              "tail"};
    EXPECT_EQ(got, want);
}

// Fields run kind|bankNo|bankName|clearing, and fields past the fourth are ignored. The key is the
// name only when kind is exactly "1"; "1 " is not trimmed, so it keys by number. A line with no
// '|' fills only kind and keys as "".
TEST(ParseBankLine, FieldsKeysAndTheOwnBankCut)
{
    struct Case {
        QString line;
        // -1 keeps the clearing number whole. 12 cuts "30510000001399" to "305100000013" and
        // leaves the shorter "3051" as it is.
        int clearingLimit;
        BankRecord want;
        QString key;
    };
    const QList<Case> cases = {
        {"0|102|工行|102100099996", -1, {"102", "工行", "0", "102100099996", {}, {}}, "102"},
        {"1|313|北京银行|313100000013|x|y", -1, {"313", "北京银行", "1", "313100000013", {}, {}}, "北京银行"},
        {"1 |403|邮储|4", -1, {"403", "邮储", "1 ", "4", {}, {}}, "403"},
        {"孤行", -1, {"", "", "孤行", "", {}, {}}, ""},
        {"0|1", -1, {"1", "", "0", "", {}, {}}, "1"},
        {"0|5|n|30510000001399", 12, {"5", "n", "0", "305100000013", {}, {}}, "5"},
        {"0|5|n|3051", 12, {"5", "n", "0", "3051", {}, {}}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const BankRecord record = qf::ParseBankLine(c.line, c.clearingLimit);
        EXPECT_EQ(record, c.want);
        EXPECT_EQ(qf::BankRecordKey(record), c.key);
    }
}

// select(nullptr) walks in key order: "" first, digit keys next, then the name key, since CJK text
// sorts after ASCII in UTF-16 order. The loading flag must be back at 0 once loadTable returns.
TEST_F(BankTableFile, LoadKeysKindOneByNameFirstLineWinsAndReadsPastTheBlankLine)
{
    RefTableLoader::instance().loadTable(RefTable::Banks);
    EXPECT_EQ(g_bankTableLoading.load(), 0);

    const QList<BankRecord> all = BankTable().select(nullptr);
    EXPECT_EQ(keysOf(all), (QStringList{"", "102100099996", "105100000017", "201100000017", "305100000013",
                                        "403100000004", "999999999999", "北京银行"}));
    EXPECT_EQ(BankTable().findByKey("102100099996")->bankName, "中国工商银行") << "the first line of a key wins";
    EXPECT_EQ(BankTable().findByKey("北京银行")->bankNo, "313100000013");
    EXPECT_EQ(BankTable().findByKey("403100000004")->kind, "1 ") << "\"1 \" is not kind 1";
    EXPECT_EQ(BankTable().findByKey("")->kind, "孤行");
    EXPECT_TRUE(BankTable().findByKey("999999999999")) << "the blank CR LF line ends nothing";
    // The clearing number is the last field, so a CR left from CR LF would end up inside it.
    for (const BankRecord& record : all)
        EXPECT_FALSE(record.clearingBankNo.contains('\r')) << record.bankNo.toStdString();
    // The full table keeps all 14 characters of the clearing number; only the own-bank table cuts
    // it.
    EXPECT_EQ(BankTable().findByKey("305100000013")->clearingBankNo, "30510000001399");
}

// Same file and same 8 records, but the clearing number is cut to 12 characters. Loading one table
// must not fill the other.
TEST_F(BankTableFile, OwnBankTableKeepsTwelveCharactersOfTheClearingNumber)
{
    RefTableLoader::instance().loadTable(RefTable::OwnBanks);
    EXPECT_EQ(OwnBankTable().size(), 8);
    EXPECT_EQ(OwnBankTable().findByKey("305100000013")->clearingBankNo, "305100000013");
    EXPECT_EQ(OwnBankTable().findByKey("102100099996")->clearingBankNo, "102100099996");
    EXPECT_TRUE(BankTable().isEmpty()) << "each table is loaded on its own";
}

// Mode 0 matches the number exactly, mode 1 matches the name, and mode 2 finds nothing. When
// several records share a value, the answer is the one first in key order, not file order. The
// kind filter is an exact string compare.
TEST_F(BankTableFile, FindBankRecordAnswersAsTheFirstRecordInKeyOrder)
{
    struct Case {
        QString key;
        QString kind; // empty: FindBankRecord
        int mode;
        QString wantNo; // empty: none found
    };
    const QList<Case> cases = {
        {"102100099996", {}, 0, "102100099996"},
        {"102100099996 ", {}, 0, {}},
        {"同名银行", {}, 1, "105100000017"}, // later line, but its number sorts first
        {"北京银行", {}, 1, "313100000013"},
        {"北京银行", "1", 1, "313100000013"},
        {"北京银行", "0", 1, {}},
        {"同名银行", "1", 1, {}},
        {"403100000004", "1 ", 0, "403100000004"},
        {"403100000004", "1", 0, {}},
        {"102100099996", {}, 2, {}},
        {"999999999999", {}, 0, "999999999999"}, // after the blank line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + "/" + c.kind + "/" + QString::number(c.mode)).toStdString());
        const std::optional<BankRecord> found = c.kind.isEmpty()
            ? BankTableLookups::FindBankRecord(c.key, c.mode)
            : BankTableLookups::FindBankRecordOfKind(c.key, c.kind, c.mode);
        EXPECT_EQ(found ? found->bankNo : QString(), c.wantNo);
    }
    // Through the full table the clearing number comes back whole; through the own-bank table it
    // is cut to 12 characters.
    EXPECT_EQ(BankTableLookups::FindBankRecord("同名银行", 1)->clearingBankNo, "105100000017");
    EXPECT_EQ(OwnBankTableLookups::FindBankRecord("305100000013", 0)->clearingBankNo, "305100000013");
}

// While BankTable is empty, a look-up loads the file into it: afterwards the table holds 8
// records, the loading flag is 0 and only the bank table was filled. A missing file leaves the
// table empty, so the next call tries again.
TEST_F(BankTableFile, LookupReadsTheFileItselfWhileTheTableIsEmpty)
{
    QFile::remove(m_app->filePath("system/roleid.txt"));
    EXPECT_FALSE(BankTableLookups::FindBankRecord("102100099996", 0));
    EXPECT_TRUE(BankTable().isEmpty());

    installFixture("refdata/roleid.txt", "system/roleid.txt");
    EXPECT_TRUE(BankTableLookups::FindBankRecord("102100099996", 0)) << "every call tries the file again";
    EXPECT_EQ(BankTable().size(), 8);
    EXPECT_EQ(g_bankTableLoading.load(), 0);
    EXPECT_TRUE(OwnBankTable().isEmpty());

    // The table is no longer empty: a changed file is not read again.
    qf::test::WriteBytes(m_app->filePath("system/roleid.txt"), "0|555|x|555\n");
    // "555" is absent because a filled table is answered from memory; the rewritten file is never
    // read.
    EXPECT_FALSE(BankTableLookups::FindBankRecord("555", 0));
}

// A reload that finds no file leaves the earlier 8 records in place instead of clearing them.
TEST_F(BankTableFile, AMissingFileKeepsWhatTheTableHolds)
{
    RefTableLoader::instance().loadTable(RefTable::Banks);
    QFile::remove(m_app->filePath("system/roleid.txt"));
    RefTableLoader::instance().loadTable(RefTable::Banks);
    EXPECT_EQ(BankTable().size(), 8);
}

// A line over the limit (a name of 6,000 GBK bytes, a 64-million-byte
// field) is left out, never held; the lines around it load.
TEST_F(BankTableFile, LinesOverTheLimitAreLeftOut)
{
    // The limit counts encoded bytes, not characters: 3,000 characters make 6,000 GBK bytes and
    // are dropped, while 500 make 1,000 and load.
    const QString name = QString(3000, QChar(0x94F6)); // 6000 GBK bytes
    const QString within = QString(500, QChar(0x94F6)); // 1000 GBK bytes
    QByteArray bytes = qf::AnsiCodec::encode("1|123|" + name + "|456\r\n0|789|短|789\r\n1|124|" + within + "|4\r\n");
    // 64 << 20 is 67,108,864 bytes in one field, far past any read block, and the line that
    // follows must still load.
    bytes += "0|555|" + QByteArray(64 << 20, 'x') + "|5\r\n0|790|after|790\r\n";
    qf::test::WriteBytes(m_app->filePath("system/roleid.txt"), bytes);
    RefTableLoader::instance().loadTable(RefTable::Banks);
    EXPECT_FALSE(BankTable().findByKey(name));
    EXPECT_FALSE(BankTable().findByKey("555"));
    ASSERT_TRUE(BankTable().findByKey(within));
    EXPECT_TRUE(BankTable().findByKey("789"));
    EXPECT_TRUE(BankTable().findByKey("790"));
    // Three lines remain: 789, the kind-1 line keyed by its 500-character name, and 790.
    EXPECT_EQ(BankTable().size(), 3);
}

// A fixed seed makes the run repeatable. With 64 numbers, 16 names and 3 kinds in 1,500 inserts,
// most values repeat, and a repeated key keeps the first record. The expected answer is a linear
// scan of the key-ordered walk for the first match.
TEST(BankRecordTable, IndexesGiveTheAnswerOfAWalkInKeyOrder)
{
    // Few distinct values, so numbers, names and kinds collide often. The
    // second half comes after the first look-ups, which made the indexes.
    std::mt19937 random(8);
    // Returns one character drawn at random from the given letters.
    const auto pick = [&random](const char* letters) {
        return QString(QChar(letters[random() % std::strlen(letters)]));
    };
    qf::BankRecordTable table;
    for (int half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        for (int i = 0; i < 1500; ++i) {
            BankRecord record{pick("abcdefgh") + pick("abcdefgh"), pick("xyzw") + pick("xyzw"), pick("012"), pick("pq"), {}, {}};
            table.insert(qf::BankRecordKey(record), record);
        }
        const QList<BankRecord> walk = table.select(nullptr);
        // Kind "2" is never asked for, but its records stay in the table, so a kind filter must
        // pass over them.
        for (const QString& kind : {QString(), QString("0"), QString("1")}) {
            for (int mode : {0, 1}) {
                QStringList values;
                for (const BankRecord& r : walk)
                    values << (mode == 0 ? r.bankNo : r.bankName);
                // A value no record holds, so both sides must answer nothing.
                values << "none";
                for (const QString& value : values) {
                    std::optional<BankRecord> walked;
                    for (const BankRecord& r : walk) {
                        if ((mode == 0 ? r.bankNo : r.bankName) == value && (kind.isEmpty() || r.kind == kind)) {
                            walked = r;
                            break;
                        }
                    }
                    const qf::BankIndex index = mode == 0 ? qf::ByBankNo : qf::ByBankName;
                    if (kind.isEmpty()) {
                        EXPECT_EQ(table.findFirst(index, value), walked) << value.toStdString();
                    } else {
                        EXPECT_EQ(table.findFirstOfKind(index, value, kind), walked)
                            << value.toStdString() << " kind " << kind.toStdString();
                        // The predicate form of findFirst must give the same answer as the
                        // kind-specific index.
                        EXPECT_EQ(table.findFirst(index, value, [&kind](const BankRecord& r) { return r.kind == kind; }),
                                  walked);
                    }
                }
            }
        }
    }
}

// The member codes' index answers the same way, before and after inserts
// that follow a look-up.
TEST(MemberCodeMap, ACodeSharedByManyGivesTheFirstName)
{
    // Keys run n999 down to n500 with width 3, all under one code. The later keys "a" and "m" sort
    // before every "n…" key, so after they go in, the first match by code becomes "first". That
    // shows the index takes in inserts made after a look-up.
    qf::MemberCodeMap table;
    for (int i = 0; i < 500; ++i)
        table.insert(QStringLiteral("n%1").arg(999 - i, 3, 10, QLatin1Char('0')), qf::MemberCode{"shared", {}});
    EXPECT_EQ(table.findFirst(0, u"shared")->code, "shared");
    table.insert("a", qf::MemberCode{"shared", "first"});
    table.insert("m", qf::MemberCode{"shared", "middle"});
    EXPECT_EQ(table.findFirst(0, u"shared")->name, "first");
    EXPECT_FALSE(table.findFirst(0, u"other"));
}

// Fields longer than 65,535 UTF-16 units must come back whole. With 12 passed to the constructor
// the clearing number comes back cut to 12 characters; with -1 it stays whole. reserve(1, room)
// sets up room for one row and the given amount of text, here none, too little, or a large amount.
TEST(BankRecordTable, FieldsPastSixtyFiveThousandUnitsAndKeysOfTheirOwnKeptWhole)
{
    const QString longName(70000, QChar(0x94F6));
    const QString longClearing(66000, QChar('7'));
    // Text room: none, smaller than what comes (the rest still fits), and
    // a large table's (kept apart, in huge pages).
    for (const qsizetype room : {qsizetype(-1), qsizetype(10), qsizetype(6000000)}) {
        SCOPED_TRACE(room);
        const bool reserved = room >= 0;
        qf::BankRecordTable table(reserved ? 12 : -1);
        if (reserved)
            table.reserve(1, room);
        const QStringView fields[4] = {u"1", u"123", longName, longClearing};
        // Kind "1", so insertLine keys the row by its 70,000-character name.
        ASSERT_TRUE(table.insertLine(fields, 1));
        // insert uses the key it is given, not BankRecordKey, so the record is not found under its
        // number "456".
        ASSERT_TRUE(table.insert("own key", BankRecord{"456", "short", "0", "789", {}, {}}));
        const std::optional<BankRecord> found = table.findByKey(longName);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->bankName, longName);
        EXPECT_EQ(found->clearingBankNo, reserved ? longClearing.left(12) : longClearing);
        EXPECT_EQ(table.findFirst(qf::ByBankName, longName)->bankNo, "123");
        ASSERT_TRUE(table.findByKey("own key"));
        EXPECT_EQ(table.findByKey("own key")->bankName, "short");
        EXPECT_FALSE(table.findByKey("456"));
        EXPECT_EQ(table.select(nullptr).size(), 2);
    }
}

// Every line goes into one table through appendLine and into another through insertLine, and the
// two must agree at each checkpoint and at the end. Sizes are checked every 37 lines and keys
// every 53, so reads fall between appends. About one name in ten gets 70,000 extra characters.
TEST(BankRecordTable, AppendedLinesGiveWhatInsertedLinesGive)
{
    // Keys repeated at every distance, among them the few lines an appended
    // line waits before its key is checked; rows keyed by name, and fields
    // too long for a row's own lengths, among the lines a repeat moves;
    // reads between the lines.
    std::mt19937 random(19);
    qf::BankRecordTable appended;
    qf::BankRecordTable inserted;
    qf::BankRecordTable insertedBefore200;
    // Line numbers start at 1 and are passed with each line; takeShared below cuts by them.
    for (int line = 1; line <= 600; ++line) {
        const QString kind = random() % 5 == 0 ? "1" : "0";
        const QString number = QString::number(random() % 200);
        QString name = "n" + QString::number(random() % 150);
        if (random() % 10 == 0)
            name += QString(70000, QChar(0x94F6));
        const QString clearing = "c" + QString::number(line);
        const QStringView fields[4] = {kind, number, name, clearing};
        appended.appendLine(fields, line);
        inserted.insertLine(fields, line);
        if (line < 200)
            insertedBefore200.insertLine(fields, line);
        if (line % 37 == 0) {
            ASSERT_EQ(appended.size(), inserted.size()) << line;
        }
        // Mirrors the key rule: kind "1" keys by name, any other kind by number.
        const QString key = kind == "1" ? name : number;
        if (line % 53 == 0) {
            ASSERT_EQ(appended.findByKey(key), inserted.findByKey(key)) << line;
        }
    }
    const QList<BankRecord> all = inserted.select(nullptr);
    ASSERT_EQ(appended.select(nullptr), all);
    for (const BankRecord& record : all) {
        ASSERT_EQ(appended.findByKey(qf::BankRecordKey(record)), record);
        ASSERT_EQ(appended.findFirst(qf::ByBankNo, record.bankNo), inserted.findFirst(qf::ByBankNo, record.bankNo));
        ASSERT_EQ(appended.findFirst(qf::ByBankName, record.bankName),
                  inserted.findFirst(qf::ByBankName, record.bankName));
    }
    qf::BankRecordTable firstLines;
    firstLines.takeShared(appended.share(), 200);
    EXPECT_EQ(firstLines.select(nullptr), insertedBefore200.select(nullptr));
}

TEST(BankRecordTable, SelectIntoWritesOverTheListAndLeavesCopiesOfItAlone)
{
    // 4 cuts each clearing number to "clea".
    qf::BankRecordTable table(4);
    for (const char* number : {"30", "10", "20"}) {
        const QString n = QString::fromLatin1(number);
        table.insert(n, BankRecord{n, "name " + n, "0", "clearing " + n, {}, {}});
    }
    const auto notTwenty = [](const BankRecord& r) { return r.bankNo != "20"; };
    // The old record has a longer name and filled spare fields, so leftovers from it would show up
    // in the comparison.
    QList<BankRecord> results{BankRecord{"old", "a much longer old name", "1", "x", "spare", "spare"}};
    const QList<BankRecord> before = results;
    table.selectInto(results, notTwenty);
    EXPECT_EQ(results, table.select(notTwenty));
    ASSERT_EQ(results.size(), 2);
    // Key order puts "10" first and "30" second; "20" is filtered out.
    EXPECT_EQ(results[0], (BankRecord{"10", "name 10", "0", "clea", {}, {}}));
    EXPECT_EQ(before.at(0).bankName, "a much longer old name"); // a copy is never written over
    // A string taken from the list must keep its value after the next selectInto writes over that
    // slot.
    QString held = results[1].bankName;
    table.selectInto(results, nullptr);
    EXPECT_EQ(results, table.select(nullptr));
    EXPECT_EQ(held, "name 30");
    // A filter that rejects everything must leave the list empty, not keep stale entries.
    table.selectInto(results, [](const BankRecord&) { return false; });
    EXPECT_TRUE(results.isEmpty());
}

// std::sort on QStringList compares UTF-16 units, so the walk must match plain text order, not
// numeric order. For example, "10" sorts before "9" and "00" after "0", whatever the length.
TEST(BankRecordTable, KeyOrderIsTheOrdinalOrderOfTheKeyTexts)
{
    // Digit keys of every length around the 16 that sort as integers,
    // beside names and keys that only look like numbers.
    QStringList keys{"",   "0",    "00",   "000",  "01",  "1",   "10",  "100", "9",
                     "1a", " 12",  "-1",   "１２", "行名", "Ab",  "12 ", "9999999999999999",
                     "99999999999999999",  "0000000000000000", "00000000000000000"};
    std::mt19937 random(52);
    for (int i = 0; i < 3000; ++i) {
        QString key;
        // Lengths run 1 to 20 digits, spanning the 16-digit keys. About one key in ten gets a '/',
        // ':', 'a' or CJK character inserted.
        const int length = static_cast<int>(random() % 20) + 1;
        for (int c = 0; c < length; ++c)
            key += QChar(static_cast<char16_t>(u'0' + random() % 10));
        if (random() % 10 == 0)
            key.insert(static_cast<int>(random() % (length + 1)), QChar(u"/:a银"[random() % 4]));
        keys << key;
    }
    qf::BankRecordTable table;
    QStringList inserted;
    // insert returns false for a key already present, so only first insertions are counted as
    // expected keys.
    for (const QString& key : keys)
        if (table.insert(key, BankRecord{key, "name " + key, "0", "", {}, {}}))
            inserted << key;
    std::sort(inserted.begin(), inserted.end());
    QStringList walked;
    for (const BankRecord& record : table.select(nullptr))
        walked << record.bankNo;
    EXPECT_EQ(walked, inserted);

    // The chooser's results: row numbers in the same order, the same records.
    const auto digitsOnly = [](const QString& text) {
        // Only ASCII digits count. Full-width "１２" passes isDigit, so the range check keeps it
        // out.
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    };
    qf::BankResults results;
    // selectRows filters row views, not copied records, and must pick the same rows in the same
    // order as select.
    table.selectRows(results, [&](const qf::BankRecordView& r) { return digitsOnly(r.bankNo.toString()); });
    const QList<BankRecord> selected = table.select([&](const BankRecord& r) { return digitsOnly(r.bankNo); });
    ASSERT_EQ(results.size(), selected.size());
    for (qsizetype i = 0; i < results.size(); ++i)
        ASSERT_EQ(results.at(i), selected.at(i)) << i;
    // keepIf filters the results in place; "12" prefixes are sure to exist, since "12 " is among
    // the fixed keys.
    results.keepIf([](const qf::BankRecordView& r) { return r.bankNo.startsWith(u"12"); });
    ASSERT_FALSE(results.isEmpty());
    for (qsizetype i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results.at(i).bankNo.startsWith("12"));
}

// The same set-up as the bank fixture, so the member-code file is installed before each test.
class MemberCodeFile : public qf::test::RefTableTest {
protected:
    void SetUp() override
    {
        RefTableTest::SetUp();
        installTables();
    }
};

// The header line is not loaded. Rows are keyed by name, and the first line with a name wins. The
// order is by name: "" first, then 丁, 丙, 乙 and 甲 by their UTF-16 values.
TEST_F(MemberCodeFile, HeaderSkippedFirstNameWinsOrderedByName)
{
    RefTableLoader::instance().loadTable(RefTable::MemberCodes);
    const QList<qf::MemberCode> all = MemberCodeTable().select(nullptr);
    const QList<qf::MemberCode> want = {
        {"V004", ""}, {"V005", "丁公司"}, {"V001", "丙公司"}, {"V002", "乙公司"}, {"V001", "甲公司"}};
    EXPECT_EQ(all, want);
    EXPECT_EQ(g_memberCodeTableLoading.load(), 0);
}

// Mode 0 matches the code and mode 1 the name. A code held by several rows answers with the row
// first in name order.
TEST_F(MemberCodeFile, LookupsByCodeAndByName)
{
    struct Case {
        QString key;
        int mode;
        QString wantCode;
        QString wantName;
    };
    const QList<Case> cases = {
        {"V001", 0, "V001", "丙公司"}, // first in name order, not in the file
        {"V002", 0, "V002", "乙公司"},
        {"甲公司", 1, "V001", "甲公司"},
        {"V003", 0, {}, {}},          // its name was taken by an earlier line
        {"丁公司", 1, "V005", "丁公司"}, // after the blank line
        {"V001", 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto found = MemberCodeLookups::FindMemberCode(c.key, c.mode);
        EXPECT_EQ(found ? found->code : QString(), c.wantCode);
        EXPECT_EQ(found ? found->name : QString(), c.wantName);
    }
    // The member-code look-up accepts a kind argument but ignores it, so any kind still finds the
    // row.
    EXPECT_EQ(MemberCodeLookups::FindMemberCodeOfKind("乙公司", "ignored", 1)->code, "V002");
}

TEST_F(MemberCodeFile, FilesThatLoadNothing)
{
    // A header alone, a header among blank lines with a final lone CR, and an empty file must each
    // leave the table empty.
    const QList<QByteArray> files = {"会员代码|会员名称\r\n", "\r\n会员代码|会员名称\r\n\r\n\n\r", ""};
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        qf::test::WriteBytes(m_app->filePath("system/vipcode.txt"), qf::AnsiCodec::encode(QString::fromUtf8(file)));
        RefTableLoader::instance().loadTable(RefTable::MemberCodes);
        EXPECT_TRUE(MemberCodeTable().isEmpty());
    }
}

// Blank lines of every form (LF only, CR LF, a lone CR at the end) are
// skipped by every table, wherever they stand; the member codes' header is
// the first line that is not blank.
TEST_F(MemberCodeFile, BlankLinesAreSkippedAndNeverEndATable)
{
    // Leading, middle and trailing blanks in every form; the lone CR at the end counts as a blank
    // line.
    qf::test::WriteBytes(m_app->filePath("system/roleid.txt"),
                         qf::AnsiCodec::encode("\n0|101|甲行|101\r\n\r\n\n0|102|乙行|102\n\r"));
    qf::test::WriteBytes(m_app->filePath("system/vipcode.txt"),
                         qf::AnsiCodec::encode("\r\n会员代码|会员名称\r\n\r\nV1|甲\n\nV2|乙\r\n\r"));
    for (RefTable table : {RefTable::MemberCodes, RefTable::Banks, RefTable::OwnBanks})
        RefTableLoader::instance().loadTable(table);
    for (const qf::BankRecordTable* table : {&BankTable(), &OwnBankTable()}) {
        const QList<BankRecord> all = table->select(nullptr);
        EXPECT_EQ(keysOf(all), (QStringList{"101", "102"}));
    }
    // 乙 sorts before 甲 in UTF-16, so V2 comes first even though it appears later in the file.
    EXPECT_EQ(MemberCodeTable().select(nullptr), (QList<qf::MemberCode>{{"V2", "乙"}, {"V1", "甲"}}));

    // The look-ups' own read of the file skips them too.
    BankTable().clear();
    EXPECT_EQ(BankTableLookups::FindBankRecord("乙行", 1)->bankNo, "102");
    MemberCodeTable().clear();
    EXPECT_EQ(MemberCodeLookups::FindMemberCode("乙", 1)->code, "V2");
}

TEST_F(MemberCodeFile, CrLfNamesCarryNoCarriageReturn)
{
    // The first line, here just "h", is taken as the header. The name is the last field, so the
    // lookup only matches if the CR from CR LF has been removed.
    qf::test::WriteBytes(m_app->filePath("system/vipcode.txt"), qf::AnsiCodec::encode("h\r\nV9|某公司\r\n"));
    EXPECT_EQ(MemberCodeLookups::FindMemberCode("某公司", 1)->code, "V9");
}
