#include "framework/CBaseDialog.h"

#include "framework/CListControl.h"
#include "framework/CardBin.h"
#include "framework/FormFields.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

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

int CBaseDialog::OnAccountChosen(CListControl*)
{
    return 0;
}

void CBaseDialog::MoveFocusLikeTab()
{
    focusNextChild();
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

int EntryFieldMinimumWidth(const QFontMetrics& fm, int maxChars)
{
    // The frame and the text margins of a line edit.
    constexpr int kFrame = 12;
    return fm.horizontalAdvance(QString(std::clamp(maxChars, 1, 12), QLatin1Char('0'))) + kFrame;
}

void SetEntryFieldMinimumWidths(QWidget* root)
{
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
            continue;
        const int least = EntryFieldMinimumWidth(edit->fontMetrics(), edit->maxLength());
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

void CBaseDialog::BindText(QWidget* control, QString* member, int maxChars)
{
    Binding b;
    b.read = [this, control, member, maxChars] {
        const QString text = qf::ControlText(control);
        if (maxChars > 0 && text.size() > maxChars) {
            qf::Prompt::instance().message(this, FieldTooLongMessage(maxChars), QString(),
                                           qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
            control->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            return false;
        }
        *member = text;
        return true;
    };
    b.write = [control, member] { qf::SetControlText(control, *member); };
    m_bindings << b;
}

void CBaseDialog::BindIndex(QComboBox* combo, int* member)
{
    Binding b;
    b.read = [combo, member] { *member = combo->currentIndex(); return true; };
    b.write = [combo, member] { combo->setCurrentIndex(*member); };
    m_bindings << b;
}

void CBaseDialog::BindCheck(QAbstractButton* button, int* member)
{
    Binding b;
    b.read = [button, member] { *member = button->isChecked() ? 1 : 0; return true; };
    b.write = [button, member] { button->setChecked(*member != 0); };
    m_bindings << b;
}

void CBaseDialog::BindRadio(const QList<QAbstractButton*>& group, int* member)
{
    Binding b;
    b.read = [group, member] {
        *member = -1;
        for (int i = 0; i < group.size(); ++i)
            if (group.at(i)->isChecked()) {
                *member = i;
                break;
            }
        return true;
    };
    b.write = [group, member] {
        for (int i = 0; i < group.size(); ++i) {
            QAbstractButton* button = group.at(i);
            // Exclusive groups refuse to uncheck their checked button directly.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(i == *member);
            button->setAutoExclusive(exclusive);
        }
    };
    m_bindings << b;
}

bool CBaseDialog::ReadForm()
{
    for (const Binding& b : m_bindings)
        if (!b.read())
            return false;
    return true;
}

void CBaseDialog::RefreshForm()
{
    for (const Binding& b : m_bindings)
        b.write();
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
