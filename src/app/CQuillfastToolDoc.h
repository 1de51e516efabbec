#pragma once

#include "payment_pages/CReferenceDatabase.h"

#include <QByteArray>

// The program's one document. It holds nothing the user edits: saving it
// writes an empty file and opening a file reads nothing. Its reference
// database and lookups come from its base.
class CQuillfastToolDoc : public CReferenceDatabase {
public:
    CQuillfastToolDoc() = default;

    bool OnNewDocument() { return true; }
    // The document's bytes: none.
    static QByteArray Serialize() { return QByteArray(); }
};
