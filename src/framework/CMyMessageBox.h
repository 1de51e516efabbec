#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The notice box: a small modeless dialog through which the pages report
// import results and limits without stopping the user. Its text sits in
// static "1455"; 确定 ("1") hides it; the 取消 button ("2") is hidden and
// disabled. Showing it never blocks: the caller puts the text in with
// ShowNotice and then shows the box.
class CMyMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit CMyMessageBox(QWidget* parent = nullptr);

    // The text the box shows now.
    QString Text() const;

    // Size of the message static: 162 x 21 dialog units.
    static constexpr QSize kStaticSize{243, 34};
};

// The process's one notice box, created hidden over the main window at
// start-up and destroyed at exit; null before and after.
extern CMyMessageBox* g_pNoticeBox;

// Puts the text into the notice box's static 1455 and centres the static in
// the box (its size stays). Does nothing when there is no notice box. The
// caller then shows the box: g_pNoticeBox->show().
void ShowNotice(const QString& text);

namespace qf {

// A notice box installed as g_pNoticeBox for the life of a scope (a test or
// a tool without the main window); the previous box comes back afterwards.
class ScopedNoticeBox {
public:
    explicit ScopedNoticeBox(QWidget* parent = nullptr);
    ~ScopedNoticeBox();
    ScopedNoticeBox(const ScopedNoticeBox&) = delete;
    ScopedNoticeBox& operator=(const ScopedNoticeBox&) = delete;

    CMyMessageBox* box() const { return m_box; }
    QString text() const { return m_box->Text(); }
    bool isShown() const { return m_box->isVisible(); }

private:
    QPointer<CMyMessageBox> m_box;
    CMyMessageBox* m_previous;
};

} // namespace qf
