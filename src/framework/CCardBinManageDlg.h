#pragma once

#include "framework/CBaseDialog.h"

class CListControl;
class CAmountEdit;
class QPushButton;

// A small editor for the card-BIN list "cardbin.txt" of the data folder
// (one BIN per line). This list is separate from system/cardbin.txt, the
// table of BINs and keys that the account checks use.
class CCardBinManageDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CCardBinManageDlg(QWidget* parent = nullptr);


    // The list file, in the data folder beside system/.
    static QString ListFilePath();

    CAmountEdit* m_editBin = nullptr;     // 1414
    QPushButton* m_btnAdd = nullptr;      // 1413
    QPushButton* m_btnDelete = nullptr;   // 1416
    CListControl* m_list = nullptr;       // 1415
    QPushButton* m_btnOk = nullptr;       // 1
    QPushButton* m_btnCancel = nullptr;   // 2

public slots:
    void OnAdd();
    void OnDelete();
    void accept() override; // 确定: writes the list, then closes

private:
    void LoadList();
    void AppendRow(const QString& bin);

    QString m_unreadable; // why the list file could not be read; then it is never written

};
