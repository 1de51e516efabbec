// The employee data upload rules: record checks keyed (no number, two texts
// with a trailing blank) and imported ("第%d条数据，"), the text file byte for
// byte, workbooks and the record limit.
#include "BatchTestSupport.h"

#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "vuvuv/BatchAddAccountRules.h"

namespace qf::test {
namespace {

using R = BatchAddAccountRules;
// The list's columns after 序号.
enum ListColumn { ColName = 1, ColIdNumber, ColMobile };

// The title line for text imports. The import skips the file's first line as the title.
const QString kHeader = QStringLiteral("姓名|身份证件号码|手机号|");
const QString kId = QStringLiteral("11010519491231002X");
const QString kMobile = QStringLiteral("13800138000");

class AddAccountRulesTest : public BatchCoreTest {
protected:
    AddAccountRulesTest() : BatchCoreTest(R::instance()) {}

    // Fills only the three named slots of a FieldCount-sized record. The default identity and
    // mobile numbers pass every check.
    static BatchRecord Employee(const QString& name, const QString& id = kId, const QString& mobile = kMobile)
    {
        BatchRecord r(R::FieldCount);
        r[R::Name] = name;
        r[R::IdNumber] = id;
        r[R::Mobile] = mobile;
        return r;
    }
    // i is padded to 8 digits, giving an 18-character identity number and an 11-digit mobile. For
    // example, Line(3) is 员工3|110105194900000003|13800000003|.
    static QString Line(int i)
    {
        return QStringLiteral("员工%1|1101051949%2|138%3|")
            .arg(i)
            .arg(i, 8, 10, QLatin1Char('0'))
            .arg(i, 8, 10, QLatin1Char('0'));
    }
};

// field stays -1 when the record is accepted. inTextFile is false where the name holds '|', since
// that would split the text line into other fields.
struct CheckCase {
    const char* label;
    QString name = QStringLiteral("张三");
    QString id = kId;
    QString mobile = kMobile;
    QString keyed = {};    // the keyed message; empty: accepted
    QString imported = {}; // the imported one after "第%d条数据，"; empty: as keyed
    int field = -1;
    bool inTextFile = true;
};

const QList<CheckCase> kCheckCases = {
    // Accepted, trimmed.
    {.label = "blanks around every field", .name = QStringLiteral(" 张三 "), .id = QStringLiteral(" ") + kId,
     .mobile = kMobile + QStringLiteral("  ")},
    {.label = "x in the middle of the identity number", .id = QStringLiteral("110105194912x10021")},
    {.label = "lower-case x at the end", .id = QStringLiteral("11010519491231002x")},
    {.label = "30-character name", .name = QString(30, QChar(0x5F20))},
    // Name.
    {.label = "blank name", .name = QStringLiteral("   "), .keyed = QStringLiteral("姓名不能为空"), .field = R::Name},
    {.label = "31-character name", .name = QString(31, QChar(0x5F20)), .keyed = QStringLiteral("姓名不能超过30个字符"),
     .field = R::Name},
    {.label = "separator in the name", .name = QStringLiteral("张|三"),
     .keyed = QStringLiteral("姓名不能包含'|'或换行符"), .field = R::Name, .inTextFile = false},
    // Identity number.
    {.label = "empty identity number", .id = QStringLiteral(" "), .keyed = QStringLiteral("身份证件号码不能为空"),
     .field = R::IdNumber},
    {.label = "letter other than x", .id = QStringLiteral("11010519491231002A"),
     .keyed = QStringLiteral("身份证件号码不能包含特殊字符"), .field = R::IdNumber},
    {.label = "full-width digits", .id = QStringLiteral("１１０１０５１９４９１２３１００２X"),
     .keyed = QStringLiteral("身份证件号码不能包含特殊字符"), .field = R::IdNumber},
    {.label = "letter in a number of the wrong length", .id = QStringLiteral("110105A"),
     .keyed = QStringLiteral("身份证件号码不能包含特殊字符"), .field = R::IdNumber},
    {.label = "17 characters", .id = kId.left(17), .keyed = QStringLiteral("身份证件号码长度必须为18位 "),
     .imported = QStringLiteral("身份证件号码长度必须为18位"), .field = R::IdNumber},
    {.label = "19 characters", .id = kId + QLatin1Char('1'), .keyed = QStringLiteral("身份证件号码长度必须为18位 "),
     .imported = QStringLiteral("身份证件号码长度必须为18位"), .field = R::IdNumber},
    // Mobile number.
    {.label = "empty mobile", .mobile = QString(), .keyed = QStringLiteral("手机号码不能为空"), .field = R::Mobile},
    {.label = "blank inside the mobile", .mobile = QStringLiteral("138 0013800"),
     .keyed = QStringLiteral("手机号码不能包含特殊字符"), .field = R::Mobile},
    {.label = "full-width mobile", .mobile = QStringLiteral("１３８００１３８０００"),
     .keyed = QStringLiteral("手机号码不能包含特殊字符"), .field = R::Mobile},
    {.label = "10 digits", .mobile = kMobile.left(10), .keyed = QStringLiteral("手机号码长度必须为11位 "),
     .imported = QStringLiteral("手机号码长度必须为11位"), .field = R::Mobile},
    {.label = "12 digits", .mobile = kMobile + QLatin1Char('0'), .keyed = QStringLiteral("手机号码长度必须为11位 "),
     .imported = QStringLiteral("手机号码长度必须为11位"), .field = R::Mobile},
    // The order of the checks.
    {.label = "identity before mobile", .id = QStringLiteral("1"), .mobile = QString(),
     .keyed = QStringLiteral("身份证件号码长度必须为18位 "), .imported = QStringLiteral("身份证件号码长度必须为18位"),
     .field = R::IdNumber},
};

TEST_F(AddAccountRulesTest, ChecksKeyedAndImported)
{
    // One record is committed first, so each keyed check runs against a non-empty list and must
    // leave exactly that row behind.
    ASSERT_EQ(Key(Employee(QStringLiteral("甲"))), QString());
    const QStringList firstRow = core.CommittedRows().first();
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.label);
        QStringList keyed;
        // keyed receives the row's texts, with 序号 at index 0. An accepted record's fields come
        // back trimmed.
        const RecordCheck check = KeyAndTakeBack(Employee(c.name, c.id, c.mobile), &keyed);
        EXPECT_EQ(check.message, c.keyed);
        EXPECT_EQ(check.field, c.field);
        if (check.accepted()) {
            EXPECT_EQ(keyed.mid(1), (QStringList{c.name.trimmed(), c.id.trimmed(), c.mobile.trimmed()}));
        }
        // The list must equal the single first row after every case, whether the keyed record was
        // accepted or refused.
        ASSERT_EQ(core.CommittedRows(), QList<QStringList>{firstRow});
        if (!c.inTextFile)
            continue;

        prompt->clear();
        // The test line is the second record, since the title line is not counted, so the imported
        // message starts with 第2条数据，.
        const QString expected
            = c.keyed.isEmpty() ? QString() : QStringLiteral("第2条数据，") + (c.imported.isEmpty() ? c.keyed : c.imported);
        const QString line = QStringList{c.name, c.id, c.mobile, QString()}.join(QLatin1Char('|'));
        // The import holds three records. The summary says 3 were taken when the middle one is
        // accepted, and 2 otherwise.
        const int taken = core.ImportTxt(ImportLines({kHeader, Line(1), line, Line(3)}));
        const QString summary = QStringLiteral("总共导入3条信息\r\n成功导入%1条信息（第1行为标题行，未导入）")
                                    .arg(expected.isEmpty() ? 3 : 2);
        EXPECT_EQ(prompt->messages(), (expected.isEmpty() ? QStringList{summary} : QStringList{expected, summary}));
        // Row 1 of the list is the middle record, present only when all three were taken.
        if (taken == 3) {
            EXPECT_EQ(mainList.RowTexts(1).mid(1), keyed.mid(1));
        }
        // The list is emptied and the first record keyed again, so the next case starts from the
        // same one-row list.
        EmptyList(document);
        ASSERT_EQ(Key(Employee(QStringLiteral("甲"))), QString());
    }
}

TEST_F(AddAccountRulesTest, TextFileByteForByteWithThreeSeparatorsExactly)
{
    const QString fixture = FixturePath(QStringLiteral("vuvuv/add_account.txt"));
    const QByteArray bytes = ReadBytes(fixture);
    ASSERT_EQ(Key(Employee(QStringLiteral("张三"))), QString());
    ASSERT_EQ(Key(Employee(QStringLiteral("李四"), QStringLiteral("110105194912x10021"), QStringLiteral("13900139000"))),
              QString());
    const QList<QStringList> keyed = core.CommittedRows();

    const QString saved = Path(QStringLiteral("saved.txt"));
    prompt->pushFile(saved);
    // The two keyed records, saved as text, must match the fixture byte for byte: separators,
    // title line and line ends alike.
    ASSERT_EQ(core.SaveAsTxt(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户信息-企网-20240315103005"));
    EXPECT_EQ(ReadBytes(saved), bytes);

    prompt->clear();
    // Opening the same fixture gives back the same committed rows as were keyed.
    ASSERT_EQ(core.OpenTxt(fixture), 2);
    EXPECT_EQ(core.CommittedRows(), keyed);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")});

    // Two separators, or four, fail the import at their line; the list
    // stays as it was.
    for (const QString& bad : {QStringLiteral("乙|") + kId + QStringLiteral("|") + kMobile,
                               QStringLiteral("乙|") + kId + QStringLiteral("|") + kMobile + QStringLiteral("||")}) {
        SCOPED_TRACE(bad.toStdString());
        ExpectImportStopsAt(ImportLines({kHeader, Line(1), bad, Line(3)}), 3);
    }

    // Text after the third separator is ignored; a name holding the header
    // word is a record, not a header, after the first line.
    prompt->clear();
    // 备注 after the third separator is dropped. The name beginning with 姓名 is still read as a
    // record, because only the first line is the title.
    const QString named = QStringLiteral("姓名张|") + kId + QStringLiteral("|") + kMobile + QStringLiteral("|备注");
    ASSERT_EQ(core.ImportTxt(ImportLines({kHeader, named})), 1);
    EXPECT_EQ(mainList.RowTexts(0), (QStringList{QStringLiteral("1"), QStringLiteral("姓名张"), kId, kMobile}));
}

TEST_F(AddAccountRulesTest, WorkbooksRoundTripAndRefuseNumbersAndWiderSheets)
{
    // The fixture's two records are loaded so the workbook round trip has known rows to compare.
    ASSERT_EQ(core.ImportTxt(FixturePath(QStringLiteral("vuvuv/add_account.txt"))), 2);
    const QList<QStringList> rows = core.CommittedRows();
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("book.xls")));
    ASSERT_EQ(core.SaveAsExcel(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户信息-企网-20240315103005.xlsx"));
    WorkbookReader reader;
    // The file is read back as book.xlsx, the name the save wrote, not the book.xls that was
    // offered.
    ASSERT_TRUE(reader.open(Path(QStringLiteral("book.xlsx"))));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    // Only three columns are written, without the list's 序号 column.
    EXPECT_EQ(reader.usedRange().columnCount, 3);
    // Row 1 is the title row, and row 3 holds the second record.
    EXPECT_EQ(reader.cell(1, 2).text, QStringLiteral("身份证件号码"));
    EXPECT_EQ(reader.cell(3, 2).text, QStringLiteral("110105194912x10021"));
    prompt->clear();
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("book.xlsx"))), 2);
    EXPECT_EQ(core.CommittedRows(), rows);

    // An 18-digit identity number stored as a number refuses its record,
    // naming its row; a mobile number stored as a number reads as its digits;
    // a numeric name gets two decimals; a fourth column is read and ignored.
    prompt->clear();
    // The fixture's four records give three taken. Its third row, with the identity number stored
    // as a number, is refused.
    ASSERT_EQ(core.OpenExcel(FixturePath(QStringLiteral("vuvuv/employee_cells.xlsx"))), 3);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第3行，excel格式错误，请将单元格设置成文本格式"),
                                               QStringLiteral("总共导入4条信息\r\n成功导入3条信息（第1行为标题行，未导入）")}));
    EXPECT_EQ(mainList.RowTexts(1).value(3), QStringLiteral("13800138002"));
    EXPECT_EQ(mainList.RowTexts(2),
              (QStringList{QStringLiteral("3"), QStringLiteral("12.00"), QStringLiteral("110105194912310045"),
                           QStringLiteral("13800138003")}));

    // Five used columns: refused, nothing read.
    WorkbookWriter writer(QStringLiteral("Sheet1"));
    writer.setText(1, 1, QStringLiteral("姓名"));
    const QStringList cells = Line(1).split(QLatin1Char('|'));
    for (int c = 0; c < 3; ++c)
        writer.setText(2, c + 1, cells.at(c));
    writer.setText(2, 5, QStringLiteral("x"));
    ASSERT_TRUE(writer.save(Path(QStringLiteral("wide.xlsx"))).ok);
    prompt->clear();
    EXPECT_EQ(core.ImportExcelFile(Path(QStringLiteral("wide.xlsx"))), BatchPageCore::kImportCancelled);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("excel文件格式与列表格式不匹配")});
}

TEST_F(AddAccountRulesTest, TwoThousandRecordsAndNotOneMore)
{
    QStringList lines{kHeader};
    for (int i = 1; i <= 2000; ++i)
        lines << Line(i);
    ASSERT_EQ(core.ImportTxt(ImportLines(lines)), 2000);
    // With 2000 rows in the list, a newly keyed record is refused.
    EXPECT_EQ(Key(Employee(QStringLiteral("甲"))), QStringLiteral("已超过代发工具上限2000条!"));
    // Editing one of the 2000 passes.
    BatchRecord edited = core.RecordOfRow(5);
    edited[R::Name] = QStringLiteral("改名");
    ASSERT_TRUE(core.BeginEdit(5));
    EXPECT_EQ(core.CommitRecord(edited).check.message, QString());
    EXPECT_EQ(Cell(5, ColName), QStringLiteral("改名"));

    lines << Line(2001);
    const int rows = mainList.rowCount();
    // A file of 2001 records is refused as a whole. The notice goes to notices, not to the
    // prompt's messages.
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), BatchPageCore::kImportLimit);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限2000条!导入终止!")});
    EXPECT_EQ(mainList.rowCount(), rows); // none of the file: the list as it was
}

} // namespace
} // namespace qf::test
