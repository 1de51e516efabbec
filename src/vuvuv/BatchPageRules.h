#pragma once

#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"
#include "framework/RecordCheck.h"
#include "framework/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qf {

// The texts of one record of a batch page, by the page's field number: what
// the entry form holds. Keyed and imported records take the same road: the
// record is filled, checked, then written into a list row.
struct BatchRecord {
    QStringList fields;
    // The fields (bit f: field f) whose kind a step of the page's check has
    // tested already, so the check of every field's kind tests each once.
    quint64 kindsChecked = 0;

    explicit BatchRecord(int fieldCount = 0) : fields(QList<QString>(fieldCount)) {}
    QString& operator[](int field) { return fields[field]; }
    const QString& operator[](int field) const { return fields[field]; }
};

enum class RecordSource { Keyed, Imported };

// One column of a batch list (column 0 is the sequence number "序号").
struct BatchColumn {
    QString header;
    int width = 100;
};

// One push button or label of a batch page: its control id (its objectName)
// and its text. Id 0: the page has no such control.
struct BatchControl {
    int id = 0;
    QString text;
};

// The control ids of a batch page. The transfer pages share one family; the
// payroll-style pages another (PayrollFamily).
struct BatchPageControls {
    BatchControl newRecord{1045, QStringLiteral("新增")};
    BatchControl commit{1044, QStringLiteral("确定")};
    BatchControl cancel{1043, QStringLiteral("取消")};
    BatchControl modify{1046, QStringLiteral("修改")};
    BatchControl remove{1047, QStringLiteral("删除")};
    BatchControl removeAll{0, QStringLiteral("删除全部")};
    BatchControl exit{1086, QStringLiteral("退出")};
    BatchControl openTxt{1049, QStringLiteral("打开TXT")};
    BatchControl saveAsTxt{1053, QStringLiteral("保存为TXT")};
    BatchControl save{1048, QStringLiteral("保存")};
    BatchControl openExcel{1540, QStringLiteral("打开Excel")};
    BatchControl saveAsExcel{1410, QStringLiteral("保存为Excel")};
    int mainList = 1057;
    int searchList = 1066; // 0: no search
    int totalsFrame = 1449;
    BatchControl countLabel{1438, QStringLiteral("总笔数:")};
    int count = 1421;
    BatchControl totalLabel{1440, QStringLiteral("总金额:")};
    int total = 1226;

    // Ids 1229 to 1244 and list 1227, with 删除全部 and 保存数据 and no search.
    static BatchPageControls PayrollFamily();
};

// Where a page shows a text of its file flows.
enum class ShownIn { NoticeBox, MessageBox };

// The table of one batch page: what the shared template needs to know about
// the page. Each page is this table plus the few behaviours below.
struct BatchPageTable {
    int pageCode = 0;
    // The page's fields, named once: the list columns after 序号, the text
    // line, the sheet and the codecs. SetFields derives the headings and
    // the sheet's column kinds from it.
    FieldTable fields;
    QList<BatchColumn> columns; // column 0 included
    int fieldCount = 0;         // fields of a record
    int amountColumn = -1;      // list column of the amount; -1: the page has none
    int importSumColumn = 0;    // non-zero: the text import ends with its summary

    // Record limit and its texts.
    int recordLimit = 0;
    QString recordLimitText; // record check
    QString newLimitText;    // non-empty: 新增 refuses once the list holds recordLimit rows
    QString importLimitText; // text import
    QString excelLimitText;  // workbook import
    QString saveLimitText;   // 保存, 保存为TXT, 保存为Excel
    // 保存为Excel's own limit and text where they differ from the record
    // limit and saveLimitText (0, empty: those).
    int excelSaveLimit = 0;
    QString excelSaveLimitText;

    // Empty-list texts.
    QString emptySaveText;        // 保存
    QString emptySaveAsTxtText;   // 保存为TXT
    QString emptyExportTxtText;   // the text writer itself
    QString emptySaveAsExcelText; // 保存为Excel
    QString emptyExportExcelText; // the workbook writer itself

    // Files.
    QString txtFileName;   // default name before "-%Y%m%d%H%M%S"
    QString excelFileName; // the same for workbooks
    QString txtHeader;     // first line of the text file; empty: the file has none
    // Non-empty: each text line begins with its row's number and then this.
    QString txtNumberSeparator;
    QString excelSheet = QStringLiteral("TestSheet");
    QStringList excelHeaders;

    // Search: list columns the fuzzy search matches anywhere in the text (the
    // others match at the start).
    QList<int> fuzzyAnywhereColumns;

    // The record fields the search field buttons (1037, 1040, 1041 in that
    // order) search, each captioned with the heading of the field's column
    // (buttons beyond them are hidden); the field the hidden 1032 searches
    // (-1: the 序号 column).
    QList<int> searchFields;
    int hiddenSearchField = -1;

    // Imports and saves.
    bool importLimitEmptiesList = true; // the text import at its limit keeps nothing
    ShownIn txtFormatErrorShownIn = ShownIn::NoticeBox;
    ShownIn excelLimitShownIn = ShownIn::NoticeBox;
    ShownIn cellFormatErrorShownIn = ShownIn::MessageBox;
    bool excelReadsFromSheetRow2 = false; // else from the row below the first used row
    bool refuseWiderSheet = true;         // a sheet wider than the list is refused
    bool excelImportLimited = true;       // the workbook import stops after recordLimit data rows
    QString leaveSaveFailureText = QStringLiteral("保存文件失败");
    QString leaveNameTimeFormat = QStringLiteral("%Y%m%d%H%M%S"); // the name the leave question proposes
    QString deleteAllQuestion; // 删除全部
    // The message after a text file was written (caption: the program's title).
    QString txtWrittenText = QStringLiteral("导出文本成功");
    // The sequence number of column 0 as printf text ("%d", or "%06d" for 000001).
    QString rowNumberFormat = QStringLiteral("%d");
    // Which saves and imports the record limit holds for (保存 always).
    bool saveAsTxtLimited = true;  // 保存为TXT (另存为)
    bool txtImportLimited = true;  // the text import
    // The text writer tells "导出文本成功" itself (else only the unsaved-data
    // question does, after the save it offered).
    bool exportTellsSuccess = true;
    // Every text save (保存 and the one the unsaved-data question offers too,
    // not only 保存为TXT) runs PreSaveCheck first.
    bool preSaveCheckOnEverySave = false;
    // Non-empty: the text import's summary, "%1" the rows taken (else the
    // total and the rows taken).
    QString importSummaryFormat;
    // After a text file is opened, 保存 stays offered to rewrite it.
    bool openEnablesSave = false;
    // What the save button of the payroll-style layer (1236) does: 保存数据,
    // or the counter pages' encrypted file, refused above the record limit
    // with its own text.
    enum class SaveButtonRole { SaveData, EncryptedFile };
    SaveButtonRole saveButtonRole = SaveButtonRole::SaveData;
    QString encryptedSaveLimitText;

    // Entry: several rows selectable, 删除 removing every selected one; 取消
    // empties the form; a row selection starts from an empty form; a row
    // selected while 修改 is open abandons the edit.
    bool multiSelect = false;
    bool cancelClearsForm = false;
    bool selectionClearsForm = false;
    bool selectionAbandonsEdit = false;

    // Totals under the list: formats ("%d", "%.2lf" stand for the numbers),
    // the texts after ClearTotals and after 删除全部.
    QString countFormat = QStringLiteral("%d");
    QString totalFormat = QStringLiteral("%.2lf");
    QString countResetText = QStringLiteral("0");
    QString totalResetText = QStringLiteral("0.00");
    QString countDeleteAllText = QStringLiteral("0");
    QString totalDeleteAllText = QStringLiteral("0.00");
    bool showTotals = true;
    bool showAmountTotal = true; // false: the count alone is shown
    bool showAmountWords = false;
    // The last list column stretches over the rest of the list's width
    // (else it is widened only to fit its header).
    bool lastColumnFillsList = false;
    // List columns whose texts stand right (column 0 always does) or left;
    // the others are centred.
    QList<int> rightAlignedColumns;
    QList<int> leftAlignedColumns;
    // The text and workbook buttons stay enabled while a record is entered.
    bool fileButtonsStayEnabled = false;

    // 打开Excel and 保存为Excel are enabled and disabled with 打开TXT and
    // 保存为TXT (else no entry state disables them).
    bool workbookButtonsFollowTxt = false;

    BatchPageControls controls;
    // Buttons of the row that the page keeps disabled: hidden ones also do nothing.
    QList<int> hiddenButtons;
    QList<int> disabledButtons;

    int columnCount() const { return int(columns.size()); }
    // The field table, and what it gives: the list columns after a 序号
    // column numberWidth wide, the sheet's headers and column kinds, and,
    // when the text file has a header line, that line and its first field as
    // the word that tells it.
    void SetFields(FieldTable table, int numberWidth, bool txtHasHeader);
    // One empty-list text for every save and writer.
    void SetEmptyListText(const QString& text)
    {
        emptySaveText = emptySaveAsTxtText = emptyExportTxtText = emptySaveAsExcelText = emptyExportExcelText = text;
    }

    // The policies of the payroll-style pages: the payroll id family, an
    // import that keeps its rows at the limit, a line of the wrong form told
    // in a message box, the workbook read from sheet row 2 whatever its
    // width, cell format errors in the notice box, "保存文件失败！".
    void SetPayrollStyle();
    QString RowNumber(int number) const;
};

// The rules of one batch page over its records. A page derives from this,
// fills the table and gives its own record behaviours.
class BatchPageRules {
public:
    virtual ~BatchPageRules() = default;

    const BatchPageTable& Table() const { return m_table; }

    // The record checks, in the page's order. Trims the fields it trims and
    // sets the fields it derives (codes) in the record. `number` is the number
    // the messages carry; `listRows` the rows in the main list now (for a
    // keyed record its pending row included).
    // How many fields a record of the page has.
    virtual int FieldCountOfRecord() const = 0;
    virtual RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const = 0;
    // Every road's check: the page's own (CheckRecord), then the kind of
    // every field of its table, so a field of digits takes ASCII digits only
    // whatever the page's steps test. An imported record's refusal names it.
    RecordCheck CheckRecordAndKinds(BatchRecord& record, int number, int listRows, RecordSource source) const;
    // The same kinds over a list row about to be saved (row[0] its number):
    // the message naming row `number`, empty when every field holds.
    QString CheckRowKinds(const QStringList& row, int number) const;

    // The mappings below come from the page's field table; a page overrides
    // one only for a rule the table cannot say.

    // A text line (neither header nor blank) into a fresh record; false is a
    // format error of the line.
    virtual bool ParseTxtLine(const QString& line, BatchRecord& record) const;

    // The record into the columns 1 to the last of a list row (row[0] holds
    // the number and stays); columns the record leaves open keep their text.
    virtual void RecordToRow(const BatchRecord& record, QStringList& row) const;
    // A list row into a record (a row selected, 修改).
    virtual BatchRecord RowToRecord(const QStringList& row) const;

    // The amount text of a record (the field of the amount column); empty on
    // a page without amounts.
    virtual QString RecordAmount(const BatchRecord& record) const;

    // Appends the record line of a list row, without the line end.
    virtual void AppendTxtLine(const QStringList& row, QString& text) const;

    // The workbook cells of a list row, sheet columns 1 to n.
    virtual QStringList ExcelRow(const QStringList& row) const;
    // The texts of sheet columns 1 to n into a fresh record; false is a format
    // error of the row that ends the import.
    virtual bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const;

    // A check of the rows about to be saved as text; non-empty: the notice
    // to show, and nothing is saved.
    virtual QString PreSaveCheck(const QList<QStringList>& rows) const;

    // The column of the field table that holds a record field (the first,
    // where two show it): its form control, kind, limit and message name.
    const FieldColumn& EntryOf(int field) const;
    // What the file cannot hold of a field's text, or a text longer than its
    // column's limit (counted as the column counts it), named as the
    // column's messages name it; empty when the text passes.
    QString CheckFieldText(int number, int field, const QString& text) const;
    // The rules of the fields' columns (CheckRecordField), in this order: the
    // first refusal, the record keeping each field as its rule trims it.
    RecordCheck CheckFields(BatchRecord& record, int number, std::initializer_list<int> fields) const;

protected:
    BatchPageTable m_table;
};

// CheckFileFieldText, CheckFileFieldChars and RecordMessage: framework/FileFieldChecks.h.

// The largest amount the pages take, what the amount edit lets the user type
// (13 integer digits): 9999999999999.99.
constexpr qint64 kMaxAmountFen = Q_INT64_C(999999999999999);

enum class AmountTextCheck { Ok, Malformed, TooLarge, Zero };
// Plain digits with at most one '.' and two decimals (else Malformed), at
// most kMaxAmountFen (else TooLarge), and not zero ("0", "000", "0.0" and
// "0.00" are zero).
AmountTextCheck CheckAmountText(const QString& text, Money* amount = nullptr);

// The text of a row's cell, read without copying it; a null text past the
// row's last cell.
const QString& RowCell(const QStringList& row, int column);

// An amount field of a text line: "0" put before a leading '.' (".5" reads "0.5").
QString ImportedAmountText(const QString& field);
QString ImportedAmountText(QStringView field);

// A text-file line split at '|' into exactly `count` fields, as views into
// the line; false when it has another number of fields.
bool SplitTxtLine(QStringView line, QStringView* fields, int count);

// The amount field of a record, trimmed in place: empty, malformed, too large
// and zero each refuse the record with the page's numbered message built from
// the field's name ("第%d条数据，请输入转账金额", "...转账金额格式不正确",
// "...转账金额过大", "...转账金额必须大于0"). The amount comes back when accepted.
RecordCheck CheckAmountField(int number, QString& text, int field, const QString& fieldName, Money* amount = nullptr);
// What CheckAmountField says of a malformed amount, without a record number
// ("转账金额格式不正确"): the amount edit's reason for a paste it refuses.
QString AmountFormatMessage(const QString& fieldName);

// The payee's account and name of the transfer pages, first on a line and a
// sheet row: their controls (1020, 1019), the account's 30 digits and the
// name's 64 GBK bytes, each trimmed of blanks and required, the account digits
// only, with the pages' messages.
FieldColumn PayeeAccountColumn(int field);
FieldColumn PayeeNameColumn(int field, int width);
// A bank or clearing number: filled by the bank chooser, never typed, and
// read from a file trimmed of the blanks around it, as an account is.
FieldColumn BankNumberColumn(const QString& heading, int width, int field);

} // namespace qf
