#pragma once

#include "platform/FileSaver.h"

#include <QString>

class QFile;

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qf {

class BankStore;

// The three process-wide reference tables, in the order a run loads them.
enum class RefTable { MemberCodes = 0, Banks = 1, OwnBanks = 2 };

// The background loader of the reference tables. One worker thread performs
// runs one after the other, so two runs never touch a table at once; a run
// waits a while before each table (preWaitMs), then loads the member codes,
// BankTable and OwnBankTable from their files.
//
// Coordination, all in-process:
// - every table has a loading flag (g_...Loading) and a count of ended loads;
//   a waiter is released when the load it found running ends, however and
//   whenever it ends;
// - a stop request belongs to the load of the table that was running when it
//   was made and is consumed only by that load; "EventStop" stays set while
//   such a request is pending;
// - each table file has a lock that a load holds while the file is open, so
//   a file is replaced only once no load is reading it.
class RefTableLoader {
public:
    static RefTableLoader& instance();

    RefTableLoader(const RefTableLoader&) = delete;
    RefTableLoader& operator=(const RefTableLoader&) = delete;

    static constexpr unsigned kAllTables = 7;
    // Queues a run of the given tables (bits 1 << RefTable). A run still
    // active finishes the table it is loading and skips those of the rest
    // that the new run loads again.
    void startRun(unsigned tables = kAllTables);

    // Asks the running load of the table to stop after the line it is on;
    // false (and nothing pending) when no load of that table runs.
    bool requestStop(RefTable table);
    // Stops whatever load is running (the choosers' stop message).
    void stopLoading();

    bool isLoading(RefTable table) const;
    // Returns at once when no load of the table runs, else when the load
    // that runs now has ended. A negative timeout waits as long as that
    // load takes; false only when the timeout passed first.
    bool waitForLoad(RefTable table, int timeoutMs = -1);

    // Replaces the table's file by `bytes` (a file that passed the check of
    // its kind, TableFileCheck.h) through the saver, then starts a run of
    // the tables read from that file (the two bank tables share roleid.txt).
    // Loads reading the file are stopped and the save waits until they have
    // closed it. A failed save leaves the old file and is reported; the run
    // starts either way.
    SaveResult replaceTableFile(RefTable table, const QByteArray& bytes);

    // One load of the table on the calling thread, with the pre-wait.
    void loadTable(RefTable table);
    // When the table is empty, reads its file into it on the calling thread
    // without touching the loading flag (the look-ups' fallback).
    void loadIfEmpty(RefTable table);

    // Reads the table's file to its end under its file lock, handing each
    // decoded line that is not blank, with its number among those lines
    // (from 1), to `line`; blank lines (also a lone CR) are skipped, never
    // the end of the table. False when the file cannot be opened or a read
    // of it fails (told).
    static bool forEachFileLine(RefTable table, const std::function<void(const QString&, int)>& line);
    // Full path of the table's file in the program folder.
    static QString tableFilePath(RefTable table);
    // Where the table's file is written (tableFilePath may read it from an
    // interrupted update's folder meanwhile).
    static QString tableFilePlace(RefTable table);
    // Puts one line of the table's file into the table (the member codes
    // skip line 1, their header, the first line that is not blank); an empty
    // line is ignored. Always true.
    static bool parseLine(RefTable table, QStringView line, int lineNumber);

    // True once no run is active or queued.
    bool waitUntilIdle(int timeoutMs);
    // Stops the running load, drops queued runs and joins the worker.
    void shutdown();

    // Test seams.
    void setPreWaitMs(int milliseconds);
    using LineHook = std::function<void(RefTable table, int lineNumber)>;
    // Called by the loader's loads before each line is read (from 1), and
    // before the stop test for that line, on the loading thread.
    void setLineHook(LineHook hook);
    int blockedWaiters(RefTable table) const;
    bool isStopPending(RefTable table) const;
    // True while a replacement of the table's file waits or copies.
    bool isReplacing(RefTable table) const;

private:
    RefTableLoader() = default;
    ~RefTableLoader() = default;

    struct TableState {
        int loading = 0;
        quint64 started = 0;   // id of the latest load, from 1
        quint64 ended = 0;     // loads ended so far
        quint64 stopFor = 0;   // the load a stop request is aimed at; 0: none
        int waiters = 0;
    };

    // Who a table file is: a replaced or rewritten file differs.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool valid() const { return size >= 0; }
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    // The records of the last whole read of roleid.txt, for the other bank
    // table; positions: the lines the read went through.
    struct BankFileParse {
        FileStamp stamp;
        std::shared_ptr<const BankStore> store;
        int positions = 0;
    };
    static FileStamp stampOf(const QFile& file);

    void workerLoop();
    void runOnce(unsigned tables);
    // The pre-wait before a table; false when the table is to be skipped.
    bool preWait(RefTable table, bool inRun);
    static unsigned bit(RefTable table);
    static unsigned tablesOfFile(RefTable table);
    void load(RefTable table);
    // Asked before every line; `seen` is the caller's last look at
    // m_stopChanges, so that the lock is taken only after a change.
    bool shouldStop(RefTable table, quint64 loadId, quint64& seen);
    void updateEventStop();
    static int fileOf(RefTable table);
    static std::mutex& fileMutex(RefTable table);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<TableState, 3> m_tables{};
    std::array<int, 2> m_replacing{}; // per file: replacements in progress
    unsigned m_queued = 0; // tables of the next run
    unsigned m_skip = 0;   // tables the active run leaves to the next one
    bool m_runActive = false;
    bool m_shutdown = false;
    // Counts the changes that may stop a load (a stop asked for, a file
    // replaced, the shutdown), each made under m_mutex.
    std::atomic<quint64> m_stopChanges{0};
    int m_preWaitMs = 2000;
    std::shared_ptr<const LineHook> m_lineHook;
    BankFileParse m_bankParse;
    std::thread m_worker;
};

// Starts a loader run: the shell calls it when the top view is first shown
// and whenever the views' initial update runs again.
void StartTableLoader();
// Waits until the table's running load (if any) has ended.
void WaitForTableLoad(RefTable table);
// Replaces system/roleid.txt (Banks or OwnBanks) or system/vipcode.txt
// (MemberCodes) by checked bytes and reloads the tables.
SaveResult ReplaceTableFileAndReload(RefTable table, const QByteArray& bytes);

} // namespace qf
