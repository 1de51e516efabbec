#include "refdata/BankTable.h"

#include "platform/AnsiCodec.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unordered_map>

namespace qf {
namespace {

QStringView memberIndexKey(int, const MemberCodeMap::Entry& entry)
{
    return entry.second.code;
}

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

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// An array of this size or more is worth huge pages: at a page fault every
// 4 KB, the faults of a 150,000-row load cost as much as its reading.
constexpr std::size_t kLargeArrayBytes = std::size_t(1) << 20;

// An array of plain items, zero-filled unless told that its items are all
// written before they are read. A large one (from `hugeFrom` bytes) is
// mapped on its own in huge pages: the kernel hands its pages over zeroed,
// so nothing writes the zeros, and an array filled in random order (an
// index of a large table) takes neither a page fault nor a TLB miss every
// 4 KB. A small one comes from the heap, which may have the memory at hand
// already.
template <typename T>
class FlatArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    enum Fill { Zeros, Unset };

    FlatArray() = default;
    explicit FlatArray(std::size_t size, Fill fill = Zeros, std::size_t hugeFrom = kLargeArrayBytes) : m_size(size)
    {
        const std::size_t bytes = std::max<std::size_t>(1, size * sizeof(T));
        if (bytes < hugeFrom) {
            m_items = static_cast<T*>(fill == Zeros ? std::calloc(bytes, 1) : std::malloc(bytes));
            if (!m_items)
                throw std::bad_alloc();
            return;
        }
        m_mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        // Room to start on a huge-page boundary; the rest is given back.
        const std::size_t asked = m_mapped + kHugePage;
        void* raw = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto begin = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t start = (begin + kHugePage - 1) / kHugePage * kHugePage;
        if (start > begin)
            munmap(raw, start - begin);
        munmap(reinterpret_cast<void*>(start + m_mapped), begin + asked - (start + m_mapped));
        madvise(reinterpret_cast<void*>(start), m_mapped, MADV_HUGEPAGE);
        m_items = reinterpret_cast<T*>(start);
    }
    FlatArray(FlatArray&& other) noexcept { swap(other); }
    FlatArray& operator=(FlatArray&& other) noexcept
    {
        FlatArray(std::move(other)).swap(*this);
        return *this;
    }
    ~FlatArray()
    {
        if (m_mapped)
            munmap(m_items, m_mapped);
        else
            std::free(m_items);
    }

    void swap(FlatArray& other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_size, other.m_size);
        std::swap(m_mapped, other.m_mapped);
    }

    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    T* data() { return m_items; }
    const T* data() const { return m_items; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    T* m_items = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // bytes mapped; 0 for an array from the heap
};

// Row numbers by the hash of a text: open addressing over one flat array,
// so a load allocates nothing per record. Each slot holds one hash and the
// last row inserted with it; the rows before it with that hash follow in a
// chain through a second array, made only once a hash repeats. So an insert
// costs the same whether its text is shared by many rows or by none; the
// caller compares the texts. Any number of slots will do (a hash picks its
// first slot by multiplication), so a finished load keeps an array sized to
// its hashes, not to the next power of two.
class RowIndex {
public:
    void insert(quint32 row, std::uint32_t hash)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            rebuild(std::max<std::size_t>(64, m_slots.size() * 2));
        Slot& slot = m_slots[find(hash)];
        if (slot.row) {
            if (row >= m_next.size())
                m_next.resize(row + 1);
            m_next[row] = slot.row;
        } else {
            slot.hash = hash;
            ++m_count;
        }
        slot.row = row + 1;
    }

    // Room for `rows` rows in all, so that a load of a known size builds
    // its array once.
    void reserve(std::size_t rows)
    {
        if (rows * 4 > m_slots.size() * 3)
            rebuild(slotsFor(rows));
    }

    // The array sized to the hashes it holds, after a load that sized it
    // from a guess: rebuilt only when it is well larger than they need.
    void fit()
    {
        const std::size_t size = slotsFor(m_count);
        if (size + size / 4 < m_slots.size())
            rebuild(size);
    }

    // Starts fetching the first slot of the hash, for a look-up or insert
    // a few rows later: a large table's index is far larger than the cache.
    void prefetch(std::uint32_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[home(hash)], 1);
    }

    // Calls `found(row)` for every row whose text has this hash.
    template <typename Found>
    void forEach(std::uint32_t hash, Found found) const
    {
        if (m_slots.empty())
            return;
        for (quint32 row = m_slots[find(hash)].row; row; row = row - 1 < m_next.size() ? m_next[row - 1] : 0)
            found(row - 1);
    }

private:
    struct Slot {
        quint32 row; // the last row of the hash + 1; 0: an empty slot
        std::uint32_t hash;
    };

    // At most 70% full, which keeps probe runs short.
    static std::size_t slotsFor(std::size_t hashes) { return std::max<std::size_t>(64, hashes * 10 / 7 + 1); }

    std::size_t home(std::uint32_t hash) const
    {
        return static_cast<std::size_t>((std::uint64_t(hash) * m_slots.size()) >> 32);
    }
    std::size_t next(std::size_t i) const { return i + 1 == m_slots.size() ? 0 : i + 1; }

    // The slot of the hash, or the empty slot where it would go.
    std::size_t find(std::uint32_t hash) const
    {
        std::size_t i = home(hash);
        while (m_slots[i].row && m_slots[i].hash != hash)
            i = next(i);
        return i;
    }

    void rebuild(std::size_t size)
    {
        FlatArray<Slot> old(size);
        old.swap(m_slots);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i].row)
                m_slots[find(old[i].hash)] = old[i];
    }

    FlatArray<Slot> m_slots;
    std::vector<quint32> m_next; // by row: the row before it with its hash + 1; 0: none
    std::size_t m_count = 0;     // hashes held
};

// A row by its key packed as an integer that sorts as the key's text.
struct PackedKey {
    quint64 packed;
    quint32 row;
};

// Sorts keys that are unique a byte at a time from the lowest (a radix
// sort), skipping the bytes that every key shares: linear in the count,
// where a comparison sort grows as n log n. `spare` holds as many items;
// the result is in one of the two, the one returned.
const PackedKey* sortPacked(PackedKey* items, std::size_t count, PackedKey* spare)
{
    if (count < 1024) {
        std::sort(items, items + count, [](const PackedKey& a, const PackedKey& b) { return a.packed < b.packed; });
        return items;
    }
    // On the heap, whose memory is at hand, not on the stack: a first load
    // would take fresh pages for it.
    std::vector<std::array<quint32, 256>> counts(sizeof(quint64));
    for (std::size_t i = 0; i < count; ++i) {
        quint64 packed = items[i].packed;
        for (auto& byteCounts : counts) {
            ++byteCounts[packed & 0xFF];
            packed >>= 8;
        }
    }
    PackedKey* from = items;
    PackedKey* to = spare;
    for (std::size_t b = 0; b < counts.size(); ++b) {
        auto& byteCounts = counts[b];
        const int shift = static_cast<int>(8 * b);
        if (byteCounts[(items[0].packed >> shift) & 0xFF] == count)
            continue; // every key has this byte
        quint32 start = 0;
        for (quint32& slot : byteCounts) {
            const quint32 here = slot;
            slot = start;
            start += here;
        }
        for (std::size_t i = 0; i < count; ++i)
            to[byteCounts[(from[i].packed >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Items in fixed blocks that never move: a table grows without copying
// what it holds or leaving a block twice as large half used, so its memory
// follows its size whether or not that was known beforehand. A large table
// of known size takes one large block, in huge pages.
template <typename T>
class BlockList {
public:
    const T& operator[](std::size_t i) const { return m_blocks[i >> m_shift][i & m_mask]; }
    T& operator[](std::size_t i) { return m_blocks[i >> m_shift][i & m_mask]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T& back() const { return (*this)[m_size - 1]; }

    // Blocks of at least `items` items when so many make a large block;
    // only before the first item.
    void reserve(std::size_t items)
    {
        if (!m_blocks.empty() || items * sizeof(T) < kLargeArrayBytes)
            return;
        while ((std::size_t(1) << m_shift) < items)
            ++m_shift;
        m_mask = (std::size_t(1) << m_shift) - 1;
    }

    void push_back(const T& item)
    {
        if ((m_size & m_mask) == 0 && (m_size >> m_shift) == m_blocks.size())
            m_blocks.emplace_back(m_mask + 1, FlatArray<T>::Unset);
        (*this)[m_size++] = item;
    }

    // The last item goes; its block stays for the next one.
    void pop_back() { --m_size; }

private:
    int m_shift = 11;
    std::size_t m_mask = (std::size_t(1) << 11) - 1;
    std::vector<FlatArray<T>> m_blocks;
    std::size_t m_size = 0;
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
        const char16_t* text = m_chunks[row.chunk].data() + row.offset;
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
    // (ByBankName) equals value: rows keyed by that field through the key
    // index, the others through the field's own index.
    template <typename Found>
    void forEachWith(int index, QStringView value, Found found) const
    {
        const int f = index == ByBankNo ? kNumberField : kNameField;
        const std::uint32_t hash = textHash(value);
        m_byKey.forEach(hash, [&](quint32 row) {
            if (m_rows[row].keyField == f && field(row, f) == value)
                found(row);
        });
        (index == ByBankNo ? m_byNumber : m_byName).forEach(hash, [&](quint32 row) {
            if (field(row, f) == value)
                found(row);
        });
    }

    // The row whose key sorts first among those whose number (ByBankNo) or
    // name (ByBankName) equals value, and whose kind equals `kind` when it
    // is given; -1 when there is none. Its indexes are made at the first
    // look-up and kept up to date from then on, so a load that nobody asks
    // of pays nothing for them.
    qint64 firstWith(int index, QStringView value, const QStringView* kind) const
    {
        std::lock_guard lock(m_firstMutex);
        if (!m_firstBuilt.load(std::memory_order_relaxed)) {
            for (FirstRowIndex& first : m_first)
                first.reserve(static_cast<std::size_t>(size()));
            for (quint32 row = 0; row < m_indexed; ++row)
                offerFirst(row);
            m_firstBuilt.store(true, std::memory_order_release);
        }
        const int f = index == ByBankNo ? kNumberField : kNameField;
        const std::size_t which = (index == ByBankNo ? 0 : 2) + (kind ? 1 : 0);
        const std::uint32_t hash = kind ? kindHash(textHash(value), *kind) : textHash(value);
        return m_first[which].find(hash, [&](quint32 row) {
            return field(row, f) == value && (!kind || field(row, kKindField) == *kind);
        });
    }

    // Appends a record unless its key is present; false then.
    bool insert(const QStringView (&fields)[4], QStringView ownKey, int keyField, int line)
    {
        flush();
        if (findKey(keyField == kOwnKeyField ? ownKey : fields[keyField]) >= 0)
            return false;
        append(fields, ownKey, keyField, line);
        flush();
        return true;
    }

    // Appends a record of a load, its key checked against the rows before
    // it a few rows later: a record whose key is present is dropped then.
    // Meanwhile the first slots it needs in the indexes are fetched, so a
    // large table's load does not wait for memory at every row. Every
    // reader flushes first, so none sees a row that is not checked yet.
    void append(const QStringView (&fields)[4], QStringView ownKey, int keyField, int line)
    {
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
            m_wideLengths.insert_or_assign(number, lengths);
        // A field that is the row's key is found through the key index:
        // most rows need only their name indexed besides.
        Hashes& hashes = m_pending[number % kPending];
        hashes.key = textHash(keyField == kOwnKeyField ? ownKey : fields[keyField]);
        m_byKey.prefetch(hashes.key);
        if (keyField != kNumberField) {
            hashes.number = textHash(fields[kNumberField]);
            m_byNumber.prefetch(hashes.number);
        }
        if (keyField != kNameField) {
            hashes.name = textHash(fields[kNameField]);
            m_byName.prefetch(hashes.name);
        }
        if (m_rows.size() - m_indexed > kLookAhead)
            check();
        // The key order is sorted again when asked for: it no longer has
        // every row (a store that changes is never shared, so no other
        // thread asks for it meanwhile).
    }

    // Checks every appended row: the store as a reader must see it.
    void flush()
    {
        while (m_indexed < m_rows.size())
            check();
    }

    // Room for `rows` records holding `units` code units of text in all:
    // a load that knows its file's size fills arrays of that size once, so
    // no doubling leaves smaller copies behind. Pages of it that are never
    // written take no memory.
    void reserve(qsizetype rows, qsizetype units)
    {
        m_rows.reserve(static_cast<std::size_t>(rows));
        // Few rows are keyed by name: the number index grows on its own.
        for (RowIndex* index : {&m_byKey, &m_byName})
            index->reserve(static_cast<std::size_t>(rows));
        reserveText(units);
    }

    // Indexes sized to the rows they hold, once a load has ended.
    void fitIndexes()
    {
        for (RowIndex* index : {&m_byKey, &m_byNumber, &m_byName})
            index->fit();
    }

    // Room for `units` code units of text, in one chunk: a load sizes it
    // from its file's bytes (GBK takes at least one byte for each unit);
    // the pages that no text reaches take no memory.
    void reserveText(qsizetype units)
    {
        if (units > m_chunkSize - m_used)
            startChunk(units, units);
    }

    // A copy holding the rows that came from file positions before
    // beforeLine (every row when beforeLine is negative); of a flushed
    // store, as every shared one is.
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
            store->append(fields, field(number, kOwnKeyField), row.keyField, row.line);
        }
        store->flush();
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
    // Chunks that grow by doubling from 32 KB to 2 MB: a table filled row
    // by row (a chooser's import) takes little when it is small.
    static constexpr qsizetype kFirstChunkUnits = 1 << 14;
    static constexpr qsizetype kChunkUnits = 1 << 20;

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
        FlatArray<PackedKey> numbered(m_rows.size(), FlatArray<PackedKey>::Unset);
        std::size_t numberedCount = 0;
        std::vector<quint32> others;
        for (quint32 row = 0; row < m_rows.size(); ++row) {
            quint64 packed = 0;
            if (digitKey(key(row), packed))
                numbered[numberedCount++] = PackedKey{packed, row};
            else
                others.push_back(row);
        }
        FlatArray<PackedKey> spare(numberedCount, FlatArray<PackedKey>::Unset);
        const PackedKey* sorted = sortPacked(numbered.data(), numberedCount, spare.data());
        const auto byKey = [this](quint32 a, quint32 b) { return less(key(a), key(b)); };
        std::sort(others.begin(), others.end(), byKey);
        m_order.clear();
        m_order.reserve(m_rows.size());
        std::size_t n = 0;
        std::size_t o = 0;
        while (n < numberedCount && o < others.size()) {
            if (byKey(others[o], sorted[n].row))
                m_order.push_back(others[o++]);
            else
                m_order.push_back(sorted[n++].row);
        }
        for (; n < numberedCount; ++n)
            m_order.push_back(sorted[n].row);
        m_order.insert(m_order.end(), others.begin() + static_cast<std::ptrdiff_t>(o), others.end());
    }

    using WideLengths = std::array<quint32, 5>;

    struct Hashes {
        std::uint32_t key;
        std::uint32_t number;
        std::uint32_t name;
    };

    // How many rows an appended row waits before its check: enough for its
    // index slots to arrive meanwhile.
    static constexpr std::size_t kLookAhead = 8;
    static constexpr std::size_t kPending = 16; // a ring of more than kLookAhead + 1

    // Indexes the first row not checked yet, or drops it when its key is
    // present; the rows after it move down one place.
    void check()
    {
        const auto number = static_cast<quint32>(m_indexed);
        const Hashes hashes = m_pending[number % kPending];
        const int keyField = m_rows[number].keyField;
        const QStringView key = this->key(number);
        bool present = false;
        m_byKey.forEach(hashes.key, [&](quint32 row) { present = present || this->key(row) == key; });
        if (present) {
            drop(number);
            return;
        }
        m_byKey.insert(number, hashes.key);
        if (keyField != kNumberField)
            m_byNumber.insert(number, hashes.number);
        if (keyField != kNameField)
            m_byName.insert(number, hashes.name);
        ++m_indexed;
        // A load that nobody has asked of yet takes no lock here.
        if (m_firstBuilt.load(std::memory_order_acquire)) {
            std::lock_guard lock(m_firstMutex);
            offerFirst(number);
        }
    }

    static std::uint32_t kindHash(std::uint32_t valueHash, QStringView kind)
    {
        return valueHash ^ (textHash(kind) * 0x9E3779B1u);
    }

    // Puts an indexed row into the first-row indexes (m_firstMutex held).
    void offerFirst(quint32 row) const
    {
        const QStringView kind = field(row, kKindField);
        const auto before = [this](quint32 a, quint32 b) { return less(key(a), key(b)); };
        for (int index : {int(ByBankNo), int(ByBankName)}) {
            const int f = index == ByBankNo ? kNumberField : kNameField;
            const QStringView value = field(row, f);
            const std::uint32_t hash = textHash(value);
            const std::size_t which = index == ByBankNo ? 0 : 2;
            m_first[which].offer(hash, row, [&](quint32 kept) { return field(kept, f) == value; }, before);
            m_first[which + 1].offer(kindHash(hash, kind), row, [&](quint32 kept) {
                return field(kept, f) == value && field(kept, kKindField) == kind;
            }, before);
        }
    }

    // Removes a row that is not checked yet; its text stays unused.
    void drop(quint32 number)
    {
        if (m_rows[number].wide)
            m_wideLengths.erase(number);
        for (std::size_t later = number + 1; later < m_rows.size(); ++later) {
            const auto to = static_cast<quint32>(later - 1);
            m_rows[to] = m_rows[later];
            m_pending[to % kPending] = m_pending[later % kPending];
            if (m_rows[to].wide) {
                const auto moved = m_wideLengths.extract(static_cast<quint32>(later));
                m_wideLengths.insert_or_assign(to, moved.mapped());
            }
        }
        m_rows.pop_back();
    }

    // A new last chunk with room for `units` code units, and for at least
    // `least`: a load sized from its file asks for no more than the file
    // can fill, so a small table takes little.
    void startChunk(qsizetype units, qsizetype least)
    {
        if (!m_chunks.empty())
            m_chunkUnits.push_back(m_used);
        m_chunkSize = std::max(units, least);
        // Only a large table's text is worth huge pages: it is written from
        // start to end, so a page that a small one never reaches takes no
        // memory, where a huge page would take 2 MB.
        m_chunks.emplace_back(static_cast<std::size_t>(m_chunkSize), TextChunk::Unset, 4 * kHugePage);
        m_used = 0;
    }

    // Room for a record's texts, all in one chunk; sets its place in the row.
    char16_t* place(qsizetype units, Row& row)
    {
        if (m_chunks.empty() || m_used + units > m_chunkSize)
            startChunk(units, std::clamp(m_chunkSize * 2, kFirstChunkUnits, kChunkUnits));
        row.chunk = static_cast<quint32>(m_chunks.size() - 1);
        row.offset = static_cast<quint32>(m_used);
        char16_t* out = m_chunks.back().data() + m_used;
        m_used += units;
        return out;
    }

    using TextChunk = FlatArray<char16_t>;

    std::vector<TextChunk> m_chunks;
    std::vector<qsizetype> m_chunkUnits; // units used in each full chunk
    qsizetype m_chunkSize = 0;
    qsizetype m_used = 0; // in the last chunk
    BlockList<Row> m_rows;
    std::unordered_map<quint32, WideLengths> m_wideLengths;
    RowIndex m_byKey;
    RowIndex m_byNumber;
    RowIndex m_byName;
    std::size_t m_indexed = 0; // rows checked and indexed; those after them wait in m_pending
    std::array<Hashes, kPending> m_pending{};
    mutable std::mutex m_orderMutex;
    mutable std::vector<quint32> m_order;
    // By number, by number and kind, by name, by name and kind.
    mutable std::mutex m_firstMutex;
    mutable std::array<FirstRowIndex, 4> m_first;
    mutable std::atomic<bool> m_firstBuilt{false};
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

namespace {

int lineKeyField(const QStringView (&fields)[4])
{
    return fields[kKindField] == u"1" ? kNameField : kNumberField;
}

} // namespace

bool BankRecordTable::insertLine(const QStringView (&fields)[4], int line)
{
    std::lock_guard lock(m_mutex);
    return writable().insert(fields, QStringView(), lineKeyField(fields), line);
}

void BankRecordTable::appendLine(const QStringView (&fields)[4], int line)
{
    std::lock_guard lock(m_mutex);
    writable().append(fields, QStringView(), lineKeyField(fields), line);
}

const BankStore* BankRecordTable::settled() const
{
    // Only a store that no other table or result holds has rows waiting.
    if (m_store)
        m_store->flush();
    return m_store.get();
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
    const BankStore* store = settled();
    return store ? store->size() : 0;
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
    if (!settled())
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
    if (!settled())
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
    std::lock_guard lock(m_mutex);
    if (!settled())
        return std::nullopt;
    const qint64 row = m_store->firstWith(index, value, nullptr);
    if (row < 0)
        return std::nullopt;
    return copyOf(static_cast<quint32>(row));
}

std::optional<BankRecord> BankRecordTable::findFirstOfKind(int index, QStringView value, QStringView kind) const
{
    std::lock_guard lock(m_mutex);
    if (!settled())
        return std::nullopt;
    const qint64 row = m_store->firstWith(index, value, &kind);
    if (row < 0)
        return std::nullopt;
    return copyOf(static_cast<quint32>(row));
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
    if (settled()) {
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
    settled();
    out.m_store = m_store;
    out.m_clearingLimit = m_clearingLimit;
    if (!m_store)
        return;
    // Room for every row at once: a show-all fills it without growing, and
    // pages that a narrower search never writes take no memory.
    const std::vector<quint32>& order = m_store->order();
    out.m_rows.reserve(order.size());
    for (quint32 row : order)
        if (!accept || accept(storeView(*m_store, row, m_clearingLimit)))
            out.m_rows.push_back(row);
    if (out.m_rows.size() < out.m_rows.capacity() / 2)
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

std::shared_ptr<const BankStore> BankRecordTable::share()
{
    std::lock_guard lock(m_mutex);
    if (settled()) {
        // Resized only while no other table holds the store (results of a
        // search read its rows alone, never its indexes).
        if (m_store.use_count() == 1)
            m_store->fitIndexes();
        m_store->order(); // sorted now, on the loader's thread, not by the first chooser
    }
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

TableFileReader::TableFileReader(QIODevice& file) : m_lines(file, TextEncoding::Gbk) {}

TableFileReader::Result TableFileReader::next(QStringView& line)
{
    QByteArrayView bytes;
    switch (m_lines.NextBytes(bytes, kMaxTableLineBytes)) {
    case TextFileLines::Line::End:
        return Result::End;
    case TextFileLines::Line::ReadFailed:
        return Result::ReadFailed;
    case TextFileLines::Line::Text:
        break;
    default: // too long: left out
        line = QStringView();
        return Result::Line;
    }
    // GBK never takes more code units than bytes.
    if (m_text.size() < static_cast<std::size_t>(bytes.size()))
        m_text.resize(static_cast<std::size_t>(bytes.size()));
    line = QStringView(m_text.data(), AnsiCodec::decodeInto(bytes.data(), bytes.size(), m_text.data()));
    return Result::Line;
}

qint64 TableFileReader::estimatedLines(qint64 bytes) const
{
    const int lines = m_lines.LineNumber();
    return lines > 0 ? bytes / std::max<qint64>(1, m_lines.Position() / lines) : 0;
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
