#include "framework/CBaseDialog.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CardBin.h"
#include "framework/FilteredLineEdit.h"
#include "framework/FormFields.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Enter never presses a default button on a page: it moves the focus like
// Tab, for the nearest page around the focused control. Popups and other
// windows on the way keep their own Enter.
class EnterAsTabFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (auto* page = qobject_cast<CBaseDialog*>(w)) {
                if (event->type() == QEvent::KeyPress)
                    page->MoveFocusLikeTab();
                return true;
            }
            if (w->isWindow())
                return false;
        }
        return false;
    }
};

void installEnterAsTab()
{
    static EnterAsTabFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new EnterAsTabFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

CBaseDialog::CBaseDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    installEnterAsTab();
    // The first page constructed loads the card-BIN table; later ones find it loaded.
    qf::LoadCardBinTable();
}

CBaseDialog::~CBaseDialog() = default;

void CBaseDialog::EmbedIn(QWidget* host)
{
    setParent(host, Qt::Widget);
}

void CBaseDialog::ResetForm(int) {}

bool CBaseDialog::ValidateForm(int, int)
{
    return true;
}

void CBaseDialog::FormToRow(int) {}

void CBaseDialog::SetImportField(int, QString) {}

void CBaseDialog::SetHostDialog(CBaseDialog*) {}

void CBaseDialog::RememberListFile(const QString& path, qf::RememberedFile::Origin origin, bool)
{
    // A file chosen in this page's save dialog is its list's file; an import
    // into the page's own list keeps the document itself.
    if (origin == qf::RememberedFile::Origin::SaveDialog)
        Document().Chosen(path);
}

qf::RecordCheck CBaseDialog::CheckListRecord(QStringList&, int, bool)
{
    return qf::RecordCheck::Accept();
}

int CBaseDialog::OnAccountChosen(CListControl*)
{
    return 0;
}

void CBaseDialog::MoveFocusLikeTab()
{
    focusNextChild();
}

bool CBaseDialog::focusNextPrevChild(bool next)
{
    if (!IsEmbedded())
        return QDialog::focusNextPrevChild(next);
    QWidget* start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    // As Qt walks the window's chain, but only over this page's controls:
    // the chain is a ring, so the walk comes back round to the page's first.
    QWidget* w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return false;
        if (!isAncestorOf(w) || w->focusProxy() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus
            || !w->isVisibleTo(this) || !w->isEnabled())
            continue;
        // The inner part of a control the focus is in already (an editable
        // drop-down's line) is not a step of its own.
        if (start->focusProxy() == w || w->isAncestorOf(start))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

void CBaseDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc closes a chooser, never a page shown inside the main window.
    if (event->key() == Qt::Key_Escape && IsEmbedded()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CBaseDialog::showEvent(QShowEvent* event)
{
    SetEntryFieldMinimumWidths(this);
    QDialog::showEvent(event);
}

namespace {

// The length limit a field governs typing with (a filtered edit keeps its
// own), 0 for none.
int FieldLimit(const QLineEdit* edit)
{
    // Qt's own "no limit".
    constexpr int kNoLimit = 32767;
    const int limit = qobject_cast<const qf::FilteredLineEdit*>(edit)
        ? static_cast<const qf::FilteredLineEdit*>(edit)->maxLength()
        : edit->maxLength();
    return limit < kNoLimit ? limit : 0;
}

// Whether the field takes digits only (an account, an amount, an identity
// number), so its longest value is a row of digits.
bool DigitField(const QLineEdit* edit)
{
    auto* typed = qobject_cast<const CAmountEdit*>(edit);
    return typed && typed->m_nInputMode != CAmountEdit::DisplayWidthMode
        && typed->m_nInputMode != CAmountEdit::FreeTextMode;
}

// A field's text room: inside the frame the style draws, less the text
// margins, the edit's own two-pixel margins and the cursor.
int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// A value the field cannot show whole shows the whole in a tooltip; a field
// the clerk cannot edit (a chosen bank name in a greyed field, which cannot
// be scrolled) shows the value's head.
class HeadAndWholeText final : public QObject {
public:
    explicit HeadAndWholeText(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
        edit->installEventFilter(this);
        update();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
            || event->type() == QEvent::EnabledChange)
            update();
        return false;
    }

private:
    void update()
    {
        // A field the clerk cannot edit cannot be scrolled either.
        if ((!m_edit->isEnabled() || m_edit->isReadOnly()) && m_edit->cursorPosition() != 0)
            m_edit->setCursorPosition(0);
        const QString text = m_edit->echoMode() == QLineEdit::Normal ? m_edit->text() : QString();
        const bool cut = m_edit->fontMetrics().horizontalAdvance(text) > TextRoom(m_edit);
        m_edit->setToolTip(cut ? text : QString());
    }
    QLineEdit* m_edit;
};

} // namespace

int EntryFieldChars(const QLineEdit* edit)
{
    // A field without a limit of its own is sized for a long account.
    constexpr int kUnlimitedChars = 19;
    // Beyond this a field scrolls its text: the longest accounts and a
    // 64-byte name show whole.
    constexpr int kMostChars = 32;
    int limit = FieldLimit(edit);
    if (auto* typed = qobject_cast<const CAmountEdit*>(edit)) {
        int modeChars = 0;
        switch (typed->m_nInputMode) {
        case CAmountEdit::AmountMode:
            modeChars = 16; // 13 integer digits, the point and two decimals
            break;
        case CAmountEdit::Digits30Mode:
            modeChars = 30;
            break;
        case CAmountEdit::Digits11Mode:
            modeChars = 11;
            break;
        case CAmountEdit::IdNumberMode:
            modeChars = 18;
            break;
        case CAmountEdit::DisplayWidthMode:
            modeChars = 20;
            break;
        default:
            break;
        }
        if (modeChars > 0)
            limit = limit > 0 ? std::min(limit, modeChars) : modeChars;
    }
    if (limit <= 0)
        limit = kUnlimitedChars;
    return std::min(limit, kMostChars);
}

QString EntryFieldLongestText(const QLineEdit* edit)
{
    const int chars = EntryFieldChars(edit);
    const QString digits(std::max(chars, 1), QLatin1Char('0'));
    if (DigitField(edit))
        return digits;
    // A text field's limit counts GBK bytes: its longest value is that many
    // digits, or half as many Chinese characters, whichever is wider.
    const int limit = FieldLimit(edit);
    const QString chinese(std::min(limit > 0 ? (limit + 1) / 2 : chars, 32), QChar(0x4E2D));
    const QFontMetrics fm = edit->fontMetrics();
    return fm.horizontalAdvance(chinese) > fm.horizontalAdvance(digits) ? chinese : digits;
}

int EntryFieldMinimumWidth(const QLineEdit* edit, const QString& longest)
{
    // As QLineEdit sizes itself: the text, its margins, the frame the style
    // draws, and room for the cursor after the last character.
    constexpr int kHorizontalMargin = 2;
    constexpr int kCursor = 2;
    const QMargins margins = edit->textMargins();
    const QFontMetrics fm = edit->fontMetrics();
    const int text = fm.horizontalAdvance(longest) + 2 * kHorizontalMargin + margins.left() + margins.right() + kCursor;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, fm.height()), edit).width();
}

void SetEntryFieldMinimumWidths(QWidget* root)
{
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
            continue;
        if (!edit->property("qfHeadAndWhole").toBool()) {
            edit->setProperty("qfHeadAndWhole", true);
            new HeadAndWholeText(edit);
        }
        const int least = EntryFieldMinimumWidth(edit, EntryFieldLongestText(edit));
        if (edit->minimumWidth() >= least)
            continue;
        edit->setMinimumWidth(least);
        // The layouts above it learn the new width now, not at the next
        // pass of the event loop, so a page laid out when shown sees it.
        for (QWidget* w = owner; w && w != root->parentWidget(); w = w->parentWidget())
            if (QLayout* layout = w->layout())
                layout->activate();
    }
}

QString FieldTooLongMessage(int maxChars)
{
    return QStringLiteral("输入的字符请不要多于 %1 个。").arg(maxChars);
}

bool CBaseDialog::RefuseTooLong(QWidget* control, int maxChars)
{
    qf::Prompt::instance().message(this, FieldTooLongMessage(maxChars), QString(), qf::Prompt::Buttons::Ok,
                                   qf::Prompt::Icon::Warning);
    if (control) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
    return false;
}

void CBaseDialog::CheckLimits(const qf::FormFields& fields)
{
    m_limitedForms << &fields;
}

bool CBaseDialog::ReadForm()
{
    for (const qf::FormFields* fields : m_limitedForms) {
        if (const qf::FormFields::Field* tooLong = fields->FirstTooLong())
            return RefuseTooLong(tooLong->control, tooLong->maxChars);
    }
    return true;
}

void AddSortedComboItem(QComboBox* combo, const QString& entry)
{
    const QByteArray key = qf::AnsiCodec::encode(entry);
    int at = 0;
    while (at < combo->count() && qf::AnsiCodec::encode(combo->itemText(at)) <= key)
        ++at;
    combo->insertItem(at, entry);
}

void FillSortedComboBox(QComboBox* combo, const QStringList& entries)
{
    QStringList sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return qf::AnsiCodec::encode(a) < qf::AnsiCodec::encode(b);
    });
    combo->clear();
    combo->addItems(sorted);
}
