// A single-entry list's export goes to the bank: every row is written as the
// list shows it, touched or not; an import that takes no row changes
// neither the list, nor its file, nor its flag.
#include "SingleEntryTestSupport.h"

#include "common/TestWorkbook.h"
#include "platform/AnsiCodec.h"

namespace {

using namespace qf::test;
using qf::ScriptedPrompt;

// Blanks around the name and a bare amount: the page shows "张三", "5.00".
const QByteArray kSpaced = qf::AnsiCodec::encode(QStringLiteral("|123456789012| 张三 |102100099996|工商|5|货款||"));
// kPlain already has a trimmed name and a two-decimal amount, so the export is expected to write
// it back byte for byte.
const QByteArray kPlain = qf::AnsiCodec::encode(QStringLiteral("|223456789012|李四|103100000026|农业|7.00|运费||"));
const QByteArray kLast = qf::AnsiCodec::encode(QStringLiteral("|323456789012|王五 |103100000026|农业|9|运费||"));
// These are the forms the export is expected to write: the name trimmed on both sides and the
// amount given two decimals, so kSpaced's "5" becomes "5.00" and kLast's "王五 " loses its trailing
// blank.
const QByteArray kSpacedShown = qf::AnsiCodec::encode(QStringLiteral("|123456789012|张三|102100099996|工商|5.00|货款||"));
const QByteArray kLastShown = qf::AnsiCodec::encode(QStringLiteral("|323456789012|王五|103100000026|农业|9.00|运费||"));

using SingleEntryRowLines = SingleEntryFixture<>;

// Puts CRLF after each line, the last one included, so {a, b} gives "a\r\nb\r\n"; every expected
// export file ends this way.
QByteArray Lines(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

TEST_F(SingleEntryRowLines, EveryRowIsWrittenAsShownThroughDeleteAndEdit)
{
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    // The source uses bare LF line ends while the export is expected with CRLF, so reading accepts
    // LF and writing always uses CRLF.
    WriteBytes(source, kSpaced + '\n' + kPlain + '\n' + kLast + '\n');
    prompt->pushFile(source);
    ClickControl(page, 1131);
    ASSERT_EQ(records()->GetItemCount(), 3);
    ASSERT_EQ(records()->GetItemText(0, 2), QStringLiteral("张三"));

    const QString out = appDir.filePath(QStringLiteral("out.txt"));
    prompt->pushFile(out);
    ClickControl(page, 1132);
    EXPECT_EQ(ReadBytes(out), Lines({kSpacedShown, kPlain, kLastShown}));

    // The answer is queued before the click so that the confirmation it raises is answered yes;
    // the later check that row 1 shows 王五 proves kPlain was the row removed.
    prompt->pushAnswer(ScriptedPrompt::Answer::Yes);
    SelectRow(records(), 1);
    ClickControl(page, 1129);
    SelectRow(records(), 1);
    ClickControl(page, 1127);
    // Only the entry control bound to the amount field gets "11"; every other control is left as
    // it is.
    for (const EntryField& field : page->Table().fields) {
        if (field.field == page->Table().amountField)
            SetControlText(page, page->Table().ControlOf(field.field), QStringLiteral("11"));
    }
    ClickControl(page, 1126);
    ASSERT_EQ(records()->GetItemText(1, 2), QStringLiteral("王五"));
    prompt->pushFile(out);
    ClickControl(page, 1132);
    // Two rows remain, and the edited row is written with its amount as the list shows it, "11" as
    // "11.00".
    EXPECT_EQ(ReadBytes(out),
              Lines({kSpacedShown, qf::AnsiCodec::encode(QStringLiteral("|323456789012|王五|103100000026|农业|11.00|运费||"))}));
}

TEST_F(SingleEntryRowLines, AWorkbookImportThatTakesNoRowChangesNothing)
{
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    // This source uses CRLF line ends; after the import the page is unmodified and bound to this
    // text file, the state the workbook import must leave alone.
    WriteBytes(source, kSpaced + "\r\n" + kPlain + "\r\n");
    prompt->pushFile(source);
    ClickControl(page, 1131);
    ASSERT_EQ(records()->GetItemCount(), 2);
    ASSERT_FALSE(page->Modified());
    ASSERT_EQ(page->File().textPath(), source);

    // Its only row holds a number where an account goes: refused.
    const QString book = appDir.filePath(QStringLiteral("none.xlsx"));
    MakeWorkbook(book, {NumberCell(0, 0, 123456789012.0), {0, 1, QStringLiteral("赵六")}, {0, 4, QStringLiteral("3")}});
    prompt->pushFile(book);
    ClickControl(page, 1133);
    // Each part of the page's state stays as the text import left it: the row count, the modified
    // flag, the bound text file and MayWriteUnasked.
    EXPECT_EQ(records()->GetItemCount(), 2);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(page->File().textPath(), source);
    EXPECT_TRUE(page->File().MayWriteUnasked());
}

} // namespace
