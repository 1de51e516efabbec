/*
 * Refreshes a combo box's drop-down list when the user moves the focus into it, keeping the text
 * it shows. FillOnFocus parents a FocusFiller to the box, and that filter runs the fill callback
 * on the qualifying focus-in events. RefillOnFocus builds such a callback from a look-up that
 * feeds SetComboListKeepText. RefillComboBox clears the box first, so its text is lost.
 */
#include "payment_pages/FocusFill.h"

#include "framework/CBaseDialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace qf {

namespace {

class FocusFiller final : public QObject {
public:
    // Parented to the box, so the filter is deleted with it.
    FocusFiller(QComboBox* box, std::function<void()> fill) : QObject(box), m_fill(std::move(fill)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::MouseFocusReason:
            case Qt::ShortcutFocusReason:
                m_fill();
                break;
            default:
                break;
            }
        }
        // The event is passed on, so the box still takes the focus.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fill;
};

} // namespace

void FillOnFocus(QComboBox* box, std::function<void()> fill)
{
    // A null box gets no filter, and the callback is dropped.
    if (box)
        box->installEventFilter(new FocusFiller(box, std::move(fill)));
}

void RefillComboBox(QComboBox* box, const std::function<int(QStringList&)>& lookup)
{
    box->clear();
    box->setEditText(QString());
    QStringList entries;
    // The look-up's return code is ignored, and whatever entries it gave are used.
    if (lookup)
        lookup(entries);
    SetComboListKeepText(box, entries);
}

void SetComboListKeepText(QComboBox* box, const QStringList& entries)
{
    // The text is read before the list is replaced, because refilling may change it.
    const QString text = box->currentText();
    FillSortedComboBox(box, entries);
    if (box->isEditable()) {
        // An editable box selects no entry and gets its typed text back.
        box->setCurrentIndex(-1);
        box->setEditText(text);
    } else {
        // The match must be exact and case-sensitive; without one the index is -1, so nothing is
        // selected.
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void RefillOnFocus(QComboBox* box, std::function<int(QStringList&)> lookup)
{
    FillOnFocus(box, [box, lookup = std::move(lookup)] {
        QStringList entries;
        if (lookup)
            lookup(entries);
        SetComboListKeepText(box, entries);
    });
}

} // namespace qf
