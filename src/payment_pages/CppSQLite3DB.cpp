/*
 * Wraps the SQLite C API in owning C++ types that report every failure as a CppSQLite3Exception.
 * The text of each failure comes from failureText, in the interface's language. CppSQLite3DB owns
 * the connection and hands out prepared CppSQLite3Statement objects. Stepping a statement gives a
 * CppSQLite3Query cursor that either borrows the statement (Query) or takes it over (QueryOwning,
 * used by CppSQLite3DB::Query). CppSQLite3Table holds a whole sqlite3_get_table result, and
 * CppSQLite3FormatBuffer holds an sqlite3_vmprintf text. Text parameters and results are converted
 * between the ANSI code page and SQLite's UTF-8 through AnsiCodec.
 */
#include "payment_pages/CppSQLite3DB.h"

#include "platform/AnsiCodec.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstring>

namespace {

const char kDatabaseNotOpen[] = "Database not open";
const char kNullStatement[] = "Null Virtual Machine pointer";
const char kInvalidFieldIndex[] = "Invalid field index requested";
const char kInvalidFieldName[] = "Invalid field name requested";

// Layer errors are raised with CPPSQLITE_ERROR, not with an SQLite result code.
[[noreturn]] void throwLayerError(const char* text)
{
    throw CppSQLite3Exception(CPPSQLITE_ERROR, text);
}

// Why SQLite failed, in the interface's language: SQLite's own texts are
// English. A failed system call is told by its errno.
QByteArray failureText(int code, sqlite3* connection)
{
    // The errno of the last failed system call is read only when there is a connection to ask.
    // Open can pass its connection here even after a failure, because sqlite3_open_v2 normally
    // leaves a handle behind on error.
    const int systemError = connection ? sqlite3_system_errno(connection) : 0;
    QString text;
    // Masking to the low byte turns an extended result code into its primary one, for example
    // SQLITE_IOERR_READ (266) into SQLITE_IOERR (10).
    switch (code & 0xff) {
    case SQLITE_FULL:
        text = qf::SystemErrorText(ENOSPC);
        break;
    case SQLITE_IOERR:
        text = qf::SystemErrorText(systemError != 0 ? systemError : EIO);
        break;
    case SQLITE_CANTOPEN:
        text = systemError != 0 ? qf::SystemErrorText(systemError) : QStringLiteral("数据库文件无法打开");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        text = qf::SystemErrorText(EACCES);
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("数据库文件为只读");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = qf::SystemErrorText(EBUSY);
        break;
    case SQLITE_NOMEM:
        text = qf::SystemErrorText(ENOMEM);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("数据库文件已损坏或不是数据库");
        break;
    case SQLITE_TOOBIG:
        text = QStringLiteral("数据过长");
        break;
    case SQLITE_CONSTRAINT:
        text = QStringLiteral("数据不符合表的约束");
        break;
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
        text = QStringLiteral("数据库语句无法执行");
        break;
    default:
        // The unmasked code is shown, so extended codes keep their detail in the text.
        text = QStringLiteral("数据库错误（错误码%1）").arg(code);
        break;
    }
    return text.toUtf8();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Leading blanks, an optional sign, then digits; 0 when there are none.
// Values beyond int are held at its limits.
int leadingInt(const char* text)
{
    if (!text)
        return 0;
    while (isBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    // One beyond INT_MAX, so that a negative number can reach INT_MIN. Clamping at every digit
    // also keeps value * 10 far from the long long limit.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text - '0');
        if (value > kLimit)
            value = kLimit;
        ++text;
    }
    // For example, "-99999999999" clamps to 2147483648 and returns INT_MIN, and " 12abc" returns
    // 12.
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

// The real number at the start of the text, whatever the locale; 0 when
// there is none.
double leadingDouble(const char* text)
{
    if (!text)
        return 0.0;
    while (isBlank(*text))
        ++text;
    // std::from_chars accepts a leading minus but not a plus, so the plus is skipped here. It also
    // ignores the locale, which keeps the decimal point a dot.
    if (*text == '+')
        ++text;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    // A text with no number, or one out of range for double, gives 0.
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace

// --- CppSQLite3Exception ---------------------------------------------------

CppSQLite3Exception::CppSQLite3Exception(int code, const char* detail, bool releaseDetail)
    : m_code(code), m_detail(detail)
{
    // The message reads as the code's name, the code in brackets, then the detail, for example
    // "SQLITE_BUSY[5]: ...".
    if (char* text = sqlite3_mprintf("%s[%d]: %s", CodeName(code), code, detail ? detail : "")) {
        m_message = QByteArray(text);
        sqlite3_free(text);
    }
    // The detail has already been copied into the message when an sqlite3-allocated detail is
    // freed here.
    if (releaseDetail && detail)
        sqlite3_free(const_cast<char*>(detail));
}

CppSQLite3Exception::~CppSQLite3Exception() = default;

QString CppSQLite3Exception::Message() const
{
    return QString::fromUtf8(m_message);
}

const char* CppSQLite3Exception::CodeName(int code)
{
    // Only exact codes are matched, so an extended code such as 266 gives "UNKNOWN_ERROR".
    switch (code) {
    case SQLITE_OK: return "SQLITE_OK";
    case SQLITE_ERROR: return "SQLITE_ERROR";
    case SQLITE_INTERNAL: return "SQLITE_INTERNAL";
    case SQLITE_PERM: return "SQLITE_PERM";
    case SQLITE_ABORT: return "SQLITE_ABORT";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_LOCKED: return "SQLITE_LOCKED";
    case SQLITE_NOMEM: return "SQLITE_NOMEM";
    case SQLITE_READONLY: return "SQLITE_READONLY";
    case SQLITE_INTERRUPT: return "SQLITE_INTERRUPT";
    case SQLITE_IOERR: return "SQLITE_IOERR";
    case SQLITE_CORRUPT: return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND: return "SQLITE_NOTFOUND";
    case SQLITE_FULL: return "SQLITE_FULL";
    case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL: return "SQLITE_PROTOCOL";
    case SQLITE_EMPTY: return "SQLITE_EMPTY";
    case SQLITE_SCHEMA: return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG: return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT: return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH: return "SQLITE_MISMATCH";
    case SQLITE_MISUSE: return "SQLITE_MISUSE";
    case SQLITE_NOLFS: return "SQLITE_NOLFS";
    case SQLITE_AUTH: return "SQLITE_AUTH";
    case SQLITE_FORMAT: return "SQLITE_FORMAT";
    case SQLITE_RANGE: return "SQLITE_RANGE";
    case SQLITE_ROW: return "SQLITE_ROW";
    case SQLITE_DONE: return "SQLITE_DONE";
    case CPPSQLITE_ERROR: return "CPPSQLITE_ERROR";
    default: return "UNKNOWN_ERROR";
    }
}

// --- CppSQLite3DB ----------------------------------------------------------

CppSQLite3DB::CppSQLite3DB() = default;

CppSQLite3DB::~CppSQLite3DB()
{
    Close();
}

void CppSQLite3DB::open(const char* path, int flags)
{
    // A second open lets the first connection go rather than leak it.
    Close();
    // SQLite would open a FIFO or device as the database and wait on its
    // first read for ever: only a regular file, or nothing yet, is opened.
    if (path && qf::SomethingElseThanAFileAt(QString::fromUtf8(path)))
        throw CppSQLite3Exception(SQLITE_CANTOPEN, qf::NotRegularFileText().toUtf8().constData());
    // When path names nothing, SQLITE_OPEN_CREATE in flags decides whether a new file is made.
    const int rc = sqlite3_open_v2(path, &m_connection, flags, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
    // The timeout is applied to every new connection, so a value set by SetBusyTimeout before Open
    // is kept.
    sqlite3_busy_timeout(m_connection, m_busyTimeoutMs);
}

void CppSQLite3DB::Open(const char* path)
{
    open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void CppSQLite3DB::OpenReadOnly(const QString& path)
{
    // Read-only without SQLITE_OPEN_CREATE, so a missing file fails with SQLITE_CANTOPEN instead
    // of being created.
    open(QFile::encodeName(path).constData(), SQLITE_OPEN_READONLY);
}

void CppSQLite3DB::Open(const QString& path)
{
    // sqlite3_open16 would make a new database UTF-16; the file name in the
    // file system's own encoding keeps it UTF-8.
    Open(QFile::encodeName(path).constData());
}

void CppSQLite3DB::Close()
{
    if (m_connection) {
        // A statement still open keeps the connection alive until it is
        // finalized, rather than leaking it.
        sqlite3_close_v2(m_connection);
        m_connection = nullptr;
    }
}

void CppSQLite3DB::requireOpen() const
{
    if (!m_connection)
        throwLayerError(kDatabaseNotOpen);
}

int CppSQLite3DB::Execute(const char* sql)
{
    requireOpen();
    // SQLite's own (English) error text is not asked for: failureText tells the failure.
    const int rc = sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
    // sqlite3_changes counts only the rows changed by the last INSERT, UPDATE or DELETE that
    // completed.
    return sqlite3_changes(m_connection);
}

CppSQLite3Query CppSQLite3DB::Query(const char* sql)
{
    CppSQLite3Statement statement = Prepare(sql);
    // The cursor takes the statement over, so it is stepped here and not
    // through the statement, which would keep it.
    return statement.QueryOwning();
}

namespace {

// The first column of the cursor's row as an integer.
int scalarOf(CppSQLite3Query& query)
{
    // A query that returns no row or no column is an error, not 0.
    if (query.AtEnd() || query.ColumnCount() < 1)
        throwLayerError("Invalid scalar query");
    // A NULL or non-numeric first column reads as 0, and "42x" reads as 42.
    const int value = leadingInt(query.ColumnText(0).constData());
    // This finalizes an owned statement at once. For a borrowed cursor, as in HasTable, it does
    // nothing and the statement's own destructor finalizes it.
    query.Finalize();
    return value;
}

} // namespace

int CppSQLite3DB::QueryInt(const char* sql)
{
    CppSQLite3Query query = Query(sql);
    return scalarOf(query);
}

CppSQLite3Table CppSQLite3DB::QueryTable(const char* sql)
{
    requireOpen();
    char** results = nullptr;
    int rows = 0;
    int columns = 0;
    // The whole result is read into memory. Its first columns entries hold the column names,
    // followed by the rows as texts, with null for SQL NULL.
    const int rc = sqlite3_get_table(m_connection, sql, &results, &rows, &columns, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_free_table(results);
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
    }
    return CppSQLite3Table(results, rows, columns);
}

CppSQLite3Statement CppSQLite3DB::Prepare(const char* sql)
{
    requireOpen();
    sqlite3_stmt* statement = nullptr;
    // A length of -1 reads sql up to its zero. With no tail pointer, only the first statement is
    // compiled and any text after it is ignored.
    const int rc = sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
    return CppSQLite3Statement(m_connection, statement);
}

bool CppSQLite3DB::HasTable(const char* name)
{
    CppSQLite3Statement statement =
        Prepare("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?;");
    // The name goes in as a bound parameter, so quotes in it cannot change the SQL.
    statement.BindText(1, name);
    // A borrowed cursor. It is declared after statement, so it is destroyed before the statement
    // it points into.
    CppSQLite3Query query = statement.Query();
    return scalarOf(query) > 0;
}

long long CppSQLite3DB::LastInsertRowId()
{
    requireOpen();
    return sqlite3_last_insert_rowid(m_connection);
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_connection)
        sqlite3_busy_timeout(m_connection, m_busyTimeoutMs);
}

// --- CppSQLite3Statement ---------------------------------------------------

CppSQLite3Statement::CppSQLite3Statement(sqlite3* connection, sqlite3_stmt* statement)
    : m_connection(connection), m_statement(statement)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement)
{
    // Only the statement handle is cleared, which is enough for the moved-from destructor not to
    // finalize it a second time.
    other.m_statement = nullptr;
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept
{
    if (this != &other) {
        // A handle held here would otherwise leak.
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_connection = other.m_connection;
        m_statement = other.m_statement;
        other.m_statement = nullptr;
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void CppSQLite3Statement::requireHandle() const
{
    if (!m_statement)
        throwLayerError(kNullStatement);
}

void CppSQLite3Statement::requireRunnable() const
{
    if (!m_connection)
        throwLayerError(kDatabaseNotOpen);
    requireHandle();
}

int CppSQLite3Statement::Execute()
{
    requireRunnable();
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        // The change count is read before the reset. The reset lets the same statement run again,
        // and it keeps its bound values.
        const int changes = sqlite3_changes(m_connection);
        rc = sqlite3_reset(m_statement);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
        return changes;
    }
    // A row counts as a failure too; the reset then reports 0.
    rc = sqlite3_reset(m_statement);
    throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
}

CppSQLite3Query CppSQLite3Statement::Query()
{
    requireRunnable();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return CppSQLite3Query(m_connection, m_statement, rc == SQLITE_DONE, false);
    const int failed = sqlite3_reset(m_statement);
    throw CppSQLite3Exception(failed, failureText(failed, m_connection).constData());
}

CppSQLite3Query CppSQLite3Statement::QueryOwning()
{
    requireRunnable();
    const int rc = sqlite3_step(m_statement);
    sqlite3_stmt* statement = m_statement;
    // Ownership leaves the statement before rc is checked, so its destructor never finalizes a
    // handle that is finalized here or owned by the cursor.
    m_statement = nullptr;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return CppSQLite3Query(m_connection, statement, rc == SQLITE_DONE, true);
    const int failed = sqlite3_finalize(statement);
    throw CppSQLite3Exception(failed, failureText(failed, m_connection).constData());
}

void CppSQLite3Statement::bindUtf8(int index, const QByteArray& utf8)
{
    requireHandle();
    // A length of -1 binds up to the first zero byte. SQLITE_TRANSIENT makes SQLite copy the text,
    // so the temporary UTF-8 array may be freed on return.
    const int rc = sqlite3_bind_text(m_statement, index, utf8.constData(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding string param");
}

void CppSQLite3Statement::BindText(int index, const char* ansi)
{
    BindText(index, QByteArray(ansi));
}

void CppSQLite3Statement::BindText(int index, const QByteArray& ansi)
{
    requireHandle();
    bindUtf8(index, AnsiToUtf8(ansi));
}

void CppSQLite3Statement::BindText(int index, const QString& text)
{
    requireHandle();
    // A QString goes the same way as ANSI text: first into the code page, then from it into UTF-8.
    bindUtf8(index, AnsiToUtf8(WideToAnsi(text)));
}

void CppSQLite3Statement::BindInt(int index, int value)
{
    requireHandle();
    const int rc = sqlite3_bind_int(m_statement, index, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding int param");
}

void CppSQLite3Statement::BindDouble(int index, double value)
{
    requireHandle();
    const int rc = sqlite3_bind_double(m_statement, index, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding double param");
}

void CppSQLite3Statement::BindBlob(int index, const unsigned char* data, int length)
{
    requireHandle();
    // SQLITE_TRANSIENT copies the bytes, so data need only stay valid for this call.
    const int rc = sqlite3_bind_blob(m_statement, index, data, length, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding blob param");
}

void CppSQLite3Statement::BindNull(int index)
{
    requireHandle();
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding NULL param");
}

void CppSQLite3Statement::Reset()
{
    if (!m_statement)
        return;
    const int rc = sqlite3_reset(m_statement);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
}

void CppSQLite3Statement::Finalize()
{
    if (!m_statement)
        return;
    sqlite3_stmt* statement = m_statement;
    // The handle is cleared before finalizing, so an exception thrown below does not leave it to
    // be finalized again by the destructor.
    m_statement = nullptr;
    const int rc = sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
}

// --- CppSQLite3Query -------------------------------------------------------

CppSQLite3Query::CppSQLite3Query(sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement)
    : m_connection(connection), m_statement(statement), m_atEnd(atEnd),
      m_columnCount(statement ? sqlite3_column_count(statement) : 0), m_ownsStatement(ownsStatement)
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement), m_atEnd(other.m_atEnd),
      m_columnCount(other.m_columnCount), m_ownsStatement(other.m_ownsStatement)
{
    other.becomeEmpty();
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        releaseStatement();
        m_connection = other.m_connection;
        m_statement = other.m_statement;
        m_atEnd = other.m_atEnd;
        m_columnCount = other.m_columnCount;
        m_ownsStatement = other.m_ownsStatement;
        other.becomeEmpty();
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    releaseStatement();
}

void CppSQLite3Query::releaseStatement() noexcept
{
    // A borrowed statement is left for its CppSQLite3Statement to finalize.
    if (m_statement && m_ownsStatement)
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

void CppSQLite3Query::becomeEmpty() noexcept
{
    m_statement = nullptr;
    m_atEnd = true;
    m_columnCount = 0;
    m_ownsStatement = false;
}

void CppSQLite3Query::requireStatement() const
{
    if (!m_statement)
        throwLayerError(kNullStatement);
}

void CppSQLite3Query::requireColumn(int column) const
{
    requireStatement();
    // The column range is checked against the count taken when the cursor was made.
    if (column < 0 || column >= m_columnCount)
        throwLayerError(kInvalidFieldIndex);
}

int CppSQLite3Query::ColumnCount() const
{
    requireStatement();
    return m_columnCount;
}

bool CppSQLite3Query::AtEnd() const
{
    requireStatement();
    return m_atEnd;
}

int CppSQLite3Query::ColumnIndex(const char* name) const
{
    requireStatement();
    if (name) {
        // The match is exact and case-sensitive, and with duplicate names the first column wins.
        for (int column = 0; column < m_columnCount; ++column) {
            const char* columnName = sqlite3_column_name(m_statement, column);
            if (columnName && std::strcmp(columnName, name) == 0)
                return column;
        }
    }
    throwLayerError(kInvalidFieldName);
}

QByteArray CppSQLite3Query::ColumnName(int column) const
{
    requireColumn(column);
    return QByteArray(sqlite3_column_name(m_statement, column));
}

QByteArray CppSQLite3Query::ColumnDeclaredType(int column) const
{
    requireColumn(column);
    return QByteArray(sqlite3_column_decltype(m_statement, column));
}

int CppSQLite3Query::ColumnType(int column) const
{
    requireColumn(column);
    return sqlite3_column_type(m_statement, column);
}

QByteArray CppSQLite3Query::ColumnText(int column) const
{
    requireColumn(column);
    // sqlite3_column_bytes is called after sqlite3_column_text, so it gives the UTF-8 length. SQL
    // NULL gives a null QByteArray.
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (!text)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_statement, column));
}

QByteArray CppSQLite3Query::ColumnText(const char* name) const
{
    return ColumnText(ColumnIndex(name));
}

int CppSQLite3Query::ColumnInt(int column) const
{
    requireColumn(column);
    return sqlite3_column_int(m_statement, column);
}

int CppSQLite3Query::ColumnInt(const char* name, int nullValue) const
{
    const int column = ColumnIndex(name);
    // NULL is checked first because sqlite3_column_int would read it as 0, which is not the same
    // as nullValue.
    return ColumnIsNull(column) ? nullValue : ColumnInt(column);
}

double CppSQLite3Query::ColumnDouble(int column) const
{
    requireColumn(column);
    return sqlite3_column_double(m_statement, column);
}

double CppSQLite3Query::ColumnDouble(const char* name, double nullValue) const
{
    const int column = ColumnIndex(name);
    return ColumnIsNull(column) ? nullValue : ColumnDouble(column);
}

QString CppSQLite3Query::ColumnWideText(const char* name) const
{
    const QByteArray text = ColumnText(ColumnIndex(name));
    // SQL NULL becomes an empty string. Anything else goes from UTF-8 to the code page, then to a
    // QString.
    if (text.isNull())
        return QStringLiteral("");
    return AnsiToWide(Utf8ToAnsi(text));
}

QByteArray CppSQLite3Query::ColumnBlob(int column) const
{
    requireColumn(column);
    const void* data = sqlite3_column_blob(m_statement, column);
    const int length = sqlite3_column_bytes(m_statement, column);
    // A zero-length blob also comes back with a null pointer, so it gives a null QByteArray, just
    // as NULL does.
    return data ? QByteArray(static_cast<const char*>(data), length) : QByteArray();
}

QByteArray CppSQLite3Query::ColumnBlob(const char* name) const
{
    return ColumnBlob(ColumnIndex(name));
}

bool CppSQLite3Query::ColumnIsNull(int column) const
{
    return ColumnType(column) == SQLITE_NULL;
}

bool CppSQLite3Query::ColumnIsNull(const char* name) const
{
    return ColumnIsNull(ColumnIndex(name));
}

void CppSQLite3Query::NextRow()
{
    requireStatement();
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        // At the end, the statement is kept, so the cursor can still be asked AtEnd and destroyed
        // normally.
        m_atEnd = true;
        return;
    }
    if (rc == SQLITE_ROW)
        return;
    // The step failed: the cursor lets its statement go (an owned one is
    // finalized, a borrowed one reset for its owner) and reports the code
    // that the finalize or reset gives.
    sqlite3_stmt* statement = m_statement;
    rc = m_ownsStatement ? sqlite3_finalize(statement) : sqlite3_reset(statement);
    becomeEmpty();
    throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
}

void CppSQLite3Query::Finalize()
{
    // A borrowed cursor never finalizes; its statement's owner does that.
    if (!m_statement || !m_ownsStatement)
        return;
    sqlite3_stmt* statement = m_statement;
    // The cursor is emptied before finalizing, so a throw leaves nothing for the destructor to
    // finalize again.
    becomeEmpty();
    const int rc = sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, failureText(rc, m_connection).constData());
}

// --- CppSQLite3Table -------------------------------------------------------

CppSQLite3Table::CppSQLite3Table(char** results, int rowCount, int columnCount)
    : m_columnCount(columnCount), m_rowCount(rowCount), m_results(results)
{
}

CppSQLite3Table::CppSQLite3Table(CppSQLite3Table&& other) noexcept
    : m_columnCount(other.m_columnCount), m_rowCount(other.m_rowCount), m_currentRow(other.m_currentRow),
      m_results(other.m_results)
{
    other.m_results = nullptr;
}

CppSQLite3Table& CppSQLite3Table::operator=(CppSQLite3Table&& other) noexcept
{
    if (this != &other) {
        // Frees the result held here before taking the other's over.
        Finalize();
        m_columnCount = other.m_columnCount;
        m_rowCount = other.m_rowCount;
        m_currentRow = other.m_currentRow;
        m_results = other.m_results;
        other.m_results = nullptr;
    }
    return *this;
}

CppSQLite3Table::~CppSQLite3Table()
{
    Finalize();
}

void CppSQLite3Table::requireResults() const
{
    if (!m_results)
        throwLayerError("Null Results pointer");
}

void CppSQLite3Table::requireColumn(int column) const
{
    requireResults();
    if (column < 0 || column >= m_columnCount)
        throwLayerError(kInvalidFieldIndex);
}

int CppSQLite3Table::columnOf(const char* name) const
{
    requireResults();
    if (name) {
        for (int column = 0; column < m_columnCount; ++column)
            if (m_results[column] && std::strcmp(m_results[column], name) == 0)
                return column;
    }
    throwLayerError(kInvalidFieldName);
}

const char* CppSQLite3Table::cell(int column) const
{
    requireColumn(column);
    // Row 0 of the array holds the column names, so row r, column c sits at (r + 1) * columns + c.
    // With 3 columns, row 0, column 2 is entry 5.
    return m_results[(m_currentRow + 1) * m_columnCount + column];
}

int CppSQLite3Table::ColumnCount() const
{
    requireResults();
    return m_columnCount;
}

int CppSQLite3Table::RowCount() const
{
    requireResults();
    return m_rowCount;
}

QByteArray CppSQLite3Table::ColumnName(int column) const
{
    requireColumn(column);
    return QByteArray(m_results[column]);
}

QByteArray CppSQLite3Table::CellText(int column) const
{
    return QByteArray(cell(column));
}

QByteArray CppSQLite3Table::CellText(const char* name) const
{
    return CellText(columnOf(name));
}

int CppSQLite3Table::CellInt(int column, int nullValue) const
{
    const char* text = cell(column);
    // NULL gives nullValue. Otherwise "12abc" gives 12 and "abc" gives 0.
    return text ? leadingInt(text) : nullValue;
}

int CppSQLite3Table::CellInt(const char* name, int nullValue) const
{
    return CellInt(columnOf(name), nullValue);
}

double CppSQLite3Table::CellDouble(int column, double nullValue) const
{
    const char* text = cell(column);
    return text ? leadingDouble(text) : nullValue;
}

double CppSQLite3Table::CellDouble(const char* name, double nullValue) const
{
    return CellDouble(columnOf(name), nullValue);
}

QByteArray CppSQLite3Table::CellTextOr(int column, const QByteArray& nullValue) const
{
    const char* text = cell(column);
    return text ? QByteArray(text) : nullValue;
}

QByteArray CppSQLite3Table::CellTextOr(const char* name, const QByteArray& nullValue) const
{
    return CellTextOr(columnOf(name), nullValue);
}

bool CppSQLite3Table::CellIsNull(int column) const
{
    // sqlite3_get_table stores SQL NULL as a null pointer, which is what this tests.
    return cell(column) == nullptr;
}

bool CppSQLite3Table::CellIsNull(const char* name) const
{
    return CellIsNull(columnOf(name));
}

void CppSQLite3Table::SelectRow(int row)
{
    requireResults();
    // Any row outside 0..RowCount()-1 throws, so an empty table has no row to select.
    if (row < 0 || row >= m_rowCount)
        throwLayerError("Invalid row index requested");
    m_currentRow = row;
}

void CppSQLite3Table::Finalize()
{
    if (m_results) {
        sqlite3_free_table(m_results);
        m_results = nullptr;
    }
}

// --- CppSQLite3FormatBuffer ------------------------------------------------

CppSQLite3FormatBuffer::~CppSQLite3FormatBuffer()
{
    Clear();
}

void CppSQLite3FormatBuffer::Format(const char* format, ...)
{
    // The previous text is freed first. If sqlite3_vmprintf fails, m_text is left null.
    Clear();
    va_list arguments;
    va_start(arguments, format);
    m_text = sqlite3_vmprintf(format, arguments);
    va_end(arguments);
}

void CppSQLite3FormatBuffer::Clear()
{
    if (m_text) {
        sqlite3_free(m_text);
        m_text = nullptr;
    }
}

// --- Code pages ------------------------------------------------------------

QByteArray AnsiToUtf8(const QByteArray& ansi)
{
    // SQLite works in UTF-8 while the rest of the program uses the ANSI code page; these four
    // helpers convert between them through AnsiCodec.
    return qf::AnsiCodec::decode(ansi).toUtf8();
}

QByteArray Utf8ToAnsi(const QByteArray& utf8)
{
    return qf::AnsiCodec::encode(QString::fromUtf8(utf8));
}

QString AnsiToWide(const QByteArray& ansi)
{
    return qf::AnsiCodec::decode(ansi);
}

QByteArray WideToAnsi(const QString& wide)
{
    return qf::AnsiCodec::encode(wide);
}
