#pragma once

#include "payment_pages/CReferenceDatabase.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

// The program's one document. It holds nothing the user edits: saving it
// writes an empty file, never over a file that holds data, and opening a
// file reads nothing. Its reference
// database and lookups come from its base.
class CQuillfastToolDoc : public CReferenceDatabase {
public:
    CQuillfastToolDoc() = default;

    bool OnNewDocument() { return true; }
    // The document's bytes: none.
    static QByteArray Serialize() { return QByteArray(); }
    // True when saving the document to `path` would replace data: the file
    // is there and not empty (a symbolic link counts as what it names; what
    // is no regular file the saver refuses with its own reason). Such
    // a save is refused with kKeepsFileText and the file is left as it is.
    static bool WouldEmpty(const QString& path)
    {
        const QFileInfo info(path);
        return info.isFile() && info.size() > Serialize().size();
    }
    static inline const QString kNoPageDataText = QStringLiteral(
        "本文档不含任何页面数据，页面的记录请用页面上的保存按钮保存。是否仍要保存空文档？");
    static inline const QString kKeepsFileText =
        QStringLiteral("本文档不含任何数据，不能覆盖已有内容的文件，该文件保持不变。");
};
