#pragma once

#include <QDialog>

class QSpinBox;

// The go-to-page box of the print preview: shows the current page and, on
// 确定, yields the page its field holds (always one of the report's pages).
class CPrintGotoDlg : public QDialog {
    Q_OBJECT
public:
    CPrintGotoDlg(int pageCount, int currentPage, QWidget* parent = nullptr);

    int Page() const;

private:
    QSpinBox* m_page;
};
