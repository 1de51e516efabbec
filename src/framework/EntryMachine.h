#pragma once

#include <QString>

class CListModel;

namespace qf {

// What an entry does to a page's list: Idle, Adding (a placeholder row waits
// at the end of the list for 确定 or 取消) or Editing (one committed row).
// The page's unsaved flag is set when an entry opens and given back by
// 取消 as it was before; a list change sets it, a save that succeeded
// clears it. The pending row of an open entry is never a row of the list.
class EntryMachine {
public:
    enum class State { Idle, Adding, Editing };

    // modifiedFlag: the document's unsaved flag; the list the placeholder goes into.
    EntryMachine(int* modifiedFlag, CListModel* list) : m_modified(modifiedFlag), m_list(list) {}
    void SetList(CListModel* list) { m_list = list; }

    State state() const { return m_state; }
    bool Idle() const { return m_state == State::Idle; }
    bool Adding() const { return m_state == State::Adding; }
    bool Editing() const { return m_state == State::Editing; }
    bool Open() const { return m_state != State::Idle; }
    bool PlaceholderPending() const { return m_placeholder; }
    // The rows of the list without the placeholder.
    int CommittedCount() const;
    // The row an open edit writes to; -1 when none.
    int EditRow() const { return m_editRow; }

    bool Modified() const { return *m_modified != 0; }
    void SetModified(bool on) { *m_modified = on ? 1 : 0; }

    // 新增: the entry opens and, when numberText is given, the placeholder
    // row (numbered numberText) goes at the end of the list; returns its
    // row, -1 without one. A second 新增 keeps the open one.
    int BeginAdd(const QString& numberText = QString());
    // 修改 of a committed row.
    void BeginEdit(int row);
    // A row of the list other than editedRow (the row an edit writes, -1
    // when adding) and the placeholder holds text in column: an entry may
    // not repeat what another row holds.
    bool AnotherRowHolds(int column, const QString& text, int editedRow) const;
    // 确定 is about to write a new row: the placeholder goes and the row
    // where the new one belongs is returned (the end of the list).
    int TakePlaceholder();
    // 确定 wrote the entry: the list changed, the entry is closed. written:
    // the change also reached the page's file, so nothing is unsaved.
    void Committed(bool written = false);
    // 取消: the placeholder goes, the flag is what it was before the entry.
    void Cancel();
    // The list changed outside an entry (delete, delete all).
    void ListChanged() { SetModified(true); }
    // The list was saved, or holds a whole file just read. An open entry
    // is in no file yet: it stays unsaved, and 取消 gives back a saved list.
    void Saved()
    {
        if (Open())
            m_modifiedBefore = false;
        else
            SetModified(false);
    }
    // The list was emptied or replaced: no entry, no placeholder.
    void Reset();

    // The entry as it stands, to be put back with the list it belongs to.
    struct Held {
        State state = State::Idle;
        bool placeholder = false;
        int editRow = -1;
        bool modifiedBefore = false;
    };
    Held Save() const { return {m_state, m_placeholder, m_editRow, m_modifiedBefore}; }
    void Restore(const Held& saved)
    {
        m_state = saved.state;
        m_placeholder = saved.placeholder;
        m_editRow = saved.editRow;
        m_modifiedBefore = saved.modifiedBefore;
    }

private:
    int* m_modified;
    CListModel* m_list;
    State m_state = State::Idle;
    bool m_placeholder = false;
    int m_editRow = -1;
    bool m_modifiedBefore = false;
};

} // namespace qf
