#include "framework/CDateField.h"

#include "framework/TextChecks.h"

#include <QKeyEvent>
#include <QSignalBlocker>

CDateField::CDateField(QWidget* parent) : QDateEdit(parent)
{
    // Every page shows its days alike, in the system's short form, with the
    // calendar to pick from.
    setDisplayFormat(QStringLiteral("yyyy/M/d"));
    setCalendarPopup(true);
    // A day the user picks replaces the record's own text.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_setting)
            m_keeping = false;
    });
}

void CDateField::SetRecordText(const QString& text, const QDate& otherwise)
{
    const QDate day = qf::DayOfDateText(text);
    const QDate shown = day.isValid() && day >= minimumDate() && day <= maximumDate() ? day : otherwise;
    m_setting = true;
    if (shown.isValid())
        setDate(shown);
    m_setting = false;
    m_kept = text;
    m_keeping = true;
}

QString CDateField::RecordText() const
{
    return m_keeping ? m_kept : qf::DateTextOfDay(date());
}

void CDateField::ForgetRecordText()
{
    m_kept.clear();
    m_keeping = false;
}

bool CDateField::focusNextPrevChild(bool next)
{
    // Past the picker's own walk through its parts, to the form's order.
    return QWidget::focusNextPrevChild(next);
}

void CDateField::keyPressEvent(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left;
    if ((left || event->key() == Qt::Key_Right) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        const int to = currentSectionIndex() + (left ? -1 : 1);
        if (to >= 0 && to < sectionCount()) {
            setCurrentSectionIndex(to);
            setSelectedSection(currentSection());
        }
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
