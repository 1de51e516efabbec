// The reference database: its file and tables, the data-file import with
// its transaction, and the lookups the pages and dialogs use.
#include "payment_pages/CReferenceDatabase.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/SystemError.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Tests for CReferenceDatabase, which keeps the program's reference tables in an SQLite file,
// fills them from '|'-separated data files and answers name and number lookups. The
// ReferenceDatabase fixture gives each test a temporary application folder, a scripted prompt that
// records every message the document shows, and a document held in a std::optional. Tests reset
// and emplace that optional to close the document and open a new one on the same file. rowsOf and
// writeDataFile read a table back and write data files for import. OtherHolder, raw sqlite3
// connections and FIFOs play other programs and odd files, and the Lookups fixture imports one
// linked data set that the lookup tests share.
const char* const kTableNames[] = {"TORGENT",     "TAPS_PROVINCE",   "TAPS_CITY",          "TAPS_BANK",
                                   "TAPS_BRANCH", "TSAME_CITY_BANK", "TSAME_CITY_TRANSFER"};

using Rows = QList<QStringList>;

class ReferenceDatabase : public ::testing::Test {
protected:
    // Every row of a table in storage order, NULL shown as "<NULL>".
    Rows rowsOf(const char* table)
    {
        // No ORDER BY, so rows come back in storage order, which for these tables is insertion
        // order; tests compare against that order.
        CppSQLite3Table result = doc->m_database.QueryTable(QByteArray("SELECT * FROM ").append(table).constData());
        Rows rows;
        for (int r = 0; r < result.RowCount(); ++r) {
            result.SelectRow(r);
            QStringList row;
            for (int c = 0; c < result.ColumnCount(); ++c)
                row << (result.CellIsNull(c) ? QStringLiteral("<NULL>") : QString::fromUtf8(result.CellText(c)));
            rows << row;
        }
        return rows;
    }

    QString writeDataFile(const QByteArray& bytes)
    {
        // The pre-increment names the files data1.txt, data2.txt and so on, so each call writes a
        // new file and never overwrites one an earlier step still uses.
        const QString path = appDir.filePath(QStringLiteral("data%1.txt").arg(++files));
        qf::test::WriteBytes(path, bytes);
        return path;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    // Built in place when the fixture starts, so each test begins with an open document; reset()
    // destroys it and emplace() builds a new one on the same database file.
    std::optional<CReferenceDatabase> doc{std::in_place};
    int files = 0;
};

// What the clerk is told of a failure of the database: the file and what to
// do, the store's code only after the words.
QString Told(const char* words, const char* code)
{
    // Fills %1 in the words with the database path, then appends the store's code, for example
    // Told(kBusy, "（SQLITE_BUSY[5]）") gives the busy text naming the path, followed by that code.
    return QString::fromUtf8(words).arg(CReferenceDatabase::DatabasePath()) + QString::fromUtf8(code);
}
// Used with codes such as SQLITE_RANGE and CPPSQLITE_ERROR for failures that have no specific
// advice.
const char kFailed[] = "参考数据库%1操作失败，请重新启动程序后重试";
// Used when another connection holds the lock, both when the document is made and on later
// operations.
const char kBusy[] = "参考数据库%1正被另一个程序使用（可能是本程序的另一个副本，或打开了refdata.db的其他工具），请关闭该程序后重试";

QString CannotOpen(const char* why)
{
    // The path comes first and the reason follows in parentheses, so each test only passes the
    // reason.
    return QStringLiteral("参考数据库文件%1无法打开（%2）").arg(CReferenceDatabase::DatabasePath(), QString::fromUtf8(why));
}

// Another connection that holds the database in an exclusive transaction,
// as another copy of the program or a database tool may, until it goes.
class OtherHolder {
public:
    // Opens a second connection to the same file and takes the exclusive lock at once; m_holds
    // records whether that worked, so a test can assert it before relying on it.
    OtherHolder()
    {
        sqlite3_open(CReferenceDatabase::DatabasePath().toUtf8().constData(), &m_connection);
        m_holds = sqlite3_exec(m_connection, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherHolder() { release(); }
    bool holds() const { return m_holds; }
    // Safe to call twice: the null check skips the commit and close after the first call, so the
    // destructor after an explicit release does nothing.
    void release()
    {
        if (m_connection) {
            sqlite3_exec(m_connection, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(m_connection);
        }
        m_connection = nullptr;
        m_holds = false;
    }

private:
    sqlite3* m_connection = nullptr;
    bool m_holds = false;
};

TEST_F(ReferenceDatabase, OpensItsFileWithTheSevenTablesAndReportsAFailedOpenOnce)
{
    // The database lives at system/refdata.db under the application folder.
    EXPECT_EQ(CReferenceDatabase::DatabasePath(), appDir.filePath(QStringLiteral("system/refdata.db")));
    EXPECT_TRUE(QFile::exists(CReferenceDatabase::DatabasePath()));
    for (const char* table : kTableNames)
        EXPECT_TRUE(doc->m_database.HasTable(table)) << table;
    // One index, for the branch join; every other lookup scans in insertion order.
    EXPECT_EQ(doc->m_database.QueryInt("SELECT count(*) FROM sqlite_master WHERE type='index';"), 1);
    EXPECT_TRUE(prompt->messages().isEmpty());

    // Rows stay from one document to the next.
    ASSERT_EQ(doc->InsertReferenceRow({"102", "x"}, ReferenceTable::Torgent), 0);
    // emplace destroys the old document before it builds the new one, so the row read back must
    // have come from the file.
    doc.emplace();
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "x"}}));

    // A database that cannot be opened is reported when the document is
    // made; later operations say it is not open.
    doc.reset();
    // Empties the application folder and puts a plain file where the system folder would go, so
    // the database path cannot be created.
    QDir(appDir.path()).removeRecursively();
    QDir().mkpath(appDir.path());
    qf::test::WriteBytes(appDir.filePath(QStringLiteral("system")), "a file, not a folder");
    doc.emplace();
    EXPECT_EQ(prompt->messages(), QStringList{CannotOpen("路径中有一项不是文件夹")});
    EXPECT_FALSE(doc->m_database.IsOpen());
    // Each later operation tries again and tells why it still cannot.
    QStringList names;
    EXPECT_EQ(doc->GetTorgentBankNames(names), -1);
    // The failed lookup returns -1 and adds a second copy of the same message, which shows it
    // retried the open.
    EXPECT_EQ(prompt->messages(), QStringList(2, CannotOpen("路径中有一项不是文件夹")));
    // Once the way is clear it opens, without a new document.
    ASSERT_TRUE(QFile::remove(appDir.filePath(QStringLiteral("system"))));
    // With the blocking file gone, the insert opens the database and makes the folder; the message
    // count stays at two.
    EXPECT_EQ(doc->InsertReferenceRow({"102", "x"}, ReferenceTable::Torgent), 0);
    EXPECT_EQ(doc->GetTorgentBankNames(names), 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("x")});
    EXPECT_EQ(prompt->messages().size(), 2);
}

// The reason told is the real one: a data folder that is gone (a stick
// pulled out) is not made again, and one this user may not write says so.
TEST_F(ReferenceDatabase, AFolderThatCannotBeMadeIsToldWithItsRealReason)
{
    doc.reset();
    const QString data = appDir.path();
    // With the whole data folder gone, the next line's document must not create it again.
    ASSERT_TRUE(QDir(data).removeRecursively());
    doc.emplace();
    EXPECT_FALSE(QFileInfo::exists(data));

    ASSERT_TRUE(QDir().mkpath(data));
    // Read and search only, with no write, so a user without root rights cannot create the
    // database inside it.
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    doc.reset();
    {
        const qf::test::NoRootFileRights plainUser;
        doc.emplace();
    }
    // A data folder this user may not write is the start's to tell: the
    // database that cannot be made there is told when it is first needed.
    EXPECT_EQ(prompt->messages(), QStringList{CannotOpen("文件或文件夹不存在")});
    QStringList names;
    {
        const qf::test::NoRootFileRights plainUser;
        // The first lookup is where the permission failure is told, as the second message below.
        EXPECT_EQ(doc->GetTorgentBankNames(names), -1);
    }
    // Gives write permission back so the temporary folder can be removed.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(prompt->messages(), (QStringList{CannotOpen("文件或文件夹不存在"), CannotOpen("没有权限")}));
}

// A database this user may only read (the file, or the folder its journal
// would go in) still answers every lookup; a write is refused naming why.
TEST_F(ReferenceDatabase, AReadOnlyDatabaseAnswersLookupsAndRefusesOnlyWrites)
{
    ASSERT_EQ(doc->InsertReferenceRow({"102", qf::AnsiCodec::encode(QStringLiteral("甲银行"))}, ReferenceTable::Torgent), 0);
    doc.reset();
    const QString path = CReferenceDatabase::DatabasePath();
    const QString system = QFileInfo(path).absolutePath();
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // made is the path whose permissions change; readOnly is applied for the case and writable
    // restores it afterwards.
    const struct {
        const char* name;
        QString made; // made read only
        QFile::Permissions readOnly;
        QFile::Permissions writable;
    } cases[] = {
        {"a read-only file", path, QFile::ReadOwner, QFile::ReadOwner | QFile::WriteOwner},
        {"a read-only folder", system, QFile::ReadOwner | QFile::ExeOwner, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        ASSERT_TRUE(QFile::setPermissions(c.made, c.readOnly));
        QStringList names;
        QString number;
        {
            const qf::test::NoRootFileRights plainUser;
            doc.emplace();
            // Both lookups must still work on a read-only file or folder.
            EXPECT_EQ(doc->GetTorgentBankNames(names), 0);
            EXPECT_EQ(doc->GetTorgentBankNo(QStringLiteral("甲银行"), number), 0);
            // The insert returns -1 and the import -3, and each shows the same refused message,
            // which is why two copies are expected.
            EXPECT_EQ(doc->InsertReferenceRow({"103", "y"}, ReferenceTable::Torgent), -1);
            EXPECT_EQ(doc->ImportDataFile(writeDataFile("104|z\n"), ReferenceTable::Torgent), -3);
            doc.reset();
        }
        // Restored before the checks so a failed check cannot leave the file or folder unwritable
        // for the next case.
        ASSERT_TRUE(QFile::setPermissions(c.made, c.writable));
        EXPECT_EQ(names, QStringList{QStringLiteral("甲银行")});
        EXPECT_EQ(number, QStringLiteral("102"));
        const QString refused = Told("参考数据库%1只能读取，无法写入（没有权限），查询不受影响；请检查该文件及其所在文件夹的权限后重试",
                                     "（SQLITE_READONLY[8]）");
        EXPECT_EQ(prompt->messages(), QStringList(2, refused));
    }
    doc.emplace();
    // The refused insert and import added nothing: only the original row remains.
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "甲银行"}}));
}

// Another program holding the database: an operation waits a few seconds
// at most, never the minute SQLite would, and says who may hold it; a
// database held when the document is made is opened when next needed.
TEST_F(ReferenceDatabase, ADatabaseAnotherProgramHoldsIsToldWithinSecondsAndUsedOnceFree)
{
    // The document's busy wait is its own kBusyWaitMs, and the next line keeps it at 5000 ms or
    // less.
    EXPECT_EQ(doc->m_database.BusyTimeout(), CReferenceDatabase::kBusyWaitMs);
    EXPECT_LE(CReferenceDatabase::kBusyWaitMs, 5000);
    ASSERT_EQ(doc->InsertReferenceRow({"102", "x"}, ReferenceTable::Torgent), 0);
    doc.reset();
    const QString busy = Told(kBusy, "（SQLITE_BUSY[5]）");
    // The lock is taken before the document is built, so the open itself meets the busy database.
    OtherHolder other;
    ASSERT_TRUE(other.holds());
    doc.emplace();
    EXPECT_EQ(prompt->messages(), QStringList{busy});
    EXPECT_FALSE(doc->m_database.IsOpen());
    // A 20 ms wait keeps the retried lookup from waiting the full kBusyWaitMs while the other
    // connection still holds the lock.
    doc->m_database.SetBusyTimeout(20);
    QStringList names;
    EXPECT_EQ(doc->GetTorgentBankNames(names), -1);
    EXPECT_EQ(prompt->messages(), QStringList(2, busy));

    other.release();
    // Once released, the next lookup opens the database and returns the stored row without a new
    // message.
    EXPECT_EQ(doc->GetTorgentBankNames(names), 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("x")});
    EXPECT_EQ(prompt->messages().size(), 2);
}

TEST_F(ReferenceDatabase, ImportReplacesATableWithTheRowsOfADataFile)
{
    // 1023 'a' plus "|b" makes 1025 bytes, over the 1023-byte limit; line1023 is 1021 + 2 = 1023
    // bytes, exactly at it.
    const QString line1024 = QString(1023, QLatin1Char('a')) + QStringLiteral("|b");
    const QString line1023 = QString(1021, QLatin1Char('a')) + QStringLiteral("|b");
    // As UTF-8 this is 511 × 3 + 2 = 1535 bytes, so its size in UTF-8 alone would already exceed
    // the limit.
    const QString chinese1024 = QString(511, QChar(0x4E2D)) + QStringLiteral("|b"); // 1024 GBK bytes
    const struct {
        const char* name;
        // emptyPath passes an empty path; otherwise the bytes are written to a new file, or no
        // file is written when bytes is nullopt.
        std::optional<QByteArray> bytes; // none: a file that is not there
        bool emptyPath;
        ReferenceTableType type;
        int result;
        Rows rows;
        QStringList messages;
    } cases[] = {
        {"empty path", QByteArray("a|b\n"), true, 0, -1, {{"old", "row"}}, {}},
        {"missing file", std::nullopt, false, 0, -2, {{"old", "row"}}, {}},
        {"carriage return cuts the line", QByteArray("x|y\rz\n"), false, 0, 0, {{"x", "y"}}, {}},
        {"blank lines are skipped", QByteArray("\na|b\n\n\r\nc|d\n"), false, 0, 0, {{"a", "b"}, {"c", "d"}}, {}},
        {"no final line feed", QByteArray("a|b\nc|d"), false, 0, 0, {{"a", "b"}, {"c", "d"}}, {}},
        {"empty file", QByteArray(""), false, 0, -4, {{"old", "row"}}, {QStringLiteral("数据文件为空，数据文件未导入")}},
        {"blank lines only", QByteArray("\n\r\n"), false, 0, -4, {{"old", "row"}},
         {QStringLiteral("数据文件为空，数据文件未导入")}},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF" "a|b\n"), false, 0, 0, {{"a", "b"}}, {}},
        {"fields unchanged, empty ones empty", QByteArray(" a |\n"), false, 0, 0, {{" a ", ""}}, {}},
        {"UTF-8 text", QStringLiteral("中国银行|104\n").toUtf8(), false, 0, 0, {{"中国银行", "104"}}, {}},
        {"characters GBK lacks are never '?'",
         QStringLiteral("1|𠀀银行\n2|\u9FA6银行\n3|中国银行\n4|银ก\n").toUtf8(),
         false,
         0,
         -4,
         {{"old", "row"}},
         {QStringLiteral("第1行含有GBK无法表示的字符，数据文件未导入")}},
        {"a field too many is left out and named",
         QByteArray("c|d\na|b|\ne|f\ng|h|i\n"),
         false,
         0,
         -4,
         {{"old", "row"}},
         {QStringLiteral("第2行字段多于2个，数据文件未导入")}},
        {"a line without '|' fills the first column", QByteArray("whole line\n"), false, 2, 0,
         {{"whole line", "<NULL>", "<NULL>"}}, {}},
        {"1023 bytes are taken", line1023.toUtf8(), false, 0, 0, {{QString(1021, QLatin1Char('a')), "b"}}, {}},
        {"1024 bytes are left out, never cut",
         (line1024 + QStringLiteral("\nc|d\n") + chinese1024).toUtf8(),
         false,
         0,
         -4,
         {{"old", "row"}},
         {QStringLiteral("第1行超过1023字节，数据文件未导入")}},
        {"a line far over the limit is read past", "c|d\n" + QByteArray(6000, 'a') + "|b\nc|d\n", false, 0, -4,
         {{"old", "row"}}, {QStringLiteral("第2行超过1023字节，数据文件未导入")}},
        {"a carriage return still cuts a long line", "x|y\r" + QByteArray(6000, 'z') + "\nc|d\n", false, 0, 0,
         {{"x", "y"}, {"c", "d"}}, {}},
        {"a type without a table", QByteArray("a|b\n"), false, 7, -3, {{"old", "row"}},
         {Told(kFailed, "（CPPSQLITE_ERROR[1000]）")}},
    };
    // In these cases -1 is an empty path, -2 a file that cannot be opened, -3 a table that cannot
    // be written and -4 content that is refused; every non-zero result leaves the old row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        // Type 2 is TAPS_CITY, which has three columns; every other case, including type 7, which
        // has no table, seeds and checks TORGENT.
        const ReferenceTableType target = c.type == 2 ? 2 : 0;
        ASSERT_EQ(doc->ClearReferenceTable(target), 0);
        // A known old row is seeded first, so a success shows it replaced and a failure shows it
        // kept.
        ASSERT_EQ(doc->InsertReferenceRow(target == 2 ? QByteArrayList{"old", "row", "x"} : QByteArrayList{"old", "row"},
                                          target),
                  0);
        QString path;
        if (!c.emptyPath)
            path = c.bytes ? writeDataFile(*c.bytes) : appDir.filePath(QStringLiteral("nowhere.txt"));
        EXPECT_EQ(doc->ImportDataFile(path, c.type), c.result);
        // For TAPS_CITY a failed import must keep the three-column seed row instead of the case's
        // rows.
        EXPECT_EQ(rowsOf(kTableNames[target]), target == 2 && c.result != 0 ? Rows({{"old", "row", "x"}}) : c.rows);
        EXPECT_EQ(prompt->messages(), c.messages);
    }
}

TEST_F(ReferenceDatabase, ASecondImportOfTheSameFileLeavesOneCopy)
{
    // An import replaces the table, so a second import of the same two lines gives two rows, not
    // four.
    const QString path = writeDataFile("11|北京\n31|上海\n");
    ASSERT_EQ(doc->ImportDataFile(path, ReferenceTable::ApsProvince), 0);
    ASSERT_EQ(doc->ImportDataFile(path, ReferenceTable::ApsProvince), 0);
    EXPECT_EQ(rowsOf("TAPS_PROVINCE"), Rows({{"11", "北京"}, {"31", "上海"}}));
}

TEST_F(ReferenceDatabase, AFailedCommitRollsBackAndKeepsTheOldRows)
{
    ASSERT_EQ(doc->InsertReferenceRow({"102", "old"}, ReferenceTable::Torgent), 0);

    // A second connection holds a read transaction, so the commit cannot
    // take the lock it needs.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(CReferenceDatabase::DatabasePath().toUtf8().constData(), &reader), SQLITE_OK);
    // BEGIN followed by a SELECT leaves this connection holding a read lock, which the import's
    // commit must wait for.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM TORGENT;", nullptr, nullptr, nullptr), SQLITE_OK);
    doc->m_database.SetBusyTimeout(20);

    // After the 20 ms wait the commit fails; the import returns -4 and shows the English exception
    // text.
    EXPECT_EQ(doc->ImportDataFile(writeDataFile("103|new\n104|newer\n"), ReferenceTable::Torgent), -4);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("Import Data File Exception!")});

    sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "old"}}));
    // The connection is out of its transaction and imports again.
    prompt->clear();
    EXPECT_EQ(doc->ImportDataFile(writeDataFile("105|next\n"), ReferenceTable::Torgent), 0);
    // A later import succeeding shows the failed one was rolled back and its transaction ended.
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"105", "next"}}));
}

TEST_F(ReferenceDatabase, ARowThatFailsForAnotherReasonRollsTheWholeImportBack)
{
    ASSERT_EQ(doc->InsertReferenceRow({"102", "old"}, ReferenceTable::Torgent), 0);
    ASSERT_EQ(doc->InsertReferenceRow({"103", "older"}, ReferenceTable::Torgent), 0);
    // The database may not grow past its present size, so the inserts
    // fail with a full disk part way through the file.
    const int pages = doc->m_database.QueryInt("PRAGMA page_count;");
    // Lets the file grow by only two pages, so the inserts hit SQLITE_FULL part way through.
    doc->m_database.Execute(QByteArray("PRAGMA max_page_count=").append(QByteArray::number(pages + 2)).append(';')
                                .constData());
    QByteArray lines;
    // Each line is 6 + 1 + 40 + 1 = 48 bytes, so 3000 lines give 144,000 bytes to insert.
    for (int i = 0; i < 3000; ++i)
        lines += QByteArray::number(100000 + i) + "|" + QByteArray(40, 'n') + "\n";

    EXPECT_EQ(doc->ImportDataFile(writeDataFile(lines), ReferenceTable::Torgent), -4);
    ASSERT_EQ(prompt->messages().size(), 1);
    EXPECT_EQ(prompt->messages()[0],
              Told("磁盘空间不足，参考数据库%1无法写入，请释放该文件所在磁盘的空间后重试", "（SQLITE_FULL[13]）"));
    // The two rows from before the import remain: the rows inserted before the failure were rolled
    // back too.
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "old"}, {"103", "older"}}));
    // The connection is out of its transaction and imports again.
    doc->m_database.Execute("PRAGMA max_page_count=1073741823;");
    prompt->clear();
    EXPECT_EQ(doc->ImportDataFile(writeDataFile("105|next\n"), ReferenceTable::Torgent), 0);
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"105", "next"}}));
}

// A read of the data file that fails part-way ends the import with the file
// and the reason: nothing of it is taken, and it never passes for the end.
TEST_F(ReferenceDatabase, AReadThatFailsPartWayEndsTheImportWithTheReason)
{
    ASSERT_EQ(doc->InsertReferenceRow({"102", "old"}, ReferenceTable::Torgent), 0);
    QByteArray lines;
    // Each line is 6 + 1 + 20 + 1 = 28 bytes, so the file is 560,000 bytes.
    for (int i = 0; i < 20000; ++i)
        lines += QByteArray::number(100000 + i) + "|" + QByteArray(20, 'n') + "\n";
    const QString path = writeDataFile(lines);
    {
        // Reads of this path fail while the guard is in scope; the import must report the failure
        // with the file and the EIO text and not treat it as the end of the file.
        const qf::test::FailingReads failing(path, 300000);
        EXPECT_EQ(doc->ImportDataFile(path, ReferenceTable::Torgent), -4);
    }
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("读取文件%1时出错（%2），数据文件未导入").arg(path, qf::SystemErrorText(EIO))});
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "old"}}));
}

TEST_F(ReferenceDatabase, AFifoInPlaceOfTheDataFileIsNotOpened)
{
    const QString path = appDir.filePath(QStringLiteral("pipe.txt"));
    const qf::test::ScopedFifo fifo(path);
    ASSERT_TRUE(fifo.made());
    ASSERT_EQ(doc->InsertReferenceRow({"102", "old"}, ReferenceTable::Torgent), 0);
    // A FIFO counts as a file that cannot be opened (-2), and waited() being false shows the
    // import never blocked opening it.
    EXPECT_EQ(doc->ImportDataFile(path, ReferenceTable::Torgent), -2);
    EXPECT_FALSE(fifo.waited());
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "old"}}));
}

TEST_F(ReferenceDatabase, AFifoInPlaceOfTheDatabaseIsNeverOpened)
{
    doc.reset();
    ASSERT_TRUE(QFile::remove(CReferenceDatabase::DatabasePath()));
    // Puts a FIFO where the database file goes; the document must refuse it as not a regular file
    // without opening it.
    const qf::test::ScopedFifo fifo(CReferenceDatabase::DatabasePath());
    ASSERT_TRUE(fifo.made());
    doc.emplace();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("参考数据库文件%1无法打开（不是普通文件）")
                                                  .arg(CReferenceDatabase::DatabasePath())});
    EXPECT_FALSE(doc->m_database.IsOpen());
    EXPECT_FALSE(fifo.waited());
}

TEST_F(ReferenceDatabase, ADatabaseFileThatIsNoDatabaseIsToldInChinese)
{
    // SQLite calls it "file is not a database"; the clerk reads why in the
    // interface's language, and the file is left as it was.
    doc.reset();
    // 4096 bytes of 'x' have no SQLite header, so the open is refused as damaged or not a
    // database.
    const QByteArray notADatabase(4096, 'x');
    qf::test::WriteBytes(CReferenceDatabase::DatabasePath(), notADatabase);
    doc.emplace();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("参考数据库文件%1无法打开（数据库文件已损坏或不是数据库）")
                                                  .arg(CReferenceDatabase::DatabasePath())});
    EXPECT_FALSE(doc->m_database.IsOpen());
    // The refused file is left byte for byte as it was.
    EXPECT_EQ(qf::test::ReadBytes(CReferenceDatabase::DatabasePath()), notADatabase);
}

TEST_F(ReferenceDatabase, AFileThatIsNotUtf8IsRefusedWhole)
{
    ASSERT_EQ(doc->InsertReferenceRow({"102", "old"}, ReferenceTable::Torgent), 0);
    // GBK bytes of a bank name: as UTF-8 they are no text at all.
    const QByteArray gbk = QByteArray("104|") + QByteArray("\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0") + "\n";
    EXPECT_EQ(doc->ImportDataFile(writeDataFile("103|ascii\n" + gbk), ReferenceTable::Torgent), -4);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第2行不是UTF-8文本，数据文件未导入")});
    EXPECT_EQ(rowsOf("TORGENT"), Rows({{"102", "old"}}));
}

TEST_F(ReferenceDatabase, InsertAndClearShowTheWrappersFailure)
{
    // Three values for a two-column table fail when the third is bound, giving SQLITE_RANGE; types
    // 9 and -1 name no table and give CPPSQLITE_ERROR.
    EXPECT_EQ(doc->InsertReferenceRow({"a", "b", "c"}, ReferenceTable::Torgent), -1);
    EXPECT_EQ(doc->InsertReferenceRow({"a"}, 9), -1);
    EXPECT_EQ(doc->ClearReferenceTable(-1), -1);
    EXPECT_EQ(prompt->messages(), QStringList({Told(kFailed, "（SQLITE_RANGE[25]）"),
                                               Told(kFailed, "（CPPSQLITE_ERROR[1000]）"),
                                               Told(kFailed, "（CPPSQLITE_ERROR[1000]）")}));
    // None of the three failed calls wrote anything.
    EXPECT_TRUE(rowsOf("TORGENT").isEmpty());
}

// Another program holding the database, and a database that is not this
// program's (a table missing), are told as what the clerk can do.
TEST_F(ReferenceDatabase, AFailureOfTheStoreIsToldAsWhatTheClerkCanDo)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(CReferenceDatabase::DatabasePath().toUtf8().constData(), &other), SQLITE_OK);
    // The exclusive lock blocks both writes and reads, so the insert and the lookup both fail busy
    // with -1.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    doc->m_database.SetBusyTimeout(20);
    QStringList names;
    EXPECT_EQ(doc->InsertReferenceRow({"102", "x"}, ReferenceTable::Torgent), -1);
    EXPECT_EQ(doc->GetTorgentBankNames(names), -1);
    EXPECT_EQ(prompt->messages(), QStringList(2, Told(kBusy, "（SQLITE_BUSY[5]）")));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    prompt->clear();
    // With TORGENT gone, the lookup's query fails with SQLITE_ERROR, which is told as a damaged or
    // foreign database.
    doc->m_database.Execute("DROP TABLE TORGENT;");
    EXPECT_EQ(doc->GetTorgentBankNames(names), -1);
    EXPECT_EQ(prompt->messages(),
              QStringList{Told("参考数据库%1已损坏或不是本程序的数据库，请退出程序，删除该文件后重新启动程序，再导入数据文件",
                               "（SQLITE_ERROR[1]）")});
}

// One small set of related banks, provinces, cities, branches and clearing
// houses.
class Lookups : public ReferenceDatabase {
protected:
    // Imports one data file into each of the seven tables. The cities' third field is a province
    // code, the branches' last two fields are a bank code and a city code, and the transfers' last
    // field is a same-city bank code.
    void SetUp() override
    {
        const struct {
            ReferenceTableType type;
            QString lines;
        } tables[] = {
            {ReferenceTable::Torgent, QStringLiteral("102|工商银行\n103|农业银行\n999|工商银行\n")},
            {ReferenceTable::ApsProvince, QStringLiteral("11|北京\n31|上海\n")},
            {ReferenceTable::ApsCity, QStringLiteral("1100|北京市|11\n3100|上海市|31\n3101|浦东|31\n")},
            {ReferenceTable::ApsBank, QStringLiteral("102|工商银行\n103|农业银行\n")},
            {ReferenceTable::ApsBranch, QStringLiteral("102100|工行北京分行|102|1100\n103100|农行北京分行|103|1100\n"
                                                       "102310|工行上海分行|102|3100\n102311|工行浦东支行|102|3101\n")},
            {ReferenceTable::SameCityBank, QStringLiteral("01|工商银行\n02|建设银行\n")},
            {ReferenceTable::SameCityTransfer, QStringLiteral("CH1|清算一|9001|工行清算行|01\nCH2|清算二|9002|工行二清算行|01\n"
                                                              "CH3|建行清算|9003|建行清算行|02\nCH4||9004|建行清算行|02\n")},
        };
        // ASSERT_EQ inside the loop returns from SetUp on the first failed import, and gtest then
        // skips the test body.
        for (const auto& table : tables)
            ASSERT_EQ(doc->ImportDataFile(writeDataFile(table.lines.toUtf8()), table.type), 0);
        ASSERT_TRUE(prompt->messages().isEmpty());
    }
};

using ListLookup = std::function<int(CReferenceDatabase&, QStringList&)>;

// Each entry runs one list lookup against the Lookups data. For example, GetCityNames("上海") finds
// province 31 and so cities 3100 and 3101. The branch lookup takes the city first, then the bank.
const struct {
    const char* name;
    ListLookup run;
    QStringList found;
    // A join gives its rows in the order SQLite chooses.
    bool anyOrder = false;
} kListLookups[] = {
    {"GetTorgentBankNames", [](CReferenceDatabase& d, QStringList& l) { return d.GetTorgentBankNames(l); },
     {"工商银行", "农业银行", "工商银行"}},
    {"GetProvinceNames", [](CReferenceDatabase& d, QStringList& l) { return d.GetProvinceNames(l); }, {"北京", "上海"}},
    {"GetCityNames", [](CReferenceDatabase& d, QStringList& l) { return d.GetCityNames(QStringLiteral("上海"), l); },
     {"上海市", "浦东"},
     true},
    {"GetApsBankNames", [](CReferenceDatabase& d, QStringList& l) { return d.GetApsBankNames(l); },
     {"工商银行", "农业银行"}},
    {"GetBranchNames (city, then bank)",
     [](CReferenceDatabase& d, QStringList& l) {
         // City 1100 and bank 102 match only branch 102100.
         return d.GetBranchNames(QStringLiteral("北京市"), QStringLiteral("工商银行"), l);
     },
     {"工行北京分行"}},
    {"GetBranchNames (bank first finds nothing)",
     [](CReferenceDatabase& d, QStringList& l) {
         // With the arguments swapped neither name matches its column, so the list stays empty.
         return d.GetBranchNames(QStringLiteral("工商银行"), QStringLiteral("北京市"), l);
     },
     {}},
    {"GetSameCityBankNames", [](CReferenceDatabase& d, QStringList& l) { return d.GetSameCityBankNames(l); },
     {"工商银行", "建设银行"}},
    {"GetClearingHouseBankNames",
     [](CReferenceDatabase& d, QStringList& l) { return d.GetClearingHouseBankNames(QStringLiteral("工商银行"), l); },
     {"工行清算行", "工行二清算行"},
     true},
    {"GetCityNames of a spliced condition",
     [](CReferenceDatabase& d, QStringList& l) { return d.GetCityNames(QStringLiteral("x' OR '1'='1"), l); },
     {}},
};

// Each lookup appends to the list it is given: "kept" must stay first, with the found names after
// it. TORGENT's duplicate bank name is listed twice.
TEST_F(Lookups, ListsGetEveryRowAppended)
{
    for (const auto& lookup : kListLookups) {
        QStringList list{QStringLiteral("kept")};
        EXPECT_EQ(lookup.run(*doc, list), 0) << lookup.name;
        QStringList expected = QStringList{QStringLiteral("kept")} + lookup.found;
        if (lookup.anyOrder) {
            // Sorting starts after the first entry, so "kept" stays in place and only the join's
            // rows are put in order.
            std::sort(list.begin() + 1, list.end());
            std::sort(expected.begin() + 1, expected.end());
        }
        EXPECT_EQ(list, expected) << lookup.name;
    }
    EXPECT_TRUE(prompt->messages().isEmpty());
}

TEST_F(Lookups, SingleValuesHoldTheLastRowAndStayWithoutOne)
{
    QString bankNo = QStringLiteral("kept");
    // Two TORGENT rows share this name; the value from the last row, 999, is kept.
    EXPECT_EQ(doc->GetTorgentBankNo(QStringLiteral("工商银行"), bankNo), 0);
    EXPECT_EQ(bankNo, QStringLiteral("999"));
    // A name with no row returns 0 and leaves the earlier value unchanged.
    EXPECT_EQ(doc->GetTorgentBankNo(QStringLiteral("无此银行"), bankNo), 0);
    EXPECT_EQ(bankNo, QStringLiteral("999"));

    QString branchNo = QStringLiteral("kept");
    EXPECT_EQ(doc->GetBranchNo(QStringLiteral("工行浦东支行"), branchNo), 0);
    EXPECT_EQ(branchNo, QStringLiteral("102311"));
    // The spliced text matches no row, so it is compared as a name and does not become part of the
    // query's condition.
    EXPECT_EQ(doc->GetBranchNo(QStringLiteral("x' OR '1'='1"), branchNo), 0);
    EXPECT_EQ(branchNo, QStringLiteral("102311"));

    QString name = QStringLiteral("n");
    QString number = QStringLiteral("no");
    QString bank = QStringLiteral("b");
    // The outputs come from the first three fields, in a different order: name from the second,
    // number from the first, bank from the third.
    EXPECT_EQ(doc->GetClearingHouseInfo(QStringLiteral("工行清算行"), name, number, bank), 0);
    EXPECT_EQ(QStringList({name, number, bank}), QStringList({"清算一", "CH1", "9001"}));
    // Two rows: the last one wins, its empty name included.
    EXPECT_EQ(doc->GetClearingHouseInfo(QStringLiteral("建行清算行"), name, number, bank), 0);
    EXPECT_EQ(QStringList({name, number, bank}), QStringList({"", "CH4", "9004"}));
    EXPECT_EQ(doc->GetClearingHouseInfo(QStringLiteral("无"), name, number, bank), 0);
    EXPECT_EQ(QStringList({name, number, bank}), QStringList({"", "CH4", "9004"}));
    EXPECT_TRUE(prompt->messages().isEmpty());
}

TEST_F(Lookups, OnADatabaseThatCannotBeOpenedEveryLookupShowsTheFailureAndLeavesItsResult)
{
    // Closes the database and puts a FIFO in its place, so every later call's reopen fails as not
    // a regular file.
    doc->m_database.Close();
    ASSERT_TRUE(QFile::remove(CReferenceDatabase::DatabasePath()));
    const qf::test::ScopedFifo fifo(CReferenceDatabase::DatabasePath());
    ASSERT_TRUE(fifo.made());
    const QString notOpen = CannotOpen("不是普通文件");
    for (const auto& lookup : kListLookups) {
        prompt->clear();
        QStringList list{QStringLiteral("kept")};
        EXPECT_EQ(lookup.run(*doc, list), -1) << lookup.name;
        EXPECT_EQ(list, QStringList{QStringLiteral("kept")}) << lookup.name;
        EXPECT_EQ(prompt->messages(), QStringList{notOpen}) << lookup.name;
        // Each failed lookup shows exactly one prompt, and that prompt has only an OK button.
        ASSERT_EQ(prompt->calls().size(), 1);
        EXPECT_EQ(prompt->calls()[0].buttons, qf::Prompt::Buttons::Ok);
    }
    prompt->clear();
    QString value = QStringLiteral("kept");
    QString other = QStringLiteral("kept");
    EXPECT_EQ(doc->GetTorgentBankNo(QStringLiteral("工商银行"), value), -1);
    EXPECT_EQ(doc->GetBranchNo(QStringLiteral("工行浦东支行"), value), -1);
    // Failed single-value lookups leave every output as it was.
    EXPECT_EQ(doc->GetClearingHouseInfo(QStringLiteral("工行清算行"), value, other, other), -1);
    EXPECT_EQ(value, QStringLiteral("kept"));
    EXPECT_EQ(other, QStringLiteral("kept"));
    EXPECT_EQ(prompt->messages(), QStringList({notOpen, notOpen, notOpen}));

    // An import on a closed database fails before it touches anything, and
    // says why.
    prompt->clear();
    // The import fails with -3 before it opens the data file, and the FIFO is never opened.
    EXPECT_EQ(doc->ImportDataFile(writeDataFile("a|b\n"), ReferenceTable::Torgent), -3);
    EXPECT_EQ(prompt->messages(), QStringList{notOpen});
    EXPECT_FALSE(fifo.waited());
}

TEST(ReferenceDocument, IsWhatTheApplicationRegistered)
{
    // This test has no fixture, so it makes its own temporary application folder before building a
    // document.
    qf::test::TempAppDirectory appDir;
    EXPECT_EQ(qf::ReferenceDocument(), nullptr);
    {
        CReferenceDatabase doc;
        // The registration lasts only as long as the document: once the block ends and the
        // document is destroyed, ReferenceDocument() returns null again.
        qf::RegisterReferenceDocument(&doc);
        EXPECT_EQ(qf::ReferenceDocument(), &doc);
    }
    // A document that goes away takes its registration with it.
    EXPECT_EQ(qf::ReferenceDocument(), nullptr);
}

} // namespace
