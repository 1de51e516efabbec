#include "refdata/BankTable.h"

#include "platform/AnsiCodec.h"

#include <QIODevice>

namespace qf {
namespace {

QStringView bankIndexKey(int index, const BankRecordTable::Entry& entry)
{
    return index == ByBankNo ? entry.second.bankNo : entry.second.bankName;
}

QStringView memberIndexKey(int, const MemberCodeMap::Entry& entry)
{
    return entry.second.code;
}

constexpr qint64 kBlockSize = 1 << 20;

QString internedKind(QChar kind)
{
    static const QString zero = QStringLiteral("0");
    static const QString one = QStringLiteral("1");
    if (kind == u'0')
        return zero;
    if (kind == u'1')
        return one;
    return QString(kind);
}

} // namespace

BankRecordTable::BankRecordTable() : OrderedRecordTable(&bankIndexKey) {}

MemberCodeMap::MemberCodeMap() : OrderedRecordTable(&memberIndexKey) {}

BankRecord ParseBankLine(QStringView line, int clearingLimit)
{
    BankRecord record;
    QString* fields[] = {&record.kind, &record.bankNo, &record.bankName, &record.clearingBankNo};
    qsizetype start = 0;
    for (QString* field : fields) {
        if (start > line.size())
            break;
        qsizetype end = line.indexOf(QLatin1Char('|'), start);
        if (end < 0)
            end = line.size();
        QStringView value = line.mid(start, end - start);
        if (field == &record.clearingBankNo && clearingLimit >= 0)
            value = value.left(clearingLimit);
        if (field == &record.kind && value.size() == 1)
            *field = internedKind(value.front()); // nearly every line: no allocation
        else
            *field = value.toString();
        start = end + 1;
    }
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
    const QByteArray block = m_file.read(kBlockSize);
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
    static auto* table = new qf::BankRecordTable();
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
