#pragma once

#include "framework/CProgressDlg.h"
#include "framework/FormFields.h"
#include "framework/ImportLoop.h"
#include "framework/ProgressRun.h"
#include "platform/ManualResetEvent.h"
#include "rosters/CRosterPageDlg.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CAmountEdit;
class CListControl;
class CMyEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "代收协议签约管理": the payers who sign a collection agreement, keyed in
// through the form above list 1392 or imported, and exported as the bank's
// '|' text file or as a workbook. The list lives only while the page is
// shown. Its document holds the rows, the entry, the file last imported or
// saved and the flag: rows not yet exported, or an entry open. Its look,
// layout and enabling are every roster window's.
class CAccountListOfPaymentDlg : public CRosterWindowDlg {
    Q_OBJECT
public:
    // ImportTxt results besides the rows taken.
    static constexpr int kNoFileChosen = -1;
    static constexpr int kNotOpened = -2;
    static constexpr int kFormatError = -4;
    static constexpr int kRowLimit = -5;

    explicit CAccountListOfPaymentDlg(QWidget* parent = nullptr);

    // The page interface.
    void ResetForm(int clearModified) override;
    bool ValidateForm(int line, int fromImport) override;
    const qf::FieldTable* ListFields() const override;
    // The form's checks for a keyed record, the file's for an imported one.
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported) override;
    void SetHostDialog(CBaseDialog* host) override;
    int ExportTxt(CListControl* list, QString name, int ask) override;
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    // The workbook of the list's rows; 1 written, 0 not.
    int ExportWorkbook(const QString& path);
    // Asks for a workbook and reads it into the list: the rows taken, or -1.
    int ImportWorkbook(CBaseDialog* page, CListControl* list, QString* count, QString* sum);

    // The rows of the list without the placeholder of an open 新增.
    QList<QStringList> CommittedRows() const;

    CBaseDialog* m_pHostDialog = nullptr;

    QLabel* m_staticBreadcrumb = nullptr; // 1426
    QGroupBox* m_groupForm = nullptr;     // 1427
    CListControl* m_list = nullptr;       // 1392
    // The form's controls, each named by its field's id in the agreement's table.
    CMyEdit* m_editCustomer = nullptr;
    CMyEdit* m_editName = nullptr;
    CAmountEdit* m_editAccount = nullptr;
    QComboBox* m_comboDocType = nullptr;
    CMyEdit* m_editDocNumber = nullptr;
    CAmountEdit* m_editContact = nullptr;
    QRadioButton* m_radioOwnBank = nullptr;   // " 是"
    QRadioButton* m_radioOtherBank = nullptr; // 1024 " 否"
    QLabel* m_staticRowCount = nullptr;       // 1330
    QPushButton* m_btnNew = nullptr;          // 1333
    QPushButton* m_btnOk = nullptr;           // 1334
    QPushButton* m_btnModify = nullptr;       // 1335
    QPushButton* m_btnCancel = nullptr;       // 1336
    QPushButton* m_btnDelete = nullptr;       // 1337
    QPushButton* m_btnExit = nullptr;         // 1338
    QPushButton* m_btnImportTxt = nullptr;    // 1552
    QPushButton* m_btnExportTxt = nullptr;    // 1553
    QPushButton* m_btnImportExcel = nullptr;  // 1339
    QPushButton* m_btnExportExcel = nullptr;  // 1340

    qf::ManualResetEvent m_hCancelEvent{false};
    CProgressDlg m_progressDlg;

public slots:
    void OnNew();
    void OnCommit();
    void OnModify();
    void OnCancelEntry();
    void OnDelete();
    void OnExit();
    void OnImportTxt();
    void OnExportTxt();
    void OnImportExcel();
    void OnExportExcel();

protected:
    qf::LeaveAnswer AskLeave() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void LayoutPage() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LockForm();
    QList<QWidget*> EntryControls() const;
    void OnSelectionChanged();
    void SelectOnly(int row);
    void SelectDocTypeName(const QString& name);
    void SetOwnBank(bool own);
    // The texts that name a payer: emptied once an entry is written, and
    // when the list is empty; the account and contact stay for the next.
    void ClearPayerTexts();
    // The record the form makes; `oldOwnBank` gives the own-bank answer when
    // neither radio is checked.
    QStringList FormRecord(const QString& oldOwnBank) const;
    // Writes the form into list row `row`.
    void FormIntoRow(int row);
    // The form bound to the record's fields: texts kept trimmed but the
    // contact, the document type and the own-bank answer as the list shows
    // them.
    qf::FormFields m_fields;
    // The unsaved-data question before an import; false stops the import.
    bool AskBeforeImport();
    // Runs an import command: the question, then the import, which calls
    // back once its file is open; the list is replaced only by rows taken.
    int RunImport(const std::function<int()>& import);
    // The file is open: the form starts empty.
    void ImportOpened();
    // One decoded record of either file: the row it makes is appended to
    // rows, or the result tells why it is refused.
    qf::RecordResult ImportRecord(QStringList& record, int number, QVector<QStringList>& rows);
    // After an import the form shows the last record read, as it did when
    // imports went through it: its choices, and for a workbook its texts.
    void ShowLastRead(bool texts);
    // The rows an import took replace the list, numbered from 1, and the
    // document settles the import (ListDocument::ImportEnds): no row, or an
    // import that failed, changes nothing (false).
    bool ImportTaken(const QString& path, qf::RememberedFile::Origin origin, QVector<QStringList>& rows,
                     const qf::ImportOutcome& outcome);
    void ShowNoticeBox(const QString& text);
    void UpdateRowCount();

    bool m_importOpened = false;
    QStringList m_lastRead; // the last record an import decoded, as the file held it
    ProgressRun m_run{m_progressDlg, m_hCancelEvent};
};
