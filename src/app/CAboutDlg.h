#pragma once

#include <QDialog>

class CMyDrawButten;
class QPushButton;

// The about box of the 关于 menu item; its OK is a painted button.
class CAboutDlg2 : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg2(QWidget* parent = nullptr);
    CMyDrawButten* OkButton() const { return m_ok; }

private:
    CMyDrawButten* m_ok;
};

// The same box with a plain OK button, for the application's about command.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// Lays out the about box's texts on a dialog; the OK button is the caller's.
void BuildAboutBox(QDialog* dialog, QPushButton* ok);
