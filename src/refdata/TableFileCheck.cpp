#include "refdata/TableFileCheck.h"

#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "refdata/BankTable.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

namespace qf {
namespace {

constexpr int kBinLength = 6;
constexpr int kKeyLength = 4;
// Progress is told about once per this many bytes.
constexpr qint64 kProgressEvery = 256 * 1024;

bool IsAsciiDigits(QStringView text, qsizetype length = -1)
{
    if (text.isEmpty() || (length >= 0 && text.size() != length))
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool IsAsciiLettersAndDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

bool IsBankLine(const QString& line)
{
    const BankRecord record = ParseBankLine(line);
    return line.count(QLatin1Char('|')) >= 3 && IsAsciiDigits(record.bankNo)
        && !TrimSpaces(record.bankName).isEmpty();
}

bool IsMemberLine(const QString& line)
{
    // Split as the loader splits it: field 0 the code, field 1 the name.
    const BankRecord fields = ParseBankLine(line);
    return line.contains(QLatin1Char('|')) && IsAsciiLettersAndDigits(fields.kind)
        && !TrimSpaces(fields.bankNo).isEmpty();
}

bool IsCardBinLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    return fields.size() == 2 && IsAsciiDigits(TrimSpaces(fields.at(0)), kBinLength)
        && IsAsciiDigits(TrimSpaces(fields.at(1)), kKeyLength);
}

bool IsAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

// Well-formed UTF-8: Qt's decoder refuses overlong forms and surrogates.
bool IsUtf8(const char* data, qsizetype size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(data, size));
    return !decoder.hasError();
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

} // namespace

QString TableFileFault::Text() const
{
    switch (kind) {
    case None:
    case Cancelled:
        return QString();
    case Empty:
        return QStringLiteral("文件为空");
    case NotGbk:
        return QStringLiteral("第%1行不是GBK编码的文本").arg(line);
    case TooLarge:
        return QStringLiteral("文件超过%1MB").arg(kMaxTableFileBytes / (1024 * 1024));
    case BadLine:
        return QStringLiteral("第%1行格式不正确").arg(line);
    case Unreadable:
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
    // A table saved as UTF-8 may decode as GBK line by line, garbled: when
    // every line with other than ASCII is UTF-8, the file is taken for
    // UTF-8, and named by its first such line.
    int firstWide = 0;
    bool allWideUtf8 = true;
    const auto looksUtf8 = [&] { return firstWide > 0 && allWideUtf8; };
    const auto refuse = [&](TableFileFault::Kind why, int line, bool wide) {
        if (wide && looksUtf8())
            return TableFileFault{TableFileFault::NotGbk, firstWide, {}};
        return TableFileFault{why, line, {}};
    };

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
        const bool wide = !IsAscii(line, length);
        if (wide) {
            if (firstWide == 0)
                firstWide = lineNumber;
            allWideUtf8 = allWideUtf8 && IsUtf8(line, length);
        }
        if (length > kMaxTableLineBytes)
            return refuse(TableFileFault::BadLine, lineNumber, wide);
        const QString text = StrictGbk(line, length);
        if (text.isNull())
            return refuse(TableFileFault::NotGbk, lineNumber, wide);
        if (header) {
            header = false; // the loader skips it whatever it holds
            continue;
        }
        if (!lineRule(text))
            return refuse(TableFileFault::BadLine, lineNumber, wide);
        ++records;
    }
    if (looksUtf8())
        return {TableFileFault::NotGbk, firstWide, {}};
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
    bytes = file.read(kMaxTableFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return {TableFileFault::Unreadable, 0, SystemErrorText(EIO)};
    }
    const TableFileFault fault = CheckTableBytes(kind, bytes, progress);
    if (!fault.ok())
        bytes.clear();
    return fault;
}

} // namespace qf
