#include "framework/EntryController.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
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

// Settles the open entry before a command's press reaches its control. A
// button's command runs once the entry is settled (its press was taken by
// the question); a list's press or key goes on to choose its row.
class EntrySettler final : public QObject {
public:
    EntrySettler(EntryController& entry, const ListDocument& document) : m_entry(entry), m_doc(document) {}

    // The window's controls as 新增 found them, for its 取消 to give back.
    QList<QPair<QPointer<QWidget>, bool>> beforeNew;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_doc.EntryOpen() || !Commands(watched, event))
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || !control->isEnabled())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!m_entry.Settle(control->window()))
            return true;
        if (!button)
            return false;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }

private:
    // Whether the event would run a command or choose a row.
    static bool Commands(QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (qobject_cast<QAbstractButton*>(watched))
                return key == Qt::Key_Space || key == Qt::Key_Select;
            return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Space;
        }
        default:
            return false;
        }
    }

    EntryController& m_entry;
    const ListDocument& m_doc;
};

} // namespace

QString OpenEntryQuestionText()
{
    return QStringLiteral("当前记录尚未确定。\n确定：检查并保留这条记录；放弃：丢弃这条记录；取消：回到这条记录继续编辑。");
}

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

EntryController::EntryController(ListDocument& document)
    : m_doc(document), m_table(EntryTable::Of(0, 0, 0, 0, 0)), m_settler(std::make_unique<EntrySettler>(*this, document))
{
}

EntryController::~EntryController() = default;

void EntryController::SettleBefore(const QList<QWidget*>& commands)
{
    for (QWidget* w : commands) {
        if (!w)
            continue;
        w->installEventFilter(m_settler.get());
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            view->viewport()->installEventFilter(m_settler.get());
    }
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
    // A file's or an export's command takes the list as it stands: an open
    // entry is settled first, whichever command the window puts there.
    for (EntrySlot settled : {EntrySlot::Files, EntrySlot::Save, EntrySlot::Workbook, EntrySlot::Export})
        SettleBefore(controls[size_t(settled)]);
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
    if (m_doc.Idle() && m_controls) {
        auto& before = static_cast<EntrySettler*>(m_settler.get())->beforeNew;
        before.clear();
        for (const QList<QWidget*>& controls : m_controls())
            for (QWidget* w : controls)
                if (w)
                    before.append({w, w->isEnabled()});
    }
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
    const EntryState before = m_idle;
    const int edited = m_doc.EditRow();
    const Next next = NextOf(EntryCommand::Cancel);
    m_doc.CancelEntry();
    Step(next);
    if (reset)
        reset();
    // The form gives up what the clerk changed: it shows the row as it stands.
    if (was == EntryState::Editing && m_showRow && edited >= 0 && edited < m_doc.CommittedCount())
        m_showRow(edited);
    // A 新增 given up leaves the window's controls as 新增 found them.
    if (was == EntryState::Adding) {
        m_idle = before;
        for (const auto& [w, enabled] : std::as_const(static_cast<EntrySettler*>(m_settler.get())->beforeNew))
            if (w)
                w->setEnabled(enabled);
    }
    return was;
}

bool EntryController::Settle(QWidget* parent)
{
    if (m_doc.Idle())
        return true;
    const Prompt::Answer answer = Prompt::instance().message(parent ? parent : m_window, OpenEntryQuestionText(),
                                                             QStringLiteral("提示"), Prompt::Buttons::OkDiscardCancel,
                                                             Prompt::Icon::Question);
    if (answer != Prompt::Answer::Ok && answer != Prompt::Answer::Discard)
        return false;
    // The window's own button, so the record goes exactly as the clerk's
    // press would take or drop it: lit as the open entry lights it, whatever
    // another command left it at.
    Show(State());
    const EntrySlot slot = answer == Prompt::Answer::Ok ? EntrySlot::Ok : EntrySlot::Cancel;
    const EntryControls controls = m_controls ? m_controls() : EntryControls();
    for (QWidget* w : controls[size_t(slot)])
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isEnabled()) {
            button->click();
            break;
        }
    // 放弃 drops the record even where the window offers no 取消 of its own.
    if (answer == Prompt::Answer::Discard && !m_doc.Idle())
        Cancel();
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
