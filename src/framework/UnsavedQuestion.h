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
// window's save without a dialog, or its save dialog); true when written.
// The document is not changed here: the window clears or replaces its list
// on Discarded, and its save has marked it saved.
UnsavedAnswer AskAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                              const std::function<bool()>& save = {});

// True unless the answer keeps the window as it is.
inline bool MayGoOn(UnsavedAnswer answer) { return answer != UnsavedAnswer::Stay; }

} // namespace qf
