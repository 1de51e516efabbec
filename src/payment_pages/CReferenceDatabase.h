#pragma once

#include "payment_pages/CppSQLite3DB.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QFile;

namespace qf {
class TextFileLines;
}

// The code of a reference table, in the order of the data files' tables.
using ReferenceTableType = int;
namespace ReferenceTable {
constexpr ReferenceTableType Torgent = 0;          // TORGENT
constexpr ReferenceTableType ApsProvince = 1;      // TAPS_PROVINCE
constexpr ReferenceTableType ApsCity = 2;          // TAPS_CITY
constexpr ReferenceTableType ApsBank = 3;          // TAPS_BANK
constexpr ReferenceTableType ApsBranch = 4;        // TAPS_BRANCH
constexpr ReferenceTableType SameCityBank = 5;     // TSAME_CITY_BANK
constexpr ReferenceTableType SameCityTransfer = 6; // TSAME_CITY_TRANSFER
} // namespace ReferenceTable

// The longest data-file line, in GBK bytes, that an import takes.
constexpr int kMaxDataFileLineBytes = 1023;

// The document's local reference database of banks, provinces, cities,
// branches and clearing houses, with its import and its lookups. The
// document derives from it; pages and dialogs reach it through
// qf::ReferenceDocument(). Every operation catches the wrapper's exception,
// shows its text in a message box and reports the failure by its result.
class CReferenceDatabase {
public:
    // Opens (and, when missing, creates) "system/refdata.db" in the data
    // folder with its seven tables; read only when the file or its folder
    // cannot be written, so that lookups go on and only writes are refused.
    // A failure is shown here once (but for a database that cannot be made
    // in a data folder that cannot be written: the start tells that); the
    // database then stays closed, and every later operation opens it again
    // first, telling why when it still cannot.
    CReferenceDatabase();
    virtual ~CReferenceDatabase();
    CReferenceDatabase(const CReferenceDatabase&) = delete;
    CReferenceDatabase& operator=(const CReferenceDatabase&) = delete;

    static QString DatabasePath();

    // How long an operation waits for a database another program holds
    // before the clerk is told: enough for another copy's short write, never
    // so long that the window seems to hang.
    static constexpr int kBusyWaitMs = 3000;

    // Replaces one table with the rows of a '|' data file in one
    // transaction that commits whole or leaves the old rows: 0 when it
    // committed, -1 for an empty path, -2 when the file cannot be opened, -3
    // when the transaction cannot begin (a closed database) or the table
    // cannot be emptied, -4 when the import was rolled back, with a message
    // naming why: the file holds no row, a line is refused (too many fields,
    // too long, not UTF-8, a character GBK lacks; the first such line is
    // named), a row failed for another reason, or the commit failed. Nothing
    // is changed then.
    int ImportDataFile(const QString& path, ReferenceTableType type);
    // 0, or -1 after the failure was shown.
    int ClearReferenceTable(ReferenceTableType type);
    // The fields are GBK texts, bound to the table's columns in order;
    // columns without a field stay NULL. 0, or -1 after the failure was shown.
    int InsertReferenceRow(const QByteArrayList& fields, ReferenceTableType type);

    // The lookups: 0, or -1 after the failure was shown. A list gets every
    // row's value appended; a single value is overwritten by each row, so it
    // holds the last row's value and keeps the caller's when there is none.
    int GetTorgentBankNames(QStringList& bankNames);
    int GetTorgentBankNo(const QString& bankName, QString& bankNo);
    int GetProvinceNames(QStringList& provinceNames);
    int GetCityNames(const QString& provinceName, QStringList& cityNames);
    int GetApsBankNames(QStringList& bankNames);
    int GetBranchNames(const QString& cityName, const QString& bankName, QStringList& branchNames);
    int GetBranchNo(const QString& branchName, QString& branchNo);
    int GetSameCityBankNames(QStringList& bankNames);
    int GetClearingHouseBankNames(const QString& bankName, QStringList& clearingHouseBankNames);
    int GetClearingHouseInfo(const QString& clearingHouseBankName, QString& clearingHouseName,
                             QString& clearingHouseNo, QString& clearingHouseBankNo);

    CppSQLite3DB m_database;

private:
    // Empty once the database is open, else the failure for the clerk;
    // cannotWrite then says whether it was that the database could not be
    // made where this user may not write.
    QString open(bool* cannotWrite = nullptr);
    // True when the database is open (opened now if it was closed); false
    // after the failure was shown.
    bool openIfClosed();
    QString clerkText(const CppSQLite3Exception& failure) const;
    int lookup(const char* sql, const QStringList& parameters, std::initializer_list<const char*> columns,
               const std::function<void(const QStringList&)>& takeRow);
    int listLookup(const char* sql, const QStringList& parameters, const char* column, QStringList& values);
    void rollBackQuietly();

    // Why the database was opened read only; empty when it may be written.
    QString m_readOnlyCause;
};

// The data file opened for reading bytes as they are; null when it cannot
// be opened.
std::unique_ptr<QFile> OpenDataFile(const QString& path);

// Reads the next line of a data file (UTF-8) into line as GBK bytes: the
// line feed ends it, a carriage return and what follows it up to the line
// feed are dropped, a zero byte ends its text, and a byte-order mark at the
// start of the file is skipped. 0, kDataFileEnd when no line is left,
// kDataFileLineNotUtf8 or kDataFileLineNotGbk (line then empty): a
// character never becomes '?'; kDataFileLineTooLong for a line far longer
// than an import takes, which is read past without being held;
// kDataFileReadFailed when the file cannot be read on (lines.ReadError()).
int ReadDataFileLine(qf::TextFileLines& lines, QByteArray& line);
constexpr int kDataFileEnd = 1;
constexpr int kDataFileLineNotUtf8 = -2;
constexpr int kDataFileLineNotGbk = -3;
constexpr int kDataFileReadFailed = -5;
constexpr int kDataFileLineTooLong = -4;

namespace qf {

// The application registers its document at start; null while there is
// none.
void RegisterReferenceDocument(CReferenceDatabase* document);
CReferenceDatabase* ReferenceDocument();

} // namespace qf
