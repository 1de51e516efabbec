#pragma once

#include "framework/CBaseDialog.h"
#include "framework/FieldTable.h"
#include "framework/FormFields.h"
#include "payment_pages/SingleEntryRules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CListControl;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// One entry field of a single-entry page, in the form's order: where it
// stands and what the page does with it. Its control id, label, kind and
// limits are its column's in the page's field table.
struct EntryField {
    enum Kind {
        Form,    // the control its column's kind gives: a plain edit, an amount edit (its words shown
                 // below it), a drop-down list of the column codec's texts (unsorted; nothing typed)
        Combo,   // drop-down box with an edit part; its list holds roster look-up results, keyed on
                 // the roster position that holds its field
        Purpose, // drop-down box with an edit part, filled with the table's purposes
        BankName, // drop-down box with an edit part; its list is the table's bank names, filled on focus
        MyEdit,   // edit whose typing limit counts GBK bytes (CMyEdit)
    };
    Kind kind = Form;
    int field = 0;        // the record field it fills (the page's enum Field)
    int labelId = 0;      // id of its label, 0 when the label has none
    int lookupId = 0;     // roster look-up button beside it, 0 none
    bool clearedByReset = true; // ResetForm(1), the clearing before an import, a roster choice
    bool clearedByNew = true;   // 新增
    QString lookupCaption{};    // caption of the look-up's "nothing found" message, empty: the default
    QString hint{};             // shown beside the field
};

// The page's own numbers of the controls every single-entry page has
// (commands, search controls, lists, totals); the large/small-value page's
// by default, which are also the numbers the engine knows them by.
struct SingleEntryControlIds {
    int btnNew = 1125, btnOk = 1126, btnModify = 1127, btnCancel = 1128, btnDelete = 1129, btnPrint = 1130;
    int btnImportTxt = 1131, btnExportTxt = 1132, btnImportExcel = 1133, btnExportExcel = 1134;
    int btnExit = 1135, btnAddToRoster = 1143, btnRoster = 1136;
    int radioAccount = 1116, radioName = 1117, radioAmount = 1118;
    int editSearch = 1119, editLower = 1120, labelTo = 1121, editUpper = 1122;
    int radioExact = 1123, radioPartial = 1124, btnFind = 1137, btnBack = 1138;
    int totalCount = 1139, totalSum = 1140, recordList = 1141, resultList = 1142;

    // The page's number of the control the engine numbers `engineId`.
    int Of(int engineId) const;
};

// Everything that makes one single-entry page differ from another.
struct SingleEntryTable {
    QString className;
    int templateId = 0;
    QString groupTitle = QStringLiteral("收款信息");
    // The page's fields, once: the list's columns after 序号, each showing a
    // record field (a record is indexed by the page's enum Field, field 0
    // unused): heading, width, place in the list's text file and sheet, cell
    // kind, codec, and the form's control: id, label, kind, limits, rule.
    qf::FieldTable listFields;
    int numberWidth = 50; // of 序号
    QList<EntryField> fields;
    int amountField = 0; // summed in the totals, shown in words below its edit
    int amountWordsId = 1113;
    QString amountWordsLabel = QStringLiteral("大写金额：");
    QStringList purposes;
    QList<qf::CheckStep> checks;       // keyed input and imported lines
    QList<qf::CheckStep> exportChecks; // list rows before the workbook export
    // The fields the search radios 账号, 名称, 金额 search.
    int searchAccount = 0, searchName = 0, searchAmount = 0;
    QString title; // of the exports and of printing
    QString (*rosterPath)() = nullptr; // the roster file
    // The roster file's line ("|a|b|"): its columns are the line's positions
    // and a roster list's columns, in order, each with the record field it
    // holds (-1: none, written empty). 添加到名册 writes the line; a pick
    // reads a line's fields (a position written only is left as keyed), a
    // row chosen from a roster list its columns.
    qf::FieldTable rosterFields;
    QString rosterButtonText;     // 1136
    // The bank query (button bankQueryId): runs its dialog and, on OK, gives
    // its results, which go into bankQueryFields in order. Null: no button.
    using BankQuery = bool (*)(QWidget* parent, QStringList& results);
    BankQuery bankQuery = nullptr;
    QList<int> bankQueryFields;
    int bankQueryId = 1343;
    QString bankQueryText = QStringLiteral("查询");
    bool exitEndsPage = true;           // 退出 shows the welcome page and hides the page
    bool choiceShowsHost = true;        // a roster choice shows the host
    bool normaliseAmountOnLeave = true; // 金额 tidied when it loses the focus

    SingleEntryControlIds ids;
    QString lookupText = QStringLiteral("查询"); // the roster look-up buttons
    QString printTitle;    // empty: title
    QString textTitle;     // of the text export; empty: title
    bool modifyDisablesLists = true;
    bool printsEmptyList = true;
    bool importKeepsPurpose = false;      // the clearing before an import keeps 用途
    bool newEmptiesLookupLists = false;   // 新增 also empties the roster boxes' lists
    // The BankName box: its list (0, or -1 after the failure was shown) and
    // the number of a chosen name, written into bankNoField (kept when the
    // name has none).
    using NameList = int (*)(QStringList& names);
    using NameToNumber = int (*)(const QString& name, QString& number);
    NameList bankNames = nullptr;
    NameToNumber bankNoOfName = nullptr;
    int bankNoField = 0;

    // 序号 and the headings of the list's columns.
    QStringList Headers() const;
    // Columns whose numeric workbook cells refuse an import (digit strings).
    QList<int> DigitColumns() const { return listFields.SheetColumns(qf::SheetColumn::Digits); }
    // The list column that shows a field, and the form's control of it.
    int ColumnOf(int field) const { return listFields.ColumnOf(field); }
    int ControlOf(int field) const { return listFields.ColumnShowing(field).control; }
    // The field each search radio searches: 账号, 名称, 金额.
    int SearchField(int radio) const
    {
        return radio == 0 ? searchAccount : radio == 1 ? searchName : searchAmount;
    }
};

// The single-entry payment page: a form of payee fields, a record list and a
// result list of what a search found, text and workbook files through the
// page defaults, a roster of payees beside it. Every page of its kind is a
// table of differences over this engine.
class CSingleEntryPage : public CBaseDialog {
    Q_OBJECT
public:
    CSingleEntryPage(const SingleEntryTable& table, QWidget* parent = nullptr);
    ~CSingleEntryPage() override;

    const SingleEntryTable& Table() const { return m_table; }

    void ResetForm(int clearFields) override;
    bool ValidateForm(int recordNo, int mode) override;
    void FormToRow(int row) override;
    const qf::FieldTable* ListFields() const override { return &m_table.listFields; }
    // The table's checks of a keyed or imported record; a workbook row's
    // only what a text line cannot hold.
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported) override;
    void SetHostDialog(CBaseDialog* host) override;
    int OnAccountChosen(CListControl* rosterList) override;
    void RememberListFile(const QString& path, qf::RememberedFile::Origin origin, int leftOut) override;

    // The file the list was last imported from or saved to; after a
    // workbook import no text file.
    const qf::RememberedFile& File() const { return Document().File(); }

    CBaseDialog* HostDialog() const { return m_host; }
    CListControl* RecordList() const { return m_listRecords; }
    CListControl* ResultList() const { return m_listResults; }
    CListControl* CurrentList() const;
    QString RosterPath() const;

    bool ValidateExportRow(int row);
    void ClearPage();

    // Prints a list under a title; PrintListCtrl unless a test sets another.
    using Printer = std::function<int(CListControl*, const QString&)>;
    void SetPrinter(Printer printer) { m_printer = std::move(printer); }

protected:
    // The record as the form holds it, indexed by field.
    QStringList& Record() { return m_record; }
    // The form's texts into the record, and the record into the form.
    void TakeForm();
    void ShowForm();
    QWidget* FieldControl(int field) const { return m_form.Control(field); }
    // Sets the totals from the current list.
    void UpdateTotals();

    // Commands; a page may add to them.
    virtual void OnNew();
    virtual void OnOK();
    virtual void OnModify();
    virtual void OnCancel();
    virtual void OnDelete();
    virtual void OnPrint();
    virtual void OnImportTxt();
    virtual void OnExportTxt();
    // 导出文本: the list into a text file the user chooses; true when written.
    int SaveListText();
    // While a search shows: the question that only the rows found will be
    // exported, with their count; true to go on.
    bool MayExportFoundRows();
    // While a search shows, a workbook export names the rows found it wrote.
    QString ExcelWrittenText() const override;
    virtual void OnImportExcel();
    virtual void OnExportExcel();
    virtual void OnExit();
    virtual void OnAddToRoster();
    virtual void OnOpenRosterList();
    virtual void OnBankQuery();
    void OnSearch();
    void OnBack();

private:
    void buildForm();
    void buildLists();
    // The control of a field, as its column and its entry make it.
    QWidget* makeControl(const EntryField& field, const qf::FieldColumn& column, QWidget* group);
    // A drop-down list of its column's choices.
    bool isChoiceList(const EntryField& field) const;
    // Describes a field of the table, shown in `control`, in the form.
    void addFormField(const EntryField& field, QWidget* control);
    QAbstractButton* button(int id) const;
    // The entry commands' table and the controls of each slot.
    void setUpEntryCommands();
    void clearFields(bool byNew, bool keepPurpose = false);
    void showAmountWords();
    void rosterLookup(const EntryField& field);
    // The roster position (from 1) a Combo's look-up searches and its pick keys on.
    int rosterKey(const EntryField& field) const;
    void rosterPick(const EntryField& field, const QString& key);
    void listSelectionChanged(CListControl* list);
    // An import into the current list ended (a negative result: it failed
    // or stopped); the record list and the document follow.
    void afterImport(int result, bool workbook);
    // Runs an import into the current list.
    int runImport(const std::function<int(CListControl* list)>& import);
    void updateSearchControls(bool clearText);
    void resetSearch();
    void setTotals(const QString& count, const QString& sum);
    void bankNameChosen(const QString& name);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const SingleEntryTable& m_table;
    QStringList m_record;
    QString m_amountWords;
    QString m_totalCount;
    QString m_totalAmount;
    CBaseDialog* m_host = nullptr;
    CListControl* m_listRecords = nullptr;
    CListControl* m_listResults = nullptr;
    // The entry form, described once from the table's fields: each field's
    // control and how its text moves and is cleared.
    qf::FormFields m_form;
    QHash<int, QAbstractButton*> m_buttons;
    QLabel* m_labelWords = nullptr;
    QLabel* m_labelCount = nullptr;
    QLabel* m_labelSum = nullptr;
    QRadioButton* m_radioColumn[3] = {};
    QRadioButton* m_radioExact = nullptr;
    QRadioButton* m_radioPartial = nullptr;
    QLineEdit* m_editSearch = nullptr;
    QLineEdit* m_editLower = nullptr;
    QLineEdit* m_editUpper = nullptr;
    QLabel* m_labelTo = nullptr;
    // The import put rows into the list (it took the file, whole or in part).
    bool m_importTook = false;
    QString m_importPath;
    int m_importLeftOut = -1;
    // The rows the list held when the import began: a workbook joins after them.
    int m_rowsBeforeImport = 0;
    Printer m_printer;
};
