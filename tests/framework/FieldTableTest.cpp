/*
 * Checks that one table of field columns describes a record in three forms: a list row, a
 * text-file line and a sheet row. It also checks the value codecs that turn shown texts into file
 * codes and back. Each FieldTable is built from chained FieldColumn settings (text and sheet
 * positions, codec, flags) and a LineLayout. The tests then write through RecordToRow, AppendLine
 * and SheetRow, and read back through LineToRecord, SheetRowToRecord and the TxtFields readers. A
 * reader refuses a text that belongs to a file of another form: it returns false, and a codec
 * returns std::nullopt. It can also name the failing column through Unread. Other tests cover
 * LineLead/SheetRowLead, which tell a heading or a title from a first record, and CheckFieldKind's
 * refusal of unknown codes.
 */
#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using qf::FieldColumn;
using qf::FieldTable;
using qf::LineLayout;
using qf::SheetColumn;
using qf::ValueCodec;
using AR = ValueCodec::AmountRead;

// In every choice built here, kCompany maps to code "0" and kPerson to "1", except in the identity
// codes of the last test.
const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

// Each codec kind: what a shown text writes, and what file and sheet texts read.
TEST(ValueCodecTest, EachKindWritesAndReadsItsTexts)
{
    // The second argument is the code written for a shown text none of the choices know, so "x"
    // writes "0". Without a third argument, an unknown file code such as "2" reads as
    // std::nullopt.
    const ValueCodec strict = ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}},
                                                 QStringLiteral("0"));
    // A null second argument makes an unknown shown text write nothing. The empty third argument
    // is what an unknown code reads as: "7" reads as an empty text instead of being refused.
    const ValueCodec lenient = ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}},
                                                  QString(), QLatin1String(""));
    // Writes "01" whatever text is shown, and reads the same fixed text whatever code the file
    // holds, so a line's "99" still reads as it.
    const ValueCodec fixed = ValueCodec::Fixed(QStringLiteral("身份证"), QStringLiteral("01"));
    // The first mode governs line reads and the second governs sheet reads. With these modes ".5"
    // reads "0.5" in a line and "0.50" in a sheet, " 12 " stays " 12 " in a line but becomes
    // "12.00" in a sheet, and "1.005" is passed on unchanged in both.
    const ValueCodec amount = ValueCodec::Amount(AR::LeadingZero, AR::TwoDecimals);
    const ValueCodec text = ValueCodec::Text();
    // Accepts only eight ASCII digits naming a real day. For example, 20240229 passes because 2024
    // is a leap year, while 20230229, "2024-1-1" and a full-width final digit read as
    // std::nullopt.
    const ValueCodec date = ValueCodec::Date();
    // An empty shown text writes "0", and a file's "0" reads back as an empty text. Any other
    // text, such as "00" or "1", passes both ways as it is.
    const ValueCodec emptyAs = ValueCodec::EmptyAs(QStringLiteral("0"));
    // Only the sheet reader turns an unknown code into kPerson; a line's "9" is still refused as
    // another form.
    const ValueCodec sheetOther = ValueCodec::Choice({{kCompany, QStringLiteral("0")}}).SheetOther(kPerson);
    // Lines keep their text as it is. Sheets trim blanks first and then give two decimals: "007.1"
    // becomes "7.10" and " 1. " becomes "1.00". " 1,234.50 " does not parse, so it only loses its
    // blanks.
    const ValueCodec trimmedAmount = ValueCodec::Amount(AR::AsIs, AR::TwoDecimalsTrimmed);
    // An unknown code such as "7" reads as itself instead of being refused, so the field check can
    // reject it later. Writing still maps an unknown shown text to "0".
    const ValueCodec readsUnknown =
        ValueCodec::Choice({{kCompany, QStringLiteral("0")}}, QStringLiteral("0")).ReadingUnknownCodes();
    // In a sheet, a number with only zero decimals is read as its whole digits: " 1.00 " is taken
    // as "1" and reads kPerson. "1.50" and ".00" are no code and fall to the third argument,
    // kCompany. A line reads " 1.00 " as an unknown code, so it too gives kCompany.
    const ValueCodec sheetWhole = ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}},
                                                     QString(), kCompany)
                                      .SheetWholeNumbers();
    // One row per behaviour. std::nullopt in txtRead or sheetRead means the reader refuses the
    // text as belonging to a file of another form.
    struct Case {
        const char* name;
        const ValueCodec* codec;
        QString shown;
        QString written;
        QString fileText;
        std::optional<QString> txtRead;
        std::optional<QString> sheetRead;
    };
    // Each case feeds the same fileText to both readers, so a single text shows where line and
    // sheet reading differ.
    const Case cases[] = {
        {"text as it is", &text, QStringLiteral(" 甲 "), QStringLiteral(" 甲 "), QStringLiteral(" 乙 "),
         QStringLiteral(" 乙 "), QStringLiteral(" 乙 ")},
        {"choice codes", &strict, kPerson, QStringLiteral("1"), QStringLiteral("0"), kCompany, kCompany},
        {"unknown shown text writes the other code", &strict, QStringLiteral("x"), QStringLiteral("0"),
         QStringLiteral("1"), kPerson, kPerson},
        {"unknown code is of another form", &strict, kCompany, QStringLiteral("0"), QStringLiteral("2"),
         std::nullopt, std::nullopt},
        {"a prefix is no code", &strict, kCompany, QStringLiteral("0"), QStringLiteral("01"), std::nullopt,
         std::nullopt},
        {"unknown code reads as neither", &lenient, QString(), QString(), QStringLiteral("7"), QString(),
         QString()},
        {"fixed whatever the file holds", &fixed, QStringLiteral("护照"), QStringLiteral("01"),
         QStringLiteral("99"), QStringLiteral("身份证"), QStringLiteral("身份证")},
        {"amount: a leading dot in a line", &amount, QStringLiteral("1.50"), QStringLiteral("1.50"),
         QStringLiteral(".5"), QStringLiteral("0.5"), QStringLiteral("0.50")},
        {"amount: a plain sheet amount gets two decimals", &amount, QString(), QString(), QStringLiteral(" 12 "),
         QStringLiteral(" 12 "), QStringLiteral("12.00")},
        {"amount: three decimals stay for the check", &amount, QString(), QString(), QStringLiteral("1.005"),
         QStringLiteral("1.005"), QStringLiteral("1.005")},
        {"date: a real day", &date, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("20240229"),
         QStringLiteral("20240229"), QStringLiteral("20240229")},
        {"date: no such day", &date, QString(), QString(), QStringLiteral("20230229"), std::nullopt, std::nullopt},
        {"date: not eight digits", &date, QString(), QString(), QStringLiteral("2024-1-1"), std::nullopt,
         std::nullopt},
        {"date: a full-width digit", &date, QString(), QString(), QStringLiteral("2024010１"), std::nullopt,
         std::nullopt},
        {"empty writes its code", &emptyAs, QString(), QStringLiteral("0"), QStringLiteral("0"), QString(),
         QString()},
        {"a text beside the empty code", &emptyAs, QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("1")},
        {"an unknown code reads as itself for the check to refuse; an unknown text writes the other code",
         &readsUnknown, QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("7"),
         QStringLiteral("7")},
        {"a sheet's unknown code reads the other text", &sheetOther, kCompany, QStringLiteral("0"),
         QStringLiteral("9"), std::nullopt, kPerson},
        {"amount: a plain amount gets two decimals", &trimmedAmount, QString(), QString(),
         QStringLiteral("007.1"), QStringLiteral("007.1"), QStringLiteral("7.10")},
        {"amount: blanks go before it is read, as keyed", &trimmedAmount, QString(), QString(), QStringLiteral(" 1. "),
         QStringLiteral(" 1. "), QStringLiteral("1.00")},
        {"amount: what does not parse reaches the check trimmed", &trimmedAmount, QString(), QString(),
         QStringLiteral(" 1,234.50 "), QStringLiteral(" 1,234.50 "), QStringLiteral("1,234.50")},
        {"amount: a plain amount still gets two decimals", &trimmedAmount, QString(), QString(),
         QStringLiteral(" 7 "), QStringLiteral(" 7 "), QStringLiteral("7.00")},
        {"choice: a sheet's whole number reads as its code", &sheetWhole, kPerson, QStringLiteral("1"),
         QStringLiteral(" 1.00 "), kCompany, kPerson},
        {"choice: a sheet's number with decimals is no code", &sheetWhole, kPerson, QStringLiteral("1"),
         QStringLiteral("1.50"), kCompany, kCompany},
        {"choice: only digits lose their decimals", &sheetWhole, kPerson, QStringLiteral("1"),
         QStringLiteral(".00"), kCompany, kCompany},
    };
    // SCOPED_TRACE labels any failure with the case name, because the three expectations share one
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.codec->Write(c.shown), c.written);
        EXPECT_EQ(c.codec->ReadTxt(c.fileText), c.txtRead);
        EXPECT_EQ(c.codec->ReadSheet(c.fileText), c.sheetRead);
    }
    // std::optional<QString> equality treats an empty QString and a null QString as equal. These
    // two lines pin that the lenient codec gives back an empty but non-null text for an unknown
    // code.
    EXPECT_TRUE(lenient.ReadTxt(QStringLiteral("7"))->isEmpty());
    EXPECT_FALSE(lenient.ReadTxt(QStringLiteral("7"))->isNull());
}

// Indexes of a record's fields; FieldCount sizes the records. Account is used by two columns
// below, once read and written and once only written.
enum Field { Account, Type, Amount, FieldCount };

// Builds the table shared by the row/line/sheet test and the layout test; only the layout varies
// between them.
FieldTable Table(LineLayout layout = LineLayout::Bar())
{
    // The same lenient choice as in the codec test: an unknown code reads as an empty text and an
    // unknown shown text writes nothing.
    const ValueCodec type = ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}},
                                               QString(), QLatin1String(""));
    // The list order fixes the row columns, filled from column 1 on after the row's own first
    // cell. The file header is ordered by Txt position and the sheet by Sheet position. Txt(0,
    // text) gives the header its own title for that column, KeepsUnchosen leaves the row's shown
    // type when the record has none, and TxtWritten/SheetWritten write a position without reading
    // it back.
    return FieldTable({FieldColumn(QStringLiteral("账号"), 100, Account).Txt(1).Sheet(2, SheetColumn::Digits),
                       FieldColumn(QStringLiteral("类型"), 100, Type)
                           .Codec(type)
                           .Txt(0, QStringLiteral("类型（企业：0）"))
                           .Sheet(1)
                           .KeepsUnchosen(),
                       FieldColumn(QStringLiteral("金额"), 100, Amount)
                           .Codec(ValueCodec::Amount(AR::AsIs, AR::AsIs))
                           .Txt(2)
                           .Sheet(3, SheetColumn::Amount),
                       FieldColumn(QStringLiteral("账号（副）"), 100, Account).TxtWritten(3).SheetWritten(4)},
                      layout);
}

TEST(FieldTableTest, RowsLinesAndSheetRowsComeFromOneTable)
{
    const FieldTable t = Table();
    // Headings follow the list order; the next two lines show the text header and sheet headers
    // re-ordered by position instead.
    EXPECT_EQ(t.Headings(), (QStringList{"账号", "类型", "金额", "账号（副）"}));
    EXPECT_EQ(t.TxtHeader(), QStringLiteral("类型（企业：0）|账号|金额|账号（副）"));
    EXPECT_EQ(t.SheetHeaders(), (QStringList{"类型", "账号", "金额", "账号（副）"}));
    // Asks for the sheet positions of every Digits column; only the account's position 2 is one.
    EXPECT_EQ(t.SheetColumns(SheetColumn::Digits), QList<int>{2});
    EXPECT_EQ(t.SheetKind(2), SheetColumn::Digits);
    EXPECT_EQ(t.SheetKind(3), SheetColumn::Amount);
    EXPECT_EQ(t.SheetKind(5), SheetColumn::Text) << "no field there";
    EXPECT_EQ(t.SheetKind(1), SheetColumn::Code) << "a choice's codes read a whole number as its digits";
    EXPECT_EQ(t.ColumnOf(Amount), 3);

    // The row's first cell, "7", belongs to the row itself; RecordToRow leaves it and appends the
    // four table columns after it.
    QStringList row{QStringLiteral("7")};
    t.RecordToRow({QStringLiteral("62220"), kPerson, QStringLiteral("1.00")}, row);
    EXPECT_EQ(row, (QStringList{"7", "62220", kPerson, "1.00", "62220"}));
    // A record with no type leaves the column as it was.
    t.RecordToRow({QStringLiteral("62221"), QString(), QStringLiteral("2.00")}, row);
    EXPECT_EQ(row, (QStringList{"7", "62221", kPerson, "2.00", "62221"}));
    // Reading the row back yields a FieldCount record, taking the account from its read column.
    EXPECT_EQ(t.RowToRecord(row, FieldCount), (QStringList{"62221", kPerson, "2.00"}));

    QString line;
    // In the Bar layout fields are joined by bars with none at the end. The type is written as its
    // code, "1", at text position 0.
    t.AppendLine(row, line);
    EXPECT_EQ(line, QStringLiteral("1|62221|2.00|62221"));
    QStringList record(FieldCount);
    // Four fields read; code "0" becomes kCompany through the type codec.
    ASSERT_TRUE(t.LineToRecord(QStringLiteral("0|88|3.50|99"), record));
    EXPECT_EQ(record, (QStringList{"88", kCompany, "3.50"})); // the written-only position is not read
    // The Bar layout needs exactly four fields: three are refused, and so are five made by a
    // trailing bar.
    EXPECT_FALSE(t.LineToRecord(QStringLiteral("0|88|3.50"), record));
    EXPECT_FALSE(t.LineToRecord(QStringLiteral("0|88|3.50|99|"), record));

    // Sheet cells are ordered by sheet position 1 to 4, with the type as its code.
    EXPECT_EQ(t.SheetRow(row), (QStringList{"1", "62221", "2.00", "62221"}));
    record = QStringList(FieldCount);
    // Sheet positions count from 1, so cell 0 is the type's position 1 and cell 1 the account's
    // position 2. The missing amount cell reads as an empty text.
    ASSERT_TRUE(t.SheetRowToRecord({QStringLiteral("1"), QStringLiteral("55")}, record));
    EXPECT_EQ(record, (QStringList{"55", kPerson, QString()}));
}

// A line before the first record is a heading or a title only on evidence
// of words: the columns' titles, or words where the account and the amount
// stand; a title, one field of words. Empty fields and Chinese numerals are
// none, so the files that look most like a heading are records: a first
// record with a fault, one whose account is empty or written in numerals,
// one of names only.
TEST(FieldTableTest, ALineBeforeTheRecordsLeadsOnlyOnEvidenceOfWords)
{
    using K = qf::FormFields::Kind;
    using Lead = FieldTable::Lead;
    // Entry kinds mark the account as digits and the amount as an amount, while the name column
    // has none. These kinds bear on which first lines count as headings in the cases below.
    const FieldTable t({FieldColumn(QStringLiteral("账号"), 100, Account).Txt(0).Sheet(1, SheetColumn::Digits).Entry(0, K::Digits),
                        FieldColumn(QStringLiteral("名称"), 100, Type).Txt(1).Sheet(2),
                        FieldColumn(QStringLiteral("金额"), 100, Amount)
                            .Codec(ValueCodec::Amount(AR::AsIs, AR::AsIs))
                            .Txt(2)
                            .Sheet(3, SheetColumn::Amount)
                            .Entry(0, K::Amount)});
    // text is the verdict for the whole line and sheet the verdict for its bar-split fields read
    // as the cells of a row.
    struct Case {
        const char* line;
        Lead text;
        Lead sheet; // the line's fields as the cells of a row
    };
    // "账号||" is the one case where the verdicts differ: a heading as a line but a title as a sheet
    // row. Every case with an empty account, numerals, full-width digits or a name only is a
    // record.
    const Case cases[] = {
        {"账号|名称|金额", Lead::Heading, Lead::Heading},
        {"收款账号|户名|金额(元)", Lead::Heading, Lead::Heading},
        {"账号|姓名|金额", Lead::Heading, Lead::Heading},
        {"序号|账号|户名|金额", Lead::Heading, Lead::Heading},
        {"Account|Name|Amount", Lead::Heading, Lead::Heading},
        {"账号||", Lead::Heading, Lead::Title},
        {"2026年12月工资", Lead::Title, Lead::Title},
        {"12月份工资发放表", Lead::Title, Lead::Title},
        {"工资发放表", Lead::Title, Lead::Title}, // in the account's column
        {"|张三|", Lead::Record, Lead::Record},   // names only
        {"|张三||||", Lead::Record, Lead::Record},
        {"|张三|壹佰元", Lead::Record, Lead::Record},
        {"六二二二|张三|一百", Lead::Record, Lead::Record},
        {"六二二二|张三|壹佰元整", Lead::Record, Lead::Record},
        {"６２２２０|张三|1.00", Lead::Record, Lead::Record}, // full-width digits
        {"62220|账号|1.00", Lead::Record, Lead::Record},     // a title among a record's fields
        {"62220|张三|1,000.00", Lead::Record, Lead::Record},
        {"622O0|张三|5000.001", Lead::Record, Lead::Record},
        {" 62220 |张三|", Lead::Record, Lead::Record},
        {"622O0|张三|1,000.00", Lead::Record, Lead::Record},
        {"|张三|1,000", Lead::Record, Lead::Record},
        {"6222 0202|张三|", Lead::Record, Lead::Record},
        {"62220|账号测试公司|1.00", Lead::Record, Lead::Record},
        {"20261231", Lead::Record, Lead::Record}, // one field of digits
    };
    // The sheet verdict uses the same text split on bars, so both readers meet identical fields.
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(t.LineLead(line), c.text);
        EXPECT_EQ(t.SheetRowLead(line.split(QLatin1Char('|'))), c.sheet);
    }
    // A row's lone name stands in the name's column: a record.
    EXPECT_EQ(t.SheetRowLead({QString(), QStringLiteral("张三"), QString()}), Lead::Record);
    // A date-like title in the name's column is a title, although a name alone there is a record.
    EXPECT_EQ(t.SheetRowLead({QString(), QStringLiteral("2026年12月工资"), QString()}), Lead::Title);
}

// A numbered line carries its row's number and closes every field; a closed
// bar line and its header end with the bar. What follows the closing
// separator is not read, but a line must have it. A roster line opens with
// the bar too, which a line read may lack.
TEST(FieldTableTest, EachLayoutWritesAndReadsItsLines)
{
    // tailed has text after the closing separator and must still read; unclosed lacks that
    // separator and must be refused.
    struct Case {
        const char* name;
        LineLayout layout;
        QString header;
        QString line; // of row 12: 62220, 企业, 1.00
        QString tailed;
        QString unclosed;
    };
    // "%06d" writes row 12 as "000012". A null header means the numbered layout's header is not
    // checked. The roster's tailed line lacks the opening bar and is still accepted.
    const Case cases[] = {
        {"numbered", LineLayout::Numbered(QStringLiteral("~|~"), QStringLiteral("%06d")), QString(),
         QStringLiteral("000012~|~0~|~62220~|~1.00~|~62220~|~"), QStringLiteral("000012~|~0~|~62220~|~1.00~|~62220~|~x"),
         QStringLiteral("000012~|~0~|~62220~|~1.00~|~62220")},
        {"closed bar", LineLayout::Closed(), QStringLiteral("类型（企业：0）|账号|金额|账号（副）|"),
         QStringLiteral("0|62220|1.00|62220|"), QStringLiteral("0|62220|1.00|62220|x"),
         QStringLiteral("0|62220|1.00|62220")},
        {"roster", LineLayout::Roster(), QStringLiteral("|类型（企业：0）|账号|金额|账号（副）|"),
         QStringLiteral("|0|62220|1.00|62220|"), QStringLiteral("0|62220|1.00|62220|x"),
         QStringLiteral("|0|62220|1.00|62220")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same columns as the first table test; only the layout changes.
        const FieldTable t = Table(c.layout);
        if (!c.header.isNull()) {
            EXPECT_EQ(t.TxtHeader(), c.header);
        }
        QString line;
        // The row's first cell, "12", is its number, which only the numbered layout writes into
        // the line.
        t.AppendLine({QStringLiteral("12"), QStringLiteral("62220"), kCompany, QStringLiteral("1.00"),
                      QStringLiteral("62220")},
                     line);
        EXPECT_EQ(line, c.line);
        // The exact line and one with trailing text both read the same record, since nothing after
        // the closing separator is read.
        for (const QString& read : {c.line, c.tailed}) {
            QStringList record(FieldCount);
            ASSERT_TRUE(t.LineToRecord(read, record));
            EXPECT_EQ(record, (QStringList{"62220", kCompany, "1.00"}));
        }
        QStringList record(FieldCount);
        EXPECT_FALSE(t.LineToRecord(c.unclosed, record));
        // An extra separator after the closing one makes an extra field, so the line is refused,
        // unlike trailing text.
        EXPECT_FALSE(t.LineToRecord(c.line + c.layout.separator, record));
    }
}

// A closed line ends every field with the separator, the header line too;
// a trimmed column shows the record's text trimmed.
TEST(FieldTableTest, ClosedLinesEndEveryFieldAndTrimmedColumnsTrim)
{
    // Trimmed applies only to the account: the row shows it without blanks, while the amount keeps
    // its spaces.
    const FieldTable t({FieldColumn(QStringLiteral("账号"), 100, Account).Txt(0).Trimmed(),
                        FieldColumn(QStringLiteral("金额"), 100, Amount).Txt(1)},
                       LineLayout::Closed());
    EXPECT_EQ(t.TxtHeader(), QStringLiteral("账号|金额|"));
    QStringList row{QStringLiteral("1")};
    // The record has FieldCount entries, so the type slot is empty; no column reads it.
    t.RecordToRow({QStringLiteral(" 62220\t"), QString(), QStringLiteral(" 1.00 ")}, row);
    EXPECT_EQ(row, (QStringList{"1", "62220", " 1.00 "}));
    QString line;
    t.AppendLine(row, line);
    EXPECT_EQ(line, QStringLiteral("62220| 1.00 |"));
    QStringList record(FieldCount);
    ASSERT_TRUE(t.LineToRecord(QStringLiteral("88|3.50|"), record));
    EXPECT_EQ(record, (QStringList{"88", QString(), "3.50"}));
    // The Closed layout needs the final bar: a line without it, or with an extra empty field after
    // it, is refused.
    EXPECT_FALSE(t.LineToRecord(QStringLiteral("88|3.50"), record));
    EXPECT_FALSE(t.LineToRecord(QStringLiteral("88|3.50||"), record));
}

// The record keeps a choice's code, the list its text, the file the code.
TEST(FieldTableTest, RecordHoldingTheCodeShowsItsText)
{
    // RecordHoldsCode makes the record keep the code while the row shows the choice's text. The
    // codec reads an unknown code as an empty text.
    const FieldTable t({FieldColumn(QStringLiteral("账号"), 100, Account).Txt(0).Sheet(1),
                        FieldColumn(QStringLiteral("类型"), 100, Type)
                            .Codec(ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}},
                                                      QString(), QLatin1String("")))
                            .Txt(1)
                            .Sheet(2)
                            .RecordHoldsCode()});
    QStringList row{QStringLiteral("1")};
    // Record code "1" shows as kPerson in row column 2.
    t.RecordToRow({QStringLiteral("62"), QStringLiteral("1")}, row);
    EXPECT_EQ(row, (QStringList{"1", "62", kPerson}));
    t.RecordToRow({QStringLiteral("62"), QStringLiteral("9")}, row);
    EXPECT_EQ(row.at(2), QString()) << "an unknown code shows empty";

    // The third field belongs to no column here, so RowIntoRecord must leave "kept" untouched.
    QStringList record{QString(), QStringLiteral("0"), QStringLiteral("kept")};
    // RowIntoRecord updates an existing record and stores the code of the shown text: kPerson
    // becomes "1".
    t.RowIntoRecord({QStringLiteral("1"), QStringLiteral("63"), kPerson}, record);
    EXPECT_EQ(record, (QStringList{"63", "1", "kept"}));
    t.RowIntoRecord({QStringLiteral("1"), QStringLiteral("64"), QStringLiteral("x")}, record);
    EXPECT_EQ(record, (QStringList{"64", "1", "kept"})) << "a text with no code leaves the field";

    QString line;
    // The line takes the code of the shown kCompany, "0", with no trailing bar in the default
    // layout.
    t.AppendLine({QStringLiteral("1"), QStringLiteral("65"), kCompany}, line);
    EXPECT_EQ(line, QStringLiteral("65|0"));
    // A line's code goes into the record as it is, not as its text.
    ASSERT_TRUE(t.LineToRecord(QStringLiteral("66|1"), record));
    EXPECT_EQ(record.at(Type), QStringLiteral("1"));
    // The sheet's "5" is unknown and reads as the codec's empty text, so the row is still
    // accepted.
    ASSERT_TRUE(t.SheetRowToRecord({QStringLiteral("67"), QStringLiteral("5")}, record));
    EXPECT_EQ(record.at(Type), QString()) << "an unknown code reads as neither";
}

// A file whose own codec splits its lines (a roster's "|a|b|") takes its
// fields from the table by position; a fixed text stands in every line and
// is never read back.
TEST(FieldTableTest, LineFieldsByPositionWithFixedTexts)
{
    // Columns are listed in another order than their Txt positions. The layout adds a third
    // position that always holds ".00".
    const FieldTable t({FieldColumn(QStringLiteral("名称"), 100, Type).Txt(1),
                        FieldColumn(QStringLiteral("账号"), 100, Account).Txt(0)},
                       LineLayout::Closed().Fixed(2, QStringLiteral(".00")));
    // The fixed position counts as a field, giving three.
    EXPECT_EQ(t.TxtFieldCount(), 3);
    const QStringList row{QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("62")};
    // TxtFields orders by position: the account from row column 2 comes first, then the name, then
    // the fixed text.
    EXPECT_EQ(t.TxtFields(row), (QStringList{"62", "甲", ".00"}));
    QString line;
    t.AppendLine(row, line);
    EXPECT_EQ(line, QStringLiteral("62|甲|.00|"));

    QStringList record(FieldCount);
    // The fixed position's "9.99" is ignored, so no record field receives it.
    ASSERT_TRUE(t.TxtFieldsToRecord({QStringLiteral("63"), QStringLiteral("乙"), QStringLiteral("9.99")}, record));
    EXPECT_EQ(record, (QStringList{"63", "乙", QString()}));
    // Unlike LineToRecord, TxtFieldsToRecord accepts fewer fields; the missing ones read as empty.
    ASSERT_TRUE(t.TxtFieldsToRecord({QStringLiteral("64")}, record));
    EXPECT_EQ(record, (QStringList{"64", QString(), QString()})) << "a position missing reads empty";
    ASSERT_TRUE(t.LineToRecord(QStringLiteral("65|丙|1.00|"), record));
    EXPECT_EQ(record, (QStringList{"65", "丙", QString()}));

    // The choice has no reading for unknown codes, so any code besides "0" fails.
    const FieldTable coded({FieldColumn(QStringLiteral("类型"), 100, Type)
                                .Codec(ValueCodec::Choice({{kCompany, QStringLiteral("0")}}))
                                .Txt(0)});
    EXPECT_FALSE(coded.TxtFieldsToRecord({QStringLiteral("9")}, record)) << "an unknown code: another form";
}

// A line or sheet row that does not decode names the column whose codec
// could not read its text, and that text; a line of another number of fields
// names none.
TEST(FieldTableTest, AnUnreadRecordNamesItsColumnAndText)
{
    // Type sits at text position 0 and sheet position 1; the account at 1 and 2.
    const FieldTable t({FieldColumn(QStringLiteral("账号"), 100, Account).Txt(1).Sheet(2),
                        FieldColumn(QStringLiteral("类型"), 100, Type)
                            .Codec(ValueCodec::Choice({{kCompany, QStringLiteral("0")}}))
                            .Txt(0)
                            .Sheet(1)});
    // column -1 with an empty text means no column is named, as for a line whose field count is
    // wrong.
    struct Case {
        const char* name;
        bool sheet;
        QStringList input; // a line's one text, or the sheet's cells
        int column;
        QString text;
    };
    const Case cases[] = {
        {"a line's unknown code", false, {QStringLiteral("7|88")}, 1, QStringLiteral("7")},
        {"a line of too many fields", false, {QStringLiteral("0|88|9")}, -1, QString()},
        {"a sheet's unknown code", true, {QStringLiteral("7"), QStringLiteral("55")}, 1, QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList record(FieldCount);
        // Unread starts with other values, so each case shows that a failing read overwrites both
        // members.
        FieldTable::Unread unread{5, QStringLiteral("before")};
        EXPECT_FALSE(c.sheet ? t.SheetRowToRecord(c.input, record, &unread)
                             : t.LineToRecord(c.input.value(0), record, &unread));
        EXPECT_EQ(unread.column, c.column);
        EXPECT_EQ(unread.text, c.text);
    }
}

// A line another codec split (a roster line) gives its fields at their text
// positions, each through its codec; a code none knows makes it a line of
// another form.
TEST(FieldTableTest, FieldsSplitElsewhereReadAtTheirPositions)
{
    // Fields are read by their Txt positions, not by the columns' list order.
    const FieldTable t(QList<FieldColumn>{
        FieldColumn(QStringLiteral("账号"), 100, Account).Txt(1),
        FieldColumn(QStringLiteral("类型"), 100, Type)
            .Codec(ValueCodec::Choice({{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}}))
            .Txt(0),
        FieldColumn(QStringLiteral("金额"), 100, Amount).Txt(2)});
    QStringList record(FieldCount);
    // Fields arrive in text order: type "1", account, amount.
    ASSERT_TRUE(t.TxtFieldsToRecord({QStringLiteral("1"), QStringLiteral("62221"), QStringLiteral("2.00")}, record));
    EXPECT_EQ(record, (QStringList{"62221", kPerson, "2.00"}));
    // "7" is none of the codes, so the fields are refused as another form.
    EXPECT_FALSE(t.TxtFieldsToRecord({QStringLiteral("7"), QStringLiteral("62221"), QStringLiteral("2.00")}, record));

    // Into a record: the positions the fields lack leave their fields as
    // they were, undecoded (an empty code would be no choice).
    const FieldTable reordered(QList<FieldColumn>{FieldColumn(t.Columns().at(2)).Txt(0),
                                                  FieldColumn(t.Columns().at(1)).Txt(1),
                                                  FieldColumn(t.Columns().at(0)).Txt(2)});
    // Starting from a full record shows which fields a short field list leaves in place.
    record = QStringList{"62221", kPerson, "2.00"};
    // Only position 0, the amount, is given; the account and the type keep their values.
    ASSERT_TRUE(reordered.TxtFieldsIntoRecord({QStringLiteral("3.00")}, record));
    EXPECT_EQ(record, (QStringList{"62221", kPerson, "3.00"}));
    // Position 1's "0" reads kCompany and position 2 gives account "7". "more" at position 3 has
    // no column and is ignored.
    ASSERT_TRUE(reordered.TxtFieldsIntoRecord({QStringLiteral("4.00"), QStringLiteral("0"), QStringLiteral("7"),
                                               QStringLiteral("more")},
                                              record));
    EXPECT_EQ(record, (QStringList{"7", kCompany, "4.00"}));
    EXPECT_FALSE(reordered.TxtFieldsIntoRecord({QStringLiteral("4.00"), QString()}, record)) << "a code given empty";
}

} // namespace

namespace {

// A code of the codes' form that is none of the choices passes only where
// the column keeps it as it stands; elsewhere it would reach the file as
// another code, so it is refused by name.
TEST(FieldTableTest, AnUnknownCodeIsTakenOnlyWhereItIsKept)
{
    // "99" is written for any shown text that is not one of the two choices.
    const ValueCodec codes = ValueCodec::Choice({{QStringLiteral("身份证"), QStringLiteral("01")},
                                                 {QStringLiteral("护照"), QStringLiteral("02")}},
                                                QStringLiteral("99"));
    // Builds the same column around each codec variant, with a Choice entry so that CheckFieldKind
    // looks at its codes.
    const auto column = [](const ValueCodec& codec) {
        return FieldColumn(QStringLiteral("身份类别"), 100, 1).Codec(codec).Entry(1, qf::FormFields::Kind::Choice);
    };
    const FieldColumn plain = column(codes);
    // kept lets CheckFieldKind accept an unknown code as it stands, and read lets the codec read
    // it as itself; both accept "07" below.
    const FieldColumn kept = column(codes.KeepingUnknownCodes());
    const FieldColumn read = column(codes.ReadingUnknownCodes());
    EXPECT_EQ(plain.codec.Write(QStringLiteral("07")), QStringLiteral("99")) << "why it is refused";
    // Without either setting, "07" would be written as "99", so the check refuses it with the
    // field's not-in-list message.
    EXPECT_EQ(qf::CheckFieldKind(plain, QStringLiteral("身份类别"), QStringLiteral("07")),
              QStringLiteral("身份类别不在可选列表中"));
    EXPECT_EQ(qf::CheckFieldKind(plain, QStringLiteral("身份类别"), QStringLiteral("护照")), QString());
    EXPECT_EQ(qf::CheckFieldKind(kept, QStringLiteral("身份类别"), QStringLiteral("07")), QString());
    EXPECT_EQ(qf::CheckFieldKind(read, QStringLiteral("身份类别"), QStringLiteral("07")), QString());
    // Even the keeping column refuses "7", while it accepts "07": only a code of the codes' form
    // passes.
    EXPECT_EQ(qf::CheckFieldKind(kept, QStringLiteral("身份类别"), QStringLiteral("7")),
              QStringLiteral("身份类别不在可选列表中"));
}

} // namespace
