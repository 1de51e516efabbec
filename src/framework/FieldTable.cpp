/*
 * Converts a page's field values between the list, its text-file lines and its workbook rows.
 * ValueCodec turns a shown text into what a file stores (Write) and back (ReadTxt, ReadSheet),
 * where an empty optional marks a line of another form; its factories and modifiers return
 * configured copies. FieldTable holds the columns and works out per-sheet-column kinds once at
 * construction. Each conversion then maps column i to row[i + 1], record[field], line position txt
 * and sheet column sheet - 1, while LineLead and SheetRowLead sort the lines before a file's first
 * record.
 */
#include "framework/FieldTable.h"

#include "framework/FileFieldChecks.h"
#include "framework/Money.h"
#include "framework/RosterLineCodec.h"
#include "framework/TextChecks.h"

#include <QDate>

#include <algorithm>

namespace qf {

namespace {

// Eight digits that name a real day, read by hand: the date parser would cost
// more than the rest of a line.
bool IsDay(QStringView text)
{
    // Any other length fails at once, so a day padded with blanks is refused too.
    if (text.size() != 8)
        return false;
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits count: a full-width digit makes the text no day.
        if (!IsAsciiDigit(c))
            return false;
        digits[i] = c.unicode() - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    // QDate rejects a month or day out of range and a day past the month's end, so eight digits
    // with month 13 give false.
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]).isValid();
}

} // namespace

// ---- ValueCodec ----

ValueCodec ValueCodec::Amount(AmountRead txt, AmountRead sheet)
{
    ValueCodec c;
    c.m_kind = Kind::Amount;
    c.m_txtAmount = txt;
    c.m_sheetAmount = sheet;
    return c;
}

ValueCodec ValueCodec::Choice(const QList<QPair<QString, QString>>& shownAndCode, const QString& otherShownCode,
                              const QString& otherCodeText)
{
    ValueCodec c;
    c.m_kind = Kind::Choice;
    c.m_choices = shownAndCode;
    // Asked of every field of every record read: worked out once.
    for (const auto& [shown, code] : c.m_choices) {
        // Only non-empty codes are compared: with "", "01" and "02" the length is 2, while "01"
        // with "2", or any code holding a non-digit, makes it 0 and stops the loop.
        if (code.isEmpty())
            continue;
        if (!IsAllDigits(code) || (c.m_codeLength > 0 && code.size() != c.m_codeLength)) {
            c.m_codeLength = 0;
            break;
        }
        c.m_codeLength = int(code.size());
    }
    c.m_otherShownCode = otherShownCode;
    c.m_otherCodeText = otherCodeText;
    return c;
}

ValueCodec ValueCodec::Fixed(const QString& shown, const QString& code)
{
    ValueCodec c;
    c.m_kind = Kind::Fixed;
    c.m_choices = {{shown, code}};
    return c;
}

ValueCodec ValueCodec::SheetWholeNumbers() const
{
    ValueCodec c = *this;
    c.m_sheetWholeNumbers = true;
    return c;
}

ValueCodec ValueCodec::KeepingUnknownCodes() const
{
    ValueCodec c = *this;
    c.m_keepsUnknown = true;
    return c;
}

ValueCodec ValueCodec::ReadingUnknownCodes() const
{
    ValueCodec c = *this;
    c.m_readsUnknown = true;
    return c;
}

ValueCodec ValueCodec::Date()
{
    ValueCodec c;
    c.m_kind = Kind::Date;
    return c;
}

ValueCodec ValueCodec::EmptyAs(const QString& code)
{
    ValueCodec c;
    c.m_kind = Kind::EmptyAs;
    c.m_choices = {{QString(), code}};
    return c;
}

QString ValueCodec::Write(const QString& shown) const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Amount:
    case Kind::Date:
        return shown;
    case Kind::EmptyAs:
        // An empty shown text is stored as the codec's code, and any other text as it stands.
        return shown.isEmpty() ? m_choices.constFirst().second : shown;
    case Kind::Fixed:
        return m_choices.constFirst().second;
    case Kind::Choice:
        break;
    }
    // The first pair whose text equals the shown one gives its code. An unmatched non-empty text
    // is kept only when unknown codes are kept, and an unmatched empty one always falls to
    // otherShownCode.
    for (const auto& [text, code] : m_choices)
        if (text == shown)
            return code;
    if (m_keepsUnknown && !shown.isEmpty())
        return shown;
    return m_otherShownCode;
}

bool ValueCodec::Codes(const QString& shown) const
{
    if (m_kind != Kind::Choice)
        return true;
    // Only an exact match with a shown text counts, so a choice that lists an empty text also
    // codes an empty one.
    return std::any_of(m_choices.cbegin(), m_choices.cend(), [&shown](const auto& c) { return c.first == shown; });
}

QStringList ValueCodec::ShownTexts() const
{
    QStringList texts;
    if (m_kind != Kind::Choice)
        return texts;
    for (const auto& [shown, code] : m_choices) {
        if (!shown.isEmpty())
            texts.append(shown);
    }
    return texts;
}

std::optional<QString> ValueCodec::ReadTxt(QStringView text) const
{
    return Read(text, m_txtAmount);
}

std::optional<QString> ValueCodec::ReadSheet(const QString& text) const
{
    QString cell = text;
    // Whole-number handling also trims the cell: " 12.00 " reads "12", while ".00" (no digits
    // before) or "1.5.00" stays as it is, trimmed.
    if (m_sheetWholeNumbers) {
        QStringView trimmed = QStringView(text).trimmed();
        if (trimmed.endsWith(u".00")) {
            const QStringView whole = trimmed.chopped(3);
            if (!whole.isEmpty() && IsAllDigits(whole))
                trimmed = whole;
        }
        cell = trimmed.toString();
    }
    const std::optional<QString> value = Read(cell, m_sheetAmount);
    // A failed read falls back to the sheet's own text when one was set, so only a null one lets
    // the row be refused.
    if (!value && !m_sheetOtherText.isNull())
        return m_sheetOtherText;
    return value;
}

std::optional<QString> ValueCodec::Read(QStringView text, AmountRead amount) const
{
    switch (m_kind) {
    case Kind::Text:
        return text.toString();
    case Kind::Fixed:
        return m_choices.constFirst().first;
    case Kind::Date:
        if (!IsDay(text))
            return std::nullopt;
        return text.toString();
    case Kind::EmptyAs:
        return text == m_choices.constFirst().second ? QString() : text.toString();
    case Kind::Amount:
        // Only a text starting with the point gains the zero: ".5" reads "0.5", while "-.5" stays.
        if (amount == AmountRead::LeadingZero && text.startsWith(QLatin1Char('.')))
            return QLatin1Char('0') + text.toString();
        if (amount == AmountRead::TwoDecimals || amount == AmountRead::TwoDecimalsTrimmed) {
            // Only a plain amount with at most two decimals parses, the
            // blanks around it cut first.
            const QString trimmed = text.trimmed().toString();
            // A parsed amount comes back in Money's own text form. A failed parse keeps the
            // untrimmed text for TwoDecimals and the trimmed one for TwoDecimalsTrimmed.
            if (const std::optional<Money> value = Money::parse(trimmed))
                return value->toString();
            if (amount == AmountRead::TwoDecimalsTrimmed)
                return trimmed;
        }
        return text.toString();
    case Kind::Choice:
        break;
    }
    // A matching code gives its shown text. An unmatched one is kept as itself when either
    // unknown-code mode is on, and otherwise becomes otherCodeText; a null otherCodeText makes it
    // unreadable.
    for (const auto& [shown, code] : m_choices)
        if (text == code)
            return shown;
    if (m_keepsUnknown || m_readsUnknown)
        return text.toString();
    if (m_otherCodeText.isNull())
        return std::nullopt;
    return m_otherCodeText;
}

// ---- FieldTable ----

FieldTable::FieldTable(std::initializer_list<FieldColumn> columns, LineLayout layout)
    : m_columns(columns), m_layout(std::move(layout))
{
    WorkOutColumns();
}

FieldTable::FieldTable(QList<FieldColumn> columns, LineLayout layout)
    : m_columns(std::move(columns)), m_layout(std::move(layout))
{
    WorkOutColumns();
}

void FieldTable::WorkOutColumns()
{
    // Once per table, so no record or cell works a column's kind out again.
    const int sheetColumns = SheetColumnCount();
    // Sheet columns that no field names stay Text with no fixed length.
    m_sheetKinds.fill(SheetColumn::Text, sheetColumns);
    m_sheetLengths.fill(0, sheetColumns);
    QList<bool> placed(sheetColumns, false);
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldColumn& c = m_columns.at(i);
        // Only columns that fill a record field are listed, by their index in m_columns.
        if (c.field >= 0 && KeepsTrimmed(c))
            m_trimmedColumns << i;
        if (c.field >= 0 && HasKindCheck(c))
            m_kindColumns << i;
        // The first column that names a sheet column decides its kind and length; a later column
        // naming the same one is skipped.
        if (c.sheet <= 0 || placed.at(c.sheet - 1))
            continue;
        placed[c.sheet - 1] = true;
        // A column of codes takes a whole number as its digits, whatever
        // text kind it declares, where it fills the codes' length; an amount
        // column takes a number as the sheet shows it.
        const bool codes = c.codec.CodecKind() == ValueCodec::Kind::Choice
                           && (c.cell == SheetColumn::Text || c.cell == SheetColumn::Code);
        const bool amount = c.cell == SheetColumn::Text
                            && (c.codec.CodecKind() == ValueCodec::Kind::Amount || c.formKind == FormFields::Kind::Amount);
        // For example, a Choice with codes "01" to "09" on a Text cell becomes Code with length 2,
        // and an Amount codec on a Text cell becomes Amount with the column's FixedLength().
        m_sheetKinds[c.sheet - 1] = codes ? SheetColumn::Code : amount ? SheetColumn::Amount : c.cell;
        m_sheetLengths[c.sheet - 1] = codes ? c.codec.CodeLength() : c.FixedLength();
    }
}

namespace {

// A column whose text a record gives in digits or as an amount: what a
// heading holds a word in, and a record, even a faulty one, a digit or a
// number.
bool TellsARecord(const FieldColumn& c)
{
    // Any one of these marks a column whose record text is digits or an amount, so a word there
    // points to a heading.
    return c.codec.CodecKind() == ValueCodec::Kind::Amount || c.formKind == FormFields::Kind::Amount
        || c.cell == SheetColumn::Amount || c.cell == SheetColumn::Digits || c.formKind == FormFields::Kind::Digits
        || c.rule.idNumberChars || !c.rule.notDigits.isEmpty();
}

// The characters a number or an amount is written with in Chinese, its
// units included: "壹佰元整", "一百", "六二二二" are numbers, not words.
bool IsChineseNumeral(QChar c)
{
    static const QString numerals = QStringLiteral("〇零一二三四五六七八九十百千万亿壹贰叁肆伍陆柒捌玖拾佰仟萬億两兩廿"
                                                   "元圆圓角分整正块塊毛钱錢点點");
    // The range test passes over ASCII and other low characters before the string search.
    return c.unicode() >= 0x3000 && numerals.contains(c);
}

// A letter that is not a Chinese numeral: the mark of a word.
bool HoldsWord(QStringView text)
{
    // Any letter outside the numerals counts, so "壹佰元整" holds no word while "金额" does.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() && !IsChineseNumeral(c); });
}

bool HoldsDigit(QStringView text)
{
    // Full-width digits too: a clerk's record, never a heading's word.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool FieldTable::FieldsReadAsHeading(const QList<QStringView>& fields, bool sheet) const
{
    // Its fields are the columns' titles.
    bool titles = false;
    bool others = false;
    for (const QStringView field : fields) {
        const QStringView text = field.trimmed();
        if (text.isEmpty())
            continue;
        // A field counts as a title when, trimmed, it equals any column's heading, sheet heading
        // or text heading.
        const bool title = std::any_of(m_columns.cbegin(), m_columns.cend(), [text](const FieldColumn& c) {
            return text == c.heading || text == c.SheetHeading() || text == c.TxtHeading();
        });
        (title ? titles : others) = true;
    }
    // A line counts as titles only when no non-empty field is anything else; a line of empty
    // fields has no titles and goes on to the next test.
    if (titles && !others)
        return true;
    // Or words stand where a record's digits and amounts do: every such
    // field the line has holds a word and no digit. An empty one tells
    // nothing, and a line that holds no such field tells nothing.
    bool told = false;
    for (const FieldColumn& c : m_columns) {
        // The field read for the column is its sheet column minus one in a sheet, or its line
        // position in a text file, and none when the column is only written.
        const int at = sheet ? (c.sheetReads ? c.sheet - 1 : -1) : (c.txtReads ? c.txt : -1);
        if (at < 0 || at >= fields.size() || c.field < 0 || !TellsARecord(c))
            continue;
        const QStringView text = fields.at(at);
        // One such field holding a digit, or holding no word, makes the line a record.
        if (HoldsDigit(text) || !HoldsWord(text))
            return false;
        told = true;
    }
    return told;
}

// A line without the separator, where a record spans several positions, is a title when it holds a
// word.
FieldTable::Lead FieldTable::LineLead(QStringView line) const
{
    // A line of one field, where a record has more.
    if (!line.contains(m_layout.separator) && TxtFieldCount() > 1 && HoldsWord(line))
        return Lead::Title;
    QList<QStringView> fields;
    for (const QStringView field : line.tokenize(m_layout.separator))
        fields << field;
    // The fields after a line's number or leading separator.
    const bool skipFirst = !m_layout.numberFormat.isEmpty() || (m_layout.leading && line.startsWith(m_layout.separator));
    // A numbered line's first piece is its number, and a leading separator gives an empty first
    // piece, so either is dropped before the fields are matched to positions.
    if (skipFirst && !fields.isEmpty())
        fields.removeFirst();
    return FieldsReadAsHeading(fields, false) ? Lead::Heading : Lead::Record;
}

FieldTable::Lead FieldTable::SheetRowLead(const QStringList& cells) const
{
    QList<QStringView> fields;
    fields.reserve(cells.size());
    int filled = 0;
    int only = 0;
    for (const QString& cell : cells) {
        fields << cell;
        if (!cell.trimmed().isEmpty()) {
            ++filled;
            // only keeps the 1-based column of the last filled cell, which is the lone cell when
            // filled is 1.
            only = int(fields.size());
        }
    }
    // A lone name beside empty cells is a record; a lone title stands in
    // the first column (where a spreadsheet keeps a merged title), where no
    // name does, or holds a date's digits.
    if (filled == 1 && SheetColumnCount() > 1) {
        const QString& text = cells.at(only - 1);
        // The lone cell must hold a word and then either stand in column 1, hold a digit, or sit
        // where no column reads a name. A name alone in its own column stays a record.
        if (HoldsWord(text) && (only == 1 || HoldsDigit(text) || !SheetColumnHoldsWords(only)))
            return Lead::Title;
    }
    return FieldsReadAsHeading(fields, true) ? Lead::Heading : Lead::Record;
}

bool FieldTable::SheetColumnHoldsWords(int column) const
{
    return std::any_of(m_columns.cbegin(), m_columns.cend(), [column](const FieldColumn& c) {
        return c.sheet == column && c.sheetReads && c.field >= 0 && !TellsARecord(c);
    });
}

int FieldTable::ColumnOf(int field) const
{
    // The result is 1-based: m_columns index 0 is list column 1, and the first column showing the
    // field wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field == field)
            return i + 1;
    return -1;
}

QStringList FieldTable::Headings() const
{
    QStringList headings;
    for (const FieldColumn& c : m_columns)
        headings << c.heading;
    return headings;
}

int FieldTable::TxtFieldCount() const
{
    // This is a count, not a highest index: positions 0 and 2 with a fixed text at 4 give 5.
    int count = 0;
    for (const FieldColumn& c : m_columns)
        count = std::max(count, c.txt + 1);
    for (const auto& fixed : m_layout.fixedTexts)
        count = std::max(count, fixed.first + 1);
    return count;
}

int FieldTable::SheetColumnCount() const
{
    int count = 0;
    for (const FieldColumn& c : m_columns)
        count = std::max(count, c.sheet);
    return count;
}

int FieldTable::FieldCount() const
{
    int count = 0;
    for (const FieldColumn& c : m_columns)
        count = std::max(count, c.field + 1);
    return count;
}

SheetColumn FieldTable::SheetKind(int column) const
{
    return column >= 1 && column <= m_sheetKinds.size() ? m_sheetKinds.at(column - 1) : SheetColumn::Text;
}

int FieldTable::SheetFixedLength(int column) const
{
    return column >= 1 && column <= m_sheetLengths.size() ? m_sheetLengths.at(column - 1) : 0;
}

QString FieldTable::TxtHeader() const
{
    // Positions that no column gives, fixed texts' included, get an empty header. The header
    // always joins with '|', whatever the layout's separator.
    QStringList texts(TxtFieldCount());
    for (const FieldColumn& c : m_columns)
        if (c.txt >= 0)
            texts[c.txt] = c.TxtHeading();
    QString header = texts.join(QLatin1Char('|'));
    if (m_layout.closed)
        header += QLatin1Char('|');
    if (m_layout.leading)
        header.prepend(QLatin1Char('|'));
    return header;
}

QStringList FieldTable::SheetHeaders() const
{
    QStringList texts(SheetColumnCount());
    for (const FieldColumn& c : m_columns)
        if (c.sheet > 0)
            texts[c.sheet - 1] = c.SheetHeading();
    return texts;
}

QList<int> FieldTable::SheetColumns(SheetColumn kind) const
{
    QList<int> columns;
    for (const FieldColumn& c : m_columns)
        if (c.sheet > 0 && c.cell == kind && !columns.contains(c.sheet))
            columns << c.sheet;
    std::sort(columns.begin(), columns.end());
    return columns;
}

void FieldTable::RecordToRow(const QStringList& record, QStringList& row) const
{
    // Padding first lets row[i + 1] be assigned for every column; row[0] is left as it was.
    while (row.size() < m_columns.size() + 1)
        row << QString();
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldColumn& c = m_columns.at(i);
        if (c.field < 0 || c.field >= record.size())
            continue;
        // A text the codec has no code for leaves the cell as the row already had it.
        if (c.keepsUnchosen && !c.codec.Codes(record.at(c.field)))
            continue;
        // A code the codec cannot read shows as empty rather than failing the row.
        const QString text
            = c.recordHoldsCode ? c.codec.ReadTxt(record.at(c.field)).value_or(QString()) : record.at(c.field);
        row[i + 1] = c.trimmed ? text.trimmed() : text;
    }
}

QStringList FieldTable::RowToRecord(const QStringList& row, int fieldCount) const
{
    QStringList record(fieldCount);
    RowIntoRecord(row, record);
    return record;
}

void FieldTable::RowIntoRecord(const QStringList& row, QStringList& record) const
{
    // given marks a field as decided by its first column, even when that column writes nothing
    // because its text has no code.
    QList<bool> given(record.size(), false);
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldColumn& c = m_columns.at(i);
        const int f = c.field;
        if (f < 0 || f >= record.size() || given.at(f))
            continue;
        given[f] = true;
        const QString text = row.value(i + 1);
        if (!c.recordHoldsCode)
            record[f] = text;
        else if (c.codec.Codes(text))
            record[f] = c.codec.Write(text);
    }
}

QStringList FieldTable::TxtFields(const QStringList& row) const
{
    QStringList fields(TxtFieldCount());
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldColumn& c = m_columns.at(i);
        if (c.txt >= 0)
            fields[c.txt] = c.codec.Write(row.value(i + 1));
    }
    // Fixed texts are written after the columns, so a fixed text wins over a column at the same
    // position.
    for (const auto& [position, text] : m_layout.fixedTexts)
        fields[position] = text;
    return fields;
}

void FieldTable::AppendLine(const QStringList& row, QString& text) const
{
    const QStringList fields = TxtFields(row);
    if (!m_layout.numberFormat.isEmpty()) {
        // row[0] goes through the printf form as an integer: "%06d" and "7" give "000007", and a
        // non-number gives 0.
        text += QString::asprintf(m_layout.numberFormat.toLatin1().constData(), row.value(0).toInt());
        text += m_layout.separator;
    }
    if (m_layout.leading)
        text += m_layout.separator;
    text += fields.join(m_layout.separator);
    if (m_layout.closed)
        text += m_layout.separator;
}

bool FieldTable::LineToRecord(QStringView line, QStringList& record) const
{
    return LineToRecord(line, record, nullptr);
}

bool FieldTable::LineToRecord(QStringView line, QStringList& record, Unread* unread) const
{
    if (unread)
        *unread = {};
    const int count = TxtFieldCount();
    if (m_layout.leading) {
        // Roster lines go through RosterLineCodec, and its fields are then read from position 0.
        QStringList fields;
        return RosterLineCodec(count, {}, true).Read(line.toString(), &fields) == RosterLineCodec::Fit::Ok
            && TxtFieldsToRecord(fields, record);
    }
    // A numbered line: its number, then the fields; a closed line ends with
    // the text after the closing separator. The record keeps only the fields.
    const int first = m_layout.numberFormat.isEmpty() ? 0 : 1;
    // Three positions, a number and a closing separator make five pieces: the number, three fields
    // and the empty text after the last separator.
    const int pieces = count + first + (m_layout.closed ? 1 : 0);
    QList<QStringView> fields;
    fields.reserve(pieces);
    for (const QStringView field : line.tokenize(m_layout.separator)) {
        // A line with too many pieces is refused here, without splitting the rest.
        if (fields.size() == pieces)
            return false;
        fields << field;
    }
    if (fields.size() != pieces)
        return false;
    return ReadTxtFields(fields, first, record, unread);
}

namespace {

QList<QStringView> Views(const QStringList& fields)
{
    QList<QStringView> views;
    views.reserve(fields.size());
    for (const QString& field : fields)
        views << field;
    return views;
}

} // namespace

bool FieldTable::TxtFieldsToRecord(const QStringList& fields, QStringList& record) const
{
    return ReadTxtFields(Views(fields), 0, record, nullptr);
}

bool FieldTable::TxtFieldsIntoRecord(const QStringList& fields, QStringList& record) const
{
    return ReadTxtFields(Views(fields), 0, record, nullptr, true);
}

bool FieldTable::ReadTxtFields(const QList<QStringView>& fields, int first, QStringList& record, Unread* unread,
                               bool missingKept) const
{
    for (const FieldColumn& c : m_columns) {
        if (c.txt < 0 || !c.txtReads || c.field < 0 || c.field >= record.size())
            continue;
        // Only TxtFieldsIntoRecord sets this: a short line leaves later fields untouched instead
        // of reading them as empty.
        if (missingKept && c.txt + first >= fields.size())
            continue;
        // fields.value gives an empty view past the end, so a missing position reads as an empty
        // text.
        const std::optional<QString> value = c.codec.ReadTxt(fields.value(c.txt + first));
        if (!value) {
            if (unread)
                *unread = {int(&c - m_columns.constData()), fields.value(c.txt + first).toString()};
            return false;
        }
        // A column that keeps the code stores the read text written back through the codec.
        record[c.field] = c.recordHoldsCode ? c.codec.Write(*value) : *value;
    }
    return true;
}

QStringList FieldTable::SheetRow(const QStringList& row) const
{
    QStringList cells(SheetColumnCount());
    for (int i = 0; i < m_columns.size(); ++i) {
        const FieldColumn& c = m_columns.at(i);
        // Each cell gets the codec's written form; a sheet column named twice takes the later
        // column's text.
        if (c.sheet > 0)
            cells[c.sheet - 1] = c.codec.Write(row.value(i + 1));
    }
    return cells;
}

bool FieldTable::SheetRowToRecord(const QStringList& cells, QStringList& record) const
{
    return SheetRowToRecord(cells, record, nullptr);
}

bool FieldTable::SheetRowToRecord(const QStringList& cells, QStringList& record, Unread* unread) const
{
    for (const FieldColumn& c : m_columns) {
        if (c.sheet <= 0 || !c.sheetReads || c.field < 0 || c.field >= record.size())
            continue;
        // cells.value reads a missing cell as empty. As with lines, fields before a failing column
        // are already set.
        const std::optional<QString> value = c.codec.ReadSheet(cells.value(c.sheet - 1));
        if (!value) {
            if (unread)
                *unread = {int(&c - m_columns.constData()), cells.value(c.sheet - 1)};
            return false;
        }
        record[c.field] = c.recordHoldsCode ? c.codec.Write(*value) : *value;
    }
    return true;
}

} // namespace qf
