#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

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

// A process-wide reference table: records ordered by a key text (UTF-16
// code units, ordinal), the first record of a key winning, with one lock for
// every reader and writer. Look-ups by a field that is not the key go through
// indexes that remember, per field value, the record whose key sorts first,
// so they give the answer of a walk in key order without walking.
// Every result is a copy: a load may clear the table at any time.
template <typename Record, int IndexCount>
class OrderedRecordTable {
public:
    using IndexKeyFunction = QString (*)(int index, const Record& record);

    explicit OrderedRecordTable(IndexKeyFunction indexKey) : m_indexKey(indexKey) {}
    OrderedRecordTable(const OrderedRecordTable&) = delete;
    OrderedRecordTable& operator=(const OrderedRecordTable&) = delete;

    // Inserts unless the key is present; true when inserted.
    bool insert(const QString& key, const Record& record)
    {
        std::lock_guard lock(m_mutex);
        const auto [it, inserted] = m_records.try_emplace(key, record);
        if (!inserted)
            return false;
        for (int i = 0; i < IndexCount; ++i) {
            auto& index = m_indexes[static_cast<std::size_t>(i)];
            const QString value = m_indexKey(i, it->second);
            auto found = index.find(value);
            if (found == index.end())
                index.insert(value, it);
            else if (key < found.value()->first)
                found.value() = it;
        }
        return true;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        for (auto& index : m_indexes)
            index.clear();
        m_records.clear();
    }

    bool isEmpty() const
    {
        std::lock_guard lock(m_mutex);
        return m_records.empty();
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

    // The first record in key order whose index field `index` equals value.
    std::optional<Record> findFirst(int index, const QString& value) const
    {
        std::lock_guard lock(m_mutex);
        const auto& map = m_indexes[static_cast<std::size_t>(index)];
        const auto found = map.constFind(value);
        if (found == map.constEnd())
            return std::nullopt;
        return found.value()->second;
    }

    // Copies of the records that pass, in key order (the choosers' searches).
    QList<Record> select(const std::function<bool(const Record&)>& accept) const
    {
        std::lock_guard lock(m_mutex);
        QList<Record> result;
        for (const auto& [key, record] : m_records)
            if (!accept || accept(record))
                result.append(record);
        return result;
    }

private:
    using Map = std::map<QString, Record>;
    mutable std::mutex m_mutex;
    Map m_records;
    std::array<QHash<QString, typename Map::const_iterator>, IndexCount> m_indexes;
    IndexKeyFunction m_indexKey;
};

// Indexes of the bank tables.
enum BankIndex { ByBankNo = 0, ByBankName = 1, ByKindAndBankNo = 2, ByKindAndBankName = 3 };

class BankRecordTable : public OrderedRecordTable<BankRecord, 4> {
public:
    BankRecordTable();
    // One index text for a kind and a value that no other pair shares.
    static QString kindKey(const QString& kind, const QString& value);
};

class MemberCodeMap : public OrderedRecordTable<MemberCode, 1> {
public:
    MemberCodeMap();
};

// Turns one table line into a record: fields 0 to 3 split at '|' (missing
// ones empty); the clearing-bank number cut to `clearingLimit` characters
// when that is not negative.
BankRecord ParseBankLine(const QString& line, int clearingLimit = -1);
// The table key: the bank name for kind "1" exactly, else the bank number.
QString BankRecordKey(const BankRecord& record);

// Reads one line of a table file into `line`: it ends at LF, which is not
// stored, and a CR just before the LF is dropped (it would otherwise end up
// inside the last field). Lines are read whole, of any length. Returns the
// number of bytes stored: 0 at the end of the file or for an empty line, -1
// when the file is missing or not open.
qint64 ReadTableLine(QIODevice* file, QByteArray& line);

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
