#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A small object layer over the SQLite 3 C interface. Every failure, whether
// SQLite reports it or the layer finds it, is thrown as a
// CppSQLite3Exception; nothing here returns an error code.
//
// Text forms: the database holds UTF-8; "ANSI" text is GBK bytes (through
// AnsiCodec), "wide" text is QString. Text reaches the database only through
// the binds, which convert ANSI or wide text to UTF-8. SQL texts and file
// names are handed to SQLite as they are given.

// The layer's own result code.
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    // detail may be null; with releaseDetail the detail came from SQLite's
    // own error buffer (sqlite3_exec, sqlite3_get_table) and is freed here
    // once it has been copied into the message.
    CppSQLite3Exception(int code, const char* detail, bool releaseDetail = false);
    CppSQLite3Exception(const CppSQLite3Exception&) = default;
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = default;
    virtual ~CppSQLite3Exception();

    int Code() const { return m_code; }
    // "<code name>[<code>]: <detail>"
    QString Message() const;
    // The detail alone. What SQLite reports is told in the interface's
    // language, never in SQLite's own English.
    QString Detail() const { return QString::fromUtf8(m_detail); }
    static const char* CodeName(int code);

private:
    int m_code;
    QByteArray m_message; // UTF-8, as SQLite's formatter made it
    QByteArray m_detail;
};

class CppSQLite3Query;
class CppSQLite3Table;
class CppSQLite3Statement;

// A connection. It owns the handle and closes it when closed or destroyed;
// it is never copied.
class CppSQLite3DB {
public:
    CppSQLite3DB();
    virtual ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // Read-write, created when missing. The path goes to SQLite as UTF-8.
    void Open(const char* path);
    void Open(const QString& path);
    // Read only, never created: every write then fails with SQLITE_READONLY
    // while reads go on.
    void OpenReadOnly(const QString& path);
    void Close();
    bool IsOpen() const { return m_connection != nullptr; }

    // Runs every statement of the text; the rows changed by the last one.
    int Execute(const char* sql);
    CppSQLite3Query Query(const char* sql);
    // The first column of the first row as an integer (NULL reads as 0).
    int QueryInt(const char* sql);
    CppSQLite3Table QueryTable(const char* sql);
    // Only the first statement of the text is prepared; a text without one
    // gives a statement without a handle.
    CppSQLite3Statement Prepare(const char* sql);
    // The name is bound, never spliced into the SQL.
    bool HasTable(const char* name);
    long long LastInsertRowId();

    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeoutMs; }

private:
    void requireOpen() const;
    void open(const char* path, int flags);

    sqlite3* m_connection = nullptr;
    int m_busyTimeoutMs = 60000;
};

// A prepared statement with its bound parameters (indexes from 1). Moving
// hands the handle on and leaves the source without one.
class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    CppSQLite3Statement(sqlite3* connection, sqlite3_stmt* statement);
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    virtual ~CppSQLite3Statement();

    // Steps once; the rows changed. A row met here is a failure too: the
    // statement is reset and the reset's code (0) is thrown.
    int Execute();
    // A cursor that does not own the statement.
    CppSQLite3Query Query();

    // ANSI (GBK) text, stored as UTF-8.
    void BindText(int index, const char* ansi);
    void BindText(int index, const QByteArray& ansi);
    // Wide text goes through its ANSI form, so a character GBK lacks is
    // stored as '?'.
    void BindText(int index, const QString& text);
    void BindInt(int index, int value);
    void BindDouble(int index, double value);
    void BindBlob(int index, const unsigned char* data, int length);
    void BindNull(int index);

    void Reset();
    void Finalize();

private:
    friend class CppSQLite3DB;
    // A cursor that takes the statement over (CppSQLite3DB::Query).
    CppSQLite3Query QueryOwning();
    void requireHandle() const;
    void requireRunnable() const;
    void bindUtf8(int index, const QByteArray& utf8);

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// A forward-only cursor over the rows of a statement (column indexes from 0).
class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    int ColumnCount() const;
    bool AtEnd() const;
    // Exact, case-sensitive.
    int ColumnIndex(const char* name) const;
    QByteArray ColumnName(int column) const;
    QByteArray ColumnDeclaredType(int column) const;
    // SQLite's type code: 1 integer, 2 real, 3 text, 4 blob, 5 null.
    int ColumnType(int column) const;

    // UTF-8; a null array for NULL.
    QByteArray ColumnText(int column) const;
    QByteArray ColumnText(const char* name) const;
    int ColumnInt(int column) const;
    int ColumnInt(const char* name, int nullValue = 0) const;
    double ColumnDouble(int column) const;
    double ColumnDouble(const char* name, double nullValue = 0.0) const;
    // UTF-8 -> ANSI -> wide; "" for NULL.
    QString ColumnWideText(const char* name) const;
    QByteArray ColumnBlob(int column) const;
    QByteArray ColumnBlob(const char* name) const;
    bool ColumnIsNull(int column) const;
    bool ColumnIsNull(const char* name) const;

    void NextRow();
    void Finalize();

private:
    void requireStatement() const;
    void requireColumn(int column) const;
    void releaseStatement() noexcept;
    void becomeEmpty() noexcept;

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_atEnd = true;
    int m_columnCount = 0;
    bool m_ownsStatement = false;
};

// A whole result held in memory (sqlite3_get_table).
class CppSQLite3Table {
public:
    CppSQLite3Table() = default;
    CppSQLite3Table(char** results, int rowCount, int columnCount);
    CppSQLite3Table(CppSQLite3Table&& other) noexcept;
    CppSQLite3Table& operator=(CppSQLite3Table&& other) noexcept;
    CppSQLite3Table(const CppSQLite3Table&) = delete;
    CppSQLite3Table& operator=(const CppSQLite3Table&) = delete;
    virtual ~CppSQLite3Table();

    int ColumnCount() const;
    int RowCount() const;
    QByteArray ColumnName(int column) const;

    // Cells of the current row; a null array for NULL.
    QByteArray CellText(int column) const;
    QByteArray CellText(const char* name) const;
    int CellInt(int column, int nullValue = 0) const;
    int CellInt(const char* name, int nullValue = 0) const;
    double CellDouble(int column, double nullValue = 0.0) const;
    double CellDouble(const char* name, double nullValue = 0.0) const;
    QByteArray CellTextOr(int column, const QByteArray& nullValue) const;
    QByteArray CellTextOr(const char* name, const QByteArray& nullValue) const;
    bool CellIsNull(int column) const;
    bool CellIsNull(const char* name) const;

    void SelectRow(int row);
    void Finalize();

private:
    void requireResults() const;
    void requireColumn(int column) const;
    int columnOf(const char* name) const;
    const char* cell(int column) const;

    int m_columnCount = 0;
    int m_rowCount = 0;
    int m_currentRow = 0;
    char** m_results = nullptr;
};

// One text made by SQLite's formatter. Text from outside the program goes
// into an SQL text only through %q or %Q (quoted and escaped), never through
// %s; better still, bind it as a parameter.
class CppSQLite3FormatBuffer {
public:
    CppSQLite3FormatBuffer() = default;
    ~CppSQLite3FormatBuffer();
    CppSQLite3FormatBuffer(const CppSQLite3FormatBuffer&) = delete;
    CppSQLite3FormatBuffer& operator=(const CppSQLite3FormatBuffer&) = delete;

    void Format(const char* format, ...);
    const char* Text() const { return m_text; }
    operator const char*() const { return m_text; }
    void Clear();

private:
    char* m_text = nullptr;
};

// The code-page conversions of the layer; ANSI is GBK, and a character GBK
// cannot hold comes out as '?'.
QByteArray AnsiToUtf8(const QByteArray& ansi);
QByteArray Utf8ToAnsi(const QByteArray& utf8);
QString AnsiToWide(const QByteArray& ansi);
QByteArray WideToAnsi(const QString& wide);
