#include "framework/CBaseDialog.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/FieldTable.h"
#include "framework/CardBin.h"
#include "framework/FilteredLineEdit.h"
#include "framework/FormFields.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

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

// Whether `w` is a part of another control (the line of a drop-down or a
// date, a list's viewport or editor), below `top`.
bool InnerPart(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Wherever the focus goes by the keyboard or by the program (Tab, Enter, a
// refused field, a message box closed, a page switch), the control comes
// into sight: the page that scrolls itself and every scroll area around it
// follow it, the innermost first. A click needs no help: the clerk saw what
// was clicked, and the page stays under the mouse.
class FocusInSightFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || focus->isWindow())
            return false;
        // A list the page focuses to hold its selection (新增, 修改, the
        // window shown) leaves the form where the clerk is working; Tab onto
        // it brings it in.
        if (qobject_cast<QAbstractItemView*>(focus) && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        for (QWidget* w = focus->parentWidget(); w; w = w->parentWidget()) {
            if (auto* page = qobject_cast<CBaseDialog*>(w)) {
                page->ScrollToShow(focus);
            } else if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()
                       && area->widget()->isAncestorOf(focus)) {
                ScrollIntoSight(area->horizontalScrollBar(), area->verticalScrollBar(),
                                SightOf(focus, area->viewport(), area->viewport()->width()), area->viewport()->rect());
            }
            if (w->isWindow())
                break;
        }
        return false;
    }
};

// A wheel turned over a drop-down, a date or a number field of a page that
// the clerk is not working in scrolls the page and changes nothing: the
// clerk scrolling a long page does not see a value change under the mouse.
// Such a field takes the focus from a click or a key, never from the wheel;
// once in it, the wheel steps its value as the clerk expects.
class WheelScrollsPageFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        QWidget* field = SteppedField(watched);
        if (!field)
            return false;
        if (event->type() == QEvent::Polish) {
            if ((field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
            return false;
        // The page, or the scrolled area around it, takes the turn instead.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
            QWheelEvent turn(w->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                             wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                             wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(w, &turn);
            if (turn.isAccepted() || w->isWindow())
                break;
        }
        event->accept();
        return true;
    }

private:
    // A drop-down or a spin field (a date, a number) on a page.
    static QWidget* SteppedField(QObject* watched)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !(qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)))
            return nullptr;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<CBaseDialog*>(p))
                return w;
        return nullptr;
    }
};

void installPageFilters()
{
    static bool installed = false;
    if (!installed && qApp) {
        installed = true;
        for (QObject* filter : {static_cast<QObject*>(new EnterAsTabFilter), static_cast<QObject*>(new FocusInSightFilter),
                                static_cast<QObject*>(new WheelScrollsPageFilter)}) {
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }
}

// The tab stops of `page` under `parent` into `order`, as a form is read:
// the children that are stops or hold stops, row by row (two stand in one
// row when they overlap by half the lower one's height), left to right in
// a row, each followed by the stops it holds.
void AppendInReadingOrder(const QWidget* parent, const QSet<const QWidget*>& holders, const QSet<QWidget*>& stops,
                          QList<QWidget*>& order)
{
    QList<QWidget*> children;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && holders.contains(w))
            children << w;
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    QList<QList<QWidget*>> rows;
    for (QWidget* w : std::as_const(children)) {
        const QRect anchor = rows.isEmpty() ? QRect() : rows.last().constFirst()->geometry();
        const QRect r = w->geometry();
        const int overlap = std::min(anchor.bottom(), r.bottom()) - std::max(anchor.top(), r.top()) + 1;
        if (!rows.isEmpty() && 2 * overlap >= std::min(anchor.height(), r.height()))
            rows.last() << w;
        else
            rows.append({w});
    }
    for (QList<QWidget*>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().left() < b->geometry().left();
        });
        for (QWidget* w : std::as_const(row)) {
            if (stops.contains(w))
                order << w;
            AppendInReadingOrder(w, holders, stops, order);
        }
    }
}

} // namespace

namespace {

// The margin kept between a control brought into sight and the edge.
constexpr int kSightMargin = 6;

} // namespace

QRect SightOf(const QWidget* control, const QWidget* in, int roomWidth)
{
    // The label of the control's row: the nearest sibling to its left that
    // stands in the same row (overlapping by half the lower one's height),
    // when that is a text.
    QRect sight = control->rect();
    const QRect at = control->geometry();
    const QWidget* nearest = nullptr;
    for (const QObject* o : control->parentWidget() ? control->parentWidget()->children() : QObjectList()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w == control || w->isHidden() || w->isWindow() || w->geometry().right() >= at.left())
            continue;
        const QRect r = w->geometry();
        const int overlap = std::min(r.bottom(), at.bottom()) - std::max(r.top(), at.top()) + 1;
        if (2 * overlap >= std::min(r.height(), at.height()) && (!nearest || r.right() > nearest->geometry().right()))
            nearest = w;
    }
    if (auto* label = qobject_cast<const QLabel*>(nearest); label && !label->text().trimmed().isEmpty()) {
        const QRect withLabel = sight.united(label->geometry().translated(-at.topLeft()));
        // Where both cannot be seen together, the control is.
        if (withLabel.width() + 2 * kSightMargin <= roomWidth)
            sight = withLabel;
    }
    return QRect(control->mapTo(in, sight.topLeft()), sight.size());
}

void ScrollIntoSight(QScrollBar* horizontal, QScrollBar* vertical, const QRect& shown, const QRect& room)
{
    constexpr int kMargin = kSightMargin;
    // How far the content must move for the span [from, to] to show in
    // [low, high].
    const auto step = [](int from, int to, int low, int high) {
        if (to - from + 2 * kMargin <= high - low) {
            if (from - kMargin < low)
                return from - kMargin - low;
            if (to + kMargin > high)
                return to + kMargin - high;
            return 0;
        }
        return from - kMargin < low || from > high ? from - kMargin - low : 0;
    };
    if (horizontal && horizontal->maximum() > horizontal->minimum())
        horizontal->setValue(horizontal->value() + step(shown.left(), shown.right(), room.left(), room.right()));
    if (vertical && vertical->maximum() > vertical->minimum())
        vertical->setValue(vertical->value() + step(shown.top(), shown.bottom(), room.top(), room.bottom()));
}

CBaseDialog::CBaseDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    installPageFilters();
    m_entryCommands.SetWindow(this);
    // The first page constructed loads the card-BIN table; later ones find it loaded.
    qf::LoadCardBinTable();
}

CBaseDialog::~CBaseDialog()
{
    // By now the page is no more than a CBaseDialog, and ~QDialog still
    // hides it: the control that holds the focus loses it and says so (an
    // edit's editingFinished, a field's check on leaving). Nothing any page
    // connected to its controls may run on what is left of it: those
    // connections go first.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void CBaseDialog::EmbedIn(QWidget* host)
{
    setParent(host, Qt::Widget);
}

qf::LeaveAnswer CBaseDialog::AnswerLeave()
{
    if (!SettleEntry())
        return qf::LeaveAnswer::Stay();
    return AskLeave();
}

int CBaseDialog::ConfirmLeave()
{
    const qf::LeaveAnswer answer = AnswerLeave();
    return answer.CarryOut() ? answer.Result() : -1;
}

void CBaseDialog::ResetForm(int) {}

bool CBaseDialog::ValidateForm(int, int)
{
    return true;
}

void CBaseDialog::FormToRow(int) {}

void CBaseDialog::SetImportField(int, QString) {}

void CBaseDialog::SetHostDialog(CBaseDialog*) {}

void CBaseDialog::RememberListFile(const QString& path, qf::RememberedFile::Origin origin, int)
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

QList<QWidget*> CBaseDialog::TabStops() const
{
    QSet<QWidget*> stops;
    QSet<const QWidget*> holders;
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isEnabled()
            || !w->isVisibleTo(this) || w->isWindow() || qobject_cast<QScrollBar*>(w) || InnerPart(w, this))
            continue;
        stops.insert(w);
        for (const QWidget* p = w; p != this && !holders.contains(p); p = p->parentWidget())
            holders.insert(p);
    }
    QList<QWidget*> order;
    AppendInReadingOrder(this, holders, stops, order);
    return order;
}

bool CBaseDialog::MayAddRow()
{
    const QString refusal = m_document.NewRowRefusal();
    if (refusal.isEmpty())
        return true;
    qf::Prompt::instance().message(this, refusal, QStringLiteral("提示"));
    return false;
}

bool CBaseDialog::FocusFirstStop()
{
    const QList<QWidget*> stops = TabStops();
    if (stops.isEmpty())
        return false;
    stops.constFirst()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CBaseDialog::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = TabStops();
    if (stops.isEmpty())
        return IsEmbedded() ? false : QDialog::focusNextPrevChild(next);
    // The stop the focus is in: the control itself, or the control whose
    // part has it (an editable drop-down's line).
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = focus ? stops.indexOf(focus) : -1;
    for (qsizetype i = 0; at < 0 && focus && i < stops.size(); ++i)
        if (stops.at(i)->isAncestorOf(focus))
            at = i;
    const qsizetype n = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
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

// The longest text a field takes, and whether that counts GBK bytes: its
// column's typing limit in its page's field table (the column whose control
// it is), else the edit's own typing limit, which an edit of GBK limits
// counts in bytes and any other in characters.
std::pair<int, bool> TextLimit(const QLineEdit* edit)
{
    const CBaseDialog* page = nullptr;
    for (const QWidget* p = edit->parentWidget(); p && !page; p = p->parentWidget())
        page = qobject_cast<const CBaseDialog*>(p);
    if (const qf::FieldTable* table = page ? page->ListFields() : nullptr)
        for (const qf::FieldColumn& column : table->Columns())
            if (column.control != 0 && column.limit > 0 && QString::number(column.control) == edit->objectName())
                return {column.TypingLimit(), column.TypingInBytes()};
    return {FieldLimit(edit), qobject_cast<const CMyEdit*>(edit) != nullptr};
}

// Whether the field takes digits only (an account, an amount, an identity
// number), so its longest value is a row of digits.
bool DigitField(const QLineEdit* edit)
{
    auto* typed = qobject_cast<const CAmountEdit*>(edit);
    return typed && typed->m_nInputMode != CAmountEdit::DisplayWidthMode
        && typed->m_nInputMode != CAmountEdit::FreeTextMode;
}

// Where a field draws its text: inside the frame the style draws, less the
// text margins.
QRect TextArea(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit) - edit->textMargins();
}

// A field's text room: its text area less the edit's own two-pixel margins
// and the cursor.
int TextRoom(const QLineEdit* edit)
{
    return TextArea(edit).width() - 2 * 2 - 1;
}

// A field the clerk cannot edit shows its value's head (SetControlText
// shows a value set into any field so); a value the field cannot show whole
// ends in "…" there and shows whole in the field's tooltip. While the clerk
// edits the field, the text scrolls with the cursor as usual.
class HeadAndWholeText final : public QObject {
public:
    explicit HeadAndWholeText(QLineEdit* edit) : QObject(edit), m_edit(edit), m_mark(new QLabel(QStringLiteral("…"), edit))
    {
        m_mark->setObjectName(QStringLiteral("qfCutMark"));
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setAutoFillBackground(true);
        m_mark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_mark->hide();
        connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this] { update(); });
        edit->installEventFilter(this);
        update();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ~QWidget takes the focus from an edit whose QLineEdit part is gone
        // (a page taken down with the focus in it): nothing to show then.
        if (!qobject_cast<QLineEdit*>(watched))
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void update()
    {
        // A field the clerk cannot edit cannot be scrolled either.
        if ((!m_edit->isEnabled() || m_edit->isReadOnly()) && m_edit->cursorPosition() != 0)
            m_edit->setCursorPosition(0);
        const QString text = m_edit->echoMode() == QLineEdit::Normal ? m_edit->text() : QString();
        const int room = TextRoom(m_edit);
        const bool cut = m_edit->fontMetrics().horizontalAdvance(text) > room;
        m_edit->setToolTip(cut ? text : QString());
        const bool mark = cut && m_edit->cursorPosition() == 0 && !m_edit->hasFocus();
        if (mark) {
            // Over the text's last characters, in the field's own colours.
            QPalette colours = m_mark->palette();
            const QPalette::ColorGroup group = m_edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
            colours.setColor(QPalette::Window, m_edit->palette().color(group, QPalette::Base));
            colours.setColor(QPalette::WindowText, m_edit->palette().color(group, QPalette::Text));
            m_mark->setPalette(colours);
            m_mark->setFont(m_edit->font());
            // From the last character shown whole to the text area's edge,
            // so no part of a cut character shows.
            constexpr int kHorizontalMargin = 2;
            const QRect area = TextArea(m_edit);
            // The head that shows before the mark: what eliding leaves
            // before its "…" (a text that only the cursor's room cuts gives
            // up its last character).
            QString head = m_edit->fontMetrics().elidedText(text, Qt::ElideRight, area.width() - 2 * kHorizontalMargin);
            head.chop(head.isEmpty() ? 0 : 1);
            const int left = area.left() + kHorizontalMargin + m_edit->fontMetrics().horizontalAdvance(head);
            m_mark->setGeometry(left, area.top(), area.right() + 1 - left, area.height());
        }
        m_mark->setVisible(mark);
    }
    QLineEdit* m_edit;
    QLabel* m_mark;
};

} // namespace

int EntryFieldChars(const QLineEdit* edit)
{
    // A field without a limit of its own is sized for a long account.
    constexpr int kUnlimitedChars = 19;
    // Beyond this a field scrolls its text: the longest accounts and a
    // 64-byte name show whole.
    constexpr int kMostChars = 32;
    int limit = TextLimit(edit).first;
    if (auto* typed = qobject_cast<const CAmountEdit*>(edit)) {
        int modeChars = 0;
        switch (typed->m_nInputMode) {
        case CAmountEdit::AmountMode:
            modeChars = 16; // 13 integer digits, the point and two decimals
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
    // A text field's longest value is that many digits or Chinese
    // characters (half as many where its limit counts GBK bytes), whichever
    // is wider.
    const auto [limit, bytes] = TextLimit(edit);
    const QString chinese(std::min(limit > 0 ? (bytes ? (limit + 1) / 2 : limit) : chars, 32), QChar(0x4E2D));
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
    // The layouts above a widened field, each once, inner before outer: a
    // layout activated per field would be laid out again for every field.
    QList<QLayout*> above;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
            continue;
        if (!edit->property("qfHeadAndWhole").toBool()) {
            edit->setProperty("qfHeadAndWhole", true);
            new HeadAndWholeText(edit);
        }
        const bool search = edit->property("qfSearchField").toBool();
        const int least = EntryFieldMinimumWidth(edit, search ? QString(12, QLatin1Char('0')) : EntryFieldLongestText(edit));
        if (edit->minimumWidth() >= least)
            continue;
        edit->setMinimumWidth(least);
        for (QWidget* w = owner; w && w != root->parentWidget(); w = w->parentWidget())
            if (QLayout* layout = w->layout(); layout && !above.contains(layout))
                above << layout;
    }
    // The layouts above learn the new widths now, not at the next pass of
    // the event loop, so a page laid out when shown sees them.
    for (QLayout* layout : std::as_const(above))
        layout->activate();
}

void MarkSearchField(QLineEdit* edit)
{
    edit->setProperty("qfSearchField", true);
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
