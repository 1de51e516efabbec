#include "refdata/BankTable.h"

#include <QIODevice>

namespace qf {
namespace {

QString bankIndexKey(int index, const BankRecord& record)
{
    switch (index) {
    case ByBankNo:
        return record.bankNo;
    case ByBankName:
        return record.bankName;
    case ByKindAndBankNo:
        return BankRecordTable::kindKey(record.kind, record.bankNo);
    default:
        return BankRecordTable::kindKey(record.kind, record.bankName);
    }
}

QString memberIndexKey(int, const MemberCode& member)
{
    return member.code;
}

} // namespace

BankRecordTable::BankRecordTable() : OrderedRecordTable(&bankIndexKey) {}

QString BankRecordTable::kindKey(const QString& kind, const QString& value)
{
    // The length prefix keeps ("1", "23") and ("12", "3") apart whatever
    // characters the texts hold.
    return QString::number(kind.size()) + QLatin1Char(':') + kind + value;
}

MemberCodeMap::MemberCodeMap() : OrderedRecordTable(&memberIndexKey) {}

BankRecord ParseBankLine(const QString& line, int clearingLimit)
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
        *field = line.mid(start, end - start);
        start = end + 1;
    }
    if (clearingLimit >= 0)
        record.clearingBankNo.truncate(clearingLimit);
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
