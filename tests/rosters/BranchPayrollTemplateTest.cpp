// The payroll roster's branch template conversion driven through its
// buttons: 导入 reads a branch workbook (made here, cell by cell) into the
// list, the hidden 导入Excel appends one, and 导出 writes the intra-bank
// transfer file, compared byte for byte.
#include "rosters/CPayrollCreditAccountListDlg.h"

#include "common/ListRows.h"
#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qf::test::PlacedCell;
using qf::test::TextRow;

const QString kAccount = QStringLiteral("6217000010001234567");
// The refusal of a cell, naming its sheet row.
QString RowCellFormat(int row)
{
    return QStringLiteral("第%1行，excel格式错误，请将单元格设置成文本格式").arg(row);
}
const QString kFailed = QStringLiteral("文件导入失败");

QString Summary(int read, int taken)
{
    return QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken);
}

// Sheet rows 1 to 4 of the template (0-based 0 to 3), spanning A to H.
QList<PlacedCell> Titles()
{
    QList<PlacedCell> cells = TextRow(0, {QStringLiteral("青漪支行工资表")});
    cells += TextRow(3, {"序号", "姓名", "部门", "职务", "金额", "备注", "账号", "签名"});
    return cells;
}

// One template row (0-based sheet row): name in B, amount in E, account in G.
QList<PlacedCell> Person(int row, const QString& name, const QString& amount, const QString& account)
{
    return TextRow(row, {QString(), name, QString(), QString(), amount, QString(), account});
}

class BranchTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        page = std::make_unique<CPayrollCreditAccountListDlg>();
        page->resize(1100, 640);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        qf::Clock::reset();
    }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    CListControl* List() const { return page->m_list; }
    QStringList Row(int r) const { return List()->Model()->RowTexts(r); }
    QList<QStringList> Rows() const
    {
        QList<QStringList> rows;
        for (int r = 0; r < List()->GetItemCount(); ++r)
            rows << Row(r);
        return rows;
    }
    // A workbook of these cells, opened by the button `id`.
    void Import(const QList<PlacedCell>& cells, int id = 1463)
    {
        const QString path = Path(QStringLiteral("branch.xlsx"));
        qf::test::MakeWorkbook(path, cells);
        // 导入 over unsaved rows asks first: they go.
        if (id == 1463 && page->Modified())
            prompt->pushAnswer(qf::Prompt::Answer::No);
        prompt->pushFile(path);
        page->findChild<QRadioButton*>(QStringLiteral("1464"))->setChecked(true);
        page->findChild<QPushButton*>(QString::number(id))->click();
    }

    // What the import told after the unsaved question (answered by Import).
    QStringList Told()
    {
        QStringList told = prompt->messages();
        if (told.value(0) == QStringLiteral("信息尚未保存，是否导出保存?"))
            told.removeFirst();
        return told;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<CPayrollCreditAccountListDlg> page;
};

TEST_F(BranchTemplate, ImportTakesTheTemplatesRowsCellByCell)
{
    // Without the template chosen nothing is read.
    page->findChild<QPushButton*>(QStringLiteral("1463"))->click();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择导入文件的模板类型")});
    EXPECT_EQ(prompt->calls().size(), 1) << "no open dialog";

    QList<PlacedCell> cells = Titles();
    cells += Person(4, QStringLiteral("张三"), QString(), kAccount);
    cells.append({4, 4, 1234.5});
    cells += Person(5, QString(), QStringLiteral("88.00"), kAccount);
    cells.append({5, 1, 12.5}); // a number as a name is cut before its point
    cells += Person(6, QString(), QStringLiteral("100"), QString()); // only the amount
    cells += Person(8, QStringLiteral("李四"), QStringLiteral("1.00"), QString());
    cells.append({8, 6, 6217000010001234567.0}); // the account as a number has lost digits
    cells += Person(9, QStringLiteral("王|五"), QStringLiteral("1.00"), kAccount);
    cells += Person(10, QStringLiteral("赵六"), QStringLiteral("2.00"), QStringLiteral("6217\n0001"));
    cells += Person(11, QStringLiteral(" 钱七 "), QStringLiteral("3.00"), kAccount);
    prompt->clear();
    Import(cells);
    ASSERT_EQ(prompt->calls().value(0).kind, qf::ScriptedPrompt::Kind::OpenFile);
    EXPECT_EQ(prompt->calls().value(0).filter,
              QStringLiteral("Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"));
    EXPECT_EQ(prompt->messages(), (QStringList{RowCellFormat(9), QStringLiteral("第10行，姓名不能包含'|'或换行符"),
                                               QStringLiteral("第11行，账号不能包含'|'或换行符"), Summary(7, 4)}));
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
    EXPECT_EQ(Rows(), (QList<QStringList>{{"1", "张三", kAccount, "1234.50", "5017", "报销款"},
                                          {"2", "12", kAccount, "88.00", "5017", "报销款"},
                                          {"3", "", "", "100.00", "5017", "报销款"},
                                          {"4", "钱七", kAccount, "3.00", "5017", "报销款"}}));
    EXPECT_EQ(List()->GetFirstSelected(), 0);
    EXPECT_TRUE(page->Modified()) << "rows were left out";

    // 导入 over unsaved rows asks first; 取消 keeps them and opens nothing.
    const QList<QStringList> unsaved = Rows();
    QList<PlacedCell> good = Titles() + Person(4, QStringLiteral("张三"), QStringLiteral("1.00"), kAccount);
    prompt->clear();
    prompt->pushAnswer(qf::Prompt::Answer::Cancel);
    Import(good);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(prompt->calls().size(), 1) << "no open dialog";
    EXPECT_EQ(Rows(), unsaved);

    // 否 lets them go. The rows are in no roster file: they wait to be saved.
    prompt->clear();
    prompt->pushAnswer(qf::Prompt::Answer::No);
    Import(good);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"), Summary(1, 1)}));
    EXPECT_EQ(List()->GetItemCount(), 1) << "导入 empties the list first";
    EXPECT_TRUE(page->Modified());
}

// A roster file the list was saved to stops being its file once 导入
// replaces the rows with a workbook's: the leave question's save asks for a
// file instead of writing the workbook's rows over it.
TEST_F(BranchTemplate, AnImportForgetsTheRosterFileTheListWasSavedTo)
{
    Import(Titles() + Person(4, QStringLiteral("张三"), QStringLiteral("1.00"), kAccount));
    const QString roster = Path(QStringLiteral("roster.txt"));
    prompt->pushFile(roster);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    page->m_btnSaveAs->click();
    ASSERT_EQ(page->FilePath(), roster);
    const QByteArray saved = qf::test::ReadBytes(roster);
    ASSERT_FALSE(saved.isEmpty());

    Import(Titles() + Person(4, QStringLiteral("李四"), QStringLiteral("2.00"), kAccount));
    EXPECT_TRUE(page->File().empty());
    EXPECT_FALSE(page->m_btnSave->isEnabled());
    page->Document().RowsChanged();
    prompt->clear();
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    ASSERT_GE(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(roster), saved);
}

// The transfer file carries the amount as the bank reads it: a third
// decimal (told so), a thousands separator or a sign refuses the row,
// named by its sheet row.
TEST_F(BranchTemplate, MalformedAmountsAreRefusedByTheirSheetRow)
{
    QList<PlacedCell> cells = Titles();
    cells += Person(4, QStringLiteral("甲"), QStringLiteral("1234.567"), kAccount);
    cells += Person(5, QStringLiteral("乙"), QStringLiteral("1,234.50"), kAccount);
    cells += Person(6, QStringLiteral("丙"), QStringLiteral("12.3"), kAccount);
    cells += Person(7, QStringLiteral("丁"), QStringLiteral("-5"), kAccount);
    Import(cells);
    const QString refused = QStringLiteral("第%1行，转账金额格式不正确");
    EXPECT_EQ(prompt->messages(), (QStringList{refused.arg(5) + QStringLiteral("，最多保留2位小数"), refused.arg(6),
                                               refused.arg(8), Summary(4, 1)}));
    EXPECT_EQ(Rows(), (QList<QStringList>{{"1", "丙", kAccount, "12.30", "5017", "报销款"}}));
}

TEST_F(BranchTemplate, TheSheetMustBeTheTemplate)
{
    const QString mismatch = QStringLiteral("excel文件格式与青漪支行模板格式不匹配");
    auto wide = [](int lastColumn, int lastRow) {
        QList<PlacedCell> cells = TextRow(0, {QStringLiteral("标题")});
        cells.append({lastRow, lastColumn, QStringLiteral("x")});
        return cells;
    };
    QList<PlacedCell> fromRow3 = Person(2, QStringLiteral("标题"), QString(), QString());
    fromRow3.append({2, 0, QStringLiteral("x")});
    fromRow3.append({2, 7, QStringLiteral("x")});
    fromRow3 += Person(3, QStringLiteral("表头"), QString(), QString());
    fromRow3 += Person(4, QStringLiteral("甲"), QStringLiteral("1.00"), kAccount);
    fromRow3 += Person(6, QStringLiteral("乙"), QStringLiteral("2.00"), kAccount);
    QList<PlacedCell> dated = Titles() + Person(4, QStringLiteral("甲"), QStringLiteral("1.00"), kAccount);
    dated += Person(5, QStringLiteral("乙"), QStringLiteral("2.00"), kAccount);
    dated += Person(6, QStringLiteral("丙"), QString(), kAccount);
    dated.append({6, 4, qf::test::Date{}});
    dated += Person(7, QStringLiteral("丁"), QStringLiteral("3.00"), kAccount);

    struct Case {
        const char* name;
        QList<PlacedCell> cells;
        QStringList messages;
        QStringList names; // column 1 of the rows listed
    };
    const Case cases[] = {
        {"7 columns", wide(6, 5), {mismatch, kFailed}, {}},
        {"9 columns", wide(8, 5), {mismatch, kFailed}, {}},
        {"8 columns ending above row 5", wide(7, 3), {Summary(0, 0)}, {}},
        {"a used range from row 3, data from row 5", fromRow3, {Summary(2, 2)}, {"甲", "乙"}},
        {"a date after two good rows", dated, {RowCellFormat(7), kFailed}, {"甲", "乙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        Import(c.cells);
        EXPECT_EQ(Told(), c.messages);
        QStringList names;
        for (int r = 0; r < List()->GetItemCount(); ++r)
            names << List()->GetItemText(r, 1);
        EXPECT_EQ(names, c.names);
    }
    EXPECT_TRUE(page->Modified()) << "the import that stopped left rows out";

    // The open dialog cancelled, a folder, a sheet of another form: the
    // rows listed, the file and the flag stay.
    const QList<QStringList> listed = Rows();
    const QString folder = Path(QStringLiteral("folder.xlsx"));
    QDir().mkpath(folder);
    const QString unreadable = QStringLiteral("无法读取该Excel文件：文件不存在或无法打开");
    for (const auto& [answer, messages] : {std::pair{QString(), QStringList{kFailed}},
                                           std::pair{folder, QStringList{unreadable, kFailed}}}) {
        prompt->clear();
        prompt->pushAnswer(qf::Prompt::Answer::No);
        prompt->pushFile(answer);
        page->findChild<QPushButton*>(QStringLiteral("1463"))->click();
        EXPECT_EQ(Told(), messages);
        EXPECT_EQ(Rows(), listed);
        EXPECT_TRUE(page->Modified());
    }
    prompt->clear();
    Import(wide(6, 5));
    EXPECT_EQ(Told(), (QStringList{mismatch, kFailed}));
    EXPECT_EQ(Rows(), listed);
}

TEST_F(BranchTemplate, RowsUpToTenThousandAndTheHiddenImportExcelAppends)
{
    QList<PlacedCell> upTo = Titles() + Person(4, QStringLiteral("甲"), QStringLiteral("1.00"), kAccount);
    upTo += Person(9999, QStringLiteral("乙"), QStringLiteral("2.00"), kAccount);
    QList<PlacedCell> beyond = upTo + Person(10000, QStringLiteral("丙"), QStringLiteral("3.00"), kAccount);

    Import(upTo);
    EXPECT_EQ(prompt->messages(), QStringList{Summary(2, 2)});
    prompt->clear();
    Import(beyond);
    EXPECT_EQ(Told(), (QStringList{QStringLiteral("已超过代发工具上限一万条!导入终止"), Summary(2, 2)}));
    EXPECT_EQ(prompt->calls().value(prompt->calls().size() - 2).caption, qf::AppTitle());
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_TRUE(page->Modified());

    // 导入Excel keeps the rows listed and numbers on from the last one.
    page->Document().ShowCell(1, 0, QStringLiteral("7"));
    prompt->clear();
    Import(Titles() + Person(4, QStringLiteral("丁"), QStringLiteral("4.00"), kAccount), 1339);
    EXPECT_EQ(prompt->messages(), QStringList{Summary(1, 1)});
    ASSERT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(Row(2).mid(0, 2), (QStringList{"8", "丁"}));
    EXPECT_EQ(page->m_staticRowCount->text(), QStringLiteral("3"));
    EXPECT_TRUE(page->Modified()) << "the rows added wait to be saved";
}

TEST_F(BranchTemplate, ExportWritesTheTransferFile)
{
    page->findChild<QPushButton*>(QStringLiteral("1410"))->click();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("转账信息为空,请先添加转账信息后再保存")});

    QList<PlacedCell> cells = Titles() + Person(4, QStringLiteral("张三"), QString(), kAccount);
    cells.append({4, 4, 1234.5});
    cells += Person(5, QStringLiteral("李四"), QStringLiteral("0.01"), QStringLiteral("320100000000017"));
    Import(cells);
    prompt->clear();
    const QString chosen = Path(QStringLiteral("transfer"));
    prompt->pushFile(chosen);
    page->findChild<QPushButton*>(QStringLiteral("1410"))->click();
    ASSERT_EQ(prompt->calls().size(), 2);
    const qf::ScriptedPrompt::Call dialog = prompt->calls().at(0);
    EXPECT_EQ(dialog.proposedName, QStringLiteral("行内批量转账-20240315.txt"));
    EXPECT_EQ(dialog.filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
    EXPECT_EQ(dialog.defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(dialog.overwritePrompt);
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("导出文本成功"));
    EXPECT_EQ(prompt->calls().at(1).caption, qf::AppTitle());
    EXPECT_EQ(qf::test::ReadBytes(chosen + QStringLiteral(".txt")),
              qf::AnsiCodec::encode(QStringLiteral("张三|6217000010001234567|1234.50|5017|报销款\r\n"
                                                   "李四|320100000000017|0.01|5017|报销款\r\n")));

    // Cancelled: nothing written, and nothing failed.
    prompt->clear();
    page->findChild<QPushButton*>(QStringLiteral("1410"))->click();
    EXPECT_EQ(prompt->messages(), QStringList());
}

} // namespace
