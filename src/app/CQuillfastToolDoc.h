#pragma once

#include "payment_pages/CppSQLite3DB.h"

#include <QByteArray>

// The program's one document. It holds nothing the user edits: saving it
// writes an empty file and opening a file reads nothing.
class CQuillfastToolDoc {
public:
    CQuillfastToolDoc() = default;

    bool OnNewDocument() { return true; }
    // The document's bytes: none.
    static QByteArray Serialize() { return QByteArray(); }

    CppSQLite3DB m_database;
};
