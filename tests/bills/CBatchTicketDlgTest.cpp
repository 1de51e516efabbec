// The bill-pool page driven through its controls: the type switch and the
// entry states, totals, the file written and read back byte for byte, 保存
// and its limit, the leave question, the progress box's 取消, and the
// roster and bank choosers.
#include "bills/CBatchTicketDlg.h"

#include "common/PageControls.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/BatchPageDriver.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

#include <gmock/gmock.h>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;

// The two-row fixture file most tests open. The tests expect its first row to be a bank bill from
// 甲公司, its second a commercial bill with HT-88 in column 21, and the two amounts to total
// 1001500.50.
const QString kFixture = QStringLiteral("bills/bill_pool_two_rows.txt");
// Each save-file call in these tests must propose this name, whether it comes from 另存为 or from the
// leave question.
const QString kProposed = QStringLiteral("批量出票文件-20240315103005");

// Records the page codes posted to the top view.
class TopViewRecorder : public QObject {
public:
    // The recorder is registered as the top view in SetUp. It keeps the lParam of each
    // WM_PAGE_SHOWN event and passes every event on to QObject::event, so it does not change how
    // anything else is handled.
    bool event(QEvent* e) override
    {
        if (e->type() == WM_PAGE_SHOWN)
            codes << int(static_cast<PageMessageEvent*>(e)->lParam());
        return QObject::event(e);
    }
    // The codes in the order their events were delivered. Posted events arrive only when the queue
    // is pumped, which is why PostedCodes calls processEvents before it reads this list.
    QList<int> codes;
};

// The three inputs that differ between keyed rows. Fill supplies fixed texts for every other
// field, so any two Bills differ only in number, amount and type.
struct Bill {
    QString number;
    QString amount;
    // The flag picks which of the two type radios Fill clicks: 1493 when true, and 1492 by
    // default.
    bool commercial = false;
};

// BatchPageTest supplies the page, the ui driver, the scripted prompt and appDir used below. The
// prompt hands out queued files and answers in the order it is asked.
class BillPoolPage : public qf::test::BatchPageTest<CBatchTicketDlg> {
protected:
    void SetUp() override
    {
        BatchPageTest::SetUp();
        // The recorder is the middle of the three shell views, so pages posted to the top view
        // reach it.
        qf::RegisterShellViews(nullptr, &topView, nullptr);
    }
    void TearDown() override
    {
        // The views are unregistered before the base tear-down, so no registration outlives
        // topView, a member that is destroyed after TearDown returns.
        qf::RegisterShellViews(nullptr, nullptr, nullptr);
        BatchPageTest::TearDown();
    }

    // The type radio is clicked first because a type click can empty fields. The type-switch test
    // shows this for 1474 and 1475. The fixed texts are typed only after that click.
    void Fill(const Bill& b) const
    {
        ui.Click(b.commercial ? 1493 : 1492);
        ui.Type(1491, b.number);
        ui.Type(1405, b.amount);
        ui.Type(1468, QStringLiteral("甲公司"));
        ui.Type(1470, QStringLiteral("6222000011112222"));
        ui.Type(1476, QStringLiteral("澜屿银行总行"));
        ui.Type(1477, QStringLiteral("301000000022"));
        ui.Type(1480, QStringLiteral("澜屿银行城北支行"));
        ui.Type(1481, QStringLiteral("301000000033"));
    }
    // Starts a pending row, fills it and commits it. When the record check passes, each call adds
    // exactly one committed row.
    void Key(const Bill& b) const
    {
        ui.Click(1045);
        Fill(b);
        ui.Click(1044);
    }
    // The count comes from the page core and not from the list, because the list also shows an
    // uncommitted pending row. In the first test the list has one item while nothing has been
    // committed.
    int Rows() const { return page->Core().CommittedRowCount(); }
    bool Modified() const { return page->Core().Modified(); }
    QString Path(const QString& name) const { return appDir.filePath(name); }
    // 另存为 to the path, confirmed.
    void SaveAs(const QString& path)
    {
        // The file goes into the queue before the answer because the save dialog is asked first
        // and the 你确定要保存到文件 confirmation second.
        prompt->pushFile(path);
        prompt->pushAnswer(Answer::Yes);
        ui.Click(1053);
    }
    void Open(const QString& path)
    {
        prompt->pushFile(path);
        ui.Click(1049);
    }
    // Builds count CRLF lines of 22 '|'-separated fields. The first field is the line's number i,
    // and the amount is 1.00. For example, ManyLines(2) gives rows numbered 1 and 2, totalling
    // 2.00. The caller encodes the text with AnsiCodec before writing it.
    QString ManyLines(int count) const
    {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("%1|1|甲|1|||1.00|20240301|20240901|||3|行|4|行||||||\r\n").arg(i);
        return text;
    }
    // Arms the page's progress dialog to be cancelled when it reaches the given percent. Both
    // cancel tests use 40 on a 3000-line file.
    void CancelAt(int percent) { qf::test::CancelProgressAt(page->m_progressDlg, percent); }
    QList<int> PostedCodes()
    {
        QCoreApplication::processEvents();
        return topView.codes;
    }
    // Runs click, which opens a modal dialog, and lets choose act on that dialog while it is open.
    static void WithModal(const std::function<void(QDialog*)>& choose, const std::function<void()>& click)
    {
        qf::test::WithModalDialog(choose, click);
    }

    TopViewRecorder topView;
};

TEST_F(BillPoolPage, TheTypeSwitchesFieldsAndLabels)
{
    // Starts a pending row so the type rules apply to an empty form.
    ui.Click(1045);
    // Until a type is chosen only the bill number and the two types are open.
    for (int id : qf::BillPoolRules::TypeControlIds())
        EXPECT_EQ(ui.Enabled(id), id == 1491) << id;
    EXPECT_TRUE(ui.Enabled(1492) && ui.Enabled(1493) && ui.Enabled(1044) && ui.Enabled(1043));
    EXPECT_FALSE(ui.Enabled(1053) || ui.Enabled(1048));
    // Committing with no type chosen is refused with this single message, and the pending row is
    // kept in the list.
    ui.Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请先选择票据类型,并完成其他项目填写!")});
    EXPECT_EQ(ui.List()->GetItemCount(), 1) << "the pending row stays";

    struct Step {
        int radio;
        QList<int> open, closed;
        bool bankLabels;
        bool acceptorEmptied;
    };
    // Before each click, the step types text into 1474 and 1475, so acceptorEmptied shows whether
    // that click cleared them. The third step clicks 1492 while 1492 is already checked: nothing
    // is emptied, so a repeated click on the current type is not a switch. The bank labels 1503,
    // 1497, 1508 and 1509 show for 1492, and the other four show for 1493.
    const QList<Step> steps = {
        {1493, {1474, 1475, 1478, 1405, 1462, 1408, 1469, 1410, 1479, 1485, 1490}, {}, false, true},
        {1492, {1405, 1468, 1469, 1410, 1482, 1489}, {1474, 1475, 1478}, true, true},
        {1492, {1405}, {1474, 1475, 1478}, true, false},
        {1493, {1474, 1475, 1478}, {}, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.radio);
        ui.Type(1474, QStringLiteral("承兑人"));
        ui.Type(1475, QStringLiteral("123"));
        ui.Click(s.radio);
        for (int id : s.open)
            EXPECT_TRUE(ui.Enabled(id)) << id;
        for (int id : s.closed)
            EXPECT_FALSE(ui.Enabled(id)) << id;
        EXPECT_EQ(ui.Find<QLineEdit>(1474)->text().isEmpty(), s.acceptorEmptied);
        EXPECT_EQ(ui.Find<QLineEdit>(1475)->text().isEmpty(), s.acceptorEmptied);
        for (int id : {1503, 1497, 1508, 1509})
            EXPECT_EQ(ui.Visible(id), s.bankLabels) << id;
        for (int id : {1515, 1516, 1517, 1518})
            EXPECT_EQ(ui.Visible(id), !s.bankLabels) << id;
    }
    // After the final step the commercial type is checked, and label 1516 reads 付款人名称.
    EXPECT_EQ(ui.Label(1516), QStringLiteral("付款人名称"));

    // A commercial bill committed, then 修改: its fields open, none emptied.
    prompt->clear();
    // Fill clicks the commercial radio, which can empty 1474, so the acceptor name is typed only
    // after Fill returns.
    Fill({QStringLiteral("88"), QStringLiteral("5.00"), true});
    ui.Type(1474, QStringLiteral("丁公司"));
    ui.Click(1044);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(ui.Row(0).at(2), QStringLiteral("商业承兑汇票"));
    // After the commit the form resets and shows the bank labels, even though the row just
    // committed is commercial.
    EXPECT_TRUE(ui.Visible(1503)) << "the reset shows the bank labels";
    // The selection is cleared first so that selecting row 0 is a real change even if row 0 was
    // already selected.
    ui.List()->ClearSelection();
    ui.Select(0);
    EXPECT_TRUE(ui.Visible(1516)) << "a selected row shows its type's labels";
    ui.Click(1046);
    for (int id : {1491, 1474, 1475, 1478, 1468, 1405})
        EXPECT_TRUE(ui.Enabled(id)) << id;
    EXPECT_EQ(ui.Find<QLineEdit>(1474)->text(), QStringLiteral("丁公司"));
    EXPECT_TRUE(ui.Find<QRadioButton>(1493)->isChecked());
}

TEST_F(BillPoolPage, TotalsFollowAddModifyAndDelete)
{
    // Three rows give a total of 100.10 + 200.20 + 0.30 = 300.60, shown in 1226. Label 1089 holds
    // 叁角整, which is 0.30, the last amount keyed, not the total.
    Key({QStringLiteral("1"), QStringLiteral("100.10")});
    Key({QStringLiteral("2"), QStringLiteral("200.20")});
    Key({QStringLiteral("3"), QStringLiteral("0.30")});
    EXPECT_EQ(ui.Label(1421), QStringLiteral("3"));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("300.60"));
    EXPECT_EQ(ui.Label(1089), QStringLiteral("叁角整"));

    ui.List()->ClearSelection();
    ui.Select(1);
    ui.Click(1046);
    // Row 1 goes from 200.20 to 1000000.00, so the total becomes 100.10 + 1000000.00 + 0.30 =
    // 1000100.40.
    ui.Type(1405, QStringLiteral("1000000.00"));
    ui.Click(1044);
    EXPECT_EQ(ui.Label(1226), QStringLiteral("1000100.40"));

    ui.List()->ClearSelection();
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    // Deleting row 0 (100.10) leaves 1000000.30. The first column is renumbered, so the bill
    // numbers 2 and 3 now sit in rows 1 and 2.
    ui.Click(1047);
    EXPECT_EQ(ui.Row(0).mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(ui.Row(1).mid(0, 2), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(ui.Label(1421), QStringLiteral("2"));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("1000000.30"));
    EXPECT_TRUE(ui.Find<QLineEdit>(1491)->text().isEmpty()) << "删除 empties the form";
}

TEST_F(BillPoolPage, DeleteSetsTheUnsavedFlagAndCancelRestoresIt)
{
    // Fails on a page that clears the flag with 删除 or 取消: leaving would
    // drop the rows without a word.
    Open(qf::test::FixturePath(kFixture));
    ASSERT_EQ(Rows(), 2);
    ASSERT_FALSE(Modified());
    // A new row followed by 取消, with nothing changed, must leave the freshly opened file marked
    // unmodified.
    ui.Click(1045);
    ui.Click(1043);
    EXPECT_FALSE(Modified()) << "取消 restores the flag as it was";
    EXPECT_EQ(Rows(), 2);
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    EXPECT_TRUE(Modified());
    // The fixture rows come to 1001500.50. After 删除 of row 0 and a keyed 1.00, the total is
    // 1000001.00, so the deleted first row must have held 1500.50.
    Key({QStringLiteral("9"), QStringLiteral("1.00")});
    ui.Click(1045);
    ui.Click(1043);
    EXPECT_TRUE(Modified()) << "取消 keeps the flag of the rows before";
    EXPECT_EQ(ui.Label(1421), QStringLiteral("2"));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("1000001.00"));
}

TEST_F(BillPoolPage, AnEditKeepsTheImportedDatesItsPickersCannotShow)
{
    // The pickers reach back to 1752 only: "00010101" is shown as their
    // first day and must not become it while the user picks no other.
    QByteArray bytes = qf::test::ReadBytes(qf::test::FixturePath(kFixture));
    // QByteArray::replace changes every occurrence, so both fixture rows get the two out-of-range
    // dates.
    bytes.replace("|20240301|20240901|", "|00010101|99991231|");
    const QString source = Path(QStringLiteral("dates.txt"));
    qf::test::WriteBytes(source, bytes);
    Open(source);
    ASSERT_EQ(Rows(), 2);
    const QStringList before = ui.Row(0);
    ASSERT_TRUE(before.contains(QStringLiteral("00010101")));
    ui.Select(0);
    ui.Click(1046);
    // 修改 followed by 确定 with no picker touched must write the imported date texts back exactly,
    // every column included.
    ui.Click(1044);
    EXPECT_EQ(ui.Row(0), before) << "修改 + 确定 with nothing changed";

    // A day the user picks is taken.
    ui.Select(0);
    ui.Click(1046);
    // Only picker 1462 is set. The row must take 20200506 in place of 00010101 and still hold
    // 99991231 from the file. If the commit is refused, the prompt's messages are printed to say
    // why.
    ui.Find<QDateEdit>(1462)->setDate(QDate(2020, 5, 6));
    prompt->clear();
    ui.Click(1044);
    EXPECT_TRUE(ui.Row(0).contains(QStringLiteral("20200506"))) << prompt->messages().join(';').toStdString();
    EXPECT_TRUE(ui.Row(0).contains(QStringLiteral("99991231")));
}

TEST_F(BillPoolPage, TheFileIsWrittenAndReadBackByteForByte)
{
    const QByteArray fixture = qf::test::ReadBytes(qf::test::FixturePath(kFixture));
    Open(qf::test::FixturePath(kFixture));
    // The import reports the lines read and the lines taken, here 2 of 2, in a single message.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息")});
    ASSERT_EQ(Rows(), 2);
    const QStringList first = ui.Row(0);
    EXPECT_EQ(first.size(), 22);
    EXPECT_EQ(first.mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("1234567890123456"),
                                            QStringLiteral("银行承兑汇票"), QStringLiteral("甲公司")}));
    EXPECT_EQ(ui.Row(1).at(2), QStringLiteral("商业承兑汇票"));
    EXPECT_EQ(ui.Row(1).at(21), QStringLiteral("HT-88"));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("1001500.50"));
    // Right after an import, 保存 is disabled.
    EXPECT_FALSE(ui.Enabled(1048)) << "保存 waits for 确定, 取消 or 删除";

    // 另存为: the proposed name, ".txt" from the dialog, no message on success.
    prompt->clear();
    const QString path = Path(QStringLiteral("out.txt"));
    SaveAs(path);
    // A successful 另存为 makes exactly two prompt calls, the save dialog and the confirmation, with
    // no closing message.
    ASSERT_EQ(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(0).kind, Kind::SaveFile);
    EXPECT_EQ(prompt->calls().at(0).proposedName, kProposed);
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("你确定要保存到文件: %1").arg(path));
    // The saved bytes equal the fixture's bytes, which shows the reader and writer keep every
    // field, the encoding and the CRLF line ends.
    EXPECT_EQ(qf::test::ReadBytes(path), fixture);
    // Once a path has been chosen, 保存 is enabled.
    EXPECT_TRUE(ui.Enabled(1048));

    // 保存 rewrites that file silently.
    Key({QStringLiteral("3"), QStringLiteral("2.00")});
    ASSERT_TRUE(Modified());
    prompt->clear();
    ui.Click(1048);
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_FALSE(Modified());
    // The third keyed row is added at the end. The file now has three lines, and its first two are
    // still exactly the fixture.
    EXPECT_EQ(qf::test::ReadBytes(path).count("\r\n"), 3);
    EXPECT_TRUE(qf::test::ReadBytes(path).startsWith(fixture));

    // An empty list is not saved.
    page->ClearPage();
    prompt->clear();
    ui.Click(1053);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("出票信息为空,请先添加出票信息后再保存")});
}

TEST_F(BillPoolPage, SaveTakesTenThousandRowsAndSaysSo)
{
    const QString source = Path(QStringLiteral("many.txt"));
    // 10001 lines, which is one more than the save limit.
    qf::test::WriteBytes(source, qf::AnsiCodec::encode(ManyLines(10001)));
    Open(source);
    ASSERT_EQ(Rows(), 10001) << "the import has no limit";
    ui.Select(0);
    // 删除 and then a new row with 取消 enable 保存 again. Keying one row brings the count back to
    // 10001.
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    ui.Click(1045);
    ui.Click(1043); // 保存 open again
    Key({QStringLiteral("9"), QStringLiteral("1.00")});
    ASSERT_EQ(Rows(), 10001);
    prompt->clear();
    // At 10001 rows, 保存 is refused. The file keeps its 10001 imported lines and the rows stay
    // marked unsaved.
    ui.Click(1048);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限一万条!")});
    EXPECT_EQ(qf::test::ReadBytes(source).count("\r\n"), 10001) << "nothing written";
    EXPECT_TRUE(Modified());

    ui.List()->ClearSelection();
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    // One more 删除 leaves exactly 10000 rows, which 保存 writes without a message. So the limit
    // refuses more than 10000 rows and takes exactly 10000.
    ui.Click(1047);
    prompt->clear();
    ui.Click(1048);
    EXPECT_TRUE(prompt->messages().isEmpty());
    EXPECT_EQ(qf::test::ReadBytes(source).count("\r\n"), 10000);
}

TEST_F(BillPoolPage, LeavingAsksAndSavesOnlyWhereAllowed)
{
    const QString chosen = Path(QStringLiteral("chosen.txt"));
    const QString dialogPath = Path(QStringLiteral("asked"));
    struct Case {
        const char* what;
        bool saveAsFirst; // a path chosen in 另存为 before
        bool importFirst; // the list read from a file before
        QList<Answer> answers;
        QString file;     // what the save dialog answers
        int result;
        QStringList messages;
        bool dialog;      // the save dialog was offered
    };
    const QString question = QStringLiteral("信息尚未保存，是否导出保存?");
    const QString done = QStringLiteral("导出文本成功");
    // ConfirmLeave returns 0 when leaving may go on and -1 when the page stays. Yes writes to the
    // 另存为 path when there is one, and otherwise asks for a file. No leaves without saving, and
    // Cancel stays. A cancelled dialog, with no file queued, stays without a failure message.
    const QList<Case> cases = {
        {"Yes, a chosen path", true, false, {Answer::Yes}, QString(), 0, {question, done}, false},
        {"Yes, no path", false, false, {Answer::Yes}, dialogPath, 0, {question, done}, true},
        {"Yes, an imported file", false, true, {Answer::Yes}, dialogPath, 0, {question, done}, true},
        {"Yes, dialog cancelled (nothing failed)", false, false, {Answer::Yes}, QString(), -1, {question}, true},
        {"No", false, false, {Answer::No}, QString(), 0, {question}, false},
        {"Cancel", false, false, {Answer::Cancel}, QString(), -1, {question}, false},
    };
    const QString source = Path(QStringLiteral("source.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page, the recorder and both output files are reset for each case so that no case
        // depends on the one before it.
        page->ClearPage();
        page->ResetForm(1);
        topView.codes.clear();
        QFile::remove(chosen);
        QFile::remove(dialogPath + QStringLiteral(".txt"));
        // A file the import does not take whole: a record with an amount of
        // three decimals is refused.
        const QByteArray fixture = qf::test::ReadBytes(qf::test::FixturePath(kFixture));
        // The first fixture line is split into fields and its amount, field 6, is set to three
        // decimals. Appended as a third line, it is refused, so an import takes two of the three
        // lines.
        QList<QByteArray> refused = fixture.trimmed().split('\n').constFirst().trimmed().split('|');
        refused[6] = "12.345";
        qf::test::WriteBytes(source, fixture + refused.join('|') + "\r\n");
        if (c.importFirst)
            Open(source);
        Key({QStringLiteral("7"), QStringLiteral("7.00")});
        // After 另存为 writes the one keyed row, keying a second row marks the page unsaved again. A
        // Yes to leave must then write both rows to that chosen path.
        if (c.saveAsFirst) {
            SaveAs(chosen);
            Key({QStringLiteral("8"), QStringLiteral("8.00")});
        }
        const QByteArray sourceBefore = qf::test::ReadBytes(source);
        prompt->clear();
        for (Answer a : c.answers)
            prompt->pushAnswer(a);
        // A file is queued only for cases whose dialog should return a path. With none queued, the
        // dialog counts as cancelled.
        if (!c.file.isEmpty())
            prompt->pushFile(c.file);
        EXPECT_EQ(page->ConfirmLeave(), c.result);
        EXPECT_EQ(prompt->messages(), c.messages);
        bool asked = false;
        for (const auto& call : prompt->calls()) {
            if (call.kind == Kind::SaveFile) {
                asked = true;
                EXPECT_EQ(call.proposedName, kProposed);
            }
        }
        EXPECT_EQ(asked, c.dialog);
        // Element by element: QList's == hands an empty list's null data to
        // memcmp.
        EXPECT_THAT(PostedCodes(), ::testing::ElementsAreArray(c.result < 0 ? std::vector<int>{114} : std::vector<int>{}));
        EXPECT_EQ(Rows() > 0, c.result < 0) << "the rows stay only on a refused leave";
        EXPECT_EQ(qf::test::ReadBytes(source), sourceBefore) << "the imported file is never rewritten";
        if (c.saveAsFirst) {
            EXPECT_EQ(qf::test::ReadBytes(chosen).count("\r\n"), 2);
        }
        if (c.result == 0 && c.dialog) {
            // The dialog adds the default extension, so the file appears at dialogPath plus
            // ".txt". It holds the keyed row alone, or the two imported rows as well: 1 or 3
            // lines.
            EXPECT_EQ(qf::test::ReadBytes(dialogPath + QStringLiteral(".txt")).count("\r\n"), c.importFirst ? 3 : 1);
        }
    }
}

TEST_F(BillPoolPage, ACancelledExportWritesNothingAndStaysUnsaved)
{
    // Fails on a page that writes the lines built before the 取消 and
    // reports the save as done.
    const QString source = Path(QStringLiteral("many.txt"));
    // 3000 lines, and 删除 of one leaves 2999, enough rows for the progress dialog to reach 40
    // percent partway through.
    qf::test::WriteBytes(source, qf::AnsiCodec::encode(ManyLines(3000)));
    Open(source);
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    ASSERT_TRUE(Modified());

    const QString path = Path(QStringLiteral("earlier.txt"));
    // The earlier content must survive a cancelled export byte for byte.
    qf::test::WriteBytes(path, "earlier\r\n");
    CancelAt(40);
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes); // 你确定要保存到文件
    prompt->pushAnswer(Answer::Yes); // 是否取消任务？
    ui.Click(1053);
    // The export confirmation, then the cancel question raised at 40 percent, then the failure
    // report, in that order.
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: %1").arg(path),
                                               QStringLiteral("是否取消任务？"), QStringLiteral("导出文本文件失败")}));
    EXPECT_EQ(prompt->calls().at(2).caption, QStringLiteral("取消任务"));
    EXPECT_EQ(page->m_progressDlg.windowTitle(), QStringLiteral("正在导出批量出票文件信息请耐心等待"));
    // Nothing is written on cancel, not even the lines built before it, and the rows stay marked
    // unsaved.
    EXPECT_EQ(qf::test::ReadBytes(path), QByteArray("earlier\r\n"));
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());

    // Answered No: the export goes on to its end.
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    // CancelAt fires again on this second export, as the question is asked once more. Answering No
    // lets the export finish, so all 2999 rows are written and the flag is cleared.
    prompt->pushAnswer(Answer::No);
    ui.Click(1053);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("是否取消任务？"));
    EXPECT_EQ(qf::test::ReadBytes(path).count("\r\n"), 2999);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());
}

TEST_F(BillPoolPage, AFullDiskSaveIsRefusedAndKeepsTheOldFile)
{
    Open(qf::test::FixturePath(kFixture));
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    ASSERT_TRUE(Modified());
    const QString path = Path(QStringLiteral("earlier.txt"));
    qf::test::WriteBytes(path, "earlier\r\n");
    prompt->clear();
    {
        // The block confines the DiskFull object to this 另存为 alone, so the reads afterwards run
        // without it.
        qf::test::DiskFull full;
        SaveAs(path);
    }
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: %1").arg(path),
                                               QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件过大").arg(path)}));
    EXPECT_EQ(qf::test::ReadBytes(path), QByteArray("earlier\r\n"));
    EXPECT_TRUE(Modified());
}

TEST_F(BillPoolPage, ACancelledImportKeepsItsRowsAndStaysUnsaved)
{
    const QString source = Path(QStringLiteral("many.txt"));
    qf::test::WriteBytes(source, qf::AnsiCodec::encode(ManyLines(3000)));
    CancelAt(40);
    prompt->pushFile(source);
    prompt->pushAnswer(Answer::Yes);
    // Yes answers 是否取消任务 at 40 percent, so the import stops partway through the 3000 lines.
    ui.Click(1049);
    const int kept = Rows();
    EXPECT_GT(kept, 500);
    EXPECT_LT(kept, 3000);
    // Lines are numbered 1 upward, so a last kept row numbered kept shows the rows were kept in
    // order with no gaps.
    EXPECT_EQ(ui.Row(kept - 1).at(1), QString::number(kept));
    EXPECT_EQ(page->m_progressDlg.windowTitle(), QStringLiteral("正在导入批量出票信息请耐心等待"));
    // Both counts in the report equal the rows actually kept. The rows are marked unsaved because
    // they no longer match the file.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入%1条信息\r\n成功导入%1条信息").arg(kept));
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());
}

class BillPoolChoosers : public BillPoolPage {
protected:
    void SetUp() override
    {
        BillPoolPage::SetUp();
        BankTable().clear();
        // The old role file is removed first because QFile::copy does not overwrite an existing
        // destination.
        QFile::remove(Path(QStringLiteral("system/roleid.txt")));
        ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_roleid.txt")),
                                Path(QStringLiteral("system/roleid.txt"))));
        qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
        // Only the bank chooser is registered, and the other two slots are left null.
        qf::RegisterTopViewChoosers(&bankChooser, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The chooser is unregistered before the bank table is cleared and before the base
        // tear-down.
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        BankTable().clear();
        BillPoolPage::TearDown();
    }
    CBankChooseDlg bankChooser;
};

TEST_F(BillPoolChoosers, RostersAndBanksFillTheirEdits)
{
    // One line per roster: a '|'-framed account, name, bank and bank number.
    qf::test::WriteBytes(Path(QStringLiteral("system/draweracc.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("|6222001|甲公司|澜屿银行|301000000011|\r\n")));
    qf::test::WriteBytes(Path(QStringLiteral("system/acceptoracc.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("|6222009|丁公司|南湖银行|303000000011|\r\n")));
    ui.Click(1045);
    ui.Click(1493);
    const auto accept = [](QDialog* dialog) { dialog->accept(); };
    // Accepting the drawer roster dialog as it opens fills the four drawer edits from its single
    // line.
    WithModal(accept, [this] { ui.Click(1469); });
    EXPECT_EQ(ui.Find<QLineEdit>(1468)->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(ui.Find<QLineEdit>(1470)->text(), QStringLiteral("6222001"));
    EXPECT_EQ(ui.Find<QLineEdit>(1472)->text(), QStringLiteral("澜屿银行"));
    EXPECT_EQ(ui.Find<QLineEdit>(1473)->text(), QStringLiteral("301000000011"));
    // The acceptor roster fills name edit 1474 and bank-number edit 1477.
    WithModal(accept, [this] { ui.Click(1478); });
    EXPECT_EQ(ui.Find<QLineEdit>(1474)->text(), QStringLiteral("丁公司"));
    EXPECT_EQ(ui.Find<QLineEdit>(1477)->text(), QStringLiteral("303000000011"));

    // Each 查找 offers the ordinary banks and fills its own pair.
    const QList<QPair<int, QPair<int, int>>> finds = {{1410, {1472, 1473}}, {1479, {1476, 1477}},
                                                     {1485, {1480, 1481}}, {1490, {1488, 1489}}};
    for (const auto& [button, edits] : finds) {
        SCOPED_TRACE(button);
        // The filter is set to "1" before each click, so finding "0" afterwards shows that the 查找
        // click itself set it.
        g_bankKindFilter = QStringLiteral("1");
        WithModal(
            [](QDialog* dialog) {
                // Button 1412 is clicked before the list is searched. The row whose first column
                // is 302000000011 is then selected, and the bank's name and number go to the
                // button's own pair of edits.
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1412")), Qt::LeftButton);
                auto* list = dialog->findChild<qf::OwnerDataList*>(QStringLiteral("1411"));
                for (int r = 0; r < list->GetItemCount(); ++r) {
                    if (list->GetItemText(r, 0) == QLatin1String("302000000011"))
                        list->SetItemSelected(r, true);
                }
                dialog->accept();
            },
            [this, button] { ui.Click(button); });
        EXPECT_EQ(g_bankKindFilter, QStringLiteral("0"));
        EXPECT_EQ(ui.Find<QLineEdit>(edits.first)->text(), QStringLiteral("西川农商银行总行"));
        EXPECT_EQ(ui.Find<QLineEdit>(edits.second)->text(), QStringLiteral("302000000011"));
    }
}

TEST_F(BillPoolChoosers, ARosterNameLongerThanItsEditIsRefusedAtCommit)
{
    // The roster file may hold more than a clerk can type into the edit.
    const QString name(61, QLatin1Char('N'));
    qf::test::WriteBytes(Path(QStringLiteral("system/draweracc.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("|6222001|%1|澜屿银行|301000000011|\r\n").arg(name)));
    ui.Click(1045);
    // Fill types 甲公司 into 1468 first, and the roster choice then replaces it with the 61-character
    // name.
    Fill({QStringLiteral("1001"), QStringLiteral("12.00")});
    WithModal([](QDialog* dialog) { dialog->accept(); }, [this] { ui.Click(1469); });
    ASSERT_EQ(ui.Find<QLineEdit>(1468)->text(), name);
    // The commit is refused with the 60-character message, no row is added, and focus moves to the
    // edit holding the overlong text.
    ui.Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("输入的字符请不要多于 60 个。")});
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(page->focusWidget(), ui.Find<QLineEdit>(1468));
    EXPECT_EQ(ui.Find<QLineEdit>(1468)->text(), name) << "the text stays for the clerk to shorten";
}

} // namespace
