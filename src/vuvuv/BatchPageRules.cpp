/*
 * Implements the row and field rules that batch pages share. It formats row numbers, builds a
 * page's columns from its field table, and converts records to and from text lines, list rows and
 * sheet rows through that table. It checks records field by field and then by kind, returning a
 * RecordCheck that names the refused field; an imported record's message carries its number. Free
 * helpers trim and check amount texts, split '|' lines and build preset columns, and the payroll
 * style sets one family of controls and display choices.
 */
#include "vuvuv/BatchPageRules.h"

#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"

namespace qf {

// Worked example: format "%05d" and number 42 give width "05", digits 5 and the size test 2 == 1 +
// 1, so the result is "00042". Format "%d" gives the empty width and plain "42".
QString BatchPageTable::RowNumber(int number) const
{
    // "%d" and "%0Nd" without printf: every imported row gets one.
    if (number >= 0 && rowNumberFormat.startsWith(QLatin1Char('%')) && rowNumberFormat.endsWith(QLatin1Char('d'))) {
        // The text between the leading '%' and the trailing 'd'.
        const QStringView width = QStringView(rowNumberFormat).mid(1, rowNumberFormat.size() - 2);
        if (width.isEmpty())
            return QString::number(number);
        bool ok = false;
        const int digits = width.startsWith(u'0') ? width.toInt(&ok) : 0;
        // The size test rejects widths such as "007" (digits 7, size 3) and any width with a
        // character after the digits. Those widths, digit counts of 100 or more, and negative
        // numbers all fall through to asprintf.
        if (ok && digits > 0 && digits < 100 && width.size() == QString::number(digits).size() + 1)
            return QString::number(number).rightJustified(digits, QLatin1Char('0'));
    }
    // Every format not handled above is passed to asprintf unchanged as a printf format, with the
    // number as its only argument.
    return QString::asprintf(rowNumberFormat.toLatin1().constData(), number);
}

// List column 0 is always the number column, and field column c is shown in list column c + 1.
// Without a text header, txtHeader keeps whatever it held before.
void BatchPageTable::SetFields(FieldTable table, int numberWidth, bool txtHasHeader)
{
    fields = std::move(table);
    columns = {{QStringLiteral("序号"), numberWidth}};
    for (const FieldColumn& c : fields.Columns())
        columns << BatchColumn{c.heading, c.width};
    excelHeaders = fields.SheetHeaders();
    if (txtHasHeader)
        txtHeader = fields.TxtHeader();
}

// amountColumn counts list columns, so column 1 is field column 0. An out-of-range column, or a
// field the record lacks, gives an empty text rather than a failure.
QString BatchPageRules::RecordAmount(const BatchRecord& record) const
{
    if (m_table.amountColumn <= 0 || m_table.amountColumn > m_table.fields.Columns().size())
        return QString();
    const int field = m_table.fields.Columns().at(m_table.amountColumn - 1).field;
    return field >= 0 && field < record.fields.size() ? record[field] : QString();
}

const FieldColumn& BatchPageRules::EntryOf(int field) const
{
    return m_table.fields.ColumnShowing(field);
}

QString BatchPageRules::CheckFieldText(int number, int field, const QString& text) const
{
    const FieldColumn& column = EntryOf(field);
    return CheckFileField(number, column.MessageName(), text, column);
}

// The fields are checked in the order given, and the first refusal is returned. A passed field
// sets its bit so that CheckRecordAndKinds skips its kind check. Only fields 0 to 63 fit in the
// 64-bit mask.
RecordCheck BatchPageRules::CheckFields(BatchRecord& record, int number, std::initializer_list<int> fields) const
{
    for (const int field : fields) {
        if (RecordCheck c = CheckRecordField(EntryOf(field), record.fields, number); !c.accepted())
            return c;
        // A field its rule accepted holds its kind too.
        if (field >= 0 && field < 64)
            record.kindsChecked |= quint64(1) << field;
    }
    return RecordCheck::Accept();
}

// Trimming runs before CheckRecord, so the page's checks see trimmed text. The mask is cleared so
// that bits left by an earlier check do not skip kinds this time. Fields at 64 or above always
// have their kind checked here.
RecordCheck BatchPageRules::CheckRecordAndKinds(BatchRecord& record, int number, int listRows,
                                                RecordSource source) const
{
    // Every field the page's check passes by is kept trimmed as its rule
    // says too (a bank number with a blank around it, as an account). Which
    // columns keep their text trimmed, and which have a kind to check, the
    // table worked out once.
    const QList<FieldColumn>& columns = m_table.fields.Columns();
    for (const int c : m_table.fields.TrimmedColumns()) {
        const FieldColumn& column = columns.at(c);
        if (column.field < record.fields.size())
            KeepTrimmed(column, record[column.field]);
    }
    record.kindsChecked = 0;
    if (RecordCheck check = CheckRecord(record, number, listRows, source); !check.accepted())
        return check;
    for (const int c : m_table.fields.KindColumns()) {
        const FieldColumn& column = columns.at(c);
        if (column.field >= record.fields.size())
            continue;
        if (column.field < 64 && (record.kindsChecked & (quint64(1) << column.field)))
            continue;
        if (QString message = CheckFieldKind(column, column.MessageName(), record[column.field]); !message.isEmpty())
            return RecordCheck::Refuse(source == RecordSource::Imported ? RecordMessage(number, message) : message,
                                       column.field);
    }
    return RecordCheck::Accept();
}

// Row texts are offset by one past the number column. The loop breaks at the first kind column the
// row lacks, so later kind columns are not checked either.
QString BatchPageRules::CheckRowKinds(const QStringList& row, int number) const
{
    const QList<FieldColumn>& columns = m_table.fields.Columns();
    for (const int c : m_table.fields.KindColumns()) {
        if (c + 1 >= row.size())
            break;
        if (QString message = CheckFieldKind(columns.at(c), columns.at(c).MessageName(), row.at(c + 1));
            !message.isEmpty())
            return RecordMessage(number, message);
    }
    return QString();
}

bool BatchPageRules::ParseTxtLine(const QString& line, BatchRecord& record) const
{
    return m_table.fields.LineToRecord(line, record.fields);
}

void BatchPageRules::RecordToRow(const BatchRecord& record, QStringList& row) const
{
    m_table.fields.RecordToRow(record.fields, row);
}

BatchRecord BatchPageRules::RowToRecord(const QStringList& row) const
{
    BatchRecord record;
    record.fields = m_table.fields.RowToRecord(row, FieldCountOfRecord());
    return record;
}

void BatchPageRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    m_table.fields.AppendLine(row, text);
}

QStringList BatchPageRules::ExcelRow(const QStringList& row) const
{
    return m_table.fields.SheetRow(row);
}

// With no field table, cells go to fields by position, as many as both hold, and the row is always
// accepted.
bool BatchPageRules::PlaceExcelRow(const QStringList& cells, BatchRecord& record) const
{
    if (m_table.fields.Empty()) {
        for (int f = 0; f < record.fields.size() && f < cells.size(); ++f)
            record[f] = cells.at(f);
        return true;
    }
    return m_table.fields.SheetRowToRecord(cells, record.fields);
}

// The default accepts any rows, since an empty message means the save may go on.
QString BatchPageRules::PreSaveCheck(const QList<QStringList>&) const
{
    return QString();
}

// A leading '.' gets a '0' in front, so ".5" becomes "0.5"; any other text is kept as it is.
QString ImportedAmountText(const QString& field)
{
    return field.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + field : field;
}

// An out-of-range column returns a static empty string, so the returned reference stays valid
// after the call.
const QString& RowCell(const QStringList& row, int column)
{
    static const QString none;
    return column >= 0 && column < row.size() ? row.at(column) : none;
}

QString ImportedAmountText(QStringView field)
{
    if (!field.startsWith(QLatin1Char('.')))
        return field.toString();
    QString text(QLatin1Char('0'));
    return text.append(field);
}

// The result is true only when the line splits on '|' into exactly count parts. An extra part
// returns false before anything is written past fields[count - 1].
bool SplitTxtLine(QStringView line, QStringView* fields, int count)
{
    int found = 0;
    for (const QStringView field : line.tokenize(QLatin1Char('|'))) {
        if (found == count)
            return false;
        fields[found++] = field;
    }
    return found == count;
}

BatchPageControls BatchPageControls::PayrollFamily()
{
    BatchPageControls c;
    c.newRecord.id = 1229;
    c.commit.id = 1230;
    c.modify.id = 1231;
    c.cancel.id = 1232;
    c.remove.id = 1233;
    c.removeAll.id = 1242;
    c.openTxt.id = 1235;
    c.save = {1236, QStringLiteral("保存数据")};
    c.openExcel = {1237, QStringLiteral("打开EXCEL")};
    c.exit.id = 1239;
    c.saveAsTxt.id = 1241;
    c.saveAsExcel = {1244, QStringLiteral("保存为EXCEL")};
    c.mainList = 1227;
    c.searchList = 0;
    c.countLabel = {1432, QStringLiteral("总人数:")};
    c.count = 1433;
    c.totalLabel = {1434, QStringLiteral("总金额:")};
    c.total = 1435;
    return c;
}

// Payroll pages keep their list when an import reaches its limit. They show text format errors in
// a message box and cell errors in the notice box, read sheets from row 2 and accept wider sheets.
void BatchPageTable::SetPayrollStyle()
{
    controls = BatchPageControls::PayrollFamily();
    importLimitEmptiesList = false;
    txtFormatErrorShownIn = ShownIn::MessageBox;
    cellFormatErrorShownIn = ShownIn::NoticeBox;
    excelReadsFromSheetRow2 = true;
    refuseWiderSheet = false;
    leaveSaveFailureText = QStringLiteral("保存文件失败！");
}

// The account is part 0 of a text line and column 1 of a sheet, read as digits. Its limit is
// counted in bytes, and spaces are trimmed before the required and digits rules apply.
FieldColumn PayeeAccountColumn(int field)
{
    return FieldColumn(QStringLiteral("收款人账号"), 150, field)
        .Txt(0)
        .Sheet(1, SheetColumn::Digits)
        .Entry(1020, FormFields::Kind::Digits, 30, QStringLiteral("收款账号"))
        .LimitInBytes()
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("收款账号不能为空"))
        .DigitsOnly(QStringLiteral("收款账号请输入数字"));
}

FieldColumn BankNumberColumn(const QString& heading, int width, int field)
{
    // A bank number has 12 digits.
    return FieldColumn(heading, width, field)
        .Entry(0, FormFields::Kind::Digits)
        .OfLength(12)
        .Trim(FieldColumn::Rule::Trim::Spaces);
}

// The name is part 1 of a text line and sheet column 2, taken as whole text. It is trimmed, and
// its limit is counted in bytes.
FieldColumn PayeeNameColumn(int field, int width)
{
    return FieldColumn(QStringLiteral("收款人名称"), width, field)
        .Txt(1)
        .Sheet(2, SheetColumn::WholeText)
        .Entry(1019, FormFields::Kind::Text, 64)
        .LimitInBytes()
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("请输入账户名称"));
}

QString AmountFormatMessage(const QString& fieldName)
{
    return fieldName + QStringLiteral("格式不正确");
}

// The text is trimmed in place, so the caller keeps the trimmed amount. The refusals are tested in
// order: empty, malformed, too large, zero. Each one names the field and is prefixed with the
// record number.
RecordCheck CheckAmountField(int number, QString& text, int field, const QString& fieldName, Money* amount)
{
    text = TrimBlanks(text);
    if (text.isEmpty())
        return RecordCheck::Refuse(RecordMessage(number, QStringLiteral("请输入") + fieldName), field);
    switch (CheckAmountText(text, amount)) {
    case AmountTextCheck::Malformed:
        return RecordCheck::Refuse(RecordMessage(number, AmountRefusal(AmountFormatMessage(fieldName), text)), field);
    case AmountTextCheck::TooLarge:
        return RecordCheck::Refuse(RecordMessage(number, fieldName + QStringLiteral("过大")), field);
    case AmountTextCheck::Zero:
        return RecordCheck::Refuse(RecordMessage(number, fieldName + QStringLiteral("必须大于0")), field);
    case AmountTextCheck::Ok:
        break;
    }
    return RecordCheck::Accept();
}

// A text of the right form that cannot be parsed counts as too large, as does one above
// kMaxAmountFen. *amount is written only on Ok; "0.00", for example, returns Zero and leaves it
// unchanged.
AmountTextCheck CheckAmountText(const QString& text, Money* amount)
{
    if (!Money::isAmountText(text))
        return AmountTextCheck::Malformed;
    const std::optional<Money> value = Money::parse(text);
    if (!value || value->fen() > kMaxAmountFen)
        return AmountTextCheck::TooLarge;
    if (value->isZero())
        return AmountTextCheck::Zero;
    if (amount)
        *amount = *value;
    return AmountTextCheck::Ok;
}

} // namespace qf
