/*
 * Reads the lines of '|' files through TextFileLines and turns each of its outcomes into a Result
 * for the caller. For a device, TextFileLines is made at the first Next or CountFilledLinesAhead;
 * for bytes, at construction. Next keeps the fault and any unwritable character of the line it
 * returns, and the message builders turn those, or an encoding decision, into the clerk's text.
 * Before any line is read, Bytes and Decision return static empties.
 */
#include "framework/ReadFileLine.h"

#include "framework/TextChecks.h"
#include "platform/Prompt.h"

#include <QIODevice>

namespace qf {

namespace {

// The program's own files are decided as any other: GBK is what it writes,
// not what a file in its folder must hold.
template <typename Bytes>
TextFileLines LinesOf(Bytes& bytes, TextSource)
{
    // The source is not used, so every file goes through the same encoding decision.
    return TextFileLines(bytes);
}

} // namespace

ImportLineReader::ImportLineReader(const QByteArray& bytes, TextSource source)
    : m_source(source), m_lines(LinesOf(bytes, source))
{
}

ImportLineReader::Result ImportLineReader::Next(QString& line)
{
    // Reading starts wherever the device stands at this first call; an absent or unreadable device
    // ends at once.
    if (!m_lines) {
        if (!m_file || !m_file->isReadable())
            return Result::End;
        m_lines.emplace(LinesOf(*m_file, m_source));
    }
    // Cleared on each call, so LastLineUnwritable describes only the line this call returns.
    m_unwritable = 0;
    for (;;) {
        // Kept in m_fault so that LastLineTooLong, EncodingUndecided and LineErrorMessage describe
        // this call's outcome.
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
        case TextFileLines::Line::Undecided:
            // Only a file that cannot be told goes to the chooser, never a Mixed one; after
            // Choose, the loop asks again for the same line in the chosen encoding.
            if (m_chooser && m_lines->Decision().doubt == TextEncodingDecision::Doubt::CannotTell) {
                const std::optional<TextEncoding> chosen = m_chooser(m_lines->Decision());
                if (!chosen)
                    return Result::Cancelled;
                m_lines->Choose(*chosen);
                continue;
            }
            // Without a chooser, or for a Mixed line, m_fault stays Undecided, so LineErrorMessage
            // gives the encoding message instead of the format one.
            return Result::BadLine;
        case TextFileLines::Line::NotWellFormed:
        case TextFileLines::Line::TooLong:
            return Result::BadLine;
        case TextFileLines::Line::ReadFailed:
            return Result::ReadFailed;
        }
    }
}

qint64 ImportLineReader::CountFilledLinesAhead(const std::function<bool(qint64 position)>& goOn)
{
    if (!m_lines) {
        if (!m_file || !m_file->isReadable())
            return 0;
        // Built here as well, so the count can come before the first Next.
        m_lines.emplace(LinesOf(*m_file, m_source));
    }
    return m_lines->CountFilledLinesAhead(goOn);
}

const QByteArray& ImportLineReader::Bytes() const
{
    // Static, so the returned reference stays valid while no line has been read.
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

namespace {

// What the line in doubt reads as either way; of a long line, the part
// from a little before its first character beyond ASCII, where the two
// readings part.
QString Readings(const TextEncodingDecision& decision)
{
    const auto shown = [](const QString& text) {
        constexpr qsizetype kShown = 40, kBefore = 10;
        if (text.size() <= kShown)
            return text;
        qsizetype at = 0;
        while (at < text.size() && text.at(at).unicode() < 0x80)
            ++at;
        // The window of 40 starts 10 before the first non-ASCII character but never runs past the
        // end. For a 60-character text with that character at 30, from is min(20, 20) = 20, giving
        // "…" plus characters 20–59. With it at 5, from is 0, giving the first 40 plus "…".
        const qsizetype from = std::max<qsizetype>(0, std::min(at - kBefore, text.size() - kShown));
        return (from > 0 ? QStringLiteral("…") : QString()) + text.mid(from, kShown)
            + (from + kShown < text.size() ? QStringLiteral("…") : QString());
    };
    return QStringLiteral("按UTF-8编码读作“%1”，按GBK编码读作“%2”").arg(shown(decision.asUtf8), shown(decision.asGbk));
}

} // namespace

QString ImportLineReader::UndecidedEncodingMessage(const TextEncodingDecision& decision)
{
    if (decision.doubt == TextEncodingDecision::Doubt::Mixed)
        return QStringLiteral("第%1行与前面的行编码不同(文件中既有GBK编码的行，也有UTF-8编码的行)，%2，导入失败!\n"
                              "请将文件中的行改为同一种编码后重新导入")
            .arg(decision.line)
            .arg(Readings(decision));
    // Saved again without a mark, the file would give the same bytes: the
    // mark is what tells.
    return QStringLiteral("第%1行%2，无法确定文件的编码，导入失败!\n"
                          "请在编辑器中将文件另存为带BOM的UTF-8编码后重新导入")
        .arg(decision.line)
        .arg(Readings(decision));
}

std::optional<TextEncoding> ImportLineReader::AskEncoding(QWidget* parent, const TextEncodingDecision& decision)
{
    const QString text = QStringLiteral("无法确定文件的编码：第%1行%2。\n请选择读取文件的编码")
                             .arg(decision.line)
                             .arg(Readings(decision));
    // The answer is the index of the button pressed: 0 reads UTF-8, 1 reads GBK, and anything
    // else, 取消 included, gives none.
    switch (Prompt::instance().choose(parent, text, QStringLiteral("提示"),
                                      {QStringLiteral("按UTF-8读取"), QStringLiteral("按GBK读取"), QStringLiteral("取消")})) {
    case 0:
        return TextEncoding::Utf8;
    case 1:
        return TextEncoding::Gbk;
    default:
        return std::nullopt;
    }
}

QString ImportLineReader::LineErrorMessage(int lineNumber, char32_t unwritable)
{
    // A nonzero character means the line was refused for that character and not for its format.
    if (unwritable)
        return QStringLiteral("第%1行%2,导入失败!").arg(lineNumber).arg(UnwritableCharacterText(unwritable));
    return QStringLiteral("第%1行文件格式错误,导入失败!").arg(lineNumber);
}

} // namespace qf
