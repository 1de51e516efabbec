/*
 * Tracks a page's add or edit entry against its list and the page's unsaved flag. BeginAdd or
 * BeginEdit opens an entry and records the flag once. Committed or Cancel closes it, removing any
 * pending placeholder row at the list's end, and the flag then follows the write or goes back.
 */
#include "framework/EntryMachine.h"

#include "framework/CListControl.h"

namespace qf {

int EntryMachine::CommittedCount() const
{
    // With a placeholder pending, the last row is not committed: 5 rows with one pending count 4,
    // and no list counts 0.
    return m_list ? m_list->rowCount() - (m_placeholder ? 1 : 0) : 0;
}

bool EntryMachine::AnotherRowHolds(int column, const QString& text, int editedRow) const
{
    for (int r = 0; r < CommittedCount(); ++r)
        if (r != editedRow && m_list->GetItemText(r, column) == text)
            return true;
    return false;
}

int EntryMachine::BeginAdd(const QString& numberText)
{
    // A pending placeholder leaves the open entry untouched and gives back its row.
    if (m_placeholder)
        return m_list->rowCount() - 1;
    // Only the first opening records the flag, so Cancel restores the value from before any entry.
    if (m_state == State::Idle)
        m_modifiedBefore = Modified();
    m_state = State::Adding;
    m_editRow = -1;
    SetModified(true);
    if (numberText.isNull() || !m_list)
        return -1;
    const int row = m_list->rowCount();
    m_list->InsertItem(row, numberText);
    m_placeholder = true;
    return row;
}

void EntryMachine::BeginEdit(int row)
{
    if (m_state == State::Idle)
        m_modifiedBefore = Modified();
    m_state = State::Editing;
    m_editRow = row;
    SetModified(true);
}

int EntryMachine::TakePlaceholder()
{
    if (m_placeholder && m_list) {
        m_list->DeleteItem(m_list->rowCount() - 1);
        m_placeholder = false;
    }
    return m_list ? m_list->rowCount() : 0;
}

void EntryMachine::Committed(bool written)
{
    TakePlaceholder();
    m_state = State::Idle;
    m_editRow = -1;
    SetModified(!written);
}

void EntryMachine::Cancel()
{
    if (m_state != State::Idle)
        SetModified(m_modifiedBefore);
    TakePlaceholder();
    m_state = State::Idle;
    m_editRow = -1;
}

void EntryMachine::Reset()
{
    m_state = State::Idle;
    m_placeholder = false;
    m_editRow = -1;
}

} // namespace qf
