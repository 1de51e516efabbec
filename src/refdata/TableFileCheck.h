#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qf {

// The kinds of table file that replace a table whole: by the 系统 menu's
// imports (roleid.txt, vipcode.txt) or by the bank-data update (roleid.txt,
// cardbin.txt).
enum class TableFileKind { Banks, MemberCodes, CardBins };

// What a table file may weigh: the bank-number table of the whole payment
// system is a few megabytes.
constexpr qint64 kMaxTableFileBytes = 64ll * 1024 * 1024;

// Why a table file was refused, or that it passed.
struct TableFileFault {
    enum Kind { None, Empty, NotInEncoding, NoGbkForm, TooLarge, BadLine, Unreadable, Cancelled, Undecided };
    Kind kind = None;
    int line = 0;      // NotInEncoding, NoGbkForm, BadLine: the line, counted as an editor counts
    QString error;     // Unreadable: the system's reason; Undecided: the line in doubt, told
    TextEncoding encoding = TextEncoding::Gbk; // NotInEncoding: the file's
    char32_t unwritable = 0;                   // NoGbkForm: the character GBK cannot write

    bool ok() const { return kind == None; }
    // The reason in the user's words ("第3行格式不正确", "文件为空", ...).
    QString Text() const;
};

// Told how many bytes have been checked; false stops the check (Cancelled).
using TableCheckProgress = std::function<bool(qint64 done)>;

// The one check of a table file's GBK bytes, with the rules its loader
// reads it by: GBK text, within kMaxTableFileBytes, at least one record, and
// every line that is not blank no longer than a table line and of the kind's
// form, split as the loader splits it (a field a line lacks reads as empty):
// - Banks: kind|bank number|bank name[|clearing number] (more fields
//   allowed), the bank number ASCII digits, the name not blank;
// - MemberCodes: the first line a header (any text), then code|name, neither
//   blank (the code any text without '|');
// - CardBins: BIN,key: six and four ASCII digits, blanks around each allowed.
// A CR before the LF belongs to the line end.
TableFileFault CheckTableBytes(TableFileKind kind, const QByteArray& bytes,
                               const TableCheckProgress& progress = {});

// Reads a picked file (a regular file only, never past the bound) into
// `bytes`, in GBK, and checks it. The file's encoding is decided as for
// every file from outside (TextEncoding.h): a UTF-8 or UTF-16 file is
// converted to GBK, the encoding the tables are kept and loaded in, each
// line keeping its line end, and refused naming a line that is not
// well-formed (NotInEncoding) or holds what GBK cannot write (NoGbkForm).
TableFileFault ReadTableFile(TableFileKind kind, const QString& path, QByteArray& bytes,
                             const TableCheckProgress& progress = {});

} // namespace qf
