#pragma once

#include "framework/CBaseDialog.h"
#include "framework/FormFields.h"
#include "vuvuv/BatchPageCore.h"

#include <QList>
#include <QString>

#include <memory>

namespace qf {
class FormBuilder;
class PairsLayout;
}

class CBankChooseDlg;
class CListControl;
class CRecableAccountChooseDlg;
class CMyTransparentStatic;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;

// The widget half of every e-banking batch page: the lists, the totals row,
// the entry and file buttons with their states, the layout and the leave
// question, all driven by the page's rules through BatchPageCore; control
// ids and texts come from the page's table. Two layers build on it: the
// search pages (CBatchSearchPageDlg) and the payroll-style pages
// (CBatchPayrollPageDlg). A page derives from a layer, builds its entry form
// in FormArea() and moves texts between that form and records; its
// constructor ends with InitPage().
class CBatchPageDlg : public CBaseDialog {
    Q_OBJECT
public:
    CBatchPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                  QWidget* parent = nullptr);
    ~CBatchPageDlg() override;

    qf::BatchPageCore& Core() { return m_core; }
    const qf::BatchPageCore& Core() const { return m_core; }
    int PageCode() const { return m_core.Table().pageCode; }

    // The page interface.
    void ResetForm(int clearModified) override;
    bool ValidateForm(int line, int fromImport) override;
    void FormToRow(int row) override;
    // The table's fields and the rules' checks: a keyed entry (ValidateForm)
    // and an imported record are refused by the same rule.
    const qf::FieldTable* ListFields() const override;
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported) override;
    void SetHostDialog(CBaseDialog* host) override;
    int ExportTxt(CListControl* list, QString name, int ask) override;
    int ImportTxt(CListControl* list, QString path, int sumColumn, QString* count, QString* sum) override;
    // The header stays; the form and lists scroll beneath it.
    bool ScrollsItself() const override { return true; }
    void ScrollToShow(QWidget* control) override;
    // As the form reads, with 确定 and then 取消 right after its last field
    // (also where the buttons head the page).
    QList<QWidget*> TabStops() const override;

    // Routines of every batch page.
    void ClearTotals();
    void ClearForm();
    void ClearPage();
    void RepaintFrames();
    void LayoutPage();

    // The list that 修改 and 删除 work on: the search list while
    // it is shown, else the main list.
    CListControl* ListInUse() const;

    CBaseDialog* m_pHostDialog = nullptr;

public slots:
    void OnNew();          // 新增 1045
    void OnCommit();       // 确定 1044
    void OnCancelEntry();  // 取消 1043
    void OnModify();       // 修改 1046
    void OnDelete();       // 删除 1047
    void OnExit();         // 退出 1086
    void OnOpenTxt();      // 打开TXT 1049
    void OnSaveAsTxt();    // 保存为TXT 1053
    void OnSave();         // 保存 1048
    void OnOpenExcel();    // 打开Excel 1540
    void OnSaveAsExcel();  // 保存为Excel 1410

protected:
    qf::LeaveAnswer AskLeave() override;
    // ---- what each page gives ----
    // The page's entry form, described once in its constructor (Fields()):
    // reading it into a record, showing a record, clearing it and the
    // control a check names are derived from that description.
    qf::FormFields& Fields() { return m_fields; }
    // A record field's column in the page's table (its control, kind and
    // limit), and the field bound to `control` as that column says.
    const qf::FieldColumn& Entry(int field) const { return m_core.Rules().EntryOf(field); }
    qf::FormFields& Shown(int field, QWidget* control) { return m_fields.Shown(Entry(field), control); }
    // Makes the form's fields from the page's table (controls made in
    // FormArea(), bound in Fields()): a field named once, in its table entry.
    qf::FormBuilder& Form();
    // The form's fields (already read from the controls) as a record.
    virtual qf::BatchRecord FormRecord() const;
    // A record into the form's fields, without the payee type (a row selected,
    // a record checked); the caller refreshes the controls.
    virtual void RecordToForm(const qf::BatchRecord& record);
    // 修改: the fields only an edit shows (the type choice) from the row
    // being edited.
    virtual void SetTypeFromRecord(const qf::BatchRecord& record) { m_fields.EditOnlyFromRecord(record.fields); }
    // Empties the record fields and clears the type choice (ClearForm).
    virtual void ClearFormFields();
    // Clears the page's option buttons (取消, 新增, ResetForm (1)).
    virtual void ClearOptionButtons() {}
    // Entry fields, chooser buttons and type buttons: enabled while a record
    // is entered or edited.
    virtual QList<QWidget*> EntryControls() const = 0;
    // The control of a record field (focused when a check refuses it).
    QWidget* FieldControl(int field) const { return m_fields.Control(field); }
    // The amount text of the form, for the capital words.
    virtual QString FormAmountText() const { return QString(); }

    // ---- where a page or a layer does more ----
    virtual void AfterNew() {}
    // 修改 opened the selected row (the entry controls are enabled).
    virtual void AfterModify() {}
    // 确定 wrote a record into the list.
    virtual void AfterCommit() {}
    virtual void AfterDelete() {}
    virtual void AfterCancelEntry() {}
    virtual void AfterResetForm(int clearModified) { Q_UNUSED(clearModified); }
    // The band between the buttons and the lists (the search frame): laid
    // out from `top`; returns where the lists begin.
    virtual int LayoutBand(int left, int top, int width) { Q_UNUSED(left); Q_UNUSED(width); return top; }
    // The least width the band needs in the page's font.
    virtual int BandMinimumWidth() { return 0; }
    // The entry form's height; a tall form puts the button row above it.
    virtual int FormHeight() const;
    virtual bool ButtonsAboveForm() const { return false; }
    virtual void RepaintBand() {}

    // Where the page builds its entry form (above the search frame).
    QWidget* FormArea() const { return m_formArea; }
    // The height of the form area in pixels (at least the default, 64).
    void SetFormHeight(int height) { m_formHeight = height; }
    // A titled group box (named by its id) in the form area's row, and the
    // pairs the page lays its fields out in, up to `most` a row and fewer
    // where the window is narrower; widgets beside the group go into the
    // row (FormArea()->layout()) and move below it where the row is full.
    qf::PairsLayout* FormGroup(int id, const QString& title, int most);
    // The same for a group the page makes itself, or for the form area
    // itself where the form stands in no group.
    qf::PairsLayout* FormPairs(QWidget* holder, int most);
    // Ends construction: lists, totals, states (the dialog initialisation).
    void InitPage();
    // Checks or clears an option button, also the checked one of a group.
    static void SetOptionChecked(QAbstractButton* button, bool on);
    // A push button named by its id that Enter never presses.
    static QPushButton* MakeButton(const QString& text, int id, QWidget* parent);
    // A control named by its id.
    template <typename T>
    static T* WithId(T* control, int id)
    {
        control->setObjectName(QString::number(id));
        return control;
    }

    // The choosers of the transfer pages. Each reads the form first.
    // The payee roster of one bank kind for the payee type the form holds
    // once read (*payeeType: 0 企业, 1 个人); with neither it says so. True
    // when a payee was chosen.
    bool RunPayeeChooser(CRecableAccountChooseDlg& chooser, const QString& bankKind, const int* payeeType);
    // The top view's bank chooser, once the bank table has loaded (or at
    // once, when its own search is left to wait for the load); the chooser
    // when a bank was chosen, else null.
    CBankChooseDlg* RunBankChooser(bool waitForLoad = true);
    // The payer chooser: its account, name and bank shown in the three
    // controls. True when a payer was chosen.
    bool RunPayerChooser(QWidget* account, QWidget* name, QWidget* bank);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Shows a refused check (caption "提示") and focuses its field.
    void ShowRefusal(const qf::RecordCheck& check);
    // The count (1421) and total (1226) texts from the core.
    void RefreshTotals();
    // Capital words of the amount (kept hidden on pages that show none).
    void UpdateAmountWords();
    // The ids, list and totals texts of the page.
    const qf::BatchPageControls& Controls() const { return m_core.Table().controls; }
    // A button of the table's family; a role the page lacks is hidden.
    QPushButton* MakeButton(const qf::BatchControl& control, const QString& memberName, QWidget* parent);
    // The buttons of the row above the lists, in their order.
    QList<QPushButton*> m_buttonRow;
    void ShowListOfCore();
    // The widgets each slot of the entry's states stands for.
    virtual qf::EntryControls SlotControls() const;

public:
    // Controls, by their ids.
    QLabel* m_staticBreadcrumb = nullptr;    // 1426
    CListControl* m_listMain = nullptr;      // 1057
    CListControl* m_listSearch = nullptr;    // 1066; none without search
    QPushButton* m_btnNew = nullptr;         // 1045
    QPushButton* m_btnOk = nullptr;          // 1044
    QPushButton* m_btnCancel = nullptr;      // 1043
    QPushButton* m_btnModify = nullptr;      // 1046
    QPushButton* m_btnDelete = nullptr;      // 1047
    QPushButton* m_btnExit = nullptr;        // 1086
    QPushButton* m_btnOpenTxt = nullptr;     // 1049
    QPushButton* m_btnSaveAsTxt = nullptr;   // 1053
    QPushButton* m_btnSave = nullptr;        // 1048
    QPushButton* m_btnOpenExcel = nullptr;   // 1540
    QPushButton* m_btnSaveAsExcel = nullptr; // 1410
    QGroupBox* m_frameTotals = nullptr;      // 1449
    CMyTransparentStatic* m_staticCountLabel = nullptr; // 1438
    CMyTransparentStatic* m_staticCount = nullptr;      // 1421
    CMyTransparentStatic* m_staticTotalLabel = nullptr; // 1440
    CMyTransparentStatic* m_staticTotal = nullptr;      // 1226
    CMyTransparentStatic* m_staticAmountWords = nullptr;
    QScrollBar* m_scrollPage = nullptr;         // a page taller than its window
    QScrollBar* m_scrollPageSideways = nullptr; // a form wider than its window
    QWidget* m_header = nullptr;                // behind the breadcrumb, over what scrolls

private:
    void OnMainSelectionChanged();
    void OnSearchSelectionChanged();
    void FillFormFromRow(CListControl* list);
    // Puts main-list row `row` into the form (修改, and 取消 of an edit),
    // with the type choice while an edit is open.
    void ShowListRow(int row);
    void SelectRow(CListControl* list, int row);
    // After an import handler: the buttons as the result leaves them.
    void AfterImport(int result, bool textImport);
    // The page's controls in the entry's table of states.
    void SetUpEntryStates();

    // LayoutPage's parts: the button rows in `width`, the form's size in
    // (at least) `width`, the totals' texts and size, and the totals placed.
    struct PlacedButton {
        QPushButton* button;
        int x;
        int row;
        int width;
    };
    QList<PlacedButton> ButtonRows(int width, int* rows, int* right) const;
    QSize FormSize(int width) const;
    // The list's height at `width` for its titles and `rows` rows (five:
    // its least height), its sideways bar included where it shows one.
    int LeastListHeight(int width, int rows = 5) const;
    struct TotalsText {
        QLabel* label;
        int width;
        int height;
        int gap;
    };
    QList<TotalsText> TotalsTexts() const;
    QSize TotalsSize() const;
    void PlaceTotals(int x, int y, const QSize& size);
    // The page's bars for a page `range` taller and `wide` wider than it
    // shows; gives how far it is scrolled.
    QPoint SetPageBars(int range, int wide);
    // Scrolls the page so that the list's row shows whole (a record added
    // or edited).
    void ShowRowInSight(CListControl* list, int row);

    qf::BatchPageCore m_core;
    qf::FormFields m_fields;
    std::unique_ptr<qf::FormBuilder> m_form;
    QScrollArea* m_formFrame = nullptr; // the form, scrolled where taller than its room
    QWidget* m_formArea = nullptr;
    int m_formHeight = 0;
    int m_headerBottom = 0; // where what scrolls shows below the header
    // The table's hidden and disabled buttons.
    QList<QPushButton*> m_heldOff;
};
