#include "refdata/TableFileCheck.h"

#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/TextEncoding.h"
#include "refdata/BankTable.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace qf {
namespace {

constexpr int kBinLength = 6;
constexpr int kKeyLength = 4;
// Progress is told about once per this many bytes.
constexpr qint64 kProgressEvery = 256 * 1024;

bool IsDigitsOfLength(const QString& text, qsizetype length)
{
    return text.size() == length && IsAllDigits(text);
}

// Split as the loader splits it: a field the line lacks reads as empty, so
// a line without its clearing number holds a bank all the same.
bool IsBankLine(const QString& line)
{
    const BankRecord record = ParseBankLine(line);
    return line.count(QLatin1Char('|')) >= 2 && !record.bankNo.isEmpty() && IsAllDigits(record.bankNo)
        && !TrimSpaces(record.bankName).isEmpty();
}

// Field 0 the code, field 1 the name: the code is any text the split leaves
// (no '|'), not blank.
bool IsMemberLine(const QString& line)
{
    const BankRecord fields = ParseBankLine(line);
    return line.contains(QLatin1Char('|')) && !TrimSpaces(fields.kind).isEmpty()
        && !TrimSpaces(fields.bankNo).isEmpty();
}

bool IsCardBinLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    return fields.size() == 2 && IsDigitsOfLength(TrimSpaces(fields.at(0)), kBinLength)
        && IsDigitsOfLength(TrimSpaces(fields.at(1)), kKeyLength);
}

// The GBK text of a line, or a null text when the bytes are not GBK (the
// decoder never fails: a text that does not come back to the same bytes
// was not GBK).
QString StrictGbk(const char* data, qsizetype size)
{
    const QString text = AnsiCodec::decode(data, size);
    bool ok = true;
    const QByteArray back = AnsiCodec::encode(text, &ok);
    if (!ok || back.size() != size || std::memcmp(back.constData(), data, size_t(size)) != 0)
        return QString();
    return text;
}

// A file's lines in GBK, the loader's encoding, each with its line end. A
// GBK file is kept byte for byte (CheckTableBytes judges its bytes); a line
// of another file that is not well-formed, or holds what GBK cannot write,
// refuses the file.
TableFileFault TableBytesAsGbk(QByteArray& bytes)
{
    TextFileLines lines(bytes);
    if (const TextEncodingDecision& decision = lines.Decision(); !decision.Decided())
        return {TableFileFault::Undecided, decision.line, ImportLineReader::UndecidedEncodingMessage(decision)};
    if (lines.Encoding() == TextEncoding::Gbk)
        return {};
    QByteArray gbk;
    gbk.reserve(bytes.size());
    QString text;
    for (TextFileLines::Line next; (next = lines.Next(text)) != TextFileLines::Line::End;) {
        if (next == TextFileLines::Line::Undecided)
            return {TableFileFault::Undecided, lines.LineNumber(), ImportLineReader::UndecidedEncodingMessage(lines.Decision())};
        if (next == TextFileLines::Line::NotWellFormed)
            return {TableFileFault::NotInEncoding, lines.LineNumber(), {}, lines.Encoding()};
        if (next == TextFileLines::Line::Unwritable)
            return {TableFileFault::NoGbkForm, lines.LineNumber(), {}, lines.Encoding(),
                    FirstUnwritableCharacter(text)};
        gbk += lines.Gbk();
        gbk += lines.Ending();
    }
    bytes = gbk;
    return {};
}

} // namespace

QString TableFileFault::Text() const
{
    switch (kind) {
    case None:
    case Cancelled:
        return QString();
    case Empty:
        return QStringLiteral("文件为空");
    case NotInEncoding:
        return QStringLiteral("第%1行不是%2编码的文本").arg(line).arg(TextEncodingName(encoding));
    case NoGbkForm:
        return QStringLiteral("第%1行").arg(line) + UnwritableCharacterText(unwritable);
    case TooLarge:
        return QStringLiteral("文件超过%1MB").arg(kMaxTableFileBytes / (1024 * 1024));
    case BadLine:
        return QStringLiteral("第%1行格式不正确").arg(line);
    case Unreadable:
    case Undecided:
        return error;
    }
    return QString();
}

TableFileFault CheckTableBytes(TableFileKind kind, const QByteArray& bytes,
                               const TableCheckProgress& progress)
{
    if (bytes.size() > kMaxTableFileBytes)
        return {TableFileFault::TooLarge, 0, {}};
    bool (*const lineRule)(const QString&) = kind == TableFileKind::Banks ? &IsBankLine
        : kind == TableFileKind::MemberCodes                              ? &IsMemberLine
                                                                          : &IsCardBinLine;
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    int lineNumber = 0;
    int records = 0;
    bool header = kind == TableFileKind::MemberCodes;
    qint64 told = 0;
    for (qsizetype start = 0; start < size;) {
        if (progress && start - told >= kProgressEvery) {
            told = start;
            if (!progress(start))
                return {TableFileFault::Cancelled, 0, {}};
        }
        const void* lf = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = lf ? static_cast<const char*>(lf) - data : size;
        ++lineNumber;
        qsizetype length = end - start;
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        const char* line = data + start;
        start = end + 1;
        if (length == 0)
            continue; // a blank line, which the loader passes over
        if (length > kMaxTableLineBytes)
            return {TableFileFault::BadLine, lineNumber, {}};
        const QString text = StrictGbk(line, length);
        if (text.isNull())
            return {TableFileFault::NotInEncoding, lineNumber, {}};
        if (header) {
            header = false; // the loader skips it whatever it holds
            continue;
        }
        if (!lineRule(text))
            return {TableFileFault::BadLine, lineNumber, {}};
        ++records;
    }
    if (records == 0)
        return {TableFileFault::Empty, 0, {}};
    if (progress && !progress(size))
        return {TableFileFault::Cancelled, 0, {}};
    return {};
}

TableFileFault ReadTableFile(TableFileKind kind, const QString& path, QByteArray& bytes,
                             const TableCheckProgress& progress)
{
    bytes.clear();
    QFile file(path);
    if (!OpenRegularFile(file))
        return {TableFileFault::Unreadable, 0, OpenFailureText(errno)};
    // A file over the bound is refused before anything is read.
    if (file.size() > kMaxTableFileBytes)
        return {TableFileFault::TooLarge, 0, {}};
    if (int error = 0; !ReadWholeFile(file, bytes, &error, kMaxTableFileBytes + 1))
        return {TableFileFault::Unreadable, 0, SystemErrorText(error)};
    TableFileFault fault = TableBytesAsGbk(bytes);
    if (fault.ok())
        fault = CheckTableBytes(kind, bytes, progress);
    if (!fault.ok())
        bytes.clear();
    return fault;
}

} // namespace qf
