#pragma once

#include "payment_pages/PrintPageParams.h"

#include <QDialog>

class CPrintPreviewDlg;
class QAction;
class QToolBar;

// The print preview's frame, shown maximised: a toolbar that moves between
// the pages, goes to a page, closes and prints the page on show, a two-pixel
// line under it and the page view below. The opener constructs it, hands
// over its page-draw function and block with SetPageSource and runs it.
class CPrintParentDlg : public QDialog {
    Q_OBJECT
public:
    // The toolbar's commands, named by their ids.
    enum Command {
        kFirstPage = 32771,
        kPreviousPage = 32772,
        kGotoPage = 32773,
        kNextPage = 32774,
        kLastPage = 32775,
        kClose = 32776,
        kPrint = 32777,
    };

    explicit CPrintParentDlg(QWidget* parent = nullptr);

    void SetPageSource(PageDrawProc callback, PrintPageParams block);
    // The printer the page on show is printed on (the default printer).
    void SetPrinterSource(PrinterSource printers);

    // A report without rows ends at once with 0, and nothing is shown.
    int exec() override;

    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_currentPage; }
    CPrintPreviewDlg* PageView() const { return m_view; }
    QAction* CommandAction(Command command) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnFirstPage();
    void OnPreviousPage();
    void OnGotoPage();
    void OnNextPage();
    void OnLastPage();
    void EnableBackward(bool enable);
    void EnableForward(bool enable);
    void ShowCurrentPage();

    PageDrawProc m_callback = nullptr;
    PrintPageParams m_block;
    int m_rowCount = 0;
    int m_pageCount = 0;
    int m_currentPage = 1;
    QToolBar* m_toolBar;
    CPrintPreviewDlg* m_view;
};
