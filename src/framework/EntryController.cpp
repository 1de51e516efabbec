#include "framework/EntryController.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QWidget>

#include <utility>

namespace qf {

namespace {

using Next = EntryTable::Next;

// Rows: the state the entry is in; columns: 新增, 修改, 确定, 取消, 删除, 删除全部.
// 新增 again keeps the open entry; single rows are deleted only while no
// entry is open, so the row an edit writes never moves under it (删除全部
// closes the entry with the rows).
constexpr std::array<std::array<Next, kEntryCommands>, kEntryStates> kNext{{
    /* Empty   */ {Next::Adding, Next::Editing, Next::Refused, Next::ByRows, Next::ByRows, Next::Empty},
    /* Listed  */ {Next::Adding, Next::Editing, Next::Refused, Next::ByRows, Next::ByRows, Next::Empty},
    /* Chosen  */ {Next::Adding, Next::Editing, Next::Refused, Next::ByRows, Next::ByRows, Next::Empty},
    /* Adding  */ {Next::Adding, Next::Editing, Next::Chosen, Next::ByRows, Next::Refused, Next::Empty},
    /* Editing */ {Next::Adding, Next::Editing, Next::Chosen, Next::Chosen, Next::Refused, Next::Empty},
}};

} // namespace

EntryTable EntryTable::Of(EntrySlots empty, EntrySlots listed, EntrySlots chosen, EntrySlots adding,
                          EntrySlots editing)
{
    EntryTable table;
    table.next = kNext;
    table.enabled = {empty, listed, chosen, adding, editing};
    return table;
}

EntryTable EntryTable::With(std::initializer_list<std::pair<EntryState, EntrySlots>> overrides) const
{
    EntryTable table = *this;
    for (const auto& [state, on] : overrides)
        table.enabled[size_t(state)] = on;
    return table;
}

EntryTable EntryTable::Leading(EntryCommand command, Next to) const
{
    EntryTable table = *this;
    for (auto& row : table.next)
        if (row[size_t(command)] != Next::Refused)
            row[size_t(command)] = to;
    return table;
}

EntryControls EntryButtons(QWidget* add, QWidget* ok, QWidget* modify, QWidget* cancel, QWidget* remove,
                           QWidget* exit)
{
    EntryControls map;
    map[size_t(EntrySlot::New)] = {add};
    map[size_t(EntrySlot::Ok)] = {ok};
    map[size_t(EntrySlot::Modify)] = {modify};
    map[size_t(EntrySlot::Cancel)] = {cancel};
    map[size_t(EntrySlot::Delete)] = {remove};
    map[size_t(EntrySlot::Exit)] = {exit};
    return map;
}

EntryController::EntryController(ListDocument& document) : m_doc(document), m_table(EntryTable::Of(0, 0, 0, 0, 0))
{
}

EntryState EntryController::State() const
{
    if (m_doc.Adding())
        return EntryState::Adding;
    if (m_doc.Editing())
        return EntryState::Editing;
    return m_idle;
}

EntryTable::Next EntryController::NextOf(EntryCommand command) const
{
    return m_table.next[size_t(State())][size_t(command)];
}

bool EntryController::Allows(EntryCommand command) const
{
    return NextOf(command) != Next::Refused;
}

EntryState EntryController::Resolve(Next next) const
{
    switch (next) {
    case Next::Empty:
        return EntryState::Empty;
    case Next::Listed:
        return EntryState::Listed;
    case Next::Chosen:
        return EntryState::Chosen;
    case Next::Adding:
        return EntryState::Adding;
    case Next::Editing:
        return EntryState::Editing;
    case Next::ByRows:
    case Next::Refused:
    case Next::Stay:
        break;
    }
    // The rows the list shows, a pending placeholder included.
    return m_doc.Rows() && m_doc.Rows()->rowCount() > 0 ? EntryState::Listed : EntryState::Empty;
}

void EntryController::Step(Next next)
{
    if (next != Next::Refused && next != Next::Stay)
        Show(Resolve(next));
}

void EntryController::Show(EntryState state)
{
    if (state != EntryState::Adding && state != EntryState::Editing)
        m_idle = state;
    Enable(m_table.enabled[size_t(state)], false);
}

void EntryController::Light(EntrySlots lit)
{
    Enable(lit, true);
}

void EntryController::Enable(EntrySlots on, bool othersStay)
{
    if (!m_controls)
        return;
    on &= m_offered ? m_offered() : ~EntrySlots(0);
    const EntryControls controls = m_controls();
    for (size_t s = 0; s < controls.size(); ++s) {
        const bool enabled = (on & (1u << s)) != 0;
        for (QWidget* w : controls[s])
            if (w && (enabled || !othersStay))
                w->setEnabled(enabled);
    }
}

void EntryController::DisableAll()
{
    if (!m_controls)
        return;
    for (const QList<QWidget*>& controls : m_controls())
        for (QWidget* w : controls)
            if (w)
                w->setEnabled(false);
}

void EntryController::ShowIdle()
{
    Show(Resolve(Next::ByRows));
}

int EntryController::New(bool numbered)
{
    const Next next = NextOf(EntryCommand::New);
    if (next == Next::Refused)
        return -2;
    const int row = numbered ? m_doc.BeginAddNumbered() : m_doc.BeginAdd();
    Step(next);
    return row;
}

bool EntryController::Modify(int row)
{
    const Next next = NextOf(EntryCommand::Modify);
    if (next == Next::Refused || !m_doc.BeginEdit(row))
        return false;
    Step(next);
    if (m_showRow)
        m_showRow(row);
    return true;
}

bool EntryController::CommitEntry(const Commit& commit)
{
    const Next next = NextOf(EntryCommand::Commit);
    if (m_doc.Idle() || next == Next::Refused)
        return false;
    // The row an edit writes was fixed by 修改, wherever the selection went since.
    const int target = m_doc.Editing() ? m_doc.EditRow() : m_doc.CommittedCount();
    if (commit.check && !commit.check(target))
        return false;
    const auto change = [&] {
        const bool adding = m_doc.Adding();
        const int row = m_doc.RowToWrite();
        if (row >= 0 && commit.write)
            commit.write(row);
        if (commit.done)
            commit.done(row, adding);
        m_doc.Committed(bool(commit.file));
        Step(next);
    };
    if (!commit.file) {
        change();
        return true;
    }
    // The file first: the list takes the entry only once the file holds it,
    // so a failed write leaves both as they were and the entry open.
    const QStringList fields = commit.fields();
    QVector<ListDocument::FileRow> after = m_doc.FileRows();
    const ListDocument::FileRow entry{QStringList{m_doc.RowNumber(target + 1)} + fields, QByteArray()};
    // A new row goes after the list's rows, before the file's rows kept unread.
    if (!m_doc.Editing())
        after.insert(target, entry);
    else if (after.at(target).texts.mid(1, fields.size()) != fields)
        after[target] = entry; // a row confirmed as it stood keeps its line
    return m_doc.WriteFirst(std::move(after), [&] { return commit.file(m_doc.FileRows()); }, change);
}

EntryState EntryController::Cancel(const std::function<void()>& reset)
{
    const EntryState was = State();
    const int edited = m_doc.EditRow();
    const Next next = NextOf(EntryCommand::Cancel);
    m_doc.CancelEntry();
    Step(next);
    if (reset)
        reset();
    // The form gives up what the clerk changed: it shows the row as it stands.
    if (was == EntryState::Editing && m_showRow && edited >= 0 && edited < m_doc.CommittedCount())
        m_showRow(edited);
    return was;
}

bool EntryController::Settle(QWidget* parent)
{
    if (m_doc.Idle())
        return true;
    const Prompt::Answer answer = Prompt::instance().message(parent, QStringLiteral("当前记录尚未确定"),
                                                             QStringLiteral("提示"), Prompt::Buttons::OkDiscardCancel,
                                                             Prompt::Icon::Question);
    if (answer != Prompt::Answer::Ok && answer != Prompt::Answer::Discard)
        return false;
    // The window's own button, so the record goes exactly as the clerk's
    // press would take or drop it.
    const EntrySlot slot = answer == Prompt::Answer::Ok ? EntrySlot::Ok : EntrySlot::Cancel;
    const EntryControls controls = m_controls ? m_controls() : EntryControls();
    for (QWidget* w : controls[size_t(slot)])
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isEnabled()) {
            button->click();
            break;
        }
    return m_doc.Idle();
}

QVector<int> EntryController::Delete(const QVector<int>& rows, const FileWrite& file)
{
    m_fileRefused = false;
    const Next next = NextOf(EntryCommand::Delete);
    if (next == Next::Refused)
        return {};
    QVector<int> deleted;
    const auto change = [&] {
        deleted = m_doc.DeleteRows(rows);
        Step(next);
    };
    if (!file) {
        change();
        return deleted;
    }
    if (!m_doc.WriteFirst(m_doc.FileRowsWithout(rows), [&] { return file(m_doc.FileRows()); }, change))
        m_fileRefused = true;
    return deleted;
}

bool EntryController::DeleteAll(const std::function<bool()>& removeFile)
{
    m_fileRefused = false;
    const Next next = NextOf(EntryCommand::DeleteAll);
    if (next == Next::Refused)
        return false;
    const auto change = [&] {
        m_doc.DeleteAll();
        Step(next);
    };
    if (!removeFile) {
        change();
        return true;
    }
    // The file goes first: the rows go only once it is gone.
    if (m_doc.WriteFirst({}, removeFile, change))
        return true;
    m_fileRefused = true;
    return false;
}

} // namespace qf
