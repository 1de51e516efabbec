/*
 * Keeps a QLineEdit's typed and pasted text within the field's kind and its own length limit. Key
 * presses and committed input-method text are split into characters and run one by one through
 * kindTakes, the subclass's AcceptChar and fitsLimit before the standard edit or insert takes
 * them. Ctrl+V, the paste key, the context menu's paste entry and a middle click all go to Paste.
 * Paste shapes the clipboard text with PastedText and refuses it whole by length or by TakesText.
 * The m_chars that SetDigitsOnly sets is read by both the typing filter and the paste checks.
 */
#include "framework/FilteredLineEdit.h"

#include "framework/TextChecks.h"
#include "framework/TypedCharacters.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace qf {

namespace {

bool isControlChar(const QString& ch)
{
    // A single UTF-16 unit below 0x20, such as Backspace or a Ctrl+letter code, passes the kind
    // and limit checks, since it adds no character.
    return ch.size() == 1 && ch.at(0).unicode() < 0x20;
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The platform's keys of an edit that are no characters: the standard edit
// does them in every input mode.
bool isStandardEditKey(QKeyEvent* event)
{
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Copy,
                                                QKeySequence::Undo, QKeySequence::Redo}) {
        if (event->matches(key))
            return true;
    }
    return false;
}

} // namespace

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(false);
}

void FilteredLineEdit::setMaxLength(int limit)
{
    // A negative limit becomes 0, which stops the typing of every printable character. This hides
    // QLineEdit's non-virtual setMaxLength, so a call through a QLineEdit pointer still reaches
    // the base one.
    m_limit = std::max(limit, 0);
}

bool FilteredLineEdit::fitsLimit(const QString& ch) const
{
    if (isControlChar(ch))
        return true;
    // Counts the text left once the selection is replaced. With limit 5 and text 12345 with 34
    // selected, 5 - 2 = 3 < 5, so the key fits; with nothing selected it would not.
    return text().size() - selectedText().size() < m_limit;
}

void FilteredLineEdit::SetDigitsOnly(bool idNumberChars, const QString& refusal)
{
    m_chars = idNumberChars ? Chars::IdNumber : Chars::Digits;
    m_refusal = refusal;
}

bool FilteredLineEdit::TakesText(const QString& text) const
{
    if (m_chars == Chars::Any)
        return true;
    return std::all_of(text.cbegin(), text.cend(), [this](QChar c) {
        return IsAsciiDigit(c) || (m_chars == Chars::IdNumber && (c == u'x' || c == u'X'));
    });
}

char32_t FilteredLineEdit::CharacterInTheWay(const QString& text) const
{
    if (m_chars == Chars::Any)
        return 0;
    for (const char32_t c : text.toUcs4()) {
        const bool idChar = m_chars == Chars::IdNumber && (c == U'x' || c == U'X');
        if (!(c >= U'0' && c <= U'9') && !idChar)
            return c;
    }
    return 0;
}

QString FilteredLineEdit::HalfWidthForms(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Full-width forms sit 0xFEE0 above ASCII: U+FF15 (５) minus 0xFEE0 is U+0035, the digit 5.
        // Anything outside the range, such as U+3000, is left as it is.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
    }
    return result;
}

QString FilteredLineEdit::TrimmedAround(const QString& text, bool atStart, bool atEnd)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Line ends are cut at both edges whatever the flags say; blanks are cut only at the edges
    // asked for. "\r\n1500\n" comes out as "1500", and the begin < end guard makes a text of
    // nothing but line ends come out empty.
    while (begin < end && (isLineEnd(text.at(begin)) || (atStart && IsBlank(text.at(begin)))))
        ++begin;
    while (end > begin && (isLineEnd(text.at(end - 1)) || (atEnd && IsBlank(text.at(end - 1)))))
        --end;
    return text.mid(begin, end - begin);
}

QString FilteredLineEdit::NumberAsPasted(const QString& text)
{
    QString number = HalfWidthForms(TrimmedAround(text, true, true));
    number.removeIf(IsBlank);
    return number;
}

QString FilteredLineEdit::PastedText(const QString& text, bool atStart, bool atEnd) const
{
    if (m_chars != Chars::Any)
        return NumberAsPasted(text);
    const QString pasted = TrimmedAround(text, atStart, atEnd);
    return m_halfWidthPaste ? HalfWidthForms(pasted) : pasted;
}

bool FilteredLineEdit::kindTakes(const QString& ch) const
{
    // The qualified call skips any override of TakesText, so typing is filtered only by
    // SetDigitsOnly's kind. A subclass's wider rule applies to pastes alone.
    return isControlChar(ch) || FilteredLineEdit::TakesText(ch);
}

QString FilteredLineEdit::PasteTooLongMessage(int limit)
{
    return QStringLiteral("复制的内容字数超过此编辑框最大字数长度%1个字符或者%2个汉字")
        .arg(limit)
        .arg(limit / 2);
}

bool FilteredLineEdit::RefusePaste(qsizetype length)
{
    if (length <= m_limit)
        return false;
    Prompt::instance().message(this, PasteTooLongMessage(m_limit));
    return true;
}

bool FilteredLineEdit::RefusePastedText(const QString& text)
{
    if (TakesText(text))
        return false;
    // Never in silence: a clerk whose paste vanished looks for a fault
    // elsewhere, or cannot see what stands in the way (a ￥, a no-break space).
    QString message = m_refusal.isEmpty() ? QStringLiteral("粘贴的内容不符合此编辑框的格式") : m_refusal;
    if (const char32_t c = CharacterInTheWay(text))
        message += QStringLiteral("，粘贴的内容含有") + CharacterName(c);
    Prompt::instance().message(this, message);
    return true;
}

void FilteredLineEdit::Paste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString current = text();
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype replaced = selectedText().size();
    // atStart and atEnd are true when only blanks lie before the insertion point, or after the
    // replaced selection; this decides whether a text field's paste loses its blanks at that edge.
    const QString pasted = PastedText(QGuiApplication::clipboard()->text(mode),
                                      TrimBlanks(current.left(start)).isEmpty(),
                                      TrimBlanks(current.mid(start + replaced)).isEmpty());
    if (pasted.isEmpty() && !hasSelectedText())
        return;
    // The length is that of the text after the paste: with limit 10, a text of 8 with 2 selected
    // and a paste of 5 gives 8 - 2 + 5 = 11, which is refused.
    if (RefusePaste(current.size() - replaced + pasted.size()))
        return;
    // A paste is typed whole or not at all: a character the field would not
    // take refuses it, never filtered out of it.
    QString after = current;
    after.replace(start, replaced, pasted);
    // The whole resulting text is checked, not just the pasted part, so a paste is also refused
    // when text already in the field fails TakesText.
    if (RefusePastedText(after))
        return;
    insert(pasted);
}

bool FilteredLineEdit::PreTranslateKey(QKeyEvent*)
{
    return false;
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    // The order matters. A subclass's own key goes first, then the platform's edit keys, before
    // TypedCharacters could read Ctrl+C as a control character. Paste comes before the
    // single-character path.
    if (PreTranslateKey(event)) {
        event->accept();
        return;
    }
    if (isStandardEditKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QStringList chars = TypedCharacters(event);
    if (event->matches(QKeySequence::Paste) || chars == QStringList{QString(QChar(kCharPaste))}) {
        // Ctrl+V passes every filter, and every paste key pastes through
        // Paste, so the limit holds for it.
        Paste();
        event->accept();
        return;
    }
    if (chars.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (chars.size() == 1) {
        // The standard edit does the work, so Ctrl+C copies, Backspace
        // deletes and a selection is replaced as usual.
        if (kindTakes(chars.front()) && AcceptChar(chars.front()) && fitsLimit(chars.front())) {
            QLineEdit::keyPressEvent(event);
            AfterChar();
        }
        event->accept();
        return;
    }
    typeCharacters(chars);
    event->accept();
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Let the edit drop the composition, then type the committed text
    // character by character through the filter.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    // The replacement range is kept while the commit is cleared, so the base edit removes the
    // composed range and updates the pre-edit without typing anything itself.
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    typeCharacters(SplitCodePoints(commit));
    event->accept();
}

void FilteredLineEdit::typeCharacters(const QStringList& chars)
{
    for (const QString& ch : chars) {
        // This uses continue, not break: once the limit is reached, a later Backspace in the same
        // batch can still pass, since control characters bypass fitsLimit.
        if (!kindTakes(ch) || !AcceptChar(ch) || !fitsLimit(ch))
            continue;
        if (isControlChar(ch)) {
            if (ch.at(0).unicode() == kCharBackspace)
                backspace();
        } else {
            insert(ch);
        }
        AfterChar();
    }
}

QMenu* FilteredLineEdit::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        // The entry is found by its object name or by a text starting with QLineEdit's translated
        // paste label, then named edit-paste. Its standard connections are cut so that triggering
        // it only calls Paste.
        if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(pasteText)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { Paste(); });
        }
    }
    return menu;
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button is accepted even where the platform has no selection clipboard, so the
    // base edit never pastes around the limit and filter.
    if (event->button() == Qt::MiddleButton) {
        if (QGuiApplication::clipboard()->supportsSelection())
            Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace qf
