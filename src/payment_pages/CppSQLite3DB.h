#pragma once

struct sqlite3;

// The connection to the local reference database. It starts closed; the
// program opens it nowhere yet, so it only has to close what is open.
class CppSQLite3DB {
public:
    CppSQLite3DB();
    ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    bool IsOpen() const { return m_pDB != nullptr; }
    int BusyTimeout() const { return m_nBusyTimeoutMs; }
    void close();

private:
    sqlite3* m_pDB = nullptr;
    int m_nBusyTimeoutMs = 60000;
};
