// The SQLite wrapper: result codes and their texts, the failures the layer
// finds itself, the text forms at the database boundary and the result
// table.
#include "payment_pages/CppSQLite3DB.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What an operation threw: its code and message, or code -100 and an empty
// message when it threw nothing.
struct Thrown {
    // -100 matches none of the codes under test, so it marks "nothing was thrown".
    int code = -100;
    QString message;
};

// Only CppSQLite3Exception is caught; any other exception leaves the test.
Thrown thrownBy(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const CppSQLite3Exception& failure) {
        return {failure.Code(), failure.Message()};
    }
    return {};
}

// An in-memory database with a small bank table.
class OpenDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own in-memory database, so rows inserted by one test never reach
        // another.
        db.Open(":memory:");
        // The second row's NULL name is what the NULL tests read.
        db.Execute("CREATE TABLE bank(bank_no TEXT, bank_name TEXT);"
                   "INSERT INTO bank VALUES('102', 'ICBC');"
                   "INSERT INTO bank VALUES('103', NULL);");
    }

    CppSQLite3DB db;
};

TEST(CppSQLite3Exception, NamesCodesAndFormatsItsMessage)
{
    // Codes 0, 1, 5, 25, 100, 101 and 1000 have names; 26, -1 and 102 fall outside the known codes
    // and get UNKNOWN_ERROR.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "SQLITE_OK"},     {1, "SQLITE_ERROR"},   {5, "SQLITE_BUSY"},         {25, "SQLITE_RANGE"},
        {26, "UNKNOWN_ERROR"}, {-1, "UNKNOWN_ERROR"}, {100, "SQLITE_ROW"},        {101, "SQLITE_DONE"},
        {102, "UNKNOWN_ERROR"}, {1000, "CPPSQLITE_ERROR"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CppSQLite3Exception::CodeName(c.code), c.name) << c.code;

    const CppSQLite3Exception layer(1000, "Database not open");
    EXPECT_EQ(layer.Code(), 1000);
    EXPECT_EQ(layer.Message(), QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open"));
    const CppSQLite3Exception copy(layer);
    EXPECT_EQ(copy.Message(), layer.Message());
    // A null text leaves nothing after the colon in the "NAME[code]: text" form.
    EXPECT_EQ(CppSQLite3Exception(26, nullptr).Message(), QStringLiteral("UNKNOWN_ERROR[26]: "));
}

TEST(CppSQLite3DB, EveryOperationButOpenCloseAndTimeoutNeedsAConnection)
{
    CppSQLite3DB db;
    // The timeout can be read before any connection exists; it starts at 60000.
    EXPECT_EQ(db.BusyTimeout(), 60000);
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"Execute", [&] { db.Execute("SELECT 1;"); }},
        {"Query", [&] { db.Query("SELECT 1;"); }},
        {"QueryInt", [&] { db.QueryInt("SELECT 1;"); }},
        {"QueryTable", [&] { db.QueryTable("SELECT 1;"); }},
        {"Prepare", [&] { db.Prepare("SELECT 1;"); }},
        {"HasTable", [&] { db.HasTable("bank"); }},
        {"LastInsertRowId", [&] { db.LastInsertRowId(); }},
    };
    for (const auto& [name, operation] : operations) {
        const Thrown thrown = thrownBy(operation);
        EXPECT_EQ(thrown.code, 1000) << name;
        EXPECT_EQ(thrown.message, QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open")) << name;
    }
    // Setting the timeout and closing do not need a connection, so neither throws.
    EXPECT_EQ(thrownBy([&] { db.SetBusyTimeout(5); }).code, -100);
    EXPECT_EQ(db.BusyTimeout(), 5);
    EXPECT_EQ(thrownBy([&] { db.Close(); }).code, -100);

    // A statement or cursor that never was prepared cannot run either.
    CppSQLite3Statement statement;
    EXPECT_EQ(thrownBy([&] { statement.Execute(); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open"));
    CppSQLite3Query query;
    EXPECT_EQ(thrownBy([&] { query.AtEnd(); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"));
}

TEST(CppSQLite3DB, OpenCreatesTheFileAndAFailedOpenIsReported)
{
    QTemporaryDir dir;
    CppSQLite3DB db;
    // A path with non-ASCII characters must still create the file.
    db.Open(QString(dir.path() + QStringLiteral("/数据.db")));
    db.Execute("CREATE TABLE t(x);");
    EXPECT_TRUE(db.HasTable("t"));
    db.Close();
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/数据.db")));

    // The parent directory does not exist, so opening fails with SQLite's code 14 and a localized
    // text.
    const Thrown thrown = thrownBy([&] { db.Open(QString(dir.path() + QStringLiteral("/missing/x.db"))); });
    EXPECT_EQ(thrown.code, 14);
    // Why, in the interface's language: never SQLite's own English.
    EXPECT_EQ(thrown.message, QStringLiteral("SQLITE_CANTOPEN[14]: 文件或文件夹不存在"));
    // Closing after a failed open must leave the connection closed.
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(OpenDatabase, PrepareFailuresAndAStatementWithoutHandle)
{
    EXPECT_EQ(thrownBy([&] { db.Prepare("SELECT * FROM nowhere;"); }).message,
              QStringLiteral("SQLITE_ERROR[1]: 数据库语句无法执行"));

    const QString noHandle = QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    // SQLite compiles empty, blank or comment-only SQL to no statement, so each of these texts
    // yields a statement without a handle, and every use of it fails with the same message.
    for (const char* text : {"", "   ", "-- a comment only"}) {
        CppSQLite3Statement statement = db.Prepare(text);
        const std::vector<std::pair<const char*, std::function<void()>>> uses{
            {"Execute", [&] { statement.Execute(); }},
            {"Query", [&] { statement.Query(); }},
            {"BindText", [&] { statement.BindText(1, "x"); }},
            {"BindText wide", [&] { statement.BindText(1, QStringLiteral("x")); }},
            {"BindInt", [&] { statement.BindInt(1, 1); }},
            {"BindDouble", [&] { statement.BindDouble(1, 1.5); }},
            {"BindBlob", [&] { statement.BindBlob(1, reinterpret_cast<const unsigned char*>("ab"), 2); }},
            {"BindNull", [&] { statement.BindNull(1); }},
        };
        for (const auto& [name, use] : uses)
            EXPECT_EQ(thrownBy(use).message, noHandle) << name << " after '" << text << "'";
        EXPECT_EQ(thrownBy([&] { db.Query(text); }).message, noHandle) << text;
    }
}

TEST_F(OpenDatabase, BindsOutsideTheParametersFailWithRangeAndKeepTheStatement)
{
    CppSQLite3Statement insert = db.Prepare("INSERT INTO bank VALUES(?, ?);");
    // Parameters are numbered from 1, so for two placeholders both 0 and 3 are out of range.
    for (int index : {0, 3}) {
        const Thrown thrown = thrownBy([&] { insert.BindText(index, "x"); });
        EXPECT_EQ(thrown.code, 25) << index;
        EXPECT_EQ(thrown.message, QStringLiteral("SQLITE_RANGE[25]: Error binding string param")) << index;
    }
    EXPECT_EQ(thrownBy([&] { insert.BindInt(3, 1); }).message,
              QStringLiteral("SQLITE_RANGE[25]: Error binding int param"));
    EXPECT_EQ(thrownBy([&] { insert.BindNull(0); }).message,
              QStringLiteral("SQLITE_RANGE[25]: Error binding NULL param"));

    // The failed binds leave the statement usable.
    insert.BindText(1, "104");
    insert.BindText(2, "BOC");
    EXPECT_EQ(insert.Execute(), 1);
    // Executed, the statement is ready for the next row; bindings stay.
    insert.BindText(1, "105");
    EXPECT_EQ(insert.Execute(), 1);
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM bank WHERE bank_name='BOC';"), 2);
    // The two setup rows have rowids 1 and 2, so the second insert here gets 4.
    EXPECT_EQ(db.LastInsertRowId(), 4);
}

TEST_F(OpenDatabase, ExecuteMeetingARowFailsWithTheResetsCodeAndStaysUsable)
{
    CppSQLite3Statement select = db.Prepare("SELECT bank_no FROM bank;");
    // A statement that produces a row cannot be executed; the exception carries the code 0 left by
    // the reset, not an error code.
    const Thrown thrown = thrownBy([&] { select.Execute(); });
    EXPECT_EQ(thrown.code, 0);
    EXPECT_TRUE(thrown.message.startsWith(QStringLiteral("SQLITE_OK[0]: "))) << thrown.message.toStdString();

    CppSQLite3Query rows = select.Query();
    EXPECT_FALSE(rows.AtEnd());
    EXPECT_EQ(rows.ColumnText(0), QByteArray("102"));
}

TEST_F(OpenDatabase, ColumnsByNameAndIndexAndNulls)
{
    // The ORDER BY makes row 102 come first.
    CppSQLite3Query query = db.Query("SELECT bank_no, bank_name, 2.5 AS rate FROM bank ORDER BY bank_no;");
    ASSERT_FALSE(query.AtEnd());
    EXPECT_EQ(query.ColumnCount(), 3);
    EXPECT_EQ(query.ColumnIndex("bank_name"), 1);
    EXPECT_EQ(query.ColumnName(1), QByteArray("bank_name"));
    EXPECT_EQ(query.ColumnDeclaredType(0), QByteArray("TEXT"));
    EXPECT_EQ(query.ColumnInt("bank_no"), 102);
    EXPECT_DOUBLE_EQ(query.ColumnDouble("rate"), 2.5);

    const QString badName = QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid field name requested");
    // Name lookup is case-sensitive, and a null name fails the same way.
    EXPECT_EQ(thrownBy([&] { query.ColumnIndex("BANK_NAME"); }).message, badName);
    EXPECT_EQ(thrownBy([&] { query.ColumnIndex(nullptr); }).message, badName);
    const QString badIndex = QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid field index requested");
    // With three columns, the valid indexes are 0 to 2.
    for (int column : {-1, 3})
        EXPECT_EQ(thrownBy([&] { query.ColumnText(column); }).message, badIndex) << column;

    query.NextRow();
    ASSERT_FALSE(query.AtEnd());
    EXPECT_TRUE(query.ColumnIsNull("bank_name"));
    // Type 5 is SQLite's NULL type.
    EXPECT_EQ(query.ColumnType(1), 5);
    EXPECT_TRUE(query.ColumnText(1).isNull());
    EXPECT_TRUE(query.ColumnWideText("bank_name").isEmpty());
    // For a NULL the given default is returned; without a default the result is 0.
    EXPECT_EQ(query.ColumnInt("bank_name", -7), -7);
    EXPECT_EQ(query.ColumnInt(1), 0);
    query.NextRow();
    EXPECT_TRUE(query.AtEnd());

    EXPECT_TRUE(db.Query("SELECT * FROM bank WHERE 0;").AtEnd());
}

TEST_F(OpenDatabase, ACursorWhoseStepFailedHoldsNoStatement)
{
    // The second row fails at run time.
    const char* sql = "SELECT CASE WHEN bank_no='103' THEN json(bank_no || '{') ELSE bank_no END AS v "
                      "FROM bank;"; // no sort, so the rows are computed one step at a time
    const QString noHandle = QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    CppSQLite3Query owning = db.Query(sql);
    ASSERT_FALSE(owning.AtEnd());
    const Thrown failed = thrownBy([&] { owning.NextRow(); });
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.message, QStringLiteral("SQLITE_ERROR[1]: 数据库语句无法执行"));
    // After a failed step the cursor holds no statement, so every later call throws.
    EXPECT_EQ(thrownBy([&] { owning.AtEnd(); }).message, noHandle);
    EXPECT_EQ(thrownBy([&] { owning.NextRow(); }).message, noHandle);

    // A borrowed statement is reset for its owner, who may run it again.
    CppSQLite3Statement statement = db.Prepare(sql);
    CppSQLite3Query borrowed = statement.Query();
    EXPECT_EQ(thrownBy([&] { borrowed.NextRow(); }).code, 1);
    EXPECT_EQ(thrownBy([&] { borrowed.ColumnCount(); }).message, noHandle);
    CppSQLite3Query again = statement.Query();
    EXPECT_EQ(again.ColumnText("v"), QByteArray("102"));
}

TEST_F(OpenDatabase, TextReachesTheDatabaseAsUtf8OfItsGbkForm)
{
    // A QString is converted to GBK and then stored as UTF-8, so the Thai character, which GBK
    // cannot encode, becomes '?'.
    CppSQLite3Statement insert = db.Prepare("INSERT INTO bank VALUES(?, ?);");
    // A character GBK lacks (Thai) is stored as '?'.
    insert.BindText(1, QStringLiteral("工商ก银行"));
    // A QByteArray is taken as GBK bytes already.
    insert.BindText(2, QByteArray("\xD6\xD0\xB9\xFA")); // 中国 in GBK
    insert.Execute();

    CppSQLite3Query query = db.Query("SELECT bank_no, bank_name FROM bank WHERE rowid = 3;");
    EXPECT_EQ(query.ColumnText("bank_no"), QStringLiteral("工商?银行").toUtf8());
    EXPECT_EQ(query.ColumnText("bank_name"), QStringLiteral("中国").toUtf8());
    // ColumnText returns the stored UTF-8, while ColumnWideText returns it decoded as a QString.
    EXPECT_EQ(query.ColumnWideText("bank_name"), QStringLiteral("中国"));
}

TEST_F(OpenDatabase, HasTableBindsTheNameAndQueryIntReadsALeadingInteger)
{
    // HasTable binds the name as a parameter, so the apostrophe is matched literally and the
    // injection text matches no table.
    db.Execute("CREATE TABLE \"it's\"(x);");
    EXPECT_TRUE(db.HasTable("bank"));
    EXPECT_TRUE(db.HasTable("it's"));
    EXPECT_FALSE(db.HasTable("it'"));
    EXPECT_FALSE(db.HasTable("x' OR '1'='1"));

    // QueryInt reads the leading integer: it skips spaces, takes a sign, and stops at the first
    // non-digit. Text with no digits, or NULL, gives 0, and a value too large for int is clamped
    // to 2147483647.
    const struct {
        const char* sql;
        int value;
    } cases[] = {
        {"SELECT count(*) FROM bank;", 2},
        {"SELECT '  -12abc';", -12},
        {"SELECT '+7';", 7},
        {"SELECT 'abc';", 0},
        {"SELECT NULL;", 0},
        {"SELECT '99999999999';", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.QueryInt(c.sql), c.value) << c.sql;
    // A query that returns no row is rejected rather than read as 0.
    EXPECT_EQ(thrownBy([&] { db.QueryInt("SELECT 1 WHERE 0;"); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid scalar query"));
}

TEST_F(OpenDatabase, ResultTableCellsRowsAndFailures)
{
    // Row 0 is the current row until SelectRow changes it.
    CppSQLite3Table table = db.QueryTable("SELECT bank_no, bank_name FROM bank ORDER BY bank_no;");
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.ColumnCount(), 2);
    EXPECT_EQ(table.ColumnName(1), QByteArray("bank_name"));
    EXPECT_EQ(table.CellText("bank_name"), QByteArray("ICBC"));
    EXPECT_EQ(table.CellInt(0), 102);
    // The stored text '102' is read as 102.0.
    EXPECT_DOUBLE_EQ(table.CellDouble("bank_no"), 102.0);
    table.SelectRow(1);
    EXPECT_TRUE(table.CellIsNull("bank_name"));
    EXPECT_TRUE(table.CellText(1).isNull());
    EXPECT_EQ(table.CellTextOr("bank_name", "none"), QByteArray("none"));
    EXPECT_EQ(table.CellInt("bank_name", -1), -1);

    // The two rows are numbered 0 and 1, so row 2 is out of range.
    EXPECT_EQ(thrownBy([&] { table.SelectRow(2); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid row index requested"));
    EXPECT_EQ(thrownBy([&] { table.CellText("BANK_NO"); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid field name requested"));
    EXPECT_EQ(thrownBy([&] { table.CellText(2); }).message,
              QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid field index requested"));

    CppSQLite3Table moved = std::move(table);
    EXPECT_EQ(moved.RowCount(), 2);
    // The moved-from table has no results left and throws on any read.
    EXPECT_EQ(thrownBy([&] { table.RowCount(); }).message, // NOLINT(bugprone-use-after-move)
              QStringLiteral("CPPSQLITE_ERROR[1000]: Null Results pointer"));

    const Thrown failed = thrownBy([&] { db.QueryTable("SELECT * FROM nowhere;"); });
    EXPECT_EQ(failed.message, QStringLiteral("SQLITE_ERROR[1]: 数据库语句无法执行"));
}

TEST_F(OpenDatabase, MovingAStatementHandsItsHandleOn)
{
    CppSQLite3Statement first = db.Prepare("DELETE FROM bank WHERE bank_no='103';");
    // The move hands the handle to second and leaves first without one.
    CppSQLite3Statement second = std::move(first);
    EXPECT_EQ(thrownBy([&] { first.Execute(); }).message, // NOLINT(bugprone-use-after-move)
              QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"));
    EXPECT_EQ(second.Execute(), 1);
    // Finalize releases the handle, so a later Execute fails with code 1000.
    second.Finalize();
    EXPECT_EQ(thrownBy([&] { second.Execute(); }).code, 1000);
}

TEST(CppSQLite3FormatBuffer, QuotesOutsideTextThroughQ)
{
    CppSQLite3FormatBuffer sql;
    // %Q wraps the text in quotes and doubles any apostrophe inside it; a null pointer becomes
    // NULL without quotes.
    sql.Format("SELECT %Q, %Q;", "O'Brien", static_cast<const char*>(nullptr));
    EXPECT_STREQ(sql.Text(), "SELECT 'O''Brien', NULL;");
    sql.Format("%d", 7);
    EXPECT_STREQ(static_cast<const char*>(sql), "7");
    // Clear releases the text, so Text returns null afterwards.
    sql.Clear();
    EXPECT_EQ(sql.Text(), nullptr);
}

TEST(CodePages, ConvertThroughGbk)
{
    // D6 D0 are the GBK bytes for 中, so each call converts between them and the UTF-16 or UTF-8
    // form.
    EXPECT_EQ(WideToAnsi(QStringLiteral("中a")), QByteArray("\xD6\xD0" "a"));
    EXPECT_EQ(AnsiToWide(QByteArray("\xD6\xD0" "a")), QStringLiteral("中a"));
    EXPECT_EQ(AnsiToUtf8(QByteArray("\xD6\xD0")), QStringLiteral("中").toUtf8());
    // A character GBK lacks becomes '?'.
    EXPECT_EQ(Utf8ToAnsi(QStringLiteral("中ก").toUtf8()), QByteArray("\xD6\xD0?"));
}

} // namespace
