#include "refdata/TableLoader.h"

#include "platform/AppDirectory.h"
#include "platform/ManualResetEvent.h"
#include "platform/Prompt.h"
#include "refdata/BankTable.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <chrono>
#include <climits>

#include <sys/stat.h>

namespace qf {
namespace {

constexpr int kBankFile = 0;
constexpr int kMemberFile = 1;

std::atomic<int>& loadingFlag(RefTable table)
{
    switch (table) {
    case RefTable::MemberCodes:
        return g_memberCodeTableLoading;
    case RefTable::Banks:
        return g_bankTableLoading;
    default:
        return g_ownBankTableLoading;
    }
}

void clearTable(RefTable table)
{
    switch (table) {
    case RefTable::MemberCodes:
        MemberCodeTable().clear();
        break;
    case RefTable::Banks:
        BankTable().clear();
        break;
    case RefTable::OwnBanks:
        OwnBankTable().clear();
        break;
    }
}

// The table files told unreadable since they were last read whole, with
// what was told: a file is told once while it stays so, though both bank
// tables read it and every run tries it again.
std::mutex g_toldMutex;
QHash<QString, QString> g_toldUnreadable;

// Tells, on the interface's thread, what went wrong with a table file, once
// while the same goes wrong.
void tellOnce(const QString& path, const QString& text)
{
    {
        std::lock_guard lock(g_toldMutex);
        const auto told = g_toldUnreadable.constFind(path);
        if (told != g_toldUnreadable.cend() && *told == text)
            return;
        g_toldUnreadable.insert(path, text);
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [text] { Prompt::instance().message(nullptr, text, QString(), Prompt::Buttons::Ok, Prompt::Icon::Warning); },
            Qt::QueuedConnection);
}

// Tells why a table file that is there cannot be read; a missing file is no
// fault (the clerk imports one).
void tellUnreadable(const QString& path, int error)
{
    if (NothingAt(path))
        return;
    tellOnce(path, QStringLiteral("参考数据文件%1无法读取（%2）").arg(path, OpenFailureText(error)));
}

// Tells that a table file failed part-way: nothing of it was taken.
void tellReadFailed(const QString& path, int error)
{
    tellOnce(path, QStringLiteral("读取文件%1时出错（%2），仍使用原有的数据").arg(path, SystemErrorText(error)));
}

void forgetUnreadable(const QString& path)
{
    std::lock_guard lock(g_toldMutex);
    g_toldUnreadable.remove(path);
}

bool tableIsEmpty(RefTable table)
{
    switch (table) {
    case RefTable::MemberCodes:
        return MemberCodeTable().isEmpty();
    case RefTable::Banks:
        return BankTable().isEmpty();
    default:
        return OwnBankTable().isEmpty();
    }
}

BankRecordTable& bankTable(RefTable table)
{
    return table == RefTable::Banks ? BankTable() : OwnBankTable();
}

// A bank line into the table, with its position in the file.
void parseBankLine(RefTable table, QStringView line, int position)
{
    QStringView fields[4];
    SplitBankLine(line, fields);
    bankTable(table).appendLine(fields, position);
}

// Sizes the table's text for the file before it is read: no more code
// units than bytes (GBK takes at least one byte for each). Rows come in
// blocks as they are read, so the file is read once.
void reserveForFile(RefTable table, const QFile& file)
{
    const qint64 size = file.size();
    if (size > 0)
        bankTable(table).reserve(0, size);
}

// A blank line carries no record: the reader has dropped the CR before its
// LF, and a last line of a lone CR has none after it.
bool isBlankLine(QStringView line)
{
    return line.isEmpty() || line == u"\r";
}

// Reads the open file to its end, handing on each line that is not blank
// with its number among those lines (from 1). A blank line never ends the
// table: the lines after it are read too. False when a read failed (told).
bool readLines(QFile& file, const QString& path, const std::function<void(QStringView, int)>& line)
{
    TableFileReader reader(file);
    QStringView text;
    int number = 0;
    TableFileReader::Result result;
    while ((result = reader.next(text)) == TableFileReader::Result::Line) {
        if (!isBlankLine(text))
            line(text, ++number);
    }
    if (result == TableFileReader::Result::ReadFailed) {
        tellReadFailed(path, reader.readError());
        return false;
    }
    forgetUnreadable(path);
    return true;
}

} // namespace

RefTableLoader& RefTableLoader::instance()
{
    // Never destroyed: its worker may still run while the process exits.
    static auto* loader = new RefTableLoader();
    return *loader;
}

int RefTableLoader::fileOf(RefTable table)
{
    return table == RefTable::MemberCodes ? kMemberFile : kBankFile;
}

std::mutex& RefTableLoader::fileMutex(RefTable table)
{
    static std::mutex mutexes[2];
    return mutexes[fileOf(table)];
}

namespace {

QString TableFileName(bool memberFile)
{
    return memberFile ? QStringLiteral(".\\system\\vipcode.txt") : QStringLiteral(".\\system\\roleid.txt");
}

} // namespace

QString RefTableLoader::tableFilePath(RefTable table)
{
    return AppFilePath(TableFileName(fileOf(table) == kMemberFile));
}

QString RefTableLoader::tableFilePlace(RefTable table)
{
    return AppFilePlace(TableFileName(fileOf(table) == kMemberFile));
}

bool RefTableLoader::parseLine(RefTable table, QStringView line, int lineNumber)
{
    switch (table) {
    case RefTable::MemberCodes: {
        // The first line is a header, whatever it holds.
        if (line.isEmpty() || lineNumber == 1)
            return true;
        const BankRecord fields = ParseBankLine(line);
        // Same split as a bank line: field 0 is the code, field 1 the name.
        MemberCodeTable().insert(fields.bankNo, MemberCode{fields.kind, fields.bankNo});
        return true;
    }
    case RefTable::Banks:
    case RefTable::OwnBanks:
        if (!line.isEmpty())
            parseBankLine(table, line, 0);
        return true;
    }
    return true;
}

unsigned RefTableLoader::bit(RefTable table)
{
    return 1u << static_cast<unsigned>(table);
}

unsigned RefTableLoader::tablesOfFile(RefTable table)
{
    return fileOf(table) == fileOf(RefTable::MemberCodes) ? bit(RefTable::MemberCodes)
                                                           : bit(RefTable::Banks) | bit(RefTable::OwnBanks);
}

void RefTableLoader::startRun(unsigned tables)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return;
        m_queued |= tables;
        if (m_runActive)
            m_skip |= tables;
        if (!m_worker.joinable())
            m_worker = std::thread([this] { workerLoop(); });
    }
    m_changed.notify_all();
}

void RefTableLoader::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_shutdown || m_queued != 0; });
        if (m_shutdown)
            return;
        const unsigned tables = m_queued;
        m_queued = 0;
        m_skip = 0;
        m_runActive = true;
        lock.unlock();
        runOnce(tables);
        lock.lock();
        m_runActive = false;
        m_changed.notify_all();
    }
}

void RefTableLoader::runOnce(unsigned tables)
{
    for (RefTable table : {RefTable::MemberCodes, RefTable::Banks, RefTable::OwnBanks}) {
        if ((tables & bit(table)) == 0)
            continue;
        if (preWait(table, true))
            load(table);
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return;
    }
}

bool RefTableLoader::preWait(RefTable table, bool inRun)
{
    std::unique_lock lock(m_mutex);
    // A run skips a table that a run queued after it loads again anyway.
    const auto skip = [&] { return m_shutdown || (inRun && (m_skip & bit(table)) != 0); };
    m_changed.wait_for(lock, std::chrono::milliseconds(m_preWaitMs), skip);
    return !skip();
}

void RefTableLoader::loadTable(RefTable table)
{
    if (preWait(table, false))
        load(table);
}

RefTableLoader::FileStamp RefTableLoader::stampOf(const QFile& file)
{
    struct stat info {};
    if (fstat(file.handle(), &info) != 0)
        return FileStamp{};
    return FileStamp{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                     static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_mtim.tv_sec),
                     static_cast<qint64>(info.st_mtim.tv_nsec)};
}

void RefTableLoader::load(RefTable table)
{
    std::unique_lock fileLock(fileMutex(table));
    QFile file(tableFilePath(table));
    if (!qf::OpenRegularFile(file)) {
        const int error = errno;
        tellUnreadable(file.fileName(), error);
        return; // the table keeps what it holds
    }

    const bool bank = table != RefTable::MemberCodes;
    const FileStamp stamp = bank ? stampOf(file) : FileStamp{};
    quint64 loadId = 0;
    quint64 stopChanges = ~quint64(0); // the first line looks under the lock
    std::shared_ptr<const LineHook> hook;
    BankFileParse parsed;
    {
        std::lock_guard lock(m_mutex);
        TableState& state = m_tables[static_cast<std::size_t>(table)];
        state.loading = 1;
        loadingFlag(table) = 1;
        loadId = ++state.started;
        hook = m_lineHook;
        // Both bank tables come from roleid.txt: when the other one has just
        // read this very file whole, its records are taken, not read again.
        if (bank && m_bankParse.store && stamp.valid() && m_bankParse.stamp == stamp)
            parsed = m_bankParse;
    }
    // What the table held before: it stays in use when the file fails part-way.
    std::shared_ptr<const BankStore> earlierBanks;
    MemberCodeMap::Map earlierCodes;
    if (bank && !parsed.store)
        earlierBanks = bankTable(table).share();
    else if (!bank)
        earlierCodes = MemberCodeTable().records();
    clearTable(table);

    if (parsed.store) {
        // The same steps as a read, line by line, so that a stop keeps the
        // lines before it, as it would have.
        int number = 1;
        bool stopped = false;
        for (;; ++number) {
            if (hook && *hook)
                (*hook)(table, number);
            if (shouldStop(table, loadId, stopChanges)) {
                stopped = true;
                break;
            }
            if (number > parsed.positions)
                break;
        }
        bankTable(table).takeShared(parsed.store, stopped ? number : INT_MAX);
    } else {
        if (bank)
            reserveForFile(table, file);
        TableFileReader reader(file);
        QStringView line;
        int recordLine = 0; // among the lines that are not blank
        bool whole = false;
        bool failed = false;
        int number = 1;
        for (;; ++number) {
            if (hook && *hook)
                (*hook)(table, number);
            if (shouldStop(table, loadId, stopChanges))
                break;
            const TableFileReader::Result next = reader.next(line);
            if (next != TableFileReader::Result::Line) {
                whole = next == TableFileReader::Result::End;
                failed = !whole;
                break;
            }
            if (isBlankLine(line))
                continue;
            ++recordLine;
            // Once the first line tells how long its lines are, the indexes
            // are sized for the whole file: they are not rebuilt as they
            // grow (a guess too large is cut back at the end).
            if (bank && recordLine == 1)
                bankTable(table).reserve(reader.estimatedLines(file.size()) * 11 / 10, 0);
            if (bank)
                parseBankLine(table, line, number);
            else
                parseLine(table, line, recordLine);
        }
        if (bank && whole) {
            std::shared_ptr<const BankStore> store = bankTable(table).share();
            std::lock_guard lock(m_mutex);
            m_bankParse = BankFileParse{stamp, std::move(store), number - 1};
        }
        if (failed) {
            // Part of a file is no table: banks past the failure would be
            // "not found" for the rest of the run.
            if (bank)
                bankTable(table).takeShared(earlierBanks, INT_MAX);
            else
                MemberCodeTable().assign(earlierCodes);
            tellReadFailed(tableFilePath(table), reader.readError());
        } else if (whole) {
            forgetUnreadable(tableFilePath(table));
        }
    }
    file.close();

    // Ended before the file lock goes, so loads of a table end in order.
    {
        std::lock_guard lock(m_mutex);
        TableState& state = m_tables[static_cast<std::size_t>(table)];
        state.loading = 0;
        loadingFlag(table) = 0;
        ++state.ended;
        if (state.stopFor == loadId)
            state.stopFor = 0;
        updateEventStop();
    }
    m_changed.notify_all();
}

bool RefTableLoader::shouldStop(RefTable table, quint64 loadId, quint64& seen)
{
    if (m_stopChanges.load(std::memory_order_acquire) == seen)
        return false;
    std::lock_guard lock(m_mutex);
    seen = m_stopChanges.load(std::memory_order_relaxed);
    if (m_shutdown || m_replacing[static_cast<std::size_t>(fileOf(table))] > 0)
        return true;
    TableState& state = m_tables[static_cast<std::size_t>(table)];
    if (state.stopFor != loadId)
        return false;
    state.stopFor = 0;
    updateEventStop();
    return true;
}

void RefTableLoader::updateEventStop()
{
    bool pending = false;
    for (const TableState& state : m_tables)
        pending = pending || state.stopFor != 0;
    ManualResetEvent& event = ManualResetEvent::named(QStringLiteral("EventStop"));
    if (pending)
        event.set();
    else
        event.reset();
}

bool RefTableLoader::requestStop(RefTable table)
{
    std::lock_guard lock(m_mutex);
    TableState& state = m_tables[static_cast<std::size_t>(table)];
    if (!state.loading)
        return false;
    state.stopFor = state.started;
    m_stopChanges.fetch_add(1, std::memory_order_release);
    updateEventStop();
    return true;
}

void RefTableLoader::stopLoading()
{
    for (RefTable table : {RefTable::MemberCodes, RefTable::Banks, RefTable::OwnBanks})
        requestStop(table);
}

bool RefTableLoader::isLoading(RefTable table) const
{
    std::lock_guard lock(m_mutex);
    return m_tables[static_cast<std::size_t>(table)].loading != 0;
}

bool RefTableLoader::waitForLoad(RefTable table, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    TableState& state = m_tables[static_cast<std::size_t>(table)];
    if (!state.loading)
        return true;
    // Wait for the load running now, not for the table to fall idle: a new
    // load may start before this waiter wakes.
    const quint64 target = state.started;
    const auto ended = [&] { return state.ended >= target; };
    ++state.waiters;
    m_changed.notify_all();
    bool done = true;
    if (timeoutMs < 0)
        m_changed.wait(lock, ended);
    else
        done = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
    --state.waiters;
    return done;
}

SaveResult RefTableLoader::replaceTableFile(RefTable table, const QByteArray& bytes)
{
    const auto file = static_cast<std::size_t>(fileOf(table));
    {
        // Every load of this file stops at its next line, and the active run
        // leaves the tables of this file to the run started below.
        std::lock_guard lock(m_mutex);
        ++m_replacing[file];
        m_stopChanges.fetch_add(1, std::memory_order_release);
        if (m_runActive)
            m_skip |= tablesOfFile(table);
    }
    m_changed.notify_all();

    SaveResult result;
    {
        std::lock_guard fileLock(fileMutex(table));
        // Written to its place, from where it is read from now on.
        result = FileSaver::save(tableFilePlace(table), bytes);
        if (result.ok)
            RedirectDataFile(tableFilePlace(table), QString());
        std::lock_guard lock(m_mutex);
        --m_replacing[file];
    }
    // Only the tables of the replaced file are loaded again.
    startRun(tablesOfFile(table));
    return result;
}

void RefTableLoader::loadIfEmpty(RefTable table)
{
    if (!tableIsEmpty(table))
        return;
    std::lock_guard fileLock(fileMutex(table));
    // A load may have filled the table while this thread waited for the file.
    if (!tableIsEmpty(table))
        return;
    QFile file(tableFilePath(table));
    if (!qf::OpenRegularFile(file))
        return;
    if (!readLines(file, tableFilePath(table), [table](QStringView line, int number) { parseLine(table, line, number); }))
        clearTable(table); // it was empty: part of a file is no table
}

bool RefTableLoader::forEachFileLine(RefTable table, const std::function<void(const QString&, int)>& line)
{
    std::lock_guard fileLock(fileMutex(table));
    QFile file(tableFilePath(table));
    if (!qf::OpenRegularFile(file))
        return false;
    return readLines(file, tableFilePath(table), [&line](QStringView text, int number) { line(text.toString(), number); });
}

bool RefTableLoader::waitUntilIdle(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_queued == 0 && !m_runActive; });
}

void RefTableLoader::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
        m_stopChanges.fetch_add(1, std::memory_order_release);
        m_queued = 0;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_mutex);
    m_shutdown = false;
}

void RefTableLoader::setPreWaitMs(int milliseconds)
{
    std::lock_guard lock(m_mutex);
    m_preWaitMs = milliseconds;
}

void RefTableLoader::setLineHook(LineHook hook)
{
    std::lock_guard lock(m_mutex);
    m_lineHook = hook ? std::make_shared<const LineHook>(std::move(hook)) : nullptr;
}

int RefTableLoader::blockedWaiters(RefTable table) const
{
    std::lock_guard lock(m_mutex);
    return m_tables[static_cast<std::size_t>(table)].waiters;
}

bool RefTableLoader::isStopPending(RefTable table) const
{
    std::lock_guard lock(m_mutex);
    return m_tables[static_cast<std::size_t>(table)].stopFor != 0;
}

bool RefTableLoader::isReplacing(RefTable table) const
{
    std::lock_guard lock(m_mutex);
    return m_replacing[static_cast<std::size_t>(fileOf(table))] > 0;
}

void StartTableLoader()
{
    RefTableLoader::instance().startRun();
}

void WaitForTableLoad(RefTable table)
{
    RefTableLoader::instance().waitForLoad(table);
}

SaveResult ReplaceTableFileAndReload(RefTable table, const QByteArray& bytes)
{
    return RefTableLoader::instance().replaceTableFile(table, bytes);
}

} // namespace qf
