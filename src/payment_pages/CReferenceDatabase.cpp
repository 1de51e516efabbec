#include "payment_pages/CReferenceDatabase.h"


#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sqlite3.h>

#include <array>
#include <new>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct TableInfo {
    const char* name;
    int columnCount;
    std::array<const char*, 5> columns;
    const char* insertSql;
    const char* deleteSql;
};

// The seven tables, indexed by their code; columns in the data files' field
// order. Every column holds text.
const std::array<TableInfo, 7>& tables()
{
    static const std::array<TableInfo, 7> list{{
        {"TORGENT", 2, {"bank_no", "bank_name"}, "INSERT INTO TORGENT(bank_no,bank_name) VALUES(?,?);",
         "DELETE FROM TORGENT;"},
        {"TAPS_PROVINCE", 2, {"province_no", "province_name"},
         "INSERT INTO TAPS_PROVINCE(province_no,province_name) VALUES(?,?);", "DELETE FROM TAPS_PROVINCE;"},
        {"TAPS_CITY", 3, {"city_no", "city_name", "province_no"},
         "INSERT INTO TAPS_CITY(city_no,city_name,province_no) VALUES(?,?,?);", "DELETE FROM TAPS_CITY;"},
        {"TAPS_BANK", 2, {"bank_no", "bank_name"}, "INSERT INTO TAPS_BANK(bank_no,bank_name) VALUES(?,?);",
         "DELETE FROM TAPS_BANK;"},
        {"TAPS_BRANCH", 4, {"branch_no", "branch_name", "bank_no", "city_no"},
         "INSERT INTO TAPS_BRANCH(branch_no,branch_name,bank_no,city_no) VALUES(?,?,?,?);",
         "DELETE FROM TAPS_BRANCH;"},
        {"TSAME_CITY_BANK", 2, {"bank_no", "bank_name"},
         "INSERT INTO TSAME_CITY_BANK(bank_no,bank_name) VALUES(?,?);", "DELETE FROM TSAME_CITY_BANK;"},
        {"TSAME_CITY_TRANSFER", 5,
         {"clearing_house_no", "clearing_house_name", "clearing_house_bank_no", "clearing_house_bank_name",
          "bank_no"},
         "INSERT INTO TSAME_CITY_TRANSFER(clearing_house_no,clearing_house_name, "
         "clearing_house_bank_no,clearing_house_bank_name,bank_no) "
         "VALUES(?,?,?,?,?);",
         "DELETE FROM TSAME_CITY_TRANSFER;"},
    }};
    return list;
}

const TableInfo* tableOf(ReferenceTableType type)
{
    if (type < 0 || type >= static_cast<int>(tables().size()))
        return nullptr;
    return &tables()[static_cast<size_t>(type)];
}

// A type without a table has no statement text, so the prepared statement
// has no handle and its use fails with the wrapper's own message.
const char* insertSqlOf(ReferenceTableType type)
{
    const TableInfo* table = tableOf(type);
    return table ? table->insertSql : "";
}

const char* deleteSqlOf(ReferenceTableType type)
{
    const TableInfo* table = tableOf(type);
    return table ? table->deleteSql : "";
}

int columnCountOf(ReferenceTableType type)
{
    const TableInfo* table = tableOf(type);
    return table ? table->columnCount : 0;
}

QByteArray createTablesSql()
{
    QByteArray sql;
    for (const TableInfo& table : tables()) {
        sql += "CREATE TABLE IF NOT EXISTS ";
        sql += table.name;
        sql += '(';
        for (int i = 0; i < table.columnCount; ++i) {
            if (i > 0)
                sql += ", ";
            sql += table.columns[static_cast<size_t>(i)];
            sql += " TEXT";
        }
        sql += ");";
    }
    // Without it every branch query would first index the whole branch
    // table anew. It gives the join the order SQLite's own temporary index
    // gave it, and the other lookups scan in insertion order as before.
    sql += "CREATE INDEX IF NOT EXISTS TAPS_BRANCH_CITY ON TAPS_BRANCH(city_no);";
    return sql;
}

void showMessage(const QString& text)
{
    qf::Prompt::instance().message(qf::MainWindow(), text, QString(), qf::Prompt::Buttons::Ok);
}

// Binds the fields to the statement's parameters in order, NULL to the
// columns beyond them (a statement used again keeps its old bindings
// otherwise), and inserts the row. A field beyond the table's columns fails
// to bind.
void insertRow(CppSQLite3Statement& statement, const QByteArrayList& fields, int columnCount)
{
    for (int i = 0; i < fields.size(); ++i)
        statement.BindText(i + 1, fields[i]);
    for (int i = static_cast<int>(fields.size()); i < columnCount; ++i)
        statement.BindNull(i + 1);
    statement.Execute();
}

CReferenceDatabase* g_referenceDocument = nullptr;

// The open's own failure (the file named, and why), for what the clerk
// can only check where the file lies.
QString cannotOpenText(const QString& why)
{
    return QStringLiteral("参考数据库文件%1无法打开（%2）").arg(CReferenceDatabase::DatabasePath(), why);
}

// The errors that mean this user may not write there.
bool IsWriteRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

CReferenceDatabase::CReferenceDatabase()
{
    m_database.SetBusyTimeout(kBusyWaitMs);
    bool cannotWrite = false;
    const QString failure = open(&cannotWrite);
    // A data folder that cannot be written is told by the start, with all it
    // costs; the database that could not be made in it is told when a page
    // first needs it.
    if (!failure.isEmpty() && !cannotWrite)
        showMessage(failure);
}

QString CReferenceDatabase::open(bool* cannotWrite)
{
    m_readOnlyCause.clear();
    const QString path = DatabasePath();
    const QString folder = QFileInfo(path).absolutePath();
    // Only system/ itself is made: a data folder that is gone (a stick
    // pulled out) is not made again on the local disk.
    const auto refused = [cannotWrite](int error, const QString& where) {
        if (cannotWrite)
            *cannotWrite = IsWriteRefusal(qf::FolderWriteError(where));
        return cannotOpenText(qf::SystemErrorText(error));
    };
    if (const int error = qf::MakeFolder(folder)) {
        // Where the making stopped: the deepest folder on the way that is there.
        QString there = QFileInfo(folder).path();
        while (!QFileInfo::exists(there) && QFileInfo(there).path() != there)
            there = QFileInfo(there).path();
        return refused(error, there);
    }
    // What SQLite would say of a FIFO, device or unreadable file is English
    // and technical: the user is told why in the interface's language.
    if (qf::SomethingElseThanAFileAt(path))
        return cannotOpenText(qf::NotRegularFileText());
    const QByteArray native = QFile::encodeName(path);
    const bool exists = QFileInfo::exists(path);
    // As this process may: the effective user, not the real one.
    const auto refusal = [&native](int mode) {
        return ::faccessat(AT_FDCWD, native.constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
    };
    if (exists)
        if (const int error = refusal(R_OK))
            return cannotOpenText(qf::SystemErrorText(error));
    // A write needs the file and, for its journal, the folder.
    int writeError = exists ? refusal(W_OK) : 0;
    if (writeError == 0)
        writeError = qf::FolderWriteError(folder);
    if (writeError != 0 && !exists)
        return refused(writeError, folder);
    try {
        if (writeError == 0) {
            m_database.Open(path);
            m_database.Execute(createTablesSql().constData());
        } else {
            m_database.OpenReadOnly(path);
            m_readOnlyCause = qf::SystemErrorText(writeError);
            // Read now, so a file that is no database, or one another
            // program holds, is told now as on a writable disk.
            m_database.Execute("SELECT count(*) FROM sqlite_master;");
        }
    } catch (const CppSQLite3Exception& failure) {
        // Closed, the next operation opens it again.
        m_database.Close();
        m_readOnlyCause.clear();
        switch (failure.Code() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
            return clerkText(failure);
        default:
            return cannotOpenText(failure.Detail());
        }
    }
    return QString();
}

bool CReferenceDatabase::openIfClosed()
{
    if (m_database.IsOpen())
        return true;
    const QString failure = open();
    if (failure.isEmpty())
        return true;
    showMessage(failure);
    return false;
}

// A failure of the reference database told as what the clerk can do about
// it, the file named; the store's own code follows the words, for support.
QString CReferenceDatabase::clerkText(const CppSQLite3Exception& failure) const
{
    const QString path = DatabasePath();
    QString words;
    switch (failure.Code() == CPPSQLITE_ERROR ? CPPSQLITE_ERROR : failure.Code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        words = QStringLiteral("参考数据库%1正被另一个程序使用（可能是本程序的另一个副本，或打开了refdata.db的其他工具），"
                               "请关闭该程序后重试")
                    .arg(path);
        break;
    case SQLITE_FULL:
        words = QStringLiteral("磁盘空间不足，参考数据库%1无法写入，请释放该文件所在磁盘的空间后重试").arg(path);
        break;
    case SQLITE_READONLY:
        words = QStringLiteral("参考数据库%1只能读取，无法写入（%2），查询不受影响；请检查该文件及其所在文件夹的权限后重试")
                    .arg(path, m_readOnlyCause.isEmpty() ? failure.Detail() : m_readOnlyCause);
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        words = QStringLiteral("参考数据库%1无法写入（%2），请检查该文件及其所在文件夹的权限后重试")
                    .arg(path, failure.Detail());
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        words = QStringLiteral("参考数据库%1读写失败（%2），请检查该文件所在的磁盘后重试").arg(path, failure.Detail());
        break;
    case SQLITE_NOMEM:
        words = QStringLiteral("内存不足，参考数据库%1的操作未能完成，请关闭其他程序后重试").arg(path);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
        words = QStringLiteral("参考数据库%1已损坏或不是本程序的数据库，请退出程序，删除该文件后重新启动程序，再导入数据文件")
                    .arg(path);
        break;
    default:
        words = QStringLiteral("参考数据库%1操作失败，请重新启动程序后重试").arg(path);
        break;
    }
    return words + QStringLiteral("（%1[%2]）").arg(QLatin1String(CppSQLite3Exception::CodeName(failure.Code())))
                       .arg(failure.Code());
}

CReferenceDatabase::~CReferenceDatabase()
{
    if (g_referenceDocument == this)
        g_referenceDocument = nullptr;
}

QString CReferenceDatabase::DatabasePath()
{
    return qf::GetAppDirectory() + QStringLiteral("system/refdata.db");
}

void CReferenceDatabase::rollBackQuietly()
{
    try {
        m_database.Execute("rollback transaction;");
    } catch (const CppSQLite3Exception&) {
        // Nothing more to undo: SQLite has already ended the transaction.
    }
}

int CReferenceDatabase::ImportDataFile(const QString& path, ReferenceTableType type)
{
    if (path.isEmpty())
        return -1;
    const std::unique_ptr<QFile> file = OpenDataFile(path);
    if (!file)
        return -2;

    if (!openIfClosed())
        return -3;
    try {
        m_database.Execute("begin transaction;");
    } catch (const CppSQLite3Exception& failure) {
        // Nothing was touched: a closed or locked database says so itself.
        showMessage(clerkText(failure));
        return -3;
    }
    // Emptied inside the transaction, so a failed import leaves the old rows
    // in place.
    if (ClearReferenceTable(type) < 0) {
        rollBackQuietly();
        return -3;
    }

    const auto rolledBack = [this](const QString& message) {
        rollBackQuietly();
        showMessage(message);
        return -4;
    };
    // A line the table cannot take refuses the whole file: half a table
    // would pass for the bank's data.
    const auto refused = [&rolledBack](int line, const QString& why) {
        return rolledBack(QStringLiteral("第%1行%2，数据文件未导入").arg(line).arg(why));
    };
    try {
        CppSQLite3Statement insert = m_database.Prepare(insertSqlOf(type));
        const int columnCount = columnCountOf(type);
        qf::TextFileLines lines(*file, qf::TextEncoding::Utf8);
        QByteArray line;
        int rows = 0;
        for (int read; (read = ReadDataFileLine(lines, line)) != kDataFileEnd;) {
            const int lineNumber = lines.LineNumber();
            if (read == kDataFileReadFailed) {
                // The lines after it are unknown: none of the file is taken.
                return rolledBack(QStringLiteral("读取文件%1时出错（%2），数据文件未导入")
                                      .arg(path, qf::SystemErrorText(lines.ReadError())));
            }
            if (read == kDataFileLineNotUtf8) {
                // A file in another encoding would fill the table with
                // garbled names: none of it is taken.
                return rolledBack(QStringLiteral("第%1行不是UTF-8文本，数据文件未导入").arg(lineNumber));
            }
            if (read == kDataFileLineTooLong)
                return refused(lineNumber, QStringLiteral("超过%1字节").arg(kMaxDataFileLineBytes));
            if (read == kDataFileLineNotGbk)
                return refused(lineNumber, QStringLiteral("含有GBK无法表示的字符"));
            if (line.isEmpty())
                continue;
            if (line.size() > kMaxDataFileLineBytes)
                return refused(lineNumber, QStringLiteral("超过%1字节").arg(kMaxDataFileLineBytes));
            try {
                insertRow(insert, line.split('|'), columnCount);
                ++rows;
            } catch (const CppSQLite3Exception& failure) {
                // A line with more fields than the table has columns is the
                // line's own fault; any other failure (a full disk, an I/O
                // error) is reported as it is.
                if (failure.Code() != SQLITE_RANGE)
                    return rolledBack(clerkText(failure));
                return refused(lineNumber, QStringLiteral("字段多于%1个").arg(columnCount));
            }
        }
        // An empty file would only empty the table.
        if (rows == 0)
            return rolledBack(QStringLiteral("数据文件为空，数据文件未导入"));
        m_database.Execute("commit transaction;");
    } catch (const CppSQLite3Exception&) {
        return rolledBack(QStringLiteral("Import Data File Exception!"));
    } catch (const std::bad_alloc&) {
        return rolledBack(QStringLiteral("Import Data File Exception!"));
    }
    return 0;
}

int CReferenceDatabase::ClearReferenceTable(ReferenceTableType type)
{
    if (!openIfClosed())
        return -1;
    try {
        CppSQLite3Statement statement = m_database.Prepare(deleteSqlOf(type));
        statement.Execute();
        return 0;
    } catch (const CppSQLite3Exception& failure) {
        showMessage(clerkText(failure));
        return -1;
    }
}

int CReferenceDatabase::InsertReferenceRow(const QByteArrayList& fields, ReferenceTableType type)
{
    if (!openIfClosed())
        return -1;
    try {
        CppSQLite3Statement statement = m_database.Prepare(insertSqlOf(type));
        insertRow(statement, fields, columnCountOf(type));
        return 0;
    } catch (const CppSQLite3Exception& failure) {
        showMessage(clerkText(failure));
        return -1;
    }
}

int CReferenceDatabase::lookup(const char* sql, const QStringList& parameters,
                               std::initializer_list<const char*> columns,
                               const std::function<void(const QStringList&)>& takeRow)
{
    if (!openIfClosed())
        return -1;
    try {
        CppSQLite3Statement statement = m_database.Prepare(sql);
        for (int i = 0; i < parameters.size(); ++i)
            statement.BindText(i + 1, parameters[i]);
        CppSQLite3Query query = statement.Query();
        QStringList values;
        while (!query.AtEnd()) {
            values.clear();
            for (const char* column : columns)
                values.append(query.ColumnWideText(column));
            takeRow(values);
            query.NextRow();
        }
        return 0;
    } catch (const CppSQLite3Exception& failure) {
        showMessage(clerkText(failure));
        return -1;
    }
}

int CReferenceDatabase::listLookup(const char* sql, const QStringList& parameters, const char* column,
                                   QStringList& values)
{
    return lookup(sql, parameters, {column}, [&values](const QStringList& row) { values.append(row[0]); });
}

int CReferenceDatabase::GetTorgentBankNames(QStringList& bankNames)
{
    return listLookup("SELECT bank_name FROM TORGENT;", {}, "bank_name", bankNames);
}

int CReferenceDatabase::GetTorgentBankNo(const QString& bankName, QString& bankNo)
{
    return lookup("SELECT bank_no FROM TORGENT WHERE bank_name=?;", {bankName}, {"bank_no"},
                  [&bankNo](const QStringList& row) { bankNo = row[0]; });
}

int CReferenceDatabase::GetProvinceNames(QStringList& provinceNames)
{
    return listLookup("SELECT province_name FROM TAPS_PROVINCE;", {}, "province_name", provinceNames);
}

int CReferenceDatabase::GetCityNames(const QString& provinceName, QStringList& cityNames)
{
    return listLookup("SELECT c.city_name FROM TAPS_CITY c, TAPS_PROVINCE p "
                      "WHERE c.province_no= p.province_no AND province_name=?;",
                      {provinceName}, "city_name", cityNames);
}

int CReferenceDatabase::GetApsBankNames(QStringList& bankNames)
{
    return listLookup("SELECT bank_name FROM TAPS_BANK;", {}, "bank_name", bankNames);
}

int CReferenceDatabase::GetBranchNames(const QString& cityName, const QString& bankName, QStringList& branchNames)
{
    return listLookup("SELECT b.branch_name FROM TAPS_BRANCH b, TAPS_CITY c, "
                      "TAPS_BANK a WHERE b.city_no=c.city_no AND b.bank_no=a.bank_no "
                      "AND c.city_name=? AND a.bank_name=?;",
                      {cityName, bankName}, "branch_name", branchNames);
}

int CReferenceDatabase::GetBranchNo(const QString& branchName, QString& branchNo)
{
    return lookup("SELECT branch_no FROM TAPS_BRANCH "
                  "WHERE branch_name=?;",
                  {branchName}, {"branch_no"}, [&branchNo](const QStringList& row) { branchNo = row[0]; });
}

int CReferenceDatabase::GetSameCityBankNames(QStringList& bankNames)
{
    return listLookup("SELECT bank_name FROM TSAME_CITY_BANK;", {}, "bank_name", bankNames);
}

int CReferenceDatabase::GetClearingHouseBankNames(const QString& bankName, QStringList& clearingHouseBankNames)
{
    return listLookup("SELECT t.clearing_house_bank_name FROM TSAME_CITY_TRANSFER t, "
                      "TSAME_CITY_BANK s WHERE t.bank_no=s.bank_no AND s.bank_name=?;",
                      {bankName}, "clearing_house_bank_name", clearingHouseBankNames);
}

int CReferenceDatabase::GetClearingHouseInfo(const QString& clearingHouseBankName, QString& clearingHouseName,
                                             QString& clearingHouseNo, QString& clearingHouseBankNo)
{
    return lookup("SELECT clearing_house_name, clearing_house_no,clearing_house_bank_no "
                  "FROM TSAME_CITY_TRANSFER WHERE clearing_house_bank_name=?;",
                  {clearingHouseBankName}, {"clearing_house_name", "clearing_house_no", "clearing_house_bank_no"},
                  [&](const QStringList& row) {
                      clearingHouseName = row[0];
                      clearingHouseNo = row[1];
                      clearingHouseBankNo = row[2];
                  });
}

std::unique_ptr<QFile> OpenDataFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!qf::OpenRegularFile(*file))
        return nullptr;
    return file;
}

int ReadDataFileLine(qf::TextFileLines& lines, QByteArray& line)
{
    line.clear();
    // A line is held up to four times the GBK bytes an import takes (a
    // character takes at most three UTF-8 bytes for its one GBK byte): a
    // longer one is too long whatever it holds, and is read past, never held.
    constexpr qsizetype kHeldBytes = 4 * kMaxDataFileLineBytes;
    QByteArrayView bytes;
    const qf::TextFileLines::Line read = lines.NextBytes(bytes, kHeldBytes);
    if (read == qf::TextFileLines::Line::End)
        return kDataFileEnd;
    if (read == qf::TextFileLines::Line::ReadFailed)
        return kDataFileReadFailed;
    const bool overLong = read == qf::TextFileLines::Line::TooLong;
    if (lines.LineNumber() == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const qsizetype carriageReturn = bytes.indexOf('\r');
    if (carriageReturn >= 0)
        bytes.truncate(carriageReturn);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Only a carriage return or a zero byte within what was held cuts a line
    // too long short enough.
    if (overLong && carriageReturn < 0 && zero < 0)
        return kDataFileLineTooLong;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return kDataFileLineNotUtf8;
    bool encoded = true;
    line = qf::AnsiCodec::encode(text, &encoded);
    if (!encoded) {
        line.clear();
        return kDataFileLineNotGbk;
    }
    return 0;
}

namespace qf {

void RegisterReferenceDocument(CReferenceDatabase* document)
{
    g_referenceDocument = document;
}

CReferenceDatabase* ReferenceDocument()
{
    return g_referenceDocument;
}

} // namespace qf
