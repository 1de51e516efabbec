#pragma once

#include <QDialog>
#include <QList>

class CReferenceDatabase;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// What the two bank query dialogs share: a grid of labelled boxes and edits,
// 确定 (id 1, the default) and 取消 (id 2), and the Enter key, which on 确定
// ends the dialog with the plain OK step and anywhere else moves the focus
// like Tab.
class CBankQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CBankQueryDialog(const QString& caption, QWidget* parent = nullptr);

protected:
    // A sorted drop-down box with an edit part, and an edit, on the next row.
    QComboBox* AddComboBox(int id, const QString& label);
    QLineEdit* AddEdit(int id, const QString& label);
    // Puts the buttons under the rows and gives Enter its rule on every control.
    void FinishLayout();

    // 确定 clicked; the default is the plain OK step.
    virtual void OnOK();
    // The plain OK step: the edits go into their results, the dialog ends.
    virtual void TakeEditsAndAccept() = 0;

    // The document's reference database; null while there is none.
    static CReferenceDatabase* Database();

    bool eventFilter(QObject* watched, QEvent* event) override;

    QPushButton* m_buttonOk;
    QPushButton* m_buttonCancel;

private:
    void addRow(int id, const QString& label, QWidget* control);
    QGridLayout* m_grid;
    QList<QWidget*> m_controls;
};
