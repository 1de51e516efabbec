#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringView>
#include <QList>
#include <QString>

#include "platform/TextEncoding.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <cstdint>
#include <vector>

class QIODevice;

// One line of the payment-system bank-number table (system/roleid.txt).
struct BankRecord {
    QString bankNo;         // field 1, list column 行号
    QString bankName;       // field 2, list column 行名
    QString kind;           // field 0, participant kind ("1": keyed by name)
    QString clearingBankNo; // field 3; only its first 12 characters in OwnBankTable
    QString spare1;         // never filled or read
    QString spare2;         // never filled or read

    friend bool operator==(const BankRecord&, const BankRecord&) = default;
};

namespace qf {

// One supply-chain member of system/vipcode.txt.
struct MemberCode {
    QString code;
    QString name;

    friend bool operator==(const MemberCode&, const MemberCode&) = default;
};

// For each text (of one field, or of one field with a kind), the row whose
// key sorts first: a look-up is one probe whatever number of rows share the
// text. Open addressing over hashes; the caller compares the texts of the
// rows whose hashes agree.
class FirstRowIndex {
public:
    // Keeps `row` for its text unless a row whose key sorts before it is
    // kept; `same(kept)` tells whether a kept row has the text, `before(a,
    // b)` whether a's key sorts before b's.
    template <typename Same, typename Before>
    void offer(std::uint32_t hash, quint32 row, Same same, Before before)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.row) {
                slot = Slot{row + 1, hash};
                ++m_count;
                return;
            }
            if (slot.hash == hash && same(slot.row - 1)) {
                if (before(row, slot.row - 1))
                    slot.row = row + 1;
                return;
            }
        }
    }

    // The row kept for the text, or -1.
    template <typename Same>
    qint64 find(std::uint32_t hash, Same same) const
    {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask; m_slots[i].row; i = (i + 1) & mask)
            if (m_slots[i].hash == hash && same(m_slots[i].row - 1))
                return m_slots[i].row - 1;
        return -1;
    }

    void reserve(std::size_t texts)
    {
        while (m_slots.size() * 3 < texts * 4)
            grow();
    }

private:
    struct Slot {
        quint32 row; // the row + 1; 0: an empty slot
        std::uint32_t hash;
    };

    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2, Slot{0, 0});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.row)
                continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].row)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// An index from a field value to every map entry with that value: open
// addressing over flat arrays, so that a load of 150,000 records allocates
// nothing per record and compares no text while it inserts. Each slot holds
// one hash and the chain of the entries that have it, so an insert costs the
// same whether its value is shared by many entries or by none; a look-up
// walks its value's chain and picks the match whose map key sorts first, the
// answer of a walk in key order.
template <typename Entry>
class ValueIndex {
public:
    using KeyFunction = QStringView (*)(int index, const Entry& entry);

    ValueIndex(KeyFunction key, int index) : m_key(key), m_index(index) {}

    void insert(const Entry* entry)
    {
        if ((m_hashCount + 1) * 2 > m_heads.size())
            grow();
        const std::uint32_t h = hash(m_key(m_index, *entry));
        const std::size_t slot = find(h);
        if (m_heads[slot] == kNone) {
            m_hashes[slot] = h;
            ++m_hashCount;
        }
        m_items.push_back(Item{entry, m_heads[slot]});
        m_heads[slot] = static_cast<std::uint32_t>(m_items.size() - 1);
        if (m_firstBuilt)
            offerFirst(static_cast<std::uint32_t>(m_items.size() - 1));
    }

    // The entry with the value whose map key sorts first, in one probe
    // however many entries share the value. Its index is made at the first
    // call and kept up to date by the inserts after it.
    const Entry* findFirst(QStringView value) const
    {
        if (!m_firstBuilt) {
            m_first.reserve(m_items.size());
            for (std::uint32_t i = 0; i < m_items.size(); ++i)
                offerFirst(i);
            m_firstBuilt = true;
        }
        const qint64 item = m_first.find(hash(value), [&](quint32 i) { return m_key(m_index, *m_items[i].entry) == value; });
        return item < 0 ? nullptr : m_items[static_cast<std::size_t>(item)].entry;
    }

    template <typename Accept>
    const Entry* findFirst(QStringView value, Accept accept) const
    {
        if (m_heads.empty())
            return nullptr;
        const Entry* best = nullptr;
        for (std::uint32_t i = m_heads[find(hash(value))]; i != kNone; i = m_items[i].next) {
            const Entry* entry = m_items[i].entry;
            if (m_key(m_index, *entry) == value && accept(*entry) && (!best || entry->first < best->first))
                best = entry;
        }
        return best;
    }

    void clear()
    {
        std::vector<std::uint32_t>().swap(m_heads);
        std::vector<std::uint32_t>().swap(m_hashes);
        std::vector<Item>().swap(m_items);
        m_hashCount = 0;
        m_first = FirstRowIndex();
        m_firstBuilt = false;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF; // an empty slot, the end of a chain

    struct Item {
        const Entry* entry;
        std::uint32_t next; // the item inserted before it with the same hash
    };

    static std::uint32_t hash(QStringView value)
    {
        return static_cast<std::uint32_t>(qHash(value, 0x51));
    }

    void offerFirst(std::uint32_t item) const
    {
        const QStringView value = m_key(m_index, *m_items[item].entry);
        m_first.offer(
            hash(value), item, [&](quint32 kept) { return m_key(m_index, *m_items[kept].entry) == value; },
            [this](quint32 a, quint32 b) { return m_items[a].entry->first < m_items[b].entry->first; });
    }

    // The slot of the hash, or the empty slot where it would go.
    std::size_t find(std::uint32_t h) const
    {
        const std::size_t mask = m_heads.size() - 1;
        std::size_t i = h & mask;
        while (m_heads[i] != kNone && m_hashes[i] != h)
            i = (i + 1) & mask;
        return i;
    }

    void grow()
    {
        std::vector<std::uint32_t> heads(m_heads.empty() ? 64 : m_heads.size() * 2, kNone);
        std::vector<std::uint32_t> hashes(heads.size(), 0);
        heads.swap(m_heads);
        hashes.swap(m_hashes);
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (heads[i] != kNone) {
                const std::size_t slot = find(hashes[i]);
                m_heads[slot] = heads[i];
                m_hashes[slot] = hashes[i];
            }
        }
    }

    KeyFunction m_key;
    int m_index;
    std::vector<std::uint32_t> m_heads; // the last item of each slot's chain
    std::vector<std::uint32_t> m_hashes;
    std::vector<Item> m_items;
    std::size_t m_hashCount = 0; // slots in use
    mutable FirstRowIndex m_first;
    mutable bool m_firstBuilt = false;
};

// A process-wide reference table: records ordered by a key text (UTF-16
// code units, ordinal), the first record of a key winning, with one lock for
// every reader and writer. Look-ups by fields that are not the key go through
// indexes that hold, per field value, the record whose key sorts first, so
// they give the answer of a walk in key order without walking.
// Every result is a copy: a load may clear the table at any time.
template <typename Record, int IndexCount>
class OrderedRecordTable {
public:
    using Map = std::map<QString, Record>;
    using Entry = typename Map::value_type;
    using Index = ValueIndex<Entry>;

    explicit OrderedRecordTable(typename Index::KeyFunction indexKey)
    {
        for (int i = 0; i < IndexCount; ++i)
            m_indexes.emplace_back(indexKey, i);
    }
    OrderedRecordTable(const OrderedRecordTable&) = delete;
    OrderedRecordTable& operator=(const OrderedRecordTable&) = delete;

    // Inserts unless the key is present; true when inserted.
    bool insert(const QString& key, const Record& record)
    {
        std::lock_guard lock(m_mutex);
        const auto [it, inserted] = m_records.try_emplace(key, record);
        if (!inserted)
            return false;
        for (Index& index : m_indexes)
            index.insert(&*it);
        return true;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        for (Index& index : m_indexes)
            index.clear();
        m_records.clear();
    }

    bool isEmpty() const
    {
        std::lock_guard lock(m_mutex);
        return m_records.empty();
    }

    // A copy of the records, and the table made of such a copy again.
    Map records() const
    {
        std::lock_guard lock(m_mutex);
        return m_records;
    }
    void assign(const Map& records)
    {
        clear();
        for (const Entry& entry : records)
            insert(entry.first, entry.second);
    }

    qsizetype size() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<qsizetype>(m_records.size());
    }

    std::optional<Record> findByKey(const QString& key) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_records.find(key);
        if (it == m_records.end())
            return std::nullopt;
        return it->second;
    }

    // The first record in key order whose field of index `index` equals
    // value and that `accept` takes.
    template <typename Accept>
    std::optional<Record> findFirst(int index, QStringView value, Accept accept) const
    {
        std::lock_guard lock(m_mutex);
        const Entry* found = m_indexes[static_cast<std::size_t>(index)].findFirst(
            value, [&accept](const Entry& entry) { return accept(entry.second); });
        if (!found)
            return std::nullopt;
        return found->second;
    }

    std::optional<Record> findFirst(int index, QStringView value) const
    {
        std::lock_guard lock(m_mutex);
        const Entry* found = m_indexes[static_cast<std::size_t>(index)].findFirst(value);
        if (!found)
            return std::nullopt;
        return found->second;
    }

    // Copies of the records that pass, in key order (the choosers' searches).
    QList<Record> select(const std::function<bool(const Record&)>& accept) const
    {
        QList<Record> result;
        selectInto(result, accept);
        return result;
    }

    // The same records into `out`, replacing what it held.
    void selectInto(QList<Record>& out, const std::function<bool(const Record&)>& accept) const
    {
        std::lock_guard lock(m_mutex);
        out.clear();
        for (const auto& [key, record] : m_records)
            if (!accept || accept(record))
                out.append(record);
    }

private:
    mutable std::mutex m_mutex;
    Map m_records;
    std::vector<Index> m_indexes;
};

// Indexes of the bank tables.
enum BankIndex { ByBankNo = 0, ByBankName = 1 };

class BankStore;

// One record's texts as they lie in a bank table, clearing number already
// cut as the table keeps it; valid while the results or table that gave it
// hold their records.
struct BankRecordView {
    QStringView kind;
    QStringView bankNo;
    QStringView bankName;
    QStringView clearingBankNo;
};

using BankRecordTest = std::function<bool(const BankRecordView&)>;

// The records a chooser's search found: row numbers into the table's records
// as they were when it searched, in key order. A load that replaces the
// table later leaves these records alone; the texts are made only for the
// rows a list shows.
class BankResults {
public:
    BankResults();
    ~BankResults();
    BankResults(const BankResults&);
    BankResults& operator=(const BankResults&);

    bool isEmpty() const { return m_rows.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    void clear();

    BankRecordView view(qsizetype i) const;
    BankRecord at(qsizetype i) const;
    // Keeps the rows that pass, in their order.
    void keepIf(const BankRecordTest& test);

private:
    friend class BankRecordTable;
    std::shared_ptr<const BankStore> m_store;
    std::vector<quint32> m_rows;
    int m_clearingLimit = -1;
};

// A bank-number table kept compact: the texts of every record in one arena
// of UTF-16 text, records as offsets into it, and indexes of integers by key,
// bank number and bank name. Records are ordered by their key (UTF-16 code
// units, ordinal), the first record of a key winning; a look-up by number or
// name gives the match whose key sorts first, the answer of a walk in key
// order. One lock for every reader and writer; every result is a copy.
//
// A finished load can be shared: a second table over the same file takes
// the first one's records instead of reading and parsing the file again
// (the own-bank table differs only in how much of the clearing number a
// copy keeps). A shared store is never changed; a table that changes one
// copies it first.
class BankRecordTable {
public:
    // clearingLimit: how many characters of the clearing number a copy
    // keeps; negative keeps all of it.
    explicit BankRecordTable(int clearingLimit = -1);
    ~BankRecordTable();
    BankRecordTable(const BankRecordTable&) = delete;
    BankRecordTable& operator=(const BankRecordTable&) = delete;

    // Inserts unless the key is present; true when inserted.
    bool insert(const QString& key, const BankRecord& record);
    // Inserts one line of the table file, split into its first four fields
    // (kind, number, name, clearing number), keyed as BankRecordKey keys;
    // `line` is its position in the file, for takeShared.
    bool insertLine(const QStringView (&fields)[4], int line);
    // The same for a load, which needs no answer: the key is checked a few
    // lines later, so that a large table's indexes are fetched from memory
    // ahead of their use. A line whose key is present is dropped then;
    // every reader of the table sees every line appended before it.
    void appendLine(const QStringView (&fields)[4], int line);
    // Makes room for `rows` records holding `textUnits` UTF-16 code units
    // of text in all, before a load of a file that gives both.
    void reserve(qsizetype rows, qsizetype textUnits);
    void clear();
    bool isEmpty() const;
    qsizetype size() const;

    std::optional<BankRecord> findByKey(const QString& key) const;
    // The first record in key order whose field of index `index` (a
    // BankIndex) equals value and that `accept` takes.
    std::optional<BankRecord> findFirst(int index, QStringView value,
                                        const std::function<bool(const BankRecord&)>& accept) const;
    // The same without a test, and with the kind as the test: one probe
    // of an index, however many records share the value.
    std::optional<BankRecord> findFirst(int index, QStringView value) const;
    std::optional<BankRecord> findFirstOfKind(int index, QStringView value, QStringView kind) const;
    // Copies of the records that pass, in key order (the choosers' searches).
    QList<BankRecord> select(const std::function<bool(const BankRecord&)>& accept) const;
    // The same records into `out`, replacing what it held. The records
    // already there are written over, so a list that is filled again and
    // again (a chooser's results) reuses its texts' memory.
    void selectInto(QList<BankRecord>& out, const std::function<bool(const BankRecord&)>& accept) const;
    // The rows that pass into `out`, replacing what it held: no record is
    // copied.
    void selectRows(BankResults& out, const BankRecordTest& accept) const;

    // The records as they are now, at the end of a load, to be shared with
    // another table; their indexes are sized to them and their key order
    // sorted before they are handed on.
    std::shared_ptr<const BankStore> share();
    // Replaces the records by those of a shared store that came from file
    // positions before `beforeLine` (all of them when it is past the end).
    void takeShared(const std::shared_ptr<const BankStore>& store, int beforeLine);

private:
    BankRecord copyOf(quint32 row) const;
    void copyInto(quint32 row, BankRecord& record) const;
    BankStore& writable();
    // The store with every appended line checked; null when there is none.
    const BankStore* settled() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<BankStore> m_store;
    int m_clearingLimit;
};

// Indexed by code; the map key is the name.
class MemberCodeMap : public OrderedRecordTable<MemberCode, 1> {
public:
    MemberCodeMap();
};

// Turns one table line into a record: fields 0 to 3 split at '|' (missing
// ones empty); the clearing-bank number cut to `clearingLimit` characters
// when that is not negative.
BankRecord ParseBankLine(QStringView line, int clearingLimit = -1);
// The same split, as views into the line.
void SplitBankLine(QStringView line, QStringView (&fields)[4]);
// The table key: the bank name for kind "1" exactly, else the bank number.
QString BankRecordKey(const BankRecord& record);

// The longest table line taken: the import limit of the program's files. A
// longer line is left out, and never held whole.
constexpr qsizetype kMaxTableLineBytes = 1023;

// The lines of a table file (GBK), read as a stream through the one line
// reader and decoded a line at a time into one buffer, so a table of
// 150,000 lines costs no allocation per line. A line ends at LF, the CR
// before it dropped; a line over kMaxTableLineBytes is left out, never held,
// an empty line in its place. A read that fails is ReadFailed, never the end
// of the table.
class TableFileReader {
public:
    enum class Result { Line, End, ReadFailed };
    explicit TableFileReader(QIODevice& file);
    // The next line, valid until the next call.
    Result next(QStringView& line);
    // The errno of the read that failed.
    int readError() const { return m_lines.ReadError(); }
    // How many lines a file of `bytes` bytes holds if its lines are as long
    // as those read so far; 0 before a line was read.
    qint64 estimatedLines(qint64 bytes) const;

private:
    TextFileLines m_lines;
    std::vector<char16_t> m_text; // reused from line to line
};

} // namespace qf

// The process-wide tables, alive until the process ends.
qf::BankRecordTable& BankTable();
qf::BankRecordTable& OwnBankTable();
qf::MemberCodeMap& MemberCodeTable();

// 1 while a load of the table runs, 0 otherwise. Written only by the loader;
// a reader that finds 1 waits with qf::WaitForTableLoad.
extern std::atomic<int> g_bankTableLoading;
extern std::atomic<int> g_ownBankTableLoading;
extern std::atomic<int> g_memberCodeTableLoading;
