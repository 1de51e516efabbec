#pragma once

#include "framework/ListDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QObject;
class QWidget;

namespace qf {

// Where a window's entry stands, as its buttons show it.
enum class EntryState {
    Empty,   // idle, no rows
    Listed,  // idle, rows, none shown in the form
    Chosen,  // idle, a row shown in the form (selected, just written)
    Adding,  // 新增 open
    Editing, // 修改 open
};
constexpr int kEntryStates = 5;

enum class EntryCommand { New, Modify, Commit, Cancel, Delete, DeleteAll };
constexpr int kEntryCommands = 6;

// The groups of controls a window's entry turns on and off. A window maps
// each to its own widgets (none where it has no such control).
enum class EntrySlot {
    New,
    Ok,
    Modify,
    Cancel,
    Delete,
    DeleteAll,
    Exit,
    List,
    Form,     // the entry's fields and its chooser buttons
    Files,    // open and save-as of the list's file
    Save,     // a save without a dialog
    Workbook, // workbook import and export
    Export,   // an export of the list (a sheet, a text) apart from the file
    Off,      // controls the window disables with the others and no state enables
    Count
};
using EntrySlots = unsigned;
constexpr EntrySlots SlotBit(EntrySlot slot) { return 1u << unsigned(slot); }
constexpr EntrySlots Slots(std::initializer_list<EntrySlot> list)
{
    EntrySlots bits = 0;
    for (EntrySlot s : list)
        bits |= SlotBit(s);
    return bits;
}

// The one table of entry states: what each command leads to from each
// state, and which of the window's controls each state enables.
struct EntryTable {
    // Where a command leads: Refused (not allowed in that state), a state,
    // ByRows (Empty or Listed, by whether rows are left) or Stay (the
    // controls stay as they are).
    enum class Next { Refused, Empty, Listed, Chosen, Adding, Editing, ByRows, Stay };
    std::array<std::array<Next, kEntryCommands>, kEntryStates> next;
    std::array<EntrySlots, kEntryStates> enabled{};

    // The commands every window shares, with the controls given per state.
    static EntryTable Of(EntrySlots empty, EntrySlots listed, EntrySlots chosen, EntrySlots adding,
                         EntrySlots editing);
    // A window's differences: states whose controls it enables otherwise.
    EntryTable With(std::initializer_list<std::pair<EntryState, EntrySlots>> overrides) const;
    // A window's command that leads elsewhere from every state it is allowed in.
    EntryTable Leading(EntryCommand command, Next next) const;
};

// The widgets of a window each slot stands for.
using EntryControls = std::array<QList<QWidget*>, size_t(EntrySlot::Count)>;
// The entry buttons every window has, each in the slot it stands for.
EntryControls EntryButtons(QWidget* add, QWidget* ok, QWidget* modify, QWidget* cancel, QWidget* remove,
                           QWidget* exit);

// What the question about an open 新增/修改 says: what each of its buttons
// (确定, 放弃, 取消) does with the record.
QString OpenEntryQuestionText();

// Runs 新增 / 修改 / 确定 / 取消 / 删除 / 删除全部 over a window's document and
// enables the window's controls for the state the entry reaches, from one
// table. The window keeps only its hooks: reading and checking the form,
// writing it into a row, showing a row, and for a roster the file a change
// must reach first.
class EntryController {
public:
    explicit EntryController(ListDocument& document);
    ~EntryController();
    EntryController(const EntryController&) = delete;
    EntryController& operator=(const EntryController&) = delete;

    // The window the question about an open entry is asked over.
    void SetWindow(QWidget* window) { m_window = window; }

    void SetTable(const EntryTable& table) { m_table = table; }
    const EntryTable& Table() const { return m_table; }
    // The widgets each slot stands for, asked each time the state is shown.
    void SetControls(std::function<EntryControls()> controls) { m_controls = std::move(controls); }
    // The slots the window offers at the moment (a save that waits for a file,
    // a button the page never offers); by default all.
    void SetOffered(std::function<EntrySlots()> offered) { m_offered = std::move(offered); }
    // Puts list row `row` into the window's form: every field, choice and
    // list as the list holds the row (while an edit is open, with what only an
    // edit shows). 修改 shows its row once the edit is open, and 取消 of an
    // edit shows the row again, so nothing of a cancelled entry is left in
    // the form for a later one.
    void SetShowRow(std::function<void(int row)> show) { m_showRow = std::move(show); }

    // The entry as the document holds it; idle, the view last shown.
    EntryState State() const;
    bool Allows(EntryCommand command) const;
    // Enables the window's controls for the state (and remembers it).
    void Show(EntryState state);
    // Turns on the controls of the slots the window offers, leaving every
    // other control as it stands (a save once its file is chosen).
    void Light(EntrySlots lit);
    // Every control of every slot off, the state kept (a window busy with a
    // file, hidden or choosing).
    void DisableAll();
    // Idle: Empty or Listed by whether rows are left.
    void ShowIdle();
    // Idle with a row in the form.
    void ShowChosen() { Show(EntryState::Chosen); }

    // 新增: opens the entry; with `numbered`, the placeholder row goes at the
    // end of the list and its row is returned (else -1). -2: not allowed.
    int New(bool numbered = true);
    // 修改 of a committed row, shown in the form: false (nothing opened)
    // when there is none.
    bool Modify(int row);

    // A file the change must reach before the list takes it: writes the rows
    // the list will hold, and tells the user why when it cannot. Null: the
    // window keeps no file of its own.
    using FileWrite = std::function<bool(const QVector<ListDocument::FileRow>& rows)>;

    // What 确定 asks of the window.
    struct Commit {
        // Reads and checks the form, the refusal shown: false stops 确定.
        std::function<bool(int targetRow)> check;
        // The row's texts from column 1, for the file written first.
        std::function<QStringList()> fields;
        // Puts the form into the row (through the document).
        std::function<void(int row)> write;
        // The row is written (adding: it was new), the entry not yet closed.
        std::function<void(int row, bool adding)> done;
        FileWrite file;
    };
    // 确定: the open entry's row, written first to the file when there is
    // one; false when it was refused or the file could not take it (then
    // nothing changed and the entry stays open).
    bool CommitEntry(const Commit& commit);

    // 取消: the placeholder goes, the flag is what it was before the entry;
    // `reset` (the window's own reset of its form and buttons) runs, then
    // the row an edit was open on is shown again, and after a 新增 the
    // buttons are what they were before it. Returns the state the entry was
    // in.
    EntryState Cancel(const std::function<void()>& reset = {});

    // An open 新增/修改 is part of what the clerk sees: before a save,
    // leaving, an open or an import the record is settled first. Asks
    // "当前记录尚未确定": 确定 presses the window's 确定 (its checks run; a
    // refusal is shown with the focus on its field, and stops), 放弃 its 取消,
    // 取消 stops. 确定 and 放弃 always reach the entry's own buttons, whatever
    // another command left them at, and 放弃 always ends the entry. True
    // when no entry is open (any more).
    bool Settle(QWidget* parent);

    // Commands that change what the form or the list shows (a search, 返回
    // from it, a click or a key on the found rows): while an entry is open,
    // a press of one settles the entry first, and the command goes on only
    // once no entry is open. The controls of the file, save, workbook and
    // export slots are settled the same way. A list is settled before the
    // row under the mouse or the key is chosen.
    void SettleBefore(const QList<QWidget*>& commands);

    // 删除 of rows of the list (indexes in it); the file first when there is
    // one. Returns the rows deleted (descending); empty when none or when the
    // file could not take the change (nothing changed then).
    QVector<int> Delete(const QVector<int>& rows, const FileWrite& file = {});
    // Whether the last Delete or DeleteAll failed at the file.
    bool FileRefused() const { return m_fileRefused; }
    // 删除全部: every row goes, the file first (removeFile: null for none).
    bool DeleteAll(const std::function<bool()>& removeFile = {});

private:
    EntryTable::Next NextOf(EntryCommand command) const;
    EntryState Resolve(EntryTable::Next next) const;
    void Step(EntryTable::Next next);
    // The controls of the offered slots in `on` enabled; every other control
    // disabled, or, with `othersStay`, left as it stands.
    void Enable(EntrySlots on, bool othersStay);

    ListDocument& m_doc;
    EntryTable m_table;
    std::function<EntryControls()> m_controls;
    std::function<EntrySlots()> m_offered;
    std::function<void(int)> m_showRow;
    QWidget* m_window = nullptr;
    std::unique_ptr<QObject> m_settler;
    EntryState m_idle = EntryState::Empty;
    bool m_fileRefused = false;
};

} // namespace qf
