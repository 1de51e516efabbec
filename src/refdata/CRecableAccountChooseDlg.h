#pragma once

#include "framework/CBaseDialog.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class CListControl;
class CMyTransparentStatic;
class QLabel;
class QLineEdit;
class QPushButton;

// The payee chooser: lists the payees of the payee roster system/recacc.txt
// of one bank kind ("本行"/"他行") and one payee type ("企业"/"个人"), lets
// the user search them by account and name, and hands back the picked one.
// Run it modally; after Accepted read the results.
class CRecableAccountChooseDlg : public CBaseDialog {
    Q_OBJECT
public:
    CRecableAccountChooseDlg();

    // Which payees the list offers; set before the dialog is shown.
    void SetFilters(const QString& bankKind, const QString& payeeType);

    // Copies of the results, for callers that want them as outputs.
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* payeeType,
                        QString* clearingBankNo, QString* transferMode) const;
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* payeeType) const;
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* bankNo,
                        QString* clearingBankNo) const;

    // The roster file the chooser reads.
    static QString PayeeFilePath();

    // The page interface.
    int ConfirmLeave() override { return 0; }
    bool ValidateForm(int line, int fromImport) override;
    void FormToRow(int row) override;
    void SetImportField(int column, QString value) override;
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    CListControl* m_list = nullptr; // 1410
    QString m_strRowCount;
    // Results, valid after Accepted.
    QString m_strAccount;
    QString m_strAccountName;
    QString m_strBankName;
    QString m_strPayeeType;    // "企业" or "个人"
    QString m_strBankKind;     // of the line being loaded; not a result
    QString m_strBankNo;
    QString m_strFindAccount;  // edit 1404
    QString m_strFindName;     // edit 1403
    QString m_strClearingBankNo;
    QString m_strTransferMode; // "普通", "超级网银" or empty
    QPushButton* m_btnFind = nullptr; // 1420
    QString m_strBankKindFilter;
    QString m_strPayeeTypeFilter;
    CMyTransparentStatic* m_staticAccount = nullptr; // 1430
    CMyTransparentStatic* m_staticName = nullptr;    // 1428
    // The loaded payees by row number from 0: account, name, bank name, bank
    // number, bank kind, payee type, clearing-bank number, transfer mode.
    QMap<int, QStringList> m_payeeRows;

    QLineEdit* m_editFindAccount = nullptr; // 1404
    QLineEdit* m_editFindName = nullptr;    // 1403
    QPushButton* m_btnBack = nullptr;       // 1409
    QPushButton* m_btnOk = nullptr;         // 1
    QPushButton* m_btnCancel = nullptr;     // 2

public slots:
    void OnFind();   // 查找
    void OnBack();   // 返回
    void accept() override; // 确定 and a double click on the list

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ClearPayee();
    void AppendPayeeRow(int number, const QStringList& payee);
};

namespace qf {

// What the payee and payer choosers share: their list columns, their
// background, their load on showing and their pick.
struct ChooserColumn {
    QString heading;
    int width;
    Qt::Alignment alignment;
};
void SetUpChooserList(CListControl* list, std::initializer_list<ChooserColumn> columns);
void SetChooserBackground(QWidget* dialog);
// Empties the list, loads the file through the chooser's ImportTxt (the row
// count into *count) and selects and focuses the first row, if any.
void LoadChooserList(CBaseDialog* chooser, CListControl* list, const QString& path, QString* count);
// Empties the results, then copies each column of the first selected row
// into its result. False, with the results left empty, when no row is selected.
bool CopyChosenRow(const CListControl* list, std::initializer_list<std::pair<int, QString*>> results);
// A push button named by its id that Enter never presses.
QPushButton* MakeChooserButton(const QString& text, int id, QWidget* parent);

} // namespace qf
