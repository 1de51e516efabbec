#include "refdata/BankTable.h"

#include "platform/AnsiCodec.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace qf {
namespace {

QStringView memberIndexKey(int, const MemberCodeMap::Entry& entry)
{
    return entry.second.code;
}

constexpr qint64 kBlockSize = 1 << 18;

QString internedKind(QStringView kind)
{
    static const QString zero = QStringLiteral("0");
    static const QString one = QStringLiteral("1");
    if (kind == u"0")
        return zero;
    if (kind == u"1")
        return one;
    return kind.toString();
}

std::uint32_t textHash(QStringView text)
{
    return static_cast<std::uint32_t>(qHash(text, 0x51));
}

// Row numbers by the hash of a text: open addressing over two flat arrays,
// so a load allocates nothing per record. Rows with one text share a probe
// run; the caller compares the texts.
class RowIndex {
public:
    void insert(quint32 row, std::uint32_t hash)
    {
        if ((m_count + 1) * 4 > m_rows.size() * 3)
            grow(m_rows.empty() ? 64 : m_rows.size() * 2);
        put(row, hash);
        ++m_count;
    }

    // Room for `rows` rows in all, so that a load of a known size builds
    // its arrays once instead of leaving each smaller one behind.
    void reserve(std::size_t rows)
    {
        std::size_t size = 64;
        while (rows * 4 > size * 3)
            size *= 2;
        if (size > m_rows.size())
            grow(size);
    }

    // Calls `found(row)` for every row whose text has this hash.
    template <typename Found>
    void forEach(std::uint32_t hash, Found found) const
    {
        if (m_rows.empty())
            return;
        const std::size_t mask = m_rows.size() - 1;
        for (std::size_t i = hash & mask; m_rows[i]; i = (i + 1) & mask)
            if (m_hashes[i] == hash)
                found(m_rows[i] - 1);
    }

private:
    void put(quint32 row, std::uint32_t hash)
    {
        const std::size_t mask = m_rows.size() - 1;
        std::size_t i = hash & mask;
        while (m_rows[i])
            i = (i + 1) & mask;
        m_rows[i] = row + 1;
        m_hashes[i] = hash;
    }

    void grow(std::size_t size)
    {
        std::vector<quint32> rows(size, 0);
        std::vector<std::uint32_t> hashes(rows.size(), 0);
        rows.swap(m_rows);
        hashes.swap(m_hashes);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i])
                put(rows[i] - 1, hashes[i]);
    }

    std::vector<quint32> m_rows; // row + 1; 0: an empty slot
    std::vector<std::uint32_t> m_hashes;
    std::size_t m_count = 0;
};

constexpr int kKindField = 0;
constexpr int kNumberField = 1;
constexpr int kNameField = 2;
constexpr int kClearingField = 3;
constexpr int kOwnKeyField = 4; // a key that is neither number nor name

} // namespace

// The own-bank copy keeps only this many characters of the clearing number.
constexpr int kOwnClearingLength = 12;

// The records of a bank table: their texts one after the other in chunks of
// UTF-16 text that never move, each record a few integers.
class BankStore {
public:
    // 24 bytes: field lengths of up to 65,535 units are kept in the row;
    // a row with a longer field, or with a key of its own, keeps them in
    // m_wideLengths.
    struct Row {
        quint32 chunk;
        quint32 offset;
        qint32 line;          // position in the file; 0 when not from a file
        quint16 length[4];    // kind, number, name, clearing number
        quint8 keyField;
        bool wide;
    };

    QStringView field(quint32 number, int field) const
    {
        const Row& row = m_rows[number];
        const char16_t* text = m_chunks[row.chunk].get() + row.offset;
        if (row.wide) {
            const auto& lengths = m_wideLengths.at(number);
            for (int f = 0; f < field; ++f)
                text += lengths[static_cast<std::size_t>(f)];
            return QStringView(text, lengths[static_cast<std::size_t>(field)]);
        }
        for (int f = 0; f < field; ++f)
            text += row.length[f];
        return QStringView(text, field < 4 ? row.length[field] : 0);
    }
    QStringView key(quint32 row) const { return field(row, m_rows[row].keyField); }

    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    int lastLine() const { return m_rows.empty() ? 0 : m_rows.back().line; }

    // The row of the key, or -1.
    qint64 findKey(QStringView key) const
    {
        qint64 found = -1;
        m_byKey.forEach(textHash(key), [&](quint32 row) {
            if (found < 0 && this->key(row) == key)
                found = row;
        });
        return found;
    }

    // Calls `found(row)` for every row whose number (ByBankNo) or name
    // (ByBankName) equals value.
    template <typename Found>
    void forEachWith(int index, QStringView value, Found found) const
    {
        const int f = index == ByBankNo ? kNumberField : kNameField;
        (index == ByBankNo ? m_byNumber : m_byName).forEach(textHash(value), [&](quint32 row) {
            if (field(row, f) == value)
                found(row);
        });
    }

    // Appends a record unless its key is present; false then.
    bool insert(const QStringView (&fields)[4], QStringView ownKey, int keyField, int line)
    {
        const QStringView key = keyField == kOwnKeyField ? ownKey : fields[keyField];
        const std::uint32_t keyHash = textHash(key);
        bool present = false;
        m_byKey.forEach(keyHash, [&](quint32 row) { present = present || this->key(row) == key; });
        if (present)
            return false;

        Row row{};
        WideLengths lengths{};
        qsizetype total = 0;
        bool wide = keyField == kOwnKeyField;
        for (int f = 0; f < 5; ++f) {
            const QStringView text = f < 4 ? fields[f] : keyField == kOwnKeyField ? ownKey : QStringView();
            lengths[static_cast<std::size_t>(f)] = static_cast<quint32>(text.size());
            wide = wide || text.size() > 0xFFFF;
            total += text.size();
        }
        for (int f = 0; f < 4; ++f)
            row.length[f] = static_cast<quint16>(std::min<qsizetype>(fields[f].size(), 0xFFFF));
        row.wide = wide;
        char16_t* out = place(total, row);
        for (int f = 0; f < 4; ++f)
            out = std::copy(fields[f].utf16(), fields[f].utf16() + fields[f].size(), out);
        if (keyField == kOwnKeyField)
            std::copy(ownKey.utf16(), ownKey.utf16() + ownKey.size(), out);
        row.line = line;
        row.keyField = static_cast<quint8>(keyField);

        const auto number = static_cast<quint32>(m_rows.size());
        m_rows.push_back(row);
        if (wide)
            m_wideLengths.emplace(number, lengths);
        m_byKey.insert(number, keyHash);
        m_byNumber.insert(number, textHash(fields[kNumberField]));
        m_byName.insert(number, textHash(fields[kNameField]));
        std::lock_guard lock(m_orderMutex);
        m_order.clear();
        return true;
    }

    // Room for `rows` records holding `units` code units of text in all:
    // a load that knows its file's size fills arrays of that size once, so
    // no doubling leaves smaller copies behind. Pages of it that are never
    // written take no memory.
    void reserve(qsizetype rows, qsizetype units)
    {
        m_rows.reserve(static_cast<std::size_t>(rows));
        for (RowIndex* index : {&m_byKey, &m_byNumber, &m_byName})
            index->reserve(static_cast<std::size_t>(rows));
        if (units > m_chunkSize - m_used)
            startChunk(units, true);
    }

    // A copy holding the rows that came from file positions before
    // beforeLine (every row when beforeLine is negative).
    std::unique_ptr<BankStore> copy(int beforeLine = -1) const
    {
        auto store = std::make_unique<BankStore>();
        qsizetype units = 0;
        for (const auto& chunk : m_chunkUnits)
            units += chunk;
        store->reserve(size(), units + m_used);
        for (quint32 number = 0; number < m_rows.size(); ++number) {
            const Row& row = m_rows[number];
            if (beforeLine >= 0 && row.line >= beforeLine)
                continue;
            const QStringView fields[4] = {field(number, 0), field(number, 1), field(number, 2), field(number, 3)};
            store->insert(fields, field(number, kOwnKeyField), row.keyField, row.line);
        }
        return store;
    }

    // UTF-16 code units, ordinal, as QStringView's operator<; inline, for
    // the short keys with long common beginnings that a sort compares.
    static bool less(QStringView a, QStringView b)
    {
        const qsizetype common = std::min(a.size(), b.size());
        const char16_t* x = a.utf16();
        const char16_t* y = b.utf16();
        for (qsizetype i = 0; i < common; ++i)
            if (x[i] != y[i])
                return x[i] < y[i];
        return a.size() < b.size();
    }

    // Row numbers in key order, sorted once after each change.
    const std::vector<quint32>& order() const
    {
        std::lock_guard lock(m_orderMutex);
        if (m_order.size() != m_rows.size())
            sortOrder();
        return m_order;
    }

private:
    static constexpr qsizetype kChunkUnits = 1 << 20;
    static constexpr qsizetype kFirstChunkUnits = 1 << 12;

    // A key of at most 16 digits as one integer that sorts as the text
    // does: a digit d is the 4 bits d + 1 from the top down, and a shorter
    // key ends in zero bits, so a key sorts before every longer one it
    // begins. False for any other key.
    static bool digitKey(QStringView key, quint64& packed)
    {
        if (key.size() > 16)
            return false;
        packed = 0;
        int shift = 60;
        for (const QChar c : key) {
            const char16_t unit = c.unicode();
            if (unit < u'0' || unit > u'9')
                return false;
            packed |= quint64(unit - u'0' + 1) << shift;
            shift -= 4;
        }
        return true;
    }

    // Bank numbers, the keys of nearly every row, are sorted as integers;
    // the other keys (names, odd numbers) as texts, and the two runs merged.
    void sortOrder() const
    {
        struct Numbered {
            quint64 packed;
            quint32 row;
        };
        std::vector<Numbered> numbered;
        numbered.reserve(m_rows.size());
        std::vector<quint32> others;
        for (quint32 row = 0; row < m_rows.size(); ++row) {
            quint64 packed = 0;
            if (digitKey(key(row), packed))
                numbered.push_back({packed, row});
            else
                others.push_back(row);
        }
        // Keys are unique, so no two packed values are equal.
        std::sort(numbered.begin(), numbered.end(),
                  [](const Numbered& a, const Numbered& b) { return a.packed < b.packed; });
        const auto byKey = [this](quint32 a, quint32 b) { return less(key(a), key(b)); };
        std::sort(others.begin(), others.end(), byKey);
        m_order.clear();
        m_order.reserve(m_rows.size());
        std::size_t n = 0;
        std::size_t o = 0;
        while (n < numbered.size() && o < others.size()) {
            if (byKey(others[o], numbered[n].row))
                m_order.push_back(others[o++]);
            else
                m_order.push_back(numbered[n++].row);
        }
        for (; n < numbered.size(); ++n)
            m_order.push_back(numbered[n].row);
        m_order.insert(m_order.end(), others.begin() + static_cast<std::ptrdiff_t>(o), others.end());
    }

    using WideLengths = std::array<quint32, 5>;

    // A new last chunk with room for at least `units` code units.
    // A chunk of room for `units` more, exactly that when the caller knows
    // what is to come (a file of known size); else chunks grow from small
    // to kChunkUnits, so a short table takes little memory.
    void startChunk(qsizetype units, bool exact = false)
    {
        if (!m_chunks.empty())
            m_chunkUnits.push_back(m_used);
        const qsizetype next = exact ? units
                                     : std::min(kChunkUnits, kFirstChunkUnits << std::min<std::size_t>(m_chunks.size(), 8));
        m_chunkSize = std::max(units, next);
        m_chunks.emplace_back(new char16_t[static_cast<std::size_t>(m_chunkSize)]);
        m_used = 0;
    }

    // Room for a record's texts, all in one chunk; sets its place in the row.
    char16_t* place(qsizetype units, Row& row)
    {
        if (m_chunks.empty() || m_used + units > m_chunkSize)
            startChunk(units);
        row.chunk = static_cast<quint32>(m_chunks.size() - 1);
        row.offset = static_cast<quint32>(m_used);
        char16_t* out = m_chunks.back().get() + m_used;
        m_used += units;
        return out;
    }

    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    std::vector<qsizetype> m_chunkUnits; // units used in each full chunk
    qsizetype m_chunkSize = 0;
    qsizetype m_used = 0; // in the last chunk
    std::vector<Row> m_rows;
    std::unordered_map<quint32, WideLengths> m_wideLengths;
    RowIndex m_byKey;
    RowIndex m_byNumber;
    RowIndex m_byName;
    mutable std::mutex m_orderMutex;
    mutable std::vector<quint32> m_order;
};

BankRecordTable::BankRecordTable(int clearingLimit) : m_clearingLimit(clearingLimit) {}

BankRecordTable::~BankRecordTable() = default;

BankStore& BankRecordTable::writable()
{
    if (!m_store)
        m_store = std::make_shared<BankStore>();
    else if (m_store.use_count() > 1)
        m_store = std::shared_ptr<BankStore>(m_store->copy()); // shared stores never change
    return *m_store;
}

bool BankRecordTable::insert(const QString& key, const BankRecord& record)
{
    const QStringView fields[4] = {record.kind, record.bankNo, record.bankName, record.clearingBankNo};
    const int keyField = key == record.bankNo ? kNumberField : key == record.bankName ? kNameField : kOwnKeyField;
    std::lock_guard lock(m_mutex);
    return writable().insert(fields, key, keyField, 0);
}

bool BankRecordTable::insertLine(const QStringView (&fields)[4], int line)
{
    const int keyField = fields[kKindField] == u"1" ? kNameField : kNumberField;
    std::lock_guard lock(m_mutex);
    return writable().insert(fields, QStringView(), keyField, line);
}

void BankRecordTable::reserve(qsizetype rows, qsizetype textUnits)
{
    std::lock_guard lock(m_mutex);
    writable().reserve(rows, textUnits);
}

void BankRecordTable::clear()
{
    std::lock_guard lock(m_mutex);
    m_store.reset();
}

bool BankRecordTable::isEmpty() const
{
    return size() == 0;
}

qsizetype BankRecordTable::size() const
{
    std::lock_guard lock(m_mutex);
    return m_store ? m_store->size() : 0;
}

namespace {

// Writes the text into `target`, in the memory it holds when no other
// string shares it and it is large enough.
void assignText(QString& target, QStringView text)
{
    if (target.isDetached() && target.capacity() >= text.size()) {
        target.resize(text.size());
        std::copy(text.utf16(), text.utf16() + text.size(), reinterpret_cast<char16_t*>(target.data()));
    } else {
        target = text.toString();
    }
}

} // namespace

void BankRecordTable::copyInto(quint32 row, BankRecord& record) const
{
    const BankStore& store = *m_store;
    QStringView clearing = store.field(row, kClearingField);
    if (m_clearingLimit >= 0)
        clearing = clearing.left(m_clearingLimit);
    assignText(record.bankNo, store.field(row, kNumberField));
    assignText(record.bankName, store.field(row, kNameField));
    record.kind = internedKind(store.field(row, kKindField));
    assignText(record.clearingBankNo, clearing);
    record.spare1.clear();
    record.spare2.clear();
}

BankRecord BankRecordTable::copyOf(quint32 row) const
{
    BankRecord record;
    copyInto(row, record);
    return record;
}

std::optional<BankRecord> BankRecordTable::findByKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    if (!m_store)
        return std::nullopt;
    const qint64 row = m_store->findKey(key);
    if (row < 0)
        return std::nullopt;
    return copyOf(static_cast<quint32>(row));
}

std::optional<BankRecord> BankRecordTable::findFirst(int index, QStringView value,
                                                     const std::function<bool(const BankRecord&)>& accept) const
{
    std::lock_guard lock(m_mutex);
    if (!m_store)
        return std::nullopt;
    const BankStore& store = *m_store;
    qint64 best = -1;
    std::optional<BankRecord> found;
    store.forEachWith(index, value, [&](quint32 row) {
        if (best >= 0 && !(store.key(row) < store.key(static_cast<quint32>(best))))
            return;
        if (!accept) {
            best = row;
            return;
        }
        BankRecord record = copyOf(row);
        if (accept(record)) {
            best = row;
            found = std::move(record);
        }
    });
    if (best < 0)
        return std::nullopt;
    if (!found)
        found = copyOf(static_cast<quint32>(best));
    return found;
}

std::optional<BankRecord> BankRecordTable::findFirst(int index, QStringView value) const
{
    return findFirst(index, value, nullptr);
}

QList<BankRecord> BankRecordTable::select(const std::function<bool(const BankRecord&)>& accept) const
{
    QList<BankRecord> result;
    selectInto(result, accept);
    return result;
}

void BankRecordTable::selectInto(QList<BankRecord>& out, const std::function<bool(const BankRecord&)>& accept) const
{
    std::lock_guard lock(m_mutex);
    qsizetype kept = 0;
    if (m_store) {
        for (quint32 row : m_store->order()) {
            if (kept == out.size())
                out.emplace_back();
            BankRecord& record = out[kept];
            copyInto(row, record);
            if (!accept || accept(record))
                ++kept;
        }
    }
    out.resize(kept);
}

namespace {

// The fields of a store row, the clearing number cut as the table keeps it.
BankRecordView storeView(const BankStore& store, quint32 row, int clearingLimit)
{
    QStringView clearing = store.field(row, kClearingField);
    if (clearingLimit >= 0)
        clearing = clearing.left(clearingLimit);
    return {store.field(row, kKindField), store.field(row, kNumberField), store.field(row, kNameField), clearing};
}

} // namespace

void BankRecordTable::selectRows(BankResults& out, const BankRecordTest& accept) const
{
    std::lock_guard lock(m_mutex);
    out.m_rows.clear();
    out.m_store = m_store;
    out.m_clearingLimit = m_clearingLimit;
    if (!m_store)
        return;
    for (quint32 row : m_store->order())
        if (!accept || accept(storeView(*m_store, row, m_clearingLimit)))
            out.m_rows.push_back(row);
    out.m_rows.shrink_to_fit();
}

BankResults::BankResults() = default;
BankResults::~BankResults() = default;
BankResults::BankResults(const BankResults&) = default;
BankResults& BankResults::operator=(const BankResults&) = default;

void BankResults::clear()
{
    m_rows.clear();
    m_store.reset();
}

BankRecordView BankResults::view(qsizetype i) const
{
    return storeView(*m_store, m_rows[static_cast<std::size_t>(i)], m_clearingLimit);
}

BankRecord BankResults::at(qsizetype i) const
{
    const BankRecordView fields = view(i);
    return BankRecord{fields.bankNo.toString(), fields.bankName.toString(), internedKind(fields.kind),
                      fields.clearingBankNo.toString(), QString(), QString()};
}

void BankResults::keepIf(const BankRecordTest& test)
{
    if (!m_store)
        return;
    std::erase_if(m_rows, [&](quint32 row) { return !test(storeView(*m_store, row, m_clearingLimit)); });
}

std::shared_ptr<const BankStore> BankRecordTable::share() const
{
    std::lock_guard lock(m_mutex);
    if (m_store)
        m_store->order(); // sorted now, on the loader's thread, not by the first chooser
    return m_store;
}

void BankRecordTable::takeShared(const std::shared_ptr<const BankStore>& store, int beforeLine)
{
    std::shared_ptr<BankStore> mine;
    if (store) {
        // Rows come in file order: the last one tells whether all are taken.
        // The const goes only because this table copies before any change.
        const bool whole = store->size() == 0 || store->lastLine() < beforeLine;
        mine = whole ? std::const_pointer_cast<BankStore>(store) : std::shared_ptr<BankStore>(store->copy(beforeLine));
        mine->order(); // sorted once, for every table that shares it
    }
    std::lock_guard lock(m_mutex);
    m_store = std::move(mine);
}

MemberCodeMap::MemberCodeMap() : OrderedRecordTable(&memberIndexKey) {}

void SplitBankLine(QStringView line, QStringView (&fields)[4])
{
    qsizetype start = 0;
    for (QStringView& field : fields) {
        if (start > line.size()) {
            field = QStringView();
            continue;
        }
        qsizetype end = line.indexOf(QLatin1Char('|'), start);
        if (end < 0)
            end = line.size();
        field = line.mid(start, end - start);
        start = end + 1;
    }
}

BankRecord ParseBankLine(QStringView line, int clearingLimit)
{
    QStringView fields[4];
    SplitBankLine(line, fields);
    BankRecord record;
    record.kind = internedKind(fields[kKindField]); // nearly every line: no allocation
    record.bankNo = fields[kNumberField].toString();
    record.bankName = fields[kNameField].toString();
    record.clearingBankNo =
        (clearingLimit >= 0 ? fields[kClearingField].left(clearingLimit) : fields[kClearingField]).toString();
    return record;
}

QString BankRecordKey(const BankRecord& record)
{
    return record.kind == QLatin1String("1") ? record.bankName : record.bankNo;
}

qint64 ReadTableLine(QIODevice* file, QByteArray& line)
{
    line.clear();
    if (!file || !file->isOpen() || !file->isReadable())
        return -1;
    if (file->atEnd())
        return 0;
    line = file->readLine();
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return line.size();
}

bool TableFileReader::next(QStringView& line)
{
    while (m_pos >= m_text.size()) {
        if (!fill())
            return false;
    }
    qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
    if (end < 0)
        end = m_text.size(); // a last line without LF
    qsizetype stop = end;
    if (end < m_text.size() && stop > m_pos && m_text.at(stop - 1) == QLatin1Char('\r'))
        --stop;
    line = QStringView(m_text).mid(m_pos, stop - m_pos);
    m_pos = end + 1;
    return true;
}

bool TableFileReader::fill()
{
    m_text.clear();
    m_pos = 0;
    if (m_atEnd)
        return false;
    // No more than the file has left: a short table needs no block-sized buffer.
    const qint64 want = m_file.isSequential() ? kBlockSize : qBound<qint64>(1, m_file.bytesAvailable(), kBlockSize);
    const QByteArray block = m_file.read(want);
    if (block.isEmpty())
        m_atEnd = true;
    m_pending += block;
    if (m_atEnd) {
        // The rest is a last line without LF.
        m_text = AnsiCodec::decode(m_pending);
        m_pending.clear();
        return !m_text.isEmpty();
    }
    const qsizetype lastLf = m_pending.lastIndexOf('\n');
    if (lastLf < 0)
        return true; // a long line goes on in the next block
    m_text = AnsiCodec::decode(m_pending.constData(), lastLf + 1);
    m_pending.remove(0, lastLf + 1);
    return true;
}

} // namespace qf

qf::BankRecordTable& BankTable()
{
    // Never destroyed: the loader thread may still be reading at exit.
    static auto* table = new qf::BankRecordTable();
    return *table;
}

qf::BankRecordTable& OwnBankTable()
{
    static auto* table = new qf::BankRecordTable(qf::kOwnClearingLength);
    return *table;
}

qf::MemberCodeMap& MemberCodeTable()
{
    static auto* table = new qf::MemberCodeMap();
    return *table;
}

std::atomic<int> g_bankTableLoading{0};
std::atomic<int> g_ownBankTableLoading{0};
std::atomic<int> g_memberCodeTableLoading{0};
