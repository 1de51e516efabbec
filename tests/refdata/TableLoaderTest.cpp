/*
 * Tests the reference-table loader, which reads the bank file into both bank tables and the
 * member-code file into the member-code table, by stopping, waiting, importing and failing reads
 * at chosen moments. SetUp installs a LineGate as the loader's line hook. The gate logs each
 * (table, line) position and can park the loading thread at queued positions. A test starts a run,
 * waits until it is parked, acts from the test thread with a stop, waiter, import or lookup, and
 * then releases it. The logged positions are compared with sequences built by lines() and Log
 * concatenation.
 */
#include "refdata/TableTestSupport.h"

#include "platform/ManualResetEvent.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTableLookups.h"
#include "common/FailingRead.h"
#include "platform/AnsiCodec.h"
#include "platform/SystemError.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <future>
#include <thread>

using qf::RefTable;
using qf::RefTableLoader;

namespace {

using LogEntry = std::pair<RefTable, int>;
using Log = std::vector<LogEntry>;

// The loader's line hook: records every line position and holds the loading
// thread at the positions asked for, one after the other, until released.
class LineGate {
public:
    // Holds are consumed in queue order and onLine compares only against the front. A hold queued
    // for a position the loader never reaches therefore blocks every hold behind it.
    void holdAt(RefTable table, int line)
    {
        std::lock_guard lock(m_mutex);
        m_holds.emplace_back(table, line);
    }

    // Every call is logged before the hold check, so the log includes the parked position too.
    void onLine(RefTable table, int line)
    {
        std::unique_lock lock(m_mutex);
        m_log.emplace_back(table, line);
        if (m_holds.empty() || m_holds.front() != LogEntry(table, line))
            return;
        m_holds.pop_front();
        // Arrivals are numbered from 1 across the whole test. Together with m_released, this lets
        // each release free exactly one parked arrival, in arrival order.
        const int me = ++m_arrived;
        m_changed.notify_all();
        // The wait drops the mutex, so the test thread can log, queue holds and release while the
        // loader is parked. A release given before this arrival is already counted, so the wait
        // passes at once.
        m_changed.wait(lock, [&] { return m_released >= me; });
    }

    // False when the loader did not get there within the watchdog's time.
    bool waitArrived(int count)
    {
        std::unique_lock lock(m_mutex);
        // The count is cumulative rather than per call; for example, the third hold reached in a
        // test waits for m_arrived >= 3. The return value is the predicate's final value, so it is
        // false only after ten seconds without enough arrivals.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_arrived >= count; });
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        // Raising the count by one lets the next numbered arrival, and only that one, leave its
        // wait.
        ++m_released;
        m_changed.notify_all();
    }

    void releaseAll()
    {
        std::lock_guard lock(m_mutex);
        // Clearing the queue stops any further parking for the rest of the run.
        m_holds.clear();
        // This value exceeds any arrival number a test can reach, so every parked and later
        // arrival passes. It still leaves room for later increments of m_released without
        // overflow.
        m_released = INT_MAX / 2;
        m_changed.notify_all();
    }

    Log log() const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy taken under the lock, so callers can compare it while the loader keeps
        // appending.
        return m_log;
    }

    void clearLog()
    {
        std::lock_guard lock(m_mutex);
        m_log.clear();
    }

private:
    // Mutable so that the const log() can still lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<LogEntry> m_holds;
    Log m_log;
    int m_arrived = 0;
    int m_released = 0;
};

// Polls a condition that another thread will make true; false after the
// watchdog's time.
bool eventually(const std::function<bool()>& condition)
{
    // The condition is checked before the first sleep, so one that is already true returns at
    // once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The short sleep keeps polling cheap. Callers assert on the result, so a condition that
        // never becomes true fails the test instead of hanging it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Log lines(RefTable table, int from, int to)
{
    // Both ends are inclusive: lines(Banks, 1, 3) yields (Banks,1), (Banks,2), (Banks,3), and from
    // > to yields an empty log.
    Log log;
    for (int line = from; line <= to; ++line)
        log.emplace_back(table, line);
    return log;
}

Log operator+(Log a, const Log& b)
{
    // The left side is taken by value and extended, so a chain such as a + b + c builds one
    // sequence from left to right.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

qf::ManualResetEvent& eventStop()
{
    // Tests observe the stop request through this named event, which the loader is expected to set
    // on a stop and clear when the load ends.
    return qf::ManualResetEvent::named(QStringLiteral("EventStop"));
}

// Fixture files: roleid.txt has 11 lines, line 10 blank (CR LF), 8 keys;
// vipcode.txt a header and 6 lines, line 7 blank, 5 names. A blank line ends
// nothing: a load's last position is the read that finds the end of the file.
constexpr int kBankEndLine = 12;
constexpr int kMemberEndLine = 9;

class TableLoaderTest : public qf::test::RefTableTest {
protected:
    void SetUp() override
    {
        RefTableTest::SetUp();
        installTables();
        // The hook runs on the loader's thread for every line of every table, so all loading
        // passes through the gate's mutex.
        RefTableLoader::instance().setLineHook([this](RefTable table, int line) { m_gate.onLine(table, line); });
    }

    void TearDown() override
    {
        // Releasing before the base teardown lets any parked loader thread run on. Otherwise a
        // failed assertion in a test body would leave it waiting in onLine.
        m_gate.releaseAll();
        RefTableTest::TearDown();
    }

    // Starts a run and returns once it is held at the first hold position.
    void startHeld(RefTable table, int line)
    {
        // The hold is queued before the run starts, so the loader cannot pass the position before
        // the hold exists.
        m_gate.holdAt(table, line);
        qf::StartTableLoader();
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(m_gate.waitArrived(++m_holdsReached));
    }

    void releaseAndFinish()
    {
        m_gate.release();
        // A bounded wait, so a run that never finishes fails the test rather than blocking it.
        ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
    }

    LineGate m_gate;
    int m_holdsReached = 0;
};

} // namespace

TEST_F(TableLoaderTest, AStopKeepsTheLinesReadBeforeIt)
{
    struct Case {
        int stopBeforeLine;
        qsizetype keys;
    };
    // Lines 4 and 5 repeat earlier keys.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 3}, {9, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopBeforeLine);
        startHeld(RefTable::Banks, c.stopBeforeLine);
        // The bank-loading flag stays at 1 while the load is parked at the hold.
        EXPECT_EQ(g_bankTableLoading.load(), 1);
        // True because a bank load is running; the request also shows up as the named stop event
        // being set.
        EXPECT_TRUE(RefTableLoader::instance().requestStop(RefTable::Banks));
        EXPECT_TRUE(eventStop().isSet());
        releaseAndFinish();

        // Each iteration's run also loads the member codes and the own bank table in full, so only
        // the bank table is cut short.
        EXPECT_EQ(BankTable().size(), c.keys);
        EXPECT_EQ(OwnBankTable().size(), 8) << "the stop was meant for the bank table's load only";
        EXPECT_EQ(MemberCodeTable().size(), 5);
        // After the stopped load, the flag, the event and the pending request are all cleared, so
        // the next iteration starts clean.
        EXPECT_EQ(g_bankTableLoading.load(), 0);
        EXPECT_FALSE(eventStop().isSet());
        EXPECT_FALSE(RefTableLoader::instance().isStopPending(RefTable::Banks));
    }
}

TEST_F(TableLoaderTest, AStopRequestIsNeverLeftForALaterLoad)
{
    RefTableLoader& loader = RefTableLoader::instance();
    // With no load running, the request is refused and the event stays clear.
    EXPECT_FALSE(loader.requestStop(RefTable::Banks)) << "nothing runs";
    EXPECT_FALSE(eventStop().isSet());

    // While the member codes load, requests for the bank tables find no load.
    startHeld(RefTable::MemberCodes, 2);
    EXPECT_FALSE(loader.requestStop(RefTable::Banks));
    EXPECT_FALSE(loader.requestStop(RefTable::OwnBanks));
    releaseAndFinish();
    EXPECT_EQ(MemberCodeTable().size(), 5);
    EXPECT_EQ(BankTable().size(), 8);
    EXPECT_EQ(OwnBankTable().size(), 8);

    // The stop message stops only the load that runs when it comes.
    startHeld(RefTable::Banks, 3);
    loader.stopLoading();
    releaseAndFinish();
    EXPECT_EQ(BankTable().size(), 2);
    EXPECT_EQ(OwnBankTable().size(), 8);
    EXPECT_EQ(MemberCodeTable().size(), 5);
}

TEST_F(TableLoaderTest, AWaiterIsReleasedInEveryInterleaving)
{
    RefTableLoader& loader = RefTableLoader::instance();
    // Twelve positions times two endings give 24 runs. Each ends idle before the next starts,
    // while the gate's arrival count keeps growing.
    for (int line = 1; line <= kBankEndLine; ++line) {
        for (bool stop : {false, true}) {
            SCOPED_TRACE(std::to_string(line) + (stop ? " stop" : " end"));
            startHeld(RefTable::Banks, line);
            // Blocked in its wait before the load ends.
            auto waiter = std::async(std::launch::async, [&] { return loader.waitForLoad(RefTable::Banks, 10000); });
            // Waiting until the waiter is counted as blocked makes sure it is inside its wait
            // before the release, so every run tests the wait-then-end order.
            ASSERT_TRUE(eventually([&] { return loader.blockedWaiters(RefTable::Banks) == 1; }));
            if (stop)
                loader.requestStop(RefTable::Banks);
            m_gate.release();
            EXPECT_TRUE(waiter.get()) << "the watchdog ran out: the waiter was never released";
            ASSERT_TRUE(loader.waitUntilIdle(10000));
        }
    }

    // The flag seen set, but the load ends before the wait begins.
    startHeld(RefTable::Banks, 2);
    EXPECT_EQ(g_bankTableLoading.load(), 1);
    releaseAndFinish();
    // The load has already ended, so a zero-length wait must still report success rather than time
    // out.
    EXPECT_TRUE(loader.waitForLoad(RefTable::Banks, 0));
}

TEST_F(TableLoaderTest, AWaiterIsReleasedWhenItsLoadEndsThoughTheNextBegins)
{
    RefTableLoader& loader = RefTableLoader::instance();
    startHeld(RefTable::Banks, 2);
    auto waiter = std::async(std::launch::async, [&] { return loader.waitForLoad(RefTable::Banks, 10000); });
    ASSERT_TRUE(eventually([&] { return loader.blockedWaiters(RefTable::Banks) == 1; }));

    // This hold is meant for the second run, queued behind the hold on which the first run is
    // parked.
    m_gate.holdAt(RefTable::Banks, 1);
    qf::StartTableLoader();
    m_gate.release();
    ASSERT_TRUE(m_gate.waitArrived(2));
    EXPECT_EQ(g_bankTableLoading.load(), 1) << "the next run's bank load is held";
    // The waiter is freed by the end of the load it waited on, even though the loading flag is set
    // again by the next run.
    EXPECT_TRUE(waiter.get());
    releaseAndFinish();
}

TEST_F(TableLoaderTest, RunsNeverOverlap)
{
    RefTableLoader& loader = RefTableLoader::instance();
    startHeld(RefTable::Banks, 2);
    qf::StartTableLoader();
    qf::StartTableLoader(); // queued runs fold into one
    const Log before = m_gate.log();
    // A 200 ms idle wait that fails confirms the loader is still busy with the held run.
    EXPECT_FALSE(loader.waitUntilIdle(200));
    EXPECT_EQ(m_gate.log(), before) << "nothing is read while the first run's load is held";
    releaseAndFinish();

    // The first run finishes the table it holds and leaves the rest to the
    // second, which loads everything.
    const Log want = lines(RefTable::MemberCodes, 1, kMemberEndLine) + lines(RefTable::Banks, 1, kBankEndLine)
        + lines(RefTable::MemberCodes, 1, kMemberEndLine) + lines(RefTable::Banks, 1, kBankEndLine)
        + lines(RefTable::OwnBanks, 1, kBankEndLine);
    EXPECT_EQ(m_gate.log(), want);
    EXPECT_EQ(BankTable().size(), 8);
    EXPECT_EQ(OwnBankTable().size(), 8);
}

TEST_F(TableLoaderTest, ALoadOnAnotherThreadWaitsForTheRunningLoadOfItsFile)
{
    startHeld(RefTable::Banks, 2);
    auto direct = std::async(std::launch::async, [] { qf::OwnBankTableLookups::LoadTable(); });
    // Still pending after 200 ms, because the direct own-bank load waits while the bank file is
    // being read.
    EXPECT_EQ(direct.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    m_gate.release();
    direct.get();
    ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
    EXPECT_EQ(OwnBankTable().size(), 8);
}

TEST_F(TableLoaderTest, ALookupWaitsForTheRunningLoad)
{
    RefTableLoader& loader = RefTableLoader::instance();
    startHeld(RefTable::Banks, 2);
    // Before the release, the table does not answer this key.
    EXPECT_FALSE(BankTable().findByKey("201100000017"));
    auto lookup = std::async(std::launch::async,
                             [] { return qf::BankTableLookups::FindBankRecord("201100000017", 0); });
    // The lookup counts as a blocked waiter before the load is let go, so it must see the finished
    // table.
    ASSERT_TRUE(eventually([&] { return loader.blockedWaiters(RefTable::Banks) == 1; }));
    m_gate.release();
    const std::optional<BankRecord> found = lookup.get();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bankName, "同名银行");
    ASSERT_TRUE(loader.waitUntilIdle(10000));
}

TEST_F(TableLoaderTest, AnImportWaitsForTheReaderAndEndsWithTheNewFile)
{
    RefTableLoader& loader = RefTableLoader::instance();
    const QString target = m_app->filePath("system/roleid.txt");
    const QByteArray oldBytes = qf::test::ReadBytes(target);
    const QString source = qf::test::FixturePath("refdata/roleid-new.txt");

    startHeld(RefTable::Banks, 2);
    auto import = std::async(std::launch::async,
                             [&] { return qf::ReplaceTableFileAndReload(RefTable::Banks, qf::test::ReadBytes(source)); });
    // The import is known to have begun and to be waiting before the file bytes are checked.
    ASSERT_TRUE(eventually([&] { return loader.isReplacing(RefTable::Banks); }));
    EXPECT_EQ(import.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(qf::test::ReadBytes(target), oldBytes) << "never replaced while it is read";
    m_gate.release();
    const qf::SaveResult result = import.get();
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(loader.waitUntilIdle(10000));

    EXPECT_EQ(qf::test::ReadBytes(target), qf::test::ReadBytes(source));
    for (const qf::BankRecordTable* table : {&BankTable(), &OwnBankTable()}) {
        const QList<BankRecord> all = table->select(nullptr);
        ASSERT_EQ(all.size(), 2);
        EXPECT_EQ(all[0].bankNo, "777700000001");
        EXPECT_EQ(all[1].bankName, "新表银行乙");
    }
    const Log log = m_gate.log();
    const Log firstRun(log.begin(), log.begin() + kMemberEndLine + 2);
    EXPECT_EQ(firstRun, lines(RefTable::MemberCodes, 1, kMemberEndLine) + lines(RefTable::Banks, 1, 2));
    EXPECT_EQ(log.at(kMemberEndLine + 2), LogEntry(RefTable::Banks, 1))
        << "the held load stops at once; only the tables of the replaced file load again";
    // The member-code file was not replaced, so its first line appears in the log only once.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e == LogEntry(RefTable::MemberCodes, 1); }),
              1)
        << "the member codes are not reloaded";
    EXPECT_EQ(MemberCodeTable().size(), 5);
}

TEST_F(TableLoaderTest, AMemberCodeImportLeavesTheBankLoadRunning)
{
    RefTableLoader& loader = RefTableLoader::instance();
    startHeld(RefTable::Banks, 2);
    // The member-code import runs on the test thread and returns while the bank load is still
    // parked, so it does not wait for that reader.
    const qf::SaveResult result = qf::ReplaceTableFileAndReload(
        RefTable::MemberCodes, qf::test::ReadBytes(qf::test::FixturePath("refdata/vipcode-new.txt")));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(loader.isLoading(RefTable::Banks));
    EXPECT_FALSE(loader.isStopPending(RefTable::Banks));
    releaseAndFinish();

    const Log log = m_gate.log();
    // Entries 9 to 20 are the 12 bank positions, which run without a break right after the first
    // member-code load.
    const Log firstBankLoad(log.begin() + kMemberEndLine, log.begin() + kMemberEndLine + kBankEndLine);
    EXPECT_EQ(firstBankLoad, lines(RefTable::Banks, 1, kBankEndLine)) << "the bank load was not stopped";
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e == LogEntry(RefTable::Banks, 1); }),
              1)
        << "only the member codes load again";
    EXPECT_EQ(MemberCodeTable().select(nullptr), (QList<qf::MemberCode>{{"N001", "新会员"}}));
    EXPECT_EQ(BankTable().size(), 8);
}

TEST_F(TableLoaderTest, TheOwnBankTableTakesTheBankTablesReadOfTheSameFile)
{
    RefTableLoader& loader = RefTableLoader::instance();
    qf::StartTableLoader();
    ASSERT_TRUE(loader.waitUntilIdle(10000));
    // The two tables share one copy of the records from a single read of the bank file.
    EXPECT_EQ(BankTable().share(), OwnBankTable().share()) << "one copy of the records serves both tables";
    EXPECT_EQ(BankTable().findByKey("305100000013")->clearingBankNo, "30510000001399");
    // The own bank table gives the bank number itself as the clearing bank number, while the bank
    // table keeps the file's value.
    EXPECT_EQ(OwnBankTable().findByKey("305100000013")->clearingBankNo, "305100000013");
    const Log want = lines(RefTable::MemberCodes, 1, kMemberEndLine) + lines(RefTable::Banks, 1, kBankEndLine)
        + lines(RefTable::OwnBanks, 1, kBankEndLine);
    EXPECT_EQ(m_gate.log(), want) << "the taken read goes through the same line positions";

    // A stop keeps the lines before it, as a read of the file would.
    struct Case {
        int stopBeforeLine;
        qsizetype keys;
    };
    // Stopping at the end-of-file position, 12, keeps all 8 keys, just as a full read would.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 3}, {9, 6}, {kBankEndLine, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopBeforeLine);
        startHeld(RefTable::OwnBanks, c.stopBeforeLine);
        EXPECT_TRUE(loader.requestStop(RefTable::OwnBanks));
        releaseAndFinish();
        EXPECT_EQ(OwnBankTable().size(), c.keys);
        EXPECT_EQ(BankTable().size(), 8);
        EXPECT_EQ(OwnBankTable().findByKey("102100099996").has_value(), c.keys > 0) << "the first line of a key wins";
    }

    // A file rewritten after the bank table's read is read again.
    loader.loadTable(RefTable::Banks);
    qf::test::WriteBytes(m_app->filePath("system/roleid.txt"), "0|111111111111|X|11111111111199\r\n");
    // The bank file changed after the bank table's read, so the own bank table reads it again and
    // gets its single record.
    loader.loadTable(RefTable::OwnBanks);
    EXPECT_EQ(OwnBankTable().size(), 1);
    EXPECT_EQ(OwnBankTable().findByKey("111111111111")->clearingBankNo, "111111111111");
    EXPECT_EQ(BankTable().size(), 8);

    // A record put into a shared table changes only that table.
    loader.loadTable(RefTable::Banks);
    loader.loadTable(RefTable::OwnBanks);
    ASSERT_EQ(BankTable().share(), OwnBankTable().share());
    // After both tables reload the one-line file, the parsed line is added only to the bank table.
    // Its size goes from 1 to 2 while the own bank table stays at 1.
    EXPECT_TRUE(qf::BankTableLookups::ParseTableLine("0|222222222222|Y|222222222222"));
    EXPECT_EQ(BankTable().size(), 2);
    EXPECT_EQ(OwnBankTable().size(), 1);
}

namespace {

class BankTableLoad : public qf::test::RefTableTest {};

} // namespace

// A load sizes its indexes from the lines of the first block it reads: a
// file whose later lines are much shorter (more rows than that tells) or
// much longer (fewer rows) still gives every row by key, number and name.
TEST_F(BankTableLoad, EveryRowIsFoundWhateverTheFirstLinesTellOfTheRest)
{
    // 6000 rows, of which the first or the last 300 carry 400 extra name characters.
    constexpr int kRows = 6000;
    for (const bool longFirst : {true, false}) {
        SCOPED_TRACE(longFirst ? "long lines first" : "long lines last");
        QByteArray bytes;
        for (int i = 0; i < kRows; ++i) {
            QByteArray name = "n" + QByteArray::number(i);
            if ((i < 300) == longFirst)
                name += QByteArray(400, 'x');
            bytes += "0|" + QByteArray::number(100000 + i) + "|" + name + "|c\r\n";
        }
        // A type-1 row and a repeat of key 100005 follow. The repeat is not added, so the table
        // holds 6000 + 1 rows.
        bytes += "1|777|keyed by name|c\r\n0|100005|a repeated key|c\r\n";
        qf::test::WriteBytes(m_app->filePath("system/roleid.txt"), bytes);
        RefTableLoader::instance().loadTable(RefTable::Banks);

        ASSERT_EQ(BankTable().size(), kRows + 1);
        for (int i = 0; i < kRows; ++i) {
            const QString number = QString::number(100000 + i);
            const std::optional<BankRecord> byNumber = BankTable().findFirst(qf::ByBankNo, number);
            ASSERT_TRUE(byNumber) << i;
            EXPECT_EQ(BankTable().findByKey(number), byNumber);
            EXPECT_EQ(BankTable().findFirst(qf::ByBankName, byNumber->bankName), byNumber);
        }
        // Row 5's name starts with n5, which shows the earlier line for the repeated key was kept.
        EXPECT_TRUE(BankTable().findByKey("100005")->bankName.startsWith("n5")) << "the first line of a key wins";
        EXPECT_EQ(BankTable().findFirst(qf::ByBankNo, QStringLiteral("777"))->bankName, "keyed by name");
        EXPECT_EQ(BankTable().findFirst(qf::ByBankName, QStringLiteral("keyed by name"))->bankNo, "777");
    }
}

// A table file that is there but cannot be read is told, once while it stays
// so, though both bank tables read it; a missing one is no fault.
TEST_F(TableLoaderTest, ATableFileThatCannotBeReadIsToldOnce)
{
    qf::ScopedScriptedPrompt prompt;
    const QString banks = RefTableLoader::tableFilePath(RefTable::Banks);
    ASSERT_TRUE(QFile::remove(banks));
    ASSERT_TRUE(QFile::remove(RefTableLoader::tableFilePath(RefTable::MemberCodes)));
    // A FIFO stands at the bank file's path: it is there, but it is not a regular file.
    const qf::test::ScopedFifo fifo(banks);
    ASSERT_TRUE(fifo.made());
    RefTableLoader& loader = RefTableLoader::instance();
    // Two passes over three tables make six loads, yet only one message is expected. The
    // member-code file was removed, so it raises none.
    for (int start = 0; start < 2; ++start)
        for (RefTable table : {RefTable::MemberCodes, RefTable::Banks, RefTable::OwnBanks})
            loader.loadTable(table);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("参考数据文件%1无法读取（不是普通文件）").arg(banks)});
    EXPECT_FALSE(fifo.waited());
}

namespace {

class TableReadFailure : public qf::test::RefTableTest {};

} // namespace

// A table file whose read fails part-way is no table: the table keeps what
// it held before the load (nothing, at the first), and the clerk is told the
// file and the reason, once though both bank tables read it.
TEST_F(TableReadFailure, KeepsTheEarlierTableAndSaysSo)
{
    struct Case {
        QString target;
        QList<RefTable> tables;
        QByteArray header;
    };
    // The bank file feeds two tables; the member-code file starts with a header line.
    const QList<Case> cases = {
        {QStringLiteral("system/roleid.txt"), {RefTable::Banks, RefTable::OwnBanks}, {}},
        {QStringLiteral("system/vipcode.txt"), {RefTable::MemberCodes}, "code|name\r\n"},
    };
    constexpr int kLines = 20000;
    const auto size = [](RefTable table) {
        return table == RefTable::MemberCodes ? MemberCodeTable().size()
            : table == RefTable::Banks        ? BankTable().size()
                                              : OwnBankTable().size();
    };
    RefTableLoader& loader = RefTableLoader::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QString path = m_app->filePath(c.target);
        QByteArray bytes = c.header;
        for (int i = 0; i < kLines; ++i)
            bytes += qf::AnsiCodec::encode(QStringLiteral("0|%1|某某银行第%2支行|%3\r\n").arg(100000 + i).arg(i).arg(
                900000000000LL + i));
        // The expected message names the file and the system's text for EIO.
        const QString told = QStringLiteral("读取文件%1时出错（%2），仍使用原有的数据").arg(path, qf::SystemErrorText(EIO));

        // Without an earlier load, a failed read must leave the tables empty. With one, it must
        // leave the earlier full table.
        for (const bool earlier : {false, true}) {
            clearAll();
            qf::test::WriteBytes(path, bytes);
            if (earlier) {
                for (RefTable table : c.tables) {
                    loader.loadTable(table);
                    ASSERT_EQ(size(table), kLines);
                }
                // The file is replaced by a longer one, whose read fails.
                qf::test::WriteBytes(path, bytes + "0|999999|新银行|999999999999\r\n");
            }
            qf::ScopedScriptedPrompt prompt;
            {
                // Scoped so that reads of this path fail only during the loads inside the braces.
                const qf::test::FailingReads failing(path, 300000);
                for (RefTable table : c.tables)
                    loader.loadTable(table);
            }
            QCoreApplication::processEvents();
            for (RefTable table : c.tables)
                EXPECT_EQ(size(table), earlier ? kLines : 0) << "no part of the file passes for the table";
            EXPECT_EQ(prompt->messages(), QStringList{told});
            if (earlier && c.tables.first() == RefTable::Banks) {
                // The last row of the earlier file is still found, which shows the earlier table
                // was kept whole.
                EXPECT_TRUE(BankTable().findFirst(qf::ByBankNo, QString::number(100000 + kLines - 1)));
            }
        }
    }
}
