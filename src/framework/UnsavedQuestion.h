#pragma once

#include <QList>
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

// A write to `path` chosen in a save dialog, when path is the file the list
// was read from and the list did not take it whole (a limit reached, lines
// refused): the file would keep fewer rows than it held, so the user is asked
// first, told how many records the file would lose. True: write.
bool MayWriteOverFileReadInPart(QWidget* parent, const ListDocument& document, const QString& path);
// The text save dialog (AskTextSavePath), then MayWriteOverFileReadInPart;
// empty when either stops.
QString AskTextSavePath(QWidget* parent, const ListDocument& document, const QString& proposedName);

// Leaving the program is one decision: the shown window's question is heard
// first with nothing carried out, then the exit question is asked, and only
// once the exit is confirmed is the window's answer carried out (its save
// run, or its rows let go) without asking again. While one is heard,
// AskAboutUnsaved keeps every window as it is (it answers Stay, posting
// nothing for an answer that goes on); once carried out, it gives the
// answers heard, in order.
class LeaveDecision {
public:
    LeaveDecision();
    ~LeaveDecision();
    LeaveDecision(const LeaveDecision&) = delete;
    LeaveDecision& operator=(const LeaveDecision&) = delete;

    // Whether the window heard lets the exit go on, given what its
    // ConfirmLeave returned while heard: not when the user chose to stay, nor
    // when the window refused without a question.
    bool WindowLets(int confirmLeaveResult) const { return !m_stays && (confirmLeaveResult >= 0 || m_asked); }
    // From now on the answers heard are carried out.
    void CarryOut() { m_carrying = true; }

private:
    friend UnsavedAnswer AskAboutUnsaved(QWidget*, const ListDocument&, const UnsavedQuestion&,
                                         const std::function<int()>&);
    static LeaveDecision* s_current;
    LeaveDecision* m_outer = nullptr;
    bool m_carrying = false;
    bool m_asked = false;  // a window was asked about its unsaved rows
    bool m_stays = false;  // and chose to stay
    QList<int> m_answers;  // the answers heard (Prompt::Answer), in order
    qsizetype m_next = 0;
};

} // namespace qf
