// The all-element account-opening rules on the batch core: the record
// checks in their order, the counter text file with its codes written and
// read back through the region and code tables, and the import's limits.
#include "counter/AddAllAccountRules.h"

#include "common/ListRows.h"
#include "common/ImportBoxes.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "vuvuv/BatchTestSupport.h"

namespace {

using R = qf::AddAllAccountRules;
using qf::BatchPageCore;

// The rules exist before the core that refers to them.
struct RulesHolder {
    // Loads the region table from the citynum fixture before any test body runs. An empty result
    // from Load is expected; anything else fails the test that is starting.
    RulesHolder() { EXPECT_TRUE(rules.Regions().Load(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))).isEmpty()); }
    R rules;
};

// A customer that passes every check, by field.
QStringList Fields()
{
    // Seventeen values in field order, as the list shows them after its sequence column. These are
    // texts, not the codes the file carries.
    return {QStringLiteral("张三"),         QStringLiteral("女"),
            QStringLiteral("中国"),         QStringLiteral("专业技术人员"),
            QStringLiteral("吉林省"),       QStringLiteral("长春市"),
            QStringLiteral("朝阳区"),       QStringLiteral("人民大街1号"),
            QStringLiteral("13800138000"), QStringLiteral("身份证（含临时身份证）"),
            QStringLiteral("11010519491231002X"), QStringLiteral("20200101"),
            QStringLiteral("100.50"),       QStringLiteral("岱川员工"),
            QStringLiteral("130000"),       QStringLiteral("20400101"),
            QStringLiteral("长春市公安局")};
}

// Starts from Fields() and replaces the fields in changes, so every field a case does not name
// still passes its check.
qf::BatchRecord Customer(const QList<QPair<int, QString>>& changes = {})
{
    qf::BatchRecord r(R::FieldCount);
    r.fields = Fields();
    // The changes apply in order, so if one field is named twice the later value wins.
    for (const auto& [field, value] : changes)
        r[field] = value;
    return r;
}

// The file line of Customer() with its codes, without the line end.
QString CodeLine(int sequence, const QList<QPair<int, QString>>& changes = {})
{
    // The same customer as the file writes it. Name, gender, address, mobile, id, dates, amount,
    // postcode and authority stay as text. Nationality, occupation, the three region fields,
    // identity type and customer type are codes.
    QStringList f = {QStringLiteral("张三"),  QStringLiteral("女"),         QStringLiteral("156"),
                     QStringLiteral("002"),   QStringLiteral("220000"),     QStringLiteral("220100"),
                     QStringLiteral("220104"), QStringLiteral("人民大街1号"), QStringLiteral("13800138000"),
                     QStringLiteral("01"),    QStringLiteral("11010519491231002X"), QStringLiteral("20200101"),
                     QStringLiteral("100.50"), QStringLiteral("12"),        QStringLiteral("130000"),
                     QStringLiteral("20400101"), QStringLiteral("长春市公安局")};
    for (const auto& [field, value] : changes)
        f[field] = value;
    // Sequence plus seventeen fields: one ~|~ after the sequence, sixteen between fields and one
    // at the end make 18 separators.
    return QString::asprintf("%06d~|~", sequence) + f.join(QStringLiteral("~|~")) + QStringLiteral("~|~");
}

// RulesHolder comes first among the bases, so rules is built and its regions loaded before
// BatchCoreTest's constructor receives it. With the bases reordered, the core would get an
// unconstructed object.
class AddAllAccountCore : protected RulesHolder, public qf::test::BatchCoreTest {
protected:
    // The core is given the holder's rules object, so the regions loaded into it are the ones the
    // core's checks and file conversion see.
    AddAllAccountCore() : BatchCoreTest(rules) {}
};

TEST_F(AddAllAccountCore, ChecksRunInTheirOrderTrimWhatTheyTestAndNumberWithThePlaceholder)
{
    // One accepted customer is committed first, so every case below is record 2.
    ASSERT_EQ(Key(Customer()), QString());
    struct Case {
        QList<QPair<int, QString>> changes;
        const char* message; // "%d": the record's number; nullptr: accepted
    };
    const QString tooLong(51, QChar(0x8DEF)); // 102 GBK bytes
    // Cases that empty two fields show which check runs first: name before authority, and gender
    // before nationality. Only the first failure is reported.
    const Case cases[] = {
        {{{R::Name, QString()}, {R::Authority, QString()}}, "第%d条数据，姓名不能为空"},
        {{{R::Name, QStringLiteral(" 张 三 ")}}, "第%d条数据，姓名中间不能有空格"},
        {{{R::Name, QStringLiteral("张\u3000三")}}, "第%d条数据，姓名中间不能有空格"},
        {{{R::Name, QStringLiteral("张\t三")}}, "第%d条数据，姓名中间不能有空格"},
        {{{R::IdNumber, QString()}}, "第%d条数据，身份证号不能为空"},
        {{{R::IdNumber, QStringLiteral("1101051949123100211")}}, "第%d条数据，身份证号不能大于18位"},
        {{{R::IdNumber, QStringLiteral("110105-194912310")}}, "第%d条数据，身份证号中不能包含特殊字符"},
        {{{R::Mobile, QString()}}, "第%d条数据，手机号码不能为空"},
        {{{R::Mobile, QStringLiteral("1380013800a")}}, "第%d条数据，手机号码请输入数字"},
        {{{R::Mobile, QStringLiteral("138001380001")}}, "第%d条数据，手机号码不能大于11位"},
        {{{R::Gender, QString()}, {R::Nationality, QString()}}, "第%d条数据，性别不能为空"},
        {{{R::Nationality, QString()}}, "第%d条数据，国籍不能为空"},
        {{{R::Occupation, QStringLiteral(" ")}}, "第%d条数据，职业不能为空"},
        {{{R::Province, QString()}}, "第%d条数据，所在省不能为空"},
        {{{R::City, QString()}}, "第%d条数据，所在市不能为空"},
        {{{R::District, QString()}}, "第%d条数据，所在区不能为空"},
        {{{R::Address, QStringLiteral("  ")}}, "第%d条数据，详细地址不能为空"},
        {{{R::IdType, QString()}}, "第%d条数据，证件类型不能为空"},
        {{{R::Amount, QString()}}, "第%d条数据，金额不能为空"},
        {{{R::CustomerType, QString()}}, "第%d条数据，客户类别不能为空"},
        {{{R::Postcode, QString()}}, "第%d条数据，邮编不能为空"},
        {{{R::Authority, QString()}}, "第%d条数据，发证机关不能为空"},
        // What the file cannot hold, and amounts and dates that are none.
        {{{R::Address, tooLong}}, "第%d条数据，详细地址不能超过100个字节"},
        {{{R::Authority, QStringLiteral("公安~|~局")}}, "第%d条数据，发证机关不能包含'|'或换行符"},
        {{{R::Address, QStringLiteral("路\n号")}}, "第%d条数据，详细地址不能包含'|'或换行符"},
        {{{R::Postcode, QStringLiteral("1300001")}}, "第%d条数据，邮编不能超过6个字符"},
        {{{R::Amount, QStringLiteral("1.234")}}, "第%d条数据，开户金额格式不正确，最多保留2位小数"},
        {{{R::Amount, QStringLiteral("12元")}}, "第%d条数据，开户金额格式不正确"},
        {{{R::EffectiveDate, QStringLiteral("20240230")}}, "第%d条数据，证件生效日期格式不正确"},
        {{{R::ExpiryDate, QStringLiteral("2040010")}}, "第%d条数据，证件有效期格式不正确"},
        // Zero opens a card or passbook; no test of the postcode's digits.
        {{{R::Amount, QStringLiteral("0.00")}}, nullptr},
        {{{R::Postcode, QStringLiteral("1")}}, nullptr},
    };
    // The trace names the expected message, so a failing case can be found among the many with the
    // same record number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // KeyAndTakeBack leaves the list at its one row, which is why every message names record
        // 2.
        EXPECT_EQ(KeyAndTakeBack(Customer(c.changes)).message, c.message ? qf::RecordMessage(c.message, 2) : QString());
    }

    // Trimmed values are what the row holds.
    QStringList row;
    // Blanks around texts are trimmed before the row is stored, ideographic spaces and Tabs
    // included, and so is a Tab after the amount.
    ASSERT_TRUE(KeyAndTakeBack(Customer({{R::Name, QStringLiteral("\u3000张三\t")}, {R::Address, QStringLiteral(" 人民大街1号\u3000 ")},
                                         {R::Authority, QStringLiteral("\t长春市公安局")}, {R::Amount, QStringLiteral("100.50\t")}}),
                               &row)
                    .accepted());
    // Column 0 is the sequence, so the rest of the row must equal the untrimmed Fields().
    EXPECT_EQ(row.mid(1), Fields());

    // 2000 rows and the placeholder of 新增 are one too many.
    QVector<QStringList> full;
    // Fills from the rows already present up to 2000, so the next keyed record would be the
    // 2001st.
    for (int i = mainList.rowCount() + 1; i <= 2000; ++i)
        full.append(QStringList{QString::asprintf("%06d", i)} + Fields());
    qf::test::AppendShown(document, full);
    EXPECT_EQ(Key(Customer()), QStringLiteral("数据已超过代发工具文件保存上限条数!"));
}

TEST_F(AddAllAccountCore, OneRowIsOneLineOfCodesWithEighteenSeparators)
{
    ASSERT_EQ(Key(Customer()), QString());
    // TxtFileText builds the whole file from the committed rows, ending each line with CRLF.
    const QString text = core.TxtFileText(core.CommittedRows());
    EXPECT_EQ(text, CodeLine(1) + QStringLiteral("\r\n"));
    EXPECT_EQ(text.count(QStringLiteral("~|~")), 18);

    // The other 朝阳区, under 北京市, keeps its own code; a text no table
    // holds gives an empty field.
    QStringList row = mainList.RowTexts(0);
    // Row indices are field + 1 because column 0 holds the sequence.
    row[R::Province + 1] = QStringLiteral("北京市");
    row[R::City + 1] = QStringLiteral("北京市");
    row[R::Occupation + 1] = QStringLiteral("农民");
    QString line;
    // AppendTxtLine adds one row's line to line, with no line end. The district is looked up
    // within the row's city, which is why the same district text gets another code here.
    rules.AppendTxtLine(row, line);
    EXPECT_EQ(line, CodeLine(1, {{R::Province, QStringLiteral("110000")}, {R::City, QStringLiteral("110100")},
                                 {R::District, QStringLiteral("110105")}, {R::Occupation, QString()}}));
}

TEST_F(AddAllAccountCore, AFileWrittenReadsBackToTheSameList)
{
    ASSERT_EQ(Key(Customer()), QString());
    // The second customer uses 北京市 as province and city while keeping 朝阳区, so its district must
    // come back as that city's district, not 吉林省's.
    ASSERT_EQ(Key(Customer({{R::Province, QStringLiteral("北京市")}, {R::City, QStringLiteral("北京市")},
                            {R::Gender, QStringLiteral("男")}, {R::Amount, QStringLiteral("0.00")},
                            {R::CustomerType, QStringLiteral("普通客户")}, {R::IdType, QStringLiteral("其他（对私）")},
                            {R::Occupation, QStringLiteral("自由职业者")}})),
              QString());
    ASSERT_EQ(Key(Customer({{R::City, QStringLiteral("延边州")}, {R::District, QStringLiteral("延吉市")}})), QString());
    const QList<QStringList> before = core.CommittedRows();
    const QString file = Path(QStringLiteral("round.txt"));
    // ExportTxt writes the given rows to the path and returns 1 when it has written them.
    ASSERT_EQ(core.ExportTxt(before, file, false), 1);

    prompt->clear();
    ASSERT_EQ(core.ImportTxt(file), 3);
    // The import turns every code back into its text, so the rows match exactly, sequence numbers
    // and amounts included.
    EXPECT_EQ(core.CommittedRows(), before);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息")});
    // Totals add the amounts as whole fen: 10050 + 0 + 10050 = 20100, shown as 201.00.
    EXPECT_EQ(core.TotalText(), QStringLiteral("201.00   元")) << "the amounts count in fen";
}

TEST_F(AddAllAccountCore, ImportedLinesTurnCodesAndWholeTextsIntoTheListsTexts)
{
    struct Case {
        QList<QPair<int, QString>> changes;
        const char* message;       // nullptr: taken
        QList<QPair<int, QString>> taken; // fields of the row, besides Customer()'s
    };
    const Case cases[] = {
        {{}, nullptr, {}},
        // Region fields as whole names, each inside the row above it.
        {{{R::Province, QStringLiteral("吉林省")}, {R::City, QStringLiteral("长春市")}, {R::District, QStringLiteral("朝阳区")}},
         nullptr,
         {}},
        {{{R::Province, QStringLiteral("110000")}, {R::City, QStringLiteral("北京市")}, {R::District, QStringLiteral("110105")}},
         nullptr,
         {{R::Province, QStringLiteral("北京市")}, {R::City, QStringLiteral("北京市")}}},
        {{{R::Gender, QString()}}, "第%d条数据，性别不能为空", {}},
        {{{R::Gender, QStringLiteral("女士")}}, "第%d条数据，性别不在可选列表中", {}},
        // A place that is none of its list says so: a name's prefix, a city
        // of another province, a district of another city. Blanks around a
        // code go before it is looked up.
        {{{R::Province, QStringLiteral("北")}}, "第%d条数据，所在省不在可选列表中", {}},
        {{{R::City, QStringLiteral("110100")}}, "第%d条数据，所在市不在可选列表中", {}},
        {{{R::District, QStringLiteral("110105")}}, "第%d条数据，所在区不在可选列表中", {}},
        {{{R::Province, QStringLiteral(" 220000")}, {R::District, QStringLiteral("220104 ")}}, nullptr, {}},
        // Digits are ASCII digits; the numbers the bank reads have their lengths.
        {{{R::Postcode, QStringLiteral("-1")}}, "第%d条数据，邮编请输入数字", {}},
        {{{R::Postcode, QStringLiteral("1e3")}}, "第%d条数据，邮编请输入数字", {}},
        {{{R::Postcode, QStringLiteral("１２")}}, "第%d条数据，邮编请输入数字", {}},
        {{{R::Mobile, QStringLiteral("1380013800８")}}, "第%d条数据，手机号码请输入数字", {}},
        {{{R::Mobile, QStringLiteral("1")}}, "第%d条数据，手机号码长度必须为11位", {}},
        {{{R::IdNumber, QStringLiteral("1")}}, "第%d条数据，身份证号长度必须为18位", {}},
        {{{R::Occupation, QStringLiteral("008")}}, "第%d条数据，职业不在可选列表中", {}},
        {{{R::Occupation, QStringLiteral("2")}}, "第%d条数据，职业不在可选列表中", {}},
        {{{R::CustomerType, QStringLiteral("13")}}, "第%d条数据，客户类别不在可选列表中", {}},
        {{{R::IdType, QStringLiteral("身份证")}}, "第%d条数据，证件类型不在可选列表中", {}},
        // Nothing stays from the line before.
        {{{R::Address, QString()}}, "第%d条数据，详细地址不能为空", {}},
        {{{R::Mobile, QStringLiteral("1380013800a")}}, "第%d条数据，手机号码请输入数字", {}},
        {{{R::EffectiveDate, QStringLiteral("20240230")}}, "第%d条数据，证件生效日期格式不正确", {}},
        {{{R::ExpiryDate, QStringLiteral("2040-1-1")}}, "第%d条数据，证件有效期格式不正确", {}},
        {{{R::Amount, QStringLiteral("1,000")}}, "第%d条数据，开户金额格式不正确", {}},
        {{{R::Name, QString(16, QChar(0x5F20))}}, "第%d条数据，姓名不能超过30个字节", {}},
        // A nationality of no choice stands as it is, never as 中国.
        // The amount as the file's field 13 has it: two decimals.
        {{{R::Nationality, QStringLiteral("840")}, {R::Amount, QStringLiteral("0")}}, nullptr,
         {{R::Nationality, QStringLiteral("840")}, {R::Amount, QStringLiteral("0.00")}}},
        {{{R::Amount, QStringLiteral("5")}}, nullptr, {{R::Amount, QStringLiteral("5.00")}}},
        {{{R::Amount, QStringLiteral(".5")}}, nullptr, {{R::Amount, QStringLiteral("0.50")}}},
        {{{R::Amount, QStringLiteral("007.1")}}, nullptr, {{R::Amount, QStringLiteral("7.10")}}},
        {{{R::Amount, QStringLiteral(" 1 ")}}, nullptr, {{R::Amount, QStringLiteral("1.00")}}},
        {{{R::Amount, QStringLiteral("1.")}}, nullptr, {{R::Amount, QStringLiteral("1.00")}}},
        {{{R::Amount, QStringLiteral("1.005")}}, "第%d条数据，开户金额格式不正确，最多保留2位小数", {}},
    };
    QStringList lines;
    QStringList refusals;
    QList<QStringList> rows;
    // Lines are numbered from 90, yet refusals name the line's position (i + 1) and accepted rows
    // are renumbered from 000001. The file's own sequence is never kept.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        lines << CodeLine(90 + i, cases[i].changes);
        if (cases[i].message) {
            refusals << qf::RecordMessage(cases[i].message, i + 1);
            continue;
        }
        // The expected row is the next sequence, then Customer()'s texts, with the case's taken
        // values put at field + 1.
        QStringList row = QStringList{QString::asprintf("%06d", int(rows.size()) + 1)} + Fields();
        for (const auto& [field, value] : cases[i].taken)
            row[field + 1] = value;
        rows << row;
    }
    QStringList expected = qf::test::WithStopQuestions(refusals);
    expected << QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(lines.size()).arg(rows.size());
    // ImportLines writes the lines to a file and gives its path. Refusals do not stop the import,
    // so every case line is read.
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), rows.size());
    EXPECT_EQ(prompt->messages(), expected);
    EXPECT_EQ(core.CommittedRows(), rows);
    EXPECT_TRUE(core.Modified()) << "lines were refused";
}

TEST_F(AddAllAccountCore, ALineOfAnotherFormFailsTheImport)
{
    QString seventeen = CodeLine(2);
    // Dropping the final ~|~ leaves 17 separators instead of 18, so the line no longer has the
    // form.
    seventeen.chop(3);
    // Blank lines count as an editor counts them, and end nothing.
    const QString path = ImportLines({CodeLine(1), QString(), seventeen, CodeLine(3)});
    // The bad line is the third because the blank line counts. The whole import fails with
    // kImportFormatError.
    EXPECT_EQ(core.ImportTxt(path), BatchPageCore::kImportFormatError);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第3行文件格式错误,导入失败!")});
    EXPECT_EQ(mainList.rowCount(), 0) << "nothing of the file, not the row before that line";
    // A failed import leaves the page without a file path.
    EXPECT_TRUE(core.File().path().isEmpty());
}

TEST_F(AddAllAccountCore, TheImportTakes2000LinesAndStopsAtThe2001st)
{
    // After either import the list holds 2000 rows, so the first 2000 lines are taken in both
    // runs.
    for (const int count : {2000, 2001}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << CodeLine(i);
        prompt->clear();
        notices.clear();
        // prompt and notices are cleared before each run, so each check sees only that import's
        // messages.
        const int result = core.ImportTxt(ImportLines(lines));
        EXPECT_EQ(mainList.rowCount(), 2000);
        if (count == 2000) {
            EXPECT_EQ(result, 2000);
            EXPECT_TRUE(notices.isEmpty());
            EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2000条信息\r\n成功导入2000条信息")});
        } else {
            // At 2001 lines the import returns kImportLimit and reports only through the notice.
            EXPECT_EQ(result, BatchPageCore::kImportLimit);
            EXPECT_EQ(notices, QStringList{QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止!")});
            EXPECT_TRUE(prompt->messages().isEmpty()) << "no summary";
        }
    }
}

} // namespace
