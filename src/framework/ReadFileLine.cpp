#include "framework/ReadFileLine.h"

#include "framework/TextChecks.h"

#include <QIODevice>

#include <algorithm>

namespace qf {

qint64 ReadFileLine(QIODevice* file, QByteArray& line, bool* endOfFile, qsizetype maxBytes)
{
    if (endOfFile)
        *endOfFile = false;
    if (!file || !file->isReadable()) {
        line.clear();
        return -1;
    }
    if (file->atEnd()) {
        line.clear();
        if (endOfFile)
            *endOfFile = true;
        return 0;
    }
    // Read into the line's own buffer, grown as needed and kept from one
    // line to the next: QIODevice::readLine() without a buffer allocates a
    // large block for every line. A read stops after the LF. With a limit,
    // the buffer holds at most the longest line taken and its CR LF: a full
    // buffer without the LF is a longer line.
    const qsizetype held = maxBytes < 0 ? -1 : maxBytes + 2;
    qsizetype used = 0;
    bool overLong = false;
    // A buffer the caller shares (a copy of the last line kept) is left to
    // it: growing it would detach into ever larger blocks.
    if (!line.isDetached())
        line = QByteArray();
    for (;;) {
        qsizetype size = std::max<qsizetype>(line.capacity(), used * 2 + 256);
        if (held >= 0 && size >= held) {
            if (used == held) {
                overLong = true;
                break;
            }
            size = held;
        }
        line.resize(size);
        // The array has room for one byte past its size, for the '\0'.
        const qint64 read = file->readLine(line.data() + used, line.size() - used + 1);
        if (read <= 0)
            break;
        used += read;
        if (line.at(used - 1) == '\n' || used < line.size())
            break; // the line ended, or the file did
    }
    if (overLong) {
        // The rest of the line is read past, never held.
        char rest[4096];
        for (qint64 read; (read = file->readLine(rest, sizeof rest)) > 0 && rest[read - 1] != '\n';) {
        }
        line.resize(maxBytes + 1);
        return line.size();
    }
    line.resize(used);
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line.size();
}

} // namespace qf

namespace qf {

namespace {

// The program's own files are decided as any other: GBK is what it writes,
// not what a file in its folder must hold.
template <typename Bytes>
TextFileLines LinesOf(Bytes& bytes, TextSource)
{
    return TextFileLines(bytes);
}

} // namespace

ImportLineReader::ImportLineReader(const QByteArray& bytes, TextSource source)
    : m_source(source), m_lines(LinesOf(bytes, source))
{
}

ImportLineReader::Result ImportLineReader::Next(QString& line)
{
    if (!m_lines) {
        if (!m_file || !m_file->isReadable())
            return Result::End;
        m_lines.emplace(LinesOf(*m_file, m_source));
    }
    m_unwritable = 0;
    for (;;) {
        m_fault = m_lines->Next(line, kMaxLineBytes);
        switch (m_fault) {
        case TextFileLines::Line::End:
            return Result::End;
        case TextFileLines::Line::Text:
            // A blank line, or a first line that held the mark alone.
            if (line.isEmpty())
                continue;
            return Result::Line;
        case TextFileLines::Line::Unwritable:
            m_unwritable = FirstUnwritableCharacter(line);
            return Result::BadLine;
        case TextFileLines::Line::NotWellFormed:
        case TextFileLines::Line::TooLong:
        case TextFileLines::Line::Undecided:
            return Result::BadLine;
        case TextFileLines::Line::ReadFailed:
            return Result::ReadFailed;
        }
    }
}

qint64 ImportLineReader::CountFilledLinesAhead()
{
    if (!m_lines) {
        if (!m_file || !m_file->isReadable())
            return 0;
        m_lines.emplace(LinesOf(*m_file, m_source));
    }
    return m_lines->CountFilledLinesAhead();
}

const QByteArray& ImportLineReader::Bytes() const
{
    static const QByteArray none;
    return m_lines ? m_lines->Gbk() : none;
}

QString RosterRewrittenInGbkMessage(const QString& path, TextEncoding was)
{
    if (was == TextEncoding::Gbk)
        return QString();
    return QStringLiteral("名册文件%1原为%2编码，已按%2读入；本次保存已将整个文件改存为GBK编码")
        .arg(path, TextEncodingName(was));
}

const TextEncodingDecision& ImportLineReader::Decision() const
{
    static const TextEncodingDecision none;
    return m_lines ? m_lines->Decision() : none;
}

QString ImportLineReader::UndecidedEncodingMessage(const TextEncodingDecision& decision)
{
    // A long line is shown by its start: enough to know it by.
    const auto shown = [](const QString& text) {
        constexpr qsizetype kShown = 40;
        return text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
    };
    const QString readings = QStringLiteral("按UTF-8编码读作“%1”，按GBK编码读作“%2”")
                                 .arg(shown(decision.asUtf8), shown(decision.asGbk));
    if (decision.doubt == TextEncodingDecision::Doubt::Mixed)
        return QStringLiteral("第%1行与前面的行编码不同(文件中既有GBK编码的行，也有UTF-8编码的行)，%2，导入失败!\n"
                              "请将文件中的行改为同一种编码后重新导入")
            .arg(decision.line)
            .arg(readings);
    return QStringLiteral("第%1行%2，无法确定文件的编码，导入失败!\n"
                          "请在编辑器中将文件另存为UTF-8编码或ANSI(GBK)编码后重新导入")
        .arg(decision.line)
        .arg(readings);
}

QString ImportLineReader::LineErrorMessage(int lineNumber, char32_t unwritable)
{
    if (unwritable)
        return QStringLiteral("第%1行%2,导入失败!").arg(lineNumber).arg(UnwritableCharacterText(unwritable));
    return QStringLiteral("第%1行文件格式错误,导入失败!").arg(lineNumber);
}

} // namespace qf
