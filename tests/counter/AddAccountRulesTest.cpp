// The four-element account-opening rules on the batch core: the record
// checks, the counter text file written and read, the limits and the
// default names.
#include "counter/AddAccountRules.h"

#include "common/ListRows.h"
#include "common/ImportBoxes.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"
#include "vuvuv/BatchTestSupport.h"

#include <QFile>

namespace {

using R = qf::AddAccountRules;
using Answer = qf::Prompt::Answer;
using qf::BatchPageCore;

// Eighteen characters ending in X. This value passes every identity-number check, as the accepted
// cases in kChecks show, so only a case that replaces it tests the identity number.
const QString kId = QStringLiteral("11010519491231002X");
// Eleven ASCII digits. Every case that is not about the mobile number carries this one, so that
// case's result depends only on the field it changes.
const QString kMobile = QStringLiteral("13800138000");

// The list column that shows a field.
int ColumnOf(int field)
{
    // Ask the rules' table instead of assuming an offset. Column 0 of a row holds the six-digit
    // sequence number, so field and column indices differ; FileReadsBackByteForByte shows the
    // whole row.
    return R::instance().Table().fields.ColumnOf(field);
}

// A keyed record with every checked field filled. The defaults pass all checks, so a case only has
// to change the field it tests. The identity type always takes the rules' own text, never a value
// from the case.
qf::BatchRecord Person(const QString& name, const QString& id = kId, const QString& mobile = kMobile)
{
    qf::BatchRecord r(R::FieldCount);
    r[R::Name] = name;
    r[R::IdType] = R::IdTypeText();
    r[R::IdNumber] = id;
    r[R::Mobile] = mobile;
    return r;
}

// One line of the counter file: the six-digit sequence, the name, the fixed field 01, the id and
// the mobile, each followed by ~|~. The line has no end. For example, Line(1, "甲") gives
// 000001~|~甲~|~01~|~ then the id, ~|~, the mobile and a final ~|~.
QString Line(int sequence, const QString& name, const QString& id = kId, const QString& mobile = kMobile)
{
    return QString::asprintf("%06d", sequence) + QStringLiteral("~|~") + name + QStringLiteral("~|~01~|~") + id
        + QStringLiteral("~|~") + mobile + QStringLiteral("~|~");
}

// The fixture runs BatchCoreTest against the single AddAccountRules instance. The names used
// unqualified below, such as core, prompt, mainList, notices, Key and Path, come from that base.
class AddAccountCore : public qf::test::BatchCoreTest {
protected:
    AddAccountCore() : BatchCoreTest(R::instance()) {}

    void WriteLines(const QString& path, const QStringList& lines) const
    {
        // Encodes through AnsiCodec, the same codec the tests decode saved files with. Every line
        // is ended with CRLF, the last one too, so {"a", "b"} is written as a\r\nb\r\n, which is
        // how SaveAsTxt output compares byte for byte later.
        qf::test::WriteBytes(path, qf::AnsiCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    void FillRows(int count)
    {
        // Shown rows numbered 1..count with the same valid person, put into the document without
        // keying each record, so the limit tests can reach 2000 rows quickly.
        QVector<QStringList> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({QString::asprintf("%06d", i), QStringLiteral("张三"), R::IdTypeText(), kId, kMobile});
        // AppendShown writes to the document that backs mainList, so rowCount and the limit checks
        // see these rows.
        qf::test::AppendShown(document, rows);
    }
};

// One keyed case. The same table also drives the import test, where each case becomes one line of
// a file.
struct CheckCase {
    QString name;
    QString id;
    QString mobile;
    const char* message; // "%d" the record number; nullptr: accepted
};

// Blanks at a name's ends are trimmed and accepted; blanks inside it are refused. A mobile whose
// last digit is full-width has 11 characters but is still refused as not digits. Sixteen two-byte
// GBK characters make 32 bytes, past the 30-byte limit.
const CheckCase kChecks[] = {
    {QStringLiteral("  张三  "), kId, kMobile, nullptr},
    {QStringLiteral(" 张 三 "), kId, kMobile, "第%d条数据，姓名中间不能有空格"},
    // Every blank is one: an ideographic space, a Tab, a no-break space.
    {QStringLiteral("张\u3000三"), kId, kMobile, "第%d条数据，姓名中间不能有空格"},
    {QStringLiteral("张\t三"), kId, kMobile, "第%d条数据，姓名中间不能有空格"},
    {QStringLiteral("张\u00A0三"), kId, kMobile, "第%d条数据，姓名中间不能有空格"},
    {QStringLiteral("\u3000张三\t"), kId, kMobile, nullptr},
    {QStringLiteral("   "), kId, kMobile, "第%d条数据，姓名不能为空"},
    {QStringLiteral("张三"), QStringLiteral("1101051949123100211"), kMobile, "第%d条数据，身份证号不能大于18位"},
    {QStringLiteral("张三"), QStringLiteral("110105-19491231002"), kMobile, "第%d条数据，身份证号中不能包含特殊字符"},
    {QStringLiteral("张三"), QStringLiteral("11010519491231002X"), kMobile, nullptr},
    // An identity card's number and a mobile number the bank can read: 18
    // characters, 11 digits, ASCII only.
    {QStringLiteral("张三"), QStringLiteral("1101051949"), kMobile, "第%d条数据，身份证号长度必须为18位"},
    {QStringLiteral("张三"), QStringLiteral("1"), kMobile, "第%d条数据，身份证号长度必须为18位"},
    {QStringLiteral("张三"), QString(), kMobile, "第%d条数据，身份证号不能为空"},
    {QStringLiteral("张三"), kId, QStringLiteral("1"), "第%d条数据，手机号码长度必须为11位"},
    {QStringLiteral("张三"), kId, QStringLiteral("1380013800８"), "第%d条数据，手机号码请输入数字"},
    {QStringLiteral("张三"), kId, QStringLiteral("138001380001"), "第%d条数据，手机号码不能大于11位"},
    {QStringLiteral("张三"), kId, QStringLiteral("13800138000a"), "第%d条数据，手机号码请输入数字"},
    {QStringLiteral("张三"), kId, QString(), "第%d条数据，手机号码不能为空"},
    // What the file cannot carry: a name longer than the 30 bytes the form
    // takes, a '|' that would shift the fields, a character GBK lacks.
    {QString(16, QChar(0x5F20)), kId, kMobile, "第%d条数据，姓名不能超过30个字节"},
    {QStringLiteral("张|三"), kId, kMobile, "第%d条数据，姓名不能包含'|'或换行符"},
    {QStringLiteral("张\U0001F600"), kId, kMobile, "第%d条数据，姓名含有无法保存的字符“\U0001F600”(U+1F600)"},
};

// One accepted row is keyed first, so every record under test is the second one and the expected
// message is RecordMessage(..., 2).
TEST_F(AddAccountCore, KeyedChecksNumberTheRecordWithTheListRowsPlaceholderIncluded)
{
    // An empty message means the record was accepted and committed. This leaves one row in the
    // list for the rest of the test.
    ASSERT_EQ(Key(Person(QStringLiteral("李四"))), QString());
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.id.toStdString() + "/" + c.mobile.toStdString());
        QStringList row;
        // KeyAndTakeBack hands back the row the record would show. Every refusal still names
        // record 2, even after accepted cases, so the list must be back to its single row each
        // time.
        const qf::RecordCheck check = KeyAndTakeBack(Person(c.name, c.id, c.mobile), &row);
        EXPECT_EQ(check.message, c.message ? qf::RecordMessage(c.message, 2) : QString());
        if (!c.message) {
            // An accepted name is stored trimmed. "  张三  " shows as 张三, and an ideographic space
            // or Tab at the ends also goes, because QString::trimmed treats both as whitespace.
            EXPECT_EQ(row.value(ColumnOf(R::Name)), c.name.trimmed());
        }
    }
}

TEST_F(AddAccountCore, KeyedNameWithTheSeparatorIsRefused)
{
    // The separator ~|~ contains '|', so the name check refuses it. With the list empty the record
    // is number 1, and rowCount stays 0 because nothing reached the list.
    EXPECT_EQ(Key(Person(QStringLiteral("张~|~三"))), QStringLiteral("第1条数据，姓名不能包含'|'或换行符"));
    EXPECT_EQ(mainList.rowCount(), 0);
}

TEST_F(AddAccountCore, ImportedChecksNameTheLineAndTheImportGoesOn)
{
    // A GBK file holds no character GBK lacks, so that case is keyed only.
    QList<CheckCase> cases;
    for (const CheckCase& c : kChecks) {
        // AnsiCodec cannot encode the emoji name, so that case is dropped. The remaining cases
        // keep consecutive line numbers, and the refusal numbers below follow those line numbers.
        if (qf::AnsiCodec::canEncode(c.name))
            cases << c;
    }
    QStringList lines;
    QStringList refusals;
    int accepted = 0;
    // Line i+1 carries case i. A refusal names that line's number, and only accepted lines count
    // toward the summary's second figure.
    for (int i = 0; i < cases.size(); ++i) {
        lines << Line(i + 1, cases[i].name, cases[i].id, cases[i].mobile);
        if (cases[i].message)
            refusals << qf::RecordMessage(cases[i].message, i + 1);
        else
            ++accepted;
    }
    // The expected prompt messages: each refusal as WithStopQuestions turns it, then the summary
    // with the number of lines read and the number accepted.
    QStringList expected = qf::test::WithStopQuestions(refusals);
    expected << QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(lines.size()).arg(accepted);
    const QString file = Path(QStringLiteral("checks.txt"));
    WriteLines(file, lines);
    // ImportTxt returns the number of rows it took, here the accepted count.
    EXPECT_EQ(core.ImportTxt(file), accepted);
    EXPECT_EQ(prompt->messages(), expected);
    // Accepted rows are renumbered from 000001 in list order, not given their line's sequence, so
    // the last one shows the accepted count in six digits.
    EXPECT_EQ(Cell(0, 0), QStringLiteral("000001"));
    EXPECT_EQ(Cell(accepted - 1, 0), QString::asprintf("%06d", accepted));
    EXPECT_TRUE(core.Modified()) << "lines were refused";
}

// The file goes to the bank: every line carries its row's number as the
// list shows it and the trimmed texts, touched or not.
TEST_F(AddAccountCore, EveryLineIsWrittenAsTheListShowsIt)
{
    const QString file = Path(QStringLiteral("in.txt"));
    // Blanks the page trims, and a number the list does not give the row.
    const QStringList lines{Line(1, QStringLiteral(" 甲 ")), Line(7, QStringLiteral("乙")),
                            Line(3, QStringLiteral("丙 "))};
    WriteLines(file, lines);
    ASSERT_EQ(core.ImportTxt(file), 3);
    const QString out = Path(QStringLiteral("out.txt"));
    // Each save pushes a file name for the dialog and a Yes for the question the save asks.
    // SaveAsTxt returns 1 when it writes the file.
    const auto saveAs = [&] {
        prompt->clear();
        prompt->pushFile(out);
        prompt->pushAnswer(Answer::Yes);
        return core.SaveAsTxt();
    };
    ASSERT_EQ(saveAs(), 1);
    // The text ends in CRLF, so splitting leaves a trailing empty string. 乙's 7 is written as 2,
    // its row number, and the blanks around 甲 and 丙 are gone.
    EXPECT_EQ(qf::AnsiCodec::decode(qf::test::ReadBytes(out)).split(QStringLiteral("\r\n")),
              (QStringList{Line(1, QStringLiteral("甲")), Line(2, QStringLiteral("乙")), Line(3, QStringLiteral("丙")),
                           QString()}));

    // DeleteSelected asks for confirmation; the queued Yes lets it remove index 1, which is 乙.
    prompt->pushAnswer(Answer::Yes);
    ASSERT_TRUE(core.DeleteSelected(1));
    ASSERT_EQ(saveAs(), 1);
    // After the delete 丙 moves up and is written with sequence 2. The file follows the list's
    // current numbering.
    EXPECT_EQ(qf::AnsiCodec::decode(qf::test::ReadBytes(out)).split(QStringLiteral("\r\n")),
              (QStringList{Line(1, QStringLiteral("甲")), Line(2, QStringLiteral("丙")), QString()}));
}

TEST_F(AddAccountCore, FileReadsBackByteForByte)
{
    const QString fixture = qf::test::FixturePath(QStringLiteral("counter/add-account.txt"));
    // The fixture holds two records. The first one reads back as the full shown row, with the
    // identity type as its text.
    ASSERT_EQ(core.ImportTxt(fixture), 2);
    EXPECT_EQ(mainList.RowTexts(0), (QStringList{QStringLiteral("000001"), QStringLiteral("张三"),
                                                 QStringLiteral("身份证"), kId, kMobile}));
    EXPECT_EQ(mainList.RowTexts(1).value(ColumnOf(R::Mobile)), QStringLiteral("13900139000"));
    // Nothing was refused or changed, so the list still matches the file and the page counts as
    // unmodified.
    EXPECT_FALSE(core.Modified());

    const QString out = Path(QStringLiteral("out.txt"));
    prompt->clear();
    prompt->pushFile(out);
    prompt->pushAnswer(Answer::Yes);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    // Byte equality means the save reproduces the fixture's encoding, separators and line ends
    // exactly.
    EXPECT_EQ(qf::test::ReadBytes(out), qf::test::ReadBytes(fixture));
    // Written: the page's own message, captioned with the program's title.
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().last().text, QStringLiteral("导出成功"));
    EXPECT_EQ(prompt->calls().last().caption, qf::AppTitle());
}

TEST_F(AddAccountCore, FormatErrorsStopTheImportInAMessageBoxNamingTheEditorLine)
{
    // Here line is the 1-based line an editor would show for the bad line, and rowsKept is the row
    // count after the failure.
    struct Case {
        QStringList lines;
        int line;
        int rowsKept;
    };
    // Each fails the import: the list is the one record read before.
    const Case cases[] = {
        {{Line(1, QStringLiteral("甲")), QStringLiteral("000002~|~乙~|~01~|~1~|~")}, 2, 1},
        {{Line(1, QStringLiteral("甲")), Line(2, QStringLiteral("乙")) + QStringLiteral("x~|~")}, 2, 1},
        // A blank line ends nothing: the line after it is read and counted.
        {{Line(1, QStringLiteral("甲")), QString(), Line(2, QStringLiteral("乙")), QStringLiteral("bad")}, 4, 1},
        {{Line(1, QStringLiteral("甲")), Line(2, QString(1100, QLatin1Char('a')))}, 2, 1},
    };
    const QString first = Path(QStringLiteral("first.txt"));
    WriteLines(first, {Line(7, QStringLiteral("丁"))});
    ASSERT_EQ(core.ImportTxt(first), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString file = Path(QStringLiteral("bad.txt"));
        WriteLines(file, c.lines);
        prompt->clear();
        // A format error returns kImportFormatError instead of a row count.
        EXPECT_EQ(core.ImportTxt(file), BatchPageCore::kImportFormatError);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第%1行文件格式错误,导入失败!").arg(c.line)});
        // The format box is captioned 提示, not the program title that the save message uses.
        EXPECT_EQ(prompt->calls().value(0).caption, QStringLiteral("提示"));
        // A format error produces no notice; only the message box reports it.
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(mainList.rowCount(), c.rowsKept);
    }
}

TEST_F(AddAccountCore, BareLineFeedsAndBlankLinesImportEveryRecord)
{
    const QString file = Path(QStringLiteral("lf.txt"));
    // Bare LF and CRLF ends are mixed, a blank line follows each of the first two records, and the
    // last line has no end.
    qf::test::WriteBytes(file, qf::AnsiCodec::encode(Line(1, QStringLiteral("甲")) + QStringLiteral("\n\n")
                                                     + Line(2, QStringLiteral("乙")) + QStringLiteral("\r\n\r\n")
                                                     + Line(3, QStringLiteral("丙"))));
    EXPECT_EQ(core.ImportTxt(file), 3);
    EXPECT_EQ(Cell(2, ColumnOf(R::Name)), QStringLiteral("丙"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("000003"));
    // No line was refused, so the list matches the file and Modified stays false.
    EXPECT_FALSE(core.Modified());
}

TEST_F(AddAccountCore, TwoThousandRecordsAndNoMore)
{
    QStringList lines;
    for (int i = 1; i <= 2001; ++i)
        lines << Line(i, QStringLiteral("张三"));
    const QString whole = Path(QStringLiteral("2000.txt"));
    // Only the first 2000 lines go in this file, exactly the limit, which the import takes whole.
    WriteLines(whole, lines.mid(0, 2000));
    EXPECT_EQ(core.ImportTxt(whole), 2000);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(Cell(1999, 0), QStringLiteral("002000"));

    // 保存为TXT of 2000 rows writes them.
    const QString out = Path(QStringLiteral("out.txt"));
    prompt->clear();
    prompt->pushFile(out);
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(core.SaveAsTxt(), 1);
    // The save of 2000 rows gives back the imported file byte for byte.
    EXPECT_EQ(qf::test::ReadBytes(out), qf::test::ReadBytes(whole));

    // A 2001st line: the notice, and the 2000 rows stay.
    const QString over = Path(QStringLiteral("2001.txt"));
    WriteLines(over, lines);
    prompt->clear();
    // The 2001st line gives kImportLimit. The notice goes to notices, not to a prompt message.
    EXPECT_EQ(core.ImportTxt(over), BatchPageCore::kImportLimit);
    EXPECT_EQ(notices, QStringList{QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止!")});
    EXPECT_EQ(mainList.rowCount(), 2000);
    EXPECT_TRUE(core.Modified()) << "the file was not taken whole";

    // 确定 with 2000 rows: the placeholder makes 2001.
    EXPECT_EQ(Key(Person(QStringLiteral("李四"))), QStringLiteral("数据已超过代发工具文件保存上限条数!"));
    // The refused record adds no row.
    EXPECT_EQ(mainList.rowCount(), 2000);

    // 2001 rows cannot be saved.
    FillRows(1);
    // FillRows pushed the document to 2001 rows, one over the limit, so SaveAsTxt returns 0 and
    // only the over-limit message is shown.
    prompt->clear();
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限条数!")});
}

// The limit counts the record being keyed: 1999 rows plus this one make 2000, which is allowed. By
// contrast, 2000 rows plus one are refused in TwoThousandRecordsAndNoMore.
TEST_F(AddAccountCore, TheTwoThousandthKeyedRecordIsTaken)
{
    FillRows(1999);
    EXPECT_EQ(Key(Person(QStringLiteral("李四"))), QString());
    ASSERT_EQ(mainList.rowCount(), 2000);
    // The new record is numbered 002000, after the rows FillRows made.
    EXPECT_EQ(mainList.RowTexts(1999).mid(0, 2), (QStringList{QStringLiteral("002000"), QStringLiteral("李四")}));
}

TEST_F(AddAccountCore, KeyedRecordsAreNumberedWithSixDigitsAndRenumberedAfterADelete)
{
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        ASSERT_EQ(Key(Person(name)), QString());
    // The count text pads the number before 笔 with spaces.
    EXPECT_EQ(core.CountText(), QStringLiteral("3   笔"));
    prompt->pushAnswer(Answer::Yes);
    // Deleting row 0 renumbers the rest from 000001, so 乙 and 丙 move up.
    ASSERT_TRUE(core.DeleteSelected(0));
    EXPECT_EQ(mainList.RowTexts(0).mid(0, 2), (QStringList{QStringLiteral("000001"), QStringLiteral("乙")}));
    EXPECT_EQ(mainList.RowTexts(1).mid(0, 2), (QStringList{QStringLiteral("000002"), QStringLiteral("丙")}));
    EXPECT_EQ(core.CountText(), QStringLiteral("2   笔"));
    core.ClearTotals();
    // After ClearTotals the text has one space fewer than the counts above; the test holds both
    // forms as they are.
    EXPECT_EQ(core.CountText(), QStringLiteral("0  笔"));
}

TEST_F(AddAccountCore, DefaultNamesHaveTwoHyphensBeforeTheTime)
{
    ASSERT_EQ(Key(Person(QStringLiteral("甲"))), QString());
    prompt->clear();
    prompt->pushFile(QString()); // the save dialog cancelled
    EXPECT_EQ(core.SaveAsTxt(), 0);
    ASSERT_FALSE(prompt->calls().isEmpty());
    // The proposed name is the page title, then a double hyphen, then the time in fourteen digits.
    // The default extension is given to the dialog separately.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户录入（四要素）-柜面--20240315103005"));
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("txt"));

    prompt->clear();
    // Leaving with unsaved rows asks whether to export. The Yes opens the save dialog, whose
    // cancel makes CarryOut return false. The name proposed there ends with the date in eight
    // digits only.
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(QString());
    EXPECT_EQ(core.AskLeave().CarryOut(), false);
    ASSERT_GE(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("批量开户录入（四要素）-柜面--20240315"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")}) << "a cancel fails nothing";
}

TEST_F(AddAccountCore, EmptyListIsNotSaved)
{
    // On an empty list SaveAsTxt returns 0, and the empty-list message is the only message.
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("代发信息为空,请先添加代发信息后再保存")});
}

} // namespace
