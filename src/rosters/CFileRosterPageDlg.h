#pragma once

#include "framework/FieldTable.h"
#include "framework/FormFields.h"
#include "framework/RememberedFile.h"
#include "framework/UnsavedQuestion.h"
#include "rosters/CRosterPageDlg.h"
#include "rosters/RosterFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class CAmountEdit;
class CListControl;
class CMyEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qf {

// The fields of a roster kept at a file the user chooses, in the order a
// roster line holds them: a record. The entry form edits account 1331,
// name 1341, amount 1342 (where the page has one) and remark 1343.
struct RosterEntry {
    enum Field { Account, Name, Amount, Remark, FieldCount };
};

// What one such roster page is: its class, ids, list, file line and texts.
struct FileRosterTable {
    QString className;
    int templateId = 0;
    int pageCode = 0;
    QString breadcrumb; // 1426
    int listId = 0;
    // Each field once: its list column (after 序号), its place in a roster
    // line (the roster's line codec joins and splits the fields), where the
    // page reads a workbook its sheet column, and its edit (RosterEntryColumn).
    FieldTable fields;
    RosterFormat format;

    bool enterCommits = false; // Enter in edit 1343 runs 确定
    // Only the list and the file-conversion buttons show: the form and the
    // roster buttons stand hidden.
    bool conversionForm = false;
    bool checkOnOpen = false;       // 打开名册 checks every row and sums up
    bool askBeforeOpen = false;     // 打开名册 offers to save unsaved rows first
    bool keepFailedSaveAsPath = false; // a failed 另存为名册 still remembers its path
    QString namePrefix;   // proposed by the leave question's save dialog, before the date
    QString saveAsFailed; // 另存为名册 could not write
    QString excelName;    // 导出Excel's proposed name; empty: no such command

    // The list shows an amount: the form edits it, and it is checked.
    bool HasAmount() const { return fields.ColumnOf(RosterEntry::Amount) > 0; }
};

// An amount text with two decimals ("1500" -> "1500.00"); any other text as it is.
QString RosterAmountText(const QString& text);

// The list column of a field the entry form edits, with its edit's id, kind
// and limit.
FieldColumn RosterEntryColumn(RosterEntry::Field field, const QString& heading, int width);

} // namespace qf

// A roster at a file the user chooses: the rows in a list, an entry form of
// account, name, amount and remark, the buttons 新增, 确定, 修改, 取消, 删除,
// 删除全部, 退出 and the roster buttons 打开名册, 保存名册 and 另存为名册. A
// roster read whole is the page's own file; one that was not (a refused line,
// a format error, the row limit) is rewritten only through a save dialog.
// Leaving with unsaved rows offers to save them. A page's constructor ends
// with InitPage().
class CFileRosterPageDlg : public CRosterWindowDlg {
    Q_OBJECT
public:
    CFileRosterPageDlg(const qf::FileRosterTable& table, QWidget* parent = nullptr);

    const qf::FileRosterTable& Table() const { return m_table; }
    // The roster file this list belongs to (empty at start) and whether the
    // list took it whole.
    const qf::RememberedFile& File() const { return Document().File(); }
    const QString& FilePath() const { return File().path(); }
    bool LoadedWhole() const { return File().whole(); }
    bool EntryOpen() const { return Document().EntryOpen(); }

    // The page interface.
    void ResetForm(int clearModified) override;
    // The list's fields, named once in the table.
    const qf::FieldTable* ListFields() const override { return &m_table.fields; }
    // The entry checks, in the order the page makes them, on a record of
    // RosterEntry's fields (trimmed, the amount given two decimals, as it is
    // checked), then whether it stays one readable roster line. An account
    // stands once: on an import among the rows read before it, otherwise in
    // the list, where an edited row keeps its own.
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported) override;
    void SetHostDialog(CBaseDialog* host) override;
    // Writes the list to `name` (asked for in a save dialog when `ask`): 1
    // written, 0 not, -1 the user would not write over a change another
    // program made to the roster since the page read or wrote it.
    int ExportTxt(CListControl* list, QString name, int ask) override;
    // Writes the list to path (1; 0: failed; -1: the user declined to write
    // over an outside change). chosen: the user gave path in a dialog, and
    // it becomes the roster's file.
    int WriteRoster(const QString& path, bool chosen);
    int ImportTxt(CListControl* list, QString path, int checkColumn, QString* count, QString* sum) override;

    CBaseDialog* m_pHostDialog = nullptr;

    QLabel* m_staticBreadcrumb = nullptr; // 1426
    QWidget* m_formArea = nullptr;        // the groups above the list
    QGroupBox* m_groupForm = nullptr;     // 1427
    QGroupBox* m_groupButtons = nullptr;  // 1436
    CListControl* m_list = nullptr;       // 1035 or 1391
    CAmountEdit* m_editAccount = nullptr; // 1331
    CMyEdit* m_editName = nullptr;        // 1341
    CAmountEdit* m_editAmount = nullptr;  // 1342, where the page has one
    QLineEdit* m_editRemark = nullptr;    // 1343
    QLabel* m_staticRowCount = nullptr;   // 1330
    QPushButton* m_btnNew = nullptr;      // 1333
    QPushButton* m_btnOk = nullptr;       // 1334
    QPushButton* m_btnModify = nullptr;   // 1335
    QPushButton* m_btnCancel = nullptr;   // 1336
    QPushButton* m_btnDelete = nullptr;   // 1337
    QPushButton* m_btnDeleteAll = nullptr; // 1419
    QPushButton* m_btnExit = nullptr;     // 1338
    QPushButton* m_btnOpen = nullptr;     // 1385
    QPushButton* m_btnSave = nullptr;     // 1386
    QPushButton* m_btnSaveAs = nullptr;   // 1387
    QPushButton* m_btnImportExcel = nullptr; // 1339
    QPushButton* m_btnExportExcel = nullptr; // 1340
    // The branch template conversion's controls; their commands are bound
    // by whoever builds the conversion.
    QPushButton* m_btnImport = nullptr;        // 1463
    QPushButton* m_btnExport = nullptr;        // 1410
    QRadioButton* m_radioTemplate = nullptr;   // 1464

public slots:
    void OnNew();
    void OnCommit();
    void OnModify();
    void OnCancelEntry();
    void OnDelete();
    void OnDeleteAll();
    void OnExit();
    void OnOpenRoster();
    void OnSaveRoster();
    void OnSaveRosterAs();
    void OnExportExcel();
    // Hands the list to the host page, when there is one.
    void OnChooseAccount();

protected:
    qf::LeaveAnswer AskLeave() override;
    // The unsaved-data question with its save.
    qf::UnsavedAnswer OfferSave();
    qf::UnsavedQuestion SaveQuestion() const;
    // The whole roster to its file, or one the save dialog asks for.
    int SaveWholeRoster();
    void InitPage();
    void showEvent(QShowEvent* event) override;
    void LayoutPage() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The entry form described once: account, name, amount (where the page
    // has one) and remark as a record of RosterEntry's fields; names and
    // remarks are kept trimmed, amounts with two decimals.
    const qf::FormFields& Fields() const { return m_fields; }
    // The list row of a record (column 0, the number, empty).
    QStringList RowOf(const QStringList& record) const;
    // The form shows the list row.
    void ShowRow(int row);
    // The disabling step: the edits and every button but 导入, 导出 and 导出Excel.
    void DisableAll();
    // The list no longer holds the remembered roster (a workbook's rows
    // replaced or joined it): a later save asks for its file.
    void ForgetFile();

private:
    // The form's record, as the record keeps it.
    QStringList FormRecord() const;
    // The controls each entry slot stands for (the list is never disabled).
    qf::EntryControls SlotControls() const;
    void SelectOnly(int row);
    void OnSelectionChanged();
    void UpdateRowCount();
    // Reads the roster at path into the list. userOpens (an open the user
    // asked for): each row gets 确定's checks, and a file that gives no row
    // and was not read whole, or that a line ended, changes neither the
    // list, nor its file, nor the flag. Otherwise (the remembered roster read afresh) it loads as it stands.
    int ReadRoster(const QString& path, int checkColumn, QString* count, QString* sum, bool userOpens);
    // The roster file may be rewritten without a dialog; else says why not.
    bool MayRewrite();

    qf::FileRosterTable m_table;
    qf::FormFields m_fields;
    // The accounts of the rows an import has taken so far.
    QSet<QString> m_readAccounts;
};
