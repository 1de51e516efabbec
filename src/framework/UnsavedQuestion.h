#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qf {

class ListDocument;

// The question every window that keeps a list asks before its list is
// dropped (leaving the page, an import over it), with the window's own words.
struct UnsavedQuestion {
    enum class Kind {
        SaveFirst,  // "信息尚未保存，是否导出保存?" 是 / 否 / 取消
        ExitAnyway, // "信息尚未保存，是否退出该页面?" 是 / 否
    };
    Kind kind = Kind::SaveFirst;
    // WM_PAGE_SHOWN goes to the business view with this code when the user
    // stays (negative: nothing is posted).
    int pageCode = -1;
    QString caption = QStringLiteral("提示");
    // Shown after the offered save wrote the list; empty: nothing shown.
    QString successText = QStringLiteral("导出文本成功");
    // Shown when the offered save failed; empty: the save told why itself.
    QString failureText = QStringLiteral("保存文件失败！");
};

enum class UnsavedAnswer {
    NothingUnsaved, // no question: the list holds nothing unsaved
    Saved,          // 是, and the offered save wrote the list
    Discarded,      // the user lets the unsaved rows go
    Stay,           // 取消, 否 to leaving, or a failed save: keep everything
};

// Asks about the document's unsaved rows. save: writes the whole list (the
// window's save without a dialog, or its save dialog): > 0 written, 0
// failed (failureText told), < 0 the clerk stopped it in a dialog or a
// question (nothing failed: the window stays, nothing told).
// The document is not changed here: the window clears or replaces its list
// on Discarded, and its save has marked it saved.
UnsavedAnswer AskAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                              const std::function<int()>& save = {});

// True unless the answer keeps the window as it is.
inline bool MayGoOn(UnsavedAnswer answer) { return answer != UnsavedAnswer::Stay; }

// The list was read from a file it did not take whole: a save dialog may be
// given that file, and MayWriteOverFileReadInPart then asks.
bool MayLoseFileReadInPart(const ListDocument& document);
// A write to `path` chosen in a save dialog, when path is the file the list
// was read from and the list did not take it whole (a limit reached, lines
// refused, an import stopped): the file would keep fewer rows than it held,
// so the user is asked first, told how many records the file would lose,
// with 否 the default. True: write. Every save dialog asks it
// (AskSavePath), before any other question, the one about replacing the
// file included.
bool MayWriteOverFileReadInPart(QWidget* parent, const ListDocument& document, const QString& path);

// What leaving a window would do, answered once by the window as a value:
// go on (nothing unsaved), save the list first, let its rows go, or stay.
// Whoever leaves (a switch of pages or tabs, the exit once confirmed)
// carries it out; nothing is asked again.
class LeaveAnswer {
public:
    enum class Kind { Go, Save, LetGo, Stay };

    // leave: what the window does once it is left (its list emptied);
    // result: what ConfirmLeave gives once the answer is carried out.
    static LeaveAnswer Go(std::function<void()> leave = {}, int result = 0);
    static LeaveAnswer LetGo(std::function<void()> leave = {}, int result = 0);
    // save: writes the list (to its file, or one its save dialog asks for)
    // and tells how it went; false keeps the window.
    static LeaveAnswer Save(std::function<bool()> save, std::function<void()> leave = {}, int result = 0);
    static LeaveAnswer Stay() { return LeaveAnswer(Kind::Stay, {}, {}, -1); }
    // The same answer with `then` run after the window's own leaving (a
    // container's reset of its tabs).
    LeaveAnswer Then(std::function<void()> then) const;

    Kind kind() const { return m_kind; }
    bool Stays() const { return m_kind == Kind::Stay; }
    int Result() const { return m_result; }
    // The save first (a failed one keeps the window: false), then the
    // window left. A Stay carries nothing out and is false.
    bool CarryOut() const;

private:
    LeaveAnswer(Kind kind, std::function<bool()> save, std::function<void()> leave, int result)
        : m_kind(kind), m_save(std::move(save)), m_leave(std::move(leave)), m_result(result)
    {
    }
    Kind m_kind;
    std::function<bool()> m_save;
    std::function<void()> m_leave;
    int m_result;
};

// The window's answer about its unsaved rows, asked and not carried out:
// Go when nothing is unsaved; the offered save (`save`, as AskAboutUnsaved's)
// tells the question's success or failure text when carried out, and a
// failure or 取消 posts the question's page code.
LeaveAnswer AnswerAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                               std::function<int()> save, std::function<void()> leave, int savedResult = 0,
                               int discardedResult = 0);

// Leaving the program is one decision: given the shown window's answer (a
// Stay ends it there, without the exit question), asks
// "确定要退出网上银行离线客户端吗？" and only once it is confirmed carries the
// answer out. True: the program may end.
bool ConfirmExit(QWidget* parent, const LeaveAnswer& answer);

} // namespace qf
