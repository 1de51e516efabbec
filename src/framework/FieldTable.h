#pragma once

#include "framework/FormFields.h"
#include "framework/PageWorkbook.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qf {

// How one field's text is written into a file or a sheet and read back: the
// list shows "企业", the file holds "0".
class ValueCodec {
public:
    // How an amount read from a file or a sheet is taken.
    enum class AmountRead {
        AsIs,
        LeadingZero, // ".5" reads "0.5"
        TwoDecimals, // a plain amount gets two decimals; anything else stays as it stands for the check to refuse
        TwoDecimalsTrimmed, // as TwoDecimals, but anything else reaches the check trimmed
    };

    // A text written and read as it is.
    static ValueCodec Text() { return {}; }
    // An amount: written as shown, read as each file kind says.
    static ValueCodec Amount(AmountRead txt, AmountRead sheet);
    // One of fixed texts, each written as its code. A shown text with no code
    // writes `otherShownCode`; a file code that is none of them reads
    // `otherCodeText`, or, when that is null, makes the line one of another form.
    static ValueCodec Choice(const QList<QPair<QString, QString>>& shownAndCode,
                             const QString& otherShownCode = QString(), const QString& otherCodeText = QString());
    // Whatever the file holds, the field reads `shown`; it is written `code`.
    static ValueCodec Fixed(const QString& shown, const QString& code);
    // A day written "yyyyMMdd": written as shown; a file's text that is no
    // real day in eight digits makes the line one of another form.
    static ValueCodec Date();
    // A text written as it is, an empty one as `code`; a file's `code` reads empty.
    static ValueCodec EmptyAs(const QString& code);
    // A sheet cell the codec cannot read gives `text` instead of making the
    // row one of another form (a line's text still does).
    ValueCodec& SheetOther(const QString& text)
    {
        m_sheetOtherText = text;
        return *this;
    }
    // The same codec reading a sheet's text trimmed, and a whole number the
    // workbook gives with two decimals ("1.00") as its digits ("1").
    ValueCodec SheetWholeNumbers() const;
    // The same choice, keeping a code that none of its texts has: a file's
    // such code reads as itself, and a shown text that is none of the texts
    // (such a code) is written as itself, an empty one as `otherShownCode`.
    // The list shows what the file holds, and an edit that leaves it keeps it.
    ValueCodec KeepingUnknownCodes() const;
    // The same choice, a file's code that none of its texts has read as
    // itself, for the record check to refuse by name; a shown text with no
    // code is still written as `otherShownCode`.
    ValueCodec ReadingUnknownCodes() const;

    QString Write(const QString& shown) const;
    // The field's text of a file's text; none: the line is of another form.
    std::optional<QString> ReadTxt(QStringView text) const;
    std::optional<QString> ReadSheet(const QString& text) const;
    // A shown text that has a code of its own (every text of a codec that is no choice).
    bool Codes(const QString& shown) const;
    // A choice's texts in order (what its drop-down list offers); none for any other codec.
    QStringList ShownTexts() const;
    // The one length a choice's codes of digits all have ("01", "02": 2); 0: none.
    int CodeLength() const { return m_codeLength; }
    // A code that is none of the choices is shown and kept as it stands
    // (KeepingUnknownCodes, ReadingUnknownCodes); otherwise Write would make
    // it `otherShownCode`.
    bool TakesUnknownCodes() const { return m_keepsUnknown || m_readsUnknown; }

    enum class Kind { Text, Amount, Choice, Fixed, Date, EmptyAs };
    Kind CodecKind() const { return m_kind; }

private:
    std::optional<QString> Read(QStringView text, AmountRead amount) const;

    Kind m_kind = Kind::Text;
    AmountRead m_txtAmount = AmountRead::AsIs;
    AmountRead m_sheetAmount = AmountRead::AsIs;
    QList<QPair<QString, QString>> m_choices;
    int m_codeLength = 0; // CodeLength(), of a choice only
    QString m_otherShownCode;
    QString m_otherCodeText; // null: an unknown code is a format error
    QString m_sheetOtherText; // null: as a line's text
    bool m_sheetWholeNumbers = false;
    bool m_keepsUnknown = false;
    bool m_readsUnknown = false;
};

// How a record is laid out in a line of the page's text file.
struct LineLayout {
    QString separator = QStringLiteral("|");
    // Non-empty: each line begins with its row's number in this printf
    // form ("%06d") and every field is followed by the separator, the last
    // included ("000001~|~a~|~b~|~").
    QString numberFormat;
    // Every field, the last included, is followed by the separator ("a|b|");
    // the header line too.
    bool closed = false;

    static LineLayout Bar() { return {}; }
    static LineLayout Numbered(const QString& separator, const QString& numberFormat)
    {
        return {separator, numberFormat, true};
    }
    static LineLayout Closed() { return {QStringLiteral("|"), QString(), true}; }
    // A '|' before the first field too: the roster line "|a|b|" of
    // RosterLineCodec, the header line alike. A line is read as every roster
    // reader reads it (the leading '|' may be missing), its closing '|'
    // required; a roster whose lines may lack it splits them itself and
    // hands the fields to TxtFieldsToRecord.
    bool leading = false;
    static LineLayout Roster() { return {QStringLiteral("|"), QString(), true, true}; }

    // Positions no column gives: every line holds the text there, and a read
    // never takes it (a roster's amount that is always ".00").
    QList<QPair<int, QString>> fixedTexts = {};
    LineLayout& Fixed(int position, const QString& text)
    {
        fixedTexts.append({position, text});
        return *this;
    }
};

// One column of a page's list (after the row number, column 0) and what the
// files make of it: the one place a field is named.
struct FieldColumn {
    QString heading;
    int width = 100;
    int field = -1; // the record field the column shows; -1: none
    ValueCodec codec;
    int txt = -1;           // position in a text line; -1: not in the file
    bool txtReads = true;   // false: written only (another position gives the field)
    QString txtHeader;      // its text in the file's header line; empty: the sheet header
    int sheet = 0;          // sheet column, 1-based; 0: not in the workbook
    bool sheetReads = true; // false: written only
    SheetColumn cell = SheetColumn::Text;
    QString sheetHeader;        // empty: the heading
    bool keepsUnchosen = false; // a record text with no code leaves the column as it was
    bool recordHoldsCode = false; // the record keeps the file's code, the list its text
    bool trimmed = false;       // the list shows the record's text trimmed

    FieldColumn(const QString& heading, int width, int field) : heading(heading), width(width), field(field) {}
    FieldColumn& Codec(const ValueCodec& c) { codec = c; return *this; }
    FieldColumn& Txt(int position, const QString& header = QString()) { txt = position; txtHeader = header; return *this; }
    FieldColumn& TxtWritten(int position, const QString& header = QString())
    {
        Txt(position, header);
        txtReads = false;
        return *this;
    }
    FieldColumn& Sheet(int column, SheetColumn kind = SheetColumn::Text, const QString& header = QString())
    {
        sheet = column;
        cell = kind;
        sheetHeader = header;
        return *this;
    }
    FieldColumn& SheetWritten(int column, SheetColumn kind = SheetColumn::Text, const QString& header = QString())
    {
        Sheet(column, kind, header);
        sheetReads = false;
        return *this;
    }
    FieldColumn& KeepsUnchosen() { keepsUnchosen = true; return *this; }
    // The record holds the code the file holds and the list shows its text: a
    // code the codec does not know shows empty, a list text with no code
    // leaves the record's field as it was.
    FieldColumn& RecordHoldsCode() { recordHoldsCode = true; return *this; }
    FieldColumn& Trimmed() { trimmed = true; return *this; }
    // The column's digits have one length (a bank number's 12): a bare
    // number cell that fills it reads as its digits. A column whose least
    // and most length are one has it too (FixedLength).
    int fixedLength = 0;
    FieldColumn& OfLength(int digits) { fixedLength = digits; return *this; }
    // A code kept as text (an agreement or a customer's number) that no
    // other mark of the column tells.
    bool codeText = false;
    FieldColumn& CodeText() { codeText = true; return *this; }
    // A field of digits, an identity number or a code: what people copy it
    // from may hold full-width digits and letters, which its paste takes as
    // their ASCII forms.
    bool HoldsCode() const
    {
        return codeText || formKind == FormFields::Kind::Digits || rule.idNumberChars || cell == SheetColumn::Digits
            || cell == SheetColumn::Code;
    }

    QString SheetHeading() const { return sheetHeader.isEmpty() ? heading : sheetHeader; }
    QString TxtHeading() const { return txtHeader.isEmpty() ? SheetHeading() : txtHeader; }

    // ---- the entry form ----
    // The form's own control of the field (its id, which the page creates
    // it with; 0: none of its own, as for a number a chooser keeps in a
    // member, whose checks focus the chooser's button), the characters it
    // takes, the longest text the form and the file take (0: any; counted as
    // the page's edit and checks count it, characters or GBK bytes) and what
    // the page's messages call the field (empty: the heading).
    int control = 0;
    FormFields::Kind formKind = FormFields::Kind::Text;
    int limit = 0;
    bool limitInBytes = false; // the limit counts GBK bytes, not characters
    QString name;
    FieldColumn& Entry(int id, FormFields::Kind kind, int maxChars = 0, const QString& messageName = QString())
    {
        control = id;
        formKind = kind;
        limit = maxChars;
        name = messageName;
        return *this;
    }
    const QString& MessageName() const { return name.isEmpty() ? heading : name; }
    // The limit counts the text's GBK bytes (what the bank's file holds),
    // not its characters.
    FieldColumn& LimitInBytes() { limitInBytes = true; return *this; }
    // The limit in GBK bytes: a character limit counts two per character.
    int LimitBytes() const { return limitInBytes ? limit : 2 * limit; }

    // The form's label of the field ("收款人账号:"); empty: the page places none.
    QString label;
    FieldColumn& Label(const QString& text) { label = text; return *this; }
    // What the edit lets a clerk type where it is less than what the checks
    // take (a name typed up to 20 characters, read from a file up to 30; a
    // bank's name typed up to 60 bytes, chosen up to 60 characters); 0: the
    // limit. It judges typing only: a text the program puts into the field
    // (a chooser's, a file's) is checked against the limit.
    int typed = 0;
    bool typedInBytes = false; // the typing limit counts GBK bytes where the check counts characters
    FieldColumn& Typed(int chars) { typed = chars; return *this; }
    FieldColumn& TypedBytes(int bytes)
    {
        typed = bytes;
        typedInBytes = true;
        return *this;
    }
    int TypingLimit() const { return typed > 0 ? typed : limit; }
    bool TypingInBytes() const { return typed > 0 ? typedInBytes || limitInBytes : limitInBytes; }
    // The longest text the checks take (the rule's own most, else the limit).
    int CheckLimit() const { return rule.most > 0 ? rule.most : limit; }
    // The one length the column's text has; 0: none.
    int FixedLength() const
    {
        return fixedLength > 0 ? fixedLength : rule.least > 0 && rule.least == CheckLimit() ? rule.least : 0;
    }

    // What the field's text must be, checked alike by 确定, every import and
    // every save's pre-check (CheckField); each message is the page's own,
    // "%1" standing for the length a message names. An empty message: no
    // such rule.
    struct Rule {
        enum class Trim {
            None,     // checked as it stands
            Spaces,   // blanks (IsBlank: spaces of every kind, Tabs) cut from both ends, and the record keeps it so
            Blanks,   // blanks and line ends cut, and the record keeps it so
            CheckOnly // checked without blanks around, kept as typed
        };
        Trim trim = Trim::None;
        QString empty;      // required
        QString notDigits;  // digits only
        int least = 0;      // the shortest text, in characters
        QString tooShort;
        QString tooLong;    // longer than the limit; empty: the file's own wording
        // An amount's edit refuses a paste that is no amount with it (the
        // page's amount-format message, as its check words it keyed).
        QString notAmount;
        bool leastFirst = false; // the length is checked before the digits
        // The longest text the check takes where that is less than the
        // limit the form and the file hold; 0: the limit.
        int most = 0;
        bool idNumberChars = false; // the digits rule takes 'x' and 'X' too
        // A page's own test of the text, after the length: false refuses it
        // with `notPassed` (a blank inside a name, an identity number's characters).
        bool (*passes)(const QString& text) = nullptr;
        QString notPassed;
        // What the page's file cannot carry, in place of a '|' file's test (a
        // file of another separator): the message naming the field as the
        // column names it, empty when the text fits.
        QString (*fileText)(const FieldColumn& column, const QString& text) = nullptr;
    };
    Rule rule;
    FieldColumn& Trim(Rule::Trim how) { rule.trim = how; return *this; }
    FieldColumn& Required(const QString& message) { rule.empty = message; return *this; }
    FieldColumn& DigitsOnly(const QString& message) { rule.notDigits = message; return *this; }
    FieldColumn& AtLeast(int chars, const QString& message)
    {
        rule.least = chars;
        rule.tooShort = message;
        return *this;
    }
    FieldColumn& TooLong(const QString& message) { rule.tooLong = message; return *this; }
    FieldColumn& AmountFormat(const QString& message) { rule.notAmount = message; return *this; }
    FieldColumn& AtMost(int chars, const QString& message)
    {
        rule.most = chars;
        rule.tooLong = message;
        return *this;
    }
    // An identity number's kind: its digits take 'x' and 'X' too, whoever
    // tells the characters (a page's own test, or the kind's message).
    FieldColumn& IdNumberChars()
    {
        rule.idNumberChars = true;
        return *this;
    }
    // Digits, 'x' and 'X' only (an identity number), checked where digits are.
    FieldColumn& IdNumberCharsOnly(const QString& message)
    {
        rule.notDigits = message;
        rule.idNumberChars = true;
        return *this;
    }
    FieldColumn& Passes(bool (*test)(const QString&), const QString& message)
    {
        rule.passes = test;
        rule.notPassed = message;
        return *this;
    }
    FieldColumn& FileText(QString (*check)(const FieldColumn&, const QString&))
    {
        rule.fileText = check;
        return *this;
    }
};

// A page's fields, once: the list columns in order, with each one's record
// field, file position, sheet column and codec. Rows, records, text lines,
// sheet rows and every heading are derived from it.
class FieldTable {
public:
    FieldTable() = default;
    FieldTable(std::initializer_list<FieldColumn> columns, LineLayout layout = LineLayout::Bar());
    // The same from columns a page puts together (a family of pages whose
    // fields differ, a page that adds a column to another's).
    explicit FieldTable(QList<FieldColumn> columns, LineLayout layout = LineLayout::Bar());

    const QList<FieldColumn>& Columns() const { return m_columns; }
    const LineLayout& Layout() const { return m_layout; }
    bool Empty() const { return m_columns.isEmpty(); }
    // The list column (1-based: after the row number) that shows a field; -1 none.
    int ColumnOf(int field) const;
    // The column that shows a field (the first, where several do); the
    // field must have one.
    const FieldColumn& ColumnShowing(int field) const { return m_columns.at(ColumnOf(field) - 1); }

    // ---- headings ----
    QStringList Headings() const;             // list columns 1 to n
    QString TxtHeader() const;                // the header line's fields joined by '|' (and closed, as the lines)
    QStringList SheetHeaders() const;         // sheet columns 1 to n
    QList<int> SheetColumns(SheetColumn kind) const;
    int TxtFieldCount() const;                // positions in a line
    int SheetColumnCount() const;
    int FieldCount() const;                   // fields of a record: the highest field + 1
    // How sheet column `column` (1-based) is read: its cell kind (Text where
    // no field is; a column of codes reads a whole number as its digits),
    // and the length a bare number cell must fill where digits stand.
    SheetColumn SheetKind(int column) const;
    int SheetFixedLength(int column) const;

    // ---- what each column's rule asks of every record, worked out once ----
    // The columns (indexes in Columns()) with a record field whose rule
    // keeps their text trimmed (KeepsTrimmed), and those whose kind refuses
    // some text (HasKindCheck).
    const QList<int>& TrimmedColumns() const { return m_trimmedColumns; }
    const QList<int>& KindColumns() const { return m_kindColumns; }

    // ---- the lines of a file before its first record ----
    // What such a line or sheet row is, on evidence of words only. A
    // heading: its fields are the columns' titles, or every one of its
    // digits and amount fields that it has holds words (no digit, not a
    // number in Chinese numerals). A title: one field holding words (a
    // line with no separator; a row with one cell, in the first column, where
    // the record holds no name, or holding a digit as a date does). Empty fields and Chinese
    // numerals tell nothing: anything else is a record, taken or refused
    // by its number. The import loops ask this (TextImport::heading,
    // SheetImport::heading).
    enum class Lead { Record, Heading, Title };
    Lead LineLead(QStringView line) const;
    Lead SheetRowLead(const QStringList& cells) const;

    // ---- record <-> list row ----
    // The record's fields into columns 1 to n of the row (row[0], the number,
    // stays; the row grows to the list's width).
    void RecordToRow(const QStringList& record, QStringList& row) const;
    // A row's columns into a record of fieldCount fields (each field from the
    // first column that shows it).
    QStringList RowToRecord(const QStringList& row, int fieldCount) const;
    // The same into a record that keeps the fields no column gives.
    void RowIntoRecord(const QStringList& row, QStringList& record) const;

    // ---- text lines ----
    // The line of a row (row[0] its number), without the line end.
    void AppendLine(const QStringList& row, QString& text) const;
    // A line into the record's fields; false: a line of another form.
    bool LineToRecord(QStringView line, QStringList& record) const;
    // The fields of a row's line in position order, each column's codec and
    // the layout's fixed texts applied, for a file whose own codec joins and
    // splits its lines (a roster's "|a|b|": see RosterLineCodec).
    QStringList TxtFields(const QStringList& row) const;
    // Such fields into the record's fields (a position missing reads empty);
    // false: a line of another form.
    bool TxtFieldsToRecord(const QStringList& fields, QStringList& record) const;
    // The same, a position missing leaving its field as it was: a short
    // roster line fills only the fields it has.
    bool TxtFieldsIntoRecord(const QStringList& fields, QStringList& record) const;

    // ---- sheets ----
    // The cells of a row, sheet columns 1 to n.
    QStringList SheetRow(const QStringList& row) const;
    // Sheet cells (column 1 first) into the record's fields; false: a row of another form.
    bool SheetRowToRecord(const QStringList& cells, QStringList& record) const;

    // ---- why a line or sheet row did not decode ----
    // The column (index in Columns()) whose codec could not read its text
    // (a code outside a choice), and that text; column -1: a line of
    // another number of fields. A page that refuses such a record by name
    // reads it through these.
    struct Unread {
        int column = -1;
        QString text;
    };
    bool LineToRecord(QStringView line, QStringList& record, Unread* unread) const;
    bool SheetRowToRecord(const QStringList& cells, QStringList& record, Unread* unread) const;

private:
    // The fields of a line, the first at `first`, into the record.
    bool ReadTxtFields(const QList<QStringView>& fields, int first, QStringList& record, Unread* unread,
                       bool missingKept = false) const;

    void WorkOutColumns();
    bool FieldsReadAsHeading(const QList<QStringView>& fields, bool sheet) const;
    // Whether a row's one cell, in sheet column `column`, stands where a
    // record holds a text of words (a name).
    bool SheetColumnHoldsWords(int column) const;

    QList<FieldColumn> m_columns;
    LineLayout m_layout;
    QList<int> m_trimmedColumns;
    QList<int> m_kindColumns;
    QList<SheetColumn> m_sheetKinds;   // by sheet column - 1
    QList<int> m_sheetLengths;         // by sheet column - 1
};

} // namespace qf
