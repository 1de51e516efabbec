// The payroll and general-disbursement rosters driven through their
// controls (the payroll page's form stands hidden, so its commands are
// called), the files they write byte for byte, and their rules.
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"
#include "rosters/RosterFile.h"

#include "common/PageTestSupport.h"
#include "rosters/RosterTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CardBin.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;

// Valid account numbers under the fixture card-BIN table.
const QString kA15 = QStringLiteral("320100000000017");
const QString kB15 = QStringLiteral("123456789012345");
const QString kCard19 = QStringLiteral("6221881001234567871");
const QString kLeave = QStringLiteral("信息尚未保存，是否导出保存?");

using qf::test::Account15;

struct Twin {
    const char* name;
    std::function<CFileRosterPageDlg*()> make;
    int listId;
    int pageCode;
    bool amount;
};

// Test names show the page, never the bytes of the struct (they change from
// build to build).
void PrintTo(const Twin& twin, std::ostream* os)
{
    *os << twin.name;
}

class FileRosterPage : public ::testing::TestWithParam<Twin> {
protected:
    void SetUp() override
    {
        qf::ClearCardBinTable();
        qf::test::WriteBytes(appDir.filePath(QStringLiteral("system/cardbin.txt")),
                             qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("cardbin/cardbin.txt"))));
        qf::LoadCardBinTable();
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        qf::RegisterShellViews(nullptr, &topView, nullptr);
        page.reset(GetParam().make());
        page->resize(1100, 640);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        qf::RegisterShellViews(nullptr, nullptr, nullptr);
        qf::Clock::reset();
        qf::ClearCardBinTable();
    }

    bool Amount() const { return GetParam().amount; }
    QString Path(const QString& name) const { return appDir.filePath(name); }
    static void WriteGbk(const QString& path, const QString& text) { qf::test::WriteBytes(path, qf::AnsiCodec::encode(text)); }
    CListControl* List() const { return page->m_list; }
    int Rows() const { return List()->GetItemCount(); }
    QStringList Row(int r) const { return List()->Model()->RowTexts(r); }
    QList<long long> Posted()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.received, {});
    }
    QString LastMessage()
    {
        const QStringList all = prompt->messages();
        return all.isEmpty() ? QString() : all.last();
    }

    // 新增, the form, 确定.
    void Key(const QString& account, const QString& name, const QString& amount, const QString& remark = {})
    {
        page->OnNew();
        page->m_editAccount->setText(account);
        page->m_editName->setText(name);
        if (page->m_editAmount)
            page->m_editAmount->setText(amount);
        page->m_editRemark->setText(remark);
        page->OnCommit();
    }
    void Select(int row) const
    {
        List()->ClearSelection();
        List()->SetItemSelected(row, true);
    }
    // 打开名册 on a file.
    int Open(const QString& path)
    {
        prompt->pushFile(path);
        const int before = static_cast<int>(prompt->calls().size());
        page->OnOpenRoster();
        return static_cast<int>(prompt->calls().size()) - before;
    }
    void SaveAs(const QString& path)
    {
        prompt->pushFile(path);
        prompt->pushAnswer(Answer::Yes);
        page->OnSaveRosterAs();
    }
    // A roster file of n valid rows.
    QString RosterOf(int n) const
    {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("|%1|N%2|1.00|5017|\r\n").arg(Account15(i)).arg(i);
        return text;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::test::PageMessageRecorder topView{WM_PAGE_SHOWN};
    std::unique_ptr<CFileRosterPageDlg> page;
};

INSTANTIATE_TEST_SUITE_P(
    Twins, FileRosterPage,
    ::testing::Values(Twin{"Payroll", [] { return new CPayrollCreditAccountListDlg; }, 1035, 110, true},
                      Twin{"Disbursement", [] { return new CProxyReimbursementListDlg; }, 1391, 109, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileRosterPage, WritesItsLinesAndReadsThemBack)
{
    Key(kA15, QStringLiteral("张三"), QStringLiteral("1500"), QStringLiteral("R"));
    Key(kCard19, QStringLiteral("N"), QStringLiteral("2.5"));
    ASSERT_EQ(Rows(), 2) << prompt->messages().join(QLatin1Char('/')).toStdString();
    const QString file = Path(QStringLiteral("r.txt"));
    SaveAs(file);

    // 张三 in GBK is D5C5 C8FD.
    const QByteArray zhang("\xD5\xC5\xC8\xFD");
    const QByteArray expected = Amount()
        ? "|" + kA15.toLatin1() + "|" + zhang + "|1500.00|5017|\r\n|" + kCard19.toLatin1() + "|N|2.50|5017|\r\n"
        : "|" + kA15.toLatin1() + "|" + zhang + "|.00|R|\r\n|" + kCard19.toLatin1() + "|N|.00||\r\n";
    EXPECT_EQ(qf::test::ReadBytes(file), expected);
    EXPECT_EQ(page->FilePath(), file);
    EXPECT_FALSE(page->Modified());

    // A file's own amount and purpose code: the payroll roster shows two
    // decimals and 5017 報 whatever the file held; the other drops the amount.
    WriteGbk(file, QStringLiteral("|%1|N|1500|5001|\r\n").arg(kA15));
    Open(file);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0), Amount() ? QStringList({"1", "N", kA15, "1500.00", "5017", QStringLiteral("报销款")})
                               : QStringList({"1", "N", kA15, "5001"}));
    // What the page shows is no change: the row is saved as it was read.
    page->OnSaveRoster();
    EXPECT_EQ(qf::test::ReadBytes(file), QString::fromLatin1("|%1|N|1500|5001|\r\n").arg(kA15).toLatin1());
}

TEST_P(FileRosterPage, EntryChecks)
{
    Key(kA15, QStringLiteral("甲"), QStringLiteral("1"));
    Key(kB15, QStringLiteral("乙"), QStringLiteral("1"));
    ASSERT_EQ(Rows(), 2);
    struct Case {
        const char* account;
        const char* name;
        const char* amount;
        bool editRow0;
        const char* message; // empty: taken
    };
    const Case cases[] = {
        {"320100000000025", "丙", "1", false, ""}, // valid 15 digits, not yet there
        {"6221881001234567871", "丁", "1", false, ""},
        {"", "戊", "1", false, "账号不能为空"},
        {"32010000000001a", "戊", "1", false, "账号请输入数字 "},
        {"320100000000018", "", "1", false, "请输入账户名称"},
        {"320100000000018", "戊", "1", false, "账号输入不正确,非本行个人账号"},
        {"6221881001234567872", "戊", "1", false, "账号输入不正确,非本行个人账号"},
        {"320100000000017", "戊", "1", false, "此账号已经存在,账号不可重复,请重新输入"},
        {"123456789012345", "戊", "1", true, "此账号已经存在,账号不可重复,请重新输入"},
        {"320100000000017", "戊", "1", true, ""}, // the edited row keeps its own account
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.name);
        prompt->clear();
        const int rows = Rows();
        if (c.editRow0) {
            Select(0);
            page->OnModify();
        } else {
            page->OnNew();
        }
        page->m_editAccount->setText(QString::fromUtf8(c.account));
        page->m_editName->setText(QString::fromUtf8(c.name));
        if (page->m_editAmount)
            page->m_editAmount->setText(QString::fromUtf8(c.amount));
        page->OnCommit();
        EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message));
        if (*c.message) {
            page->OnCancelEntry();
            EXPECT_EQ(Rows(), rows);
        } else {
            EXPECT_EQ(Rows(), rows + (c.editRow0 ? 0 : 1));
            EXPECT_FALSE(page->EntryOpen());
        }
    }
    EXPECT_EQ(Row(0).mid(1, 2), QStringList({QStringLiteral("戊"), kA15}));
}

class PayrollRosterPage : public FileRosterPage {};

INSTANTIATE_TEST_SUITE_P(Payroll, PayrollRosterPage,
                         ::testing::Values(Twin{"Payroll", [] { return new CPayrollCreditAccountListDlg; }, 1035, 110, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PayrollRosterPage, AmountChecks)
{
    struct Case {
        const char* amount;
        const char* message;
        const char* shown;
    };
    const Case cases[] = {{"", "请输入转账金额", ""},         {"abc", "转账金额格式不正确", ""},
                          {"1.234", "转账金额格式不正确，最多保留2位小数", ""}, {"1,500", "转账金额格式不正确", ""},
                          {"0", "转账金额必须大于0", ""},      {"0.00", "转账金额必须大于0", ""},
                          {"1500", "", "1500.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        prompt->clear();
        page->OnNew();
        page->m_editAccount->setText(kA15);
        page->m_editName->setText(QStringLiteral("N"));
        page->m_editAmount->setText(QString::fromUtf8(c.amount));
        page->OnCommit();
        EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message));
        if (*c.message)
            page->OnCancelEntry();
        else
            EXPECT_EQ(Row(0).value(3), QString::fromUtf8(c.shown));
    }
}

TEST_P(FileRosterPage, OpeningARoster)
{
    const QString file = Path(QStringLiteral("in.txt"));
    const QString a = Account15(1), b = Account15(2), c = Account15(3);
    // A blank line (CR LF or bare LF) is skipped; an empty field is empty.
    WriteGbk(file, QStringLiteral("|%1|N1|5|5017|\r\n\r\n|%2|N2||5017|\n\n|%3|N3|7|5017|").arg(a, b, c));
    Open(file);
    if (Amount()) {
        // The empty amount is refused by the checks; the rest is taken and summed up.
        EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("第2条数据，请输入转账金额"),
                                                   QStringLiteral("总共导入3条信息\r\n成功导入2条信息")}));
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(Row(1).mid(1, 3), QStringList({"N3", c, "7.00"}));
        EXPECT_FALSE(page->LoadedWhole());
    } else {
        EXPECT_TRUE(prompt->messages().isEmpty());
        ASSERT_EQ(Rows(), 3);
        EXPECT_EQ(Row(1), QStringList({"2", "N2", b, "5017"}));
        EXPECT_TRUE(page->LoadedWhole());
    }

    // A line with four '|': the format message, and the import failed: the
    // list and its file are as they were, not the rows before that line.
    const int rows = Rows();
    const bool whole = page->LoadedWhole();
    const QString other = Path(QStringLiteral("other.txt"));
    prompt->clear();
    WriteGbk(other, QStringLiteral("|%1|N1|5|5017|\r\n|%2|N2|5|5017\r\n|%3|N3|5|5017|\r\n").arg(a, b, c));
    Open(other);
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("导入文件格式错误，导入失败！")}));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(page->LoadedWhole(), whole);
    EXPECT_EQ(page->FilePath(), file);

    // A line over 1023 bytes is a format error of that line.
    prompt->clear();
    WriteGbk(other, QStringLiteral("|%1|N1|5|5017|\r\n|%2|%3|5|5017|\r\n").arg(a, b, QString(1100, QLatin1Char('x'))));
    Open(other);
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("第2行文件格式错误,导入失败!")}));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(page->FilePath(), file);

    // A file that cannot be opened is told, and the list, its file and the
    // flag stay as they were.
    const bool modified = page->Modified();
    for (const auto& [name, reason] : {std::pair{"missing.txt", "文件不存在或无法打开"}, std::pair{"folder.txt", "这不是一个文件"}}) {
        QDir().mkpath(Path(QStringLiteral("folder.txt")));
        prompt->clear();
        Open(Path(QString::fromUtf8(name)));
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("无法读取该文本文件：") + QString::fromUtf8(reason)});
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(page->FilePath(), file);
        EXPECT_EQ(page->Modified(), modified);
    }
}

// A name GBK cannot decode, or holding a NUL, is refused by the checks of
// 打开名册; where the roster is read without them, its line goes back into
// the file as it was read, never with '?' in its place.
TEST_P(FileRosterPage, UndecodableNamesAreRefusedOnOpen)
{
    // A row 确定 would refuse is refused on open too, by its number; only
    // the page whose open sums up says so after.
    const QString file = Path(QStringLiteral("odd.txt"));
    const QByteArray tail = Amount() ? "|1.00|5017|\r\n" : "|.00|R|\r\n";
    const QByteArray odd = "|" + Account15(1).toLatin1() + "|A\xFF" "B" + tail;
    const QByteArray nul = "|" + Account15(2).toLatin1() + "|" + QByteArray("N\0M", 3) + tail;
    const QByteArray clean = "|" + Account15(3).toLatin1() + "|N3" + tail;
    qf::test::WriteBytes(file, odd + nul + clean);
    Open(file);
    QStringList expected{QStringLiteral("第1条数据，姓名含有无法保存的字符“\uFFFD”(U+FFFD)"),
                         QStringLiteral("第2条数据，姓名含有无法保存的字符控制字符(U+0000)")};
    if (Amount())
        expected << QStringLiteral("总共导入3条信息\r\n成功导入1条信息");
    EXPECT_EQ(prompt->messages(), expected);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0).value(1), QStringLiteral("N3"));
    EXPECT_FALSE(page->LoadedWhole());
}

TEST_P(FileRosterPage, RowLimits)
{
    const int limit = Amount() ? 10000 : 3000;
    const QString file = Path(QStringLiteral("big.txt"));
    WriteGbk(file, RosterOf(limit));
    Open(file);
    EXPECT_EQ(Rows(), limit);
    EXPECT_TRUE(page->LoadedWhole());
    prompt->clear();
    WriteGbk(file, RosterOf(limit + 1));
    Open(file);
    EXPECT_EQ(Rows(), limit);
    EXPECT_EQ(prompt->messages(), QStringList({Amount() ? QStringLiteral("已超过代发工具上限一万条!导入终止")
                                                        : QStringLiteral("已超过代发工具上限三千条!导入终止")}));
    EXPECT_FALSE(page->LoadedWhole());

    if (!Amount()) {
        // 新增 at 3000 rows.
        WriteGbk(file, RosterOf(3000));
        Open(file);
        prompt->clear();
        page->OnNew();
        EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("已超过通用发放上限三千条!新增失败")}));
        EXPECT_EQ(Rows(), 3000);
        EXPECT_FALSE(page->EntryOpen());
    }
}

TEST_P(FileRosterPage, ARosterNotReadWholeIsNotRewrittenBehindTheUser)
{
    const QString file = Path(QStringLiteral("part.txt"));
    // The third line's account is refused: the roster holds two of its three.
    const QByteArray bytes = qf::AnsiCodec::encode(
        QStringLiteral("|%1|N1|5|5017|\r\n|%2|N2|5|5017|\r\n|123|N4|5|5017|\r\n").arg(Account15(1), Account15(2)));
    qf::test::WriteBytes(file, bytes);
    Open(file);
    ASSERT_EQ(Rows(), 2);
    const QString refusal =
        QStringLiteral("名册文件%1未完整读入，修改未写入文件，以免丢失其中的记录。请先用“另存为名册”将名册保存到另一文件，再修改或删除其中的记录")
            .arg(file);

    // 删除, 修改 and 删除全部 refuse alike; 保存名册 asks for another file
    // (cancelled here).
    prompt->clear();
    Select(0);
    page->OnDelete();
    page->OnModify();
    page->OnDeleteAll();
    page->OnSaveRoster();
    EXPECT_EQ(prompt->messages(), QStringList({refusal, refusal, refusal})) << "a cancelled dialog fails nothing";
    EXPECT_FALSE(page->Document().EntryOpen());
    EXPECT_EQ(prompt->calls().at(3).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);
    EXPECT_EQ(Rows(), 2);

    // Either save dialog given that very file asks before the lines it did
    // not read go; 否 keeps the file.
    const QString partly =
        QStringLiteral("文件%1未完整读入，列表只有其中的2条记录；保存到该文件，未读入的1条记录将丢失。是否仍要保存？").arg(file);
    prompt->clear();
    prompt->pushFile(file);
    prompt->pushAnswer(Answer::No);
    page->OnSaveRoster();
    EXPECT_EQ(prompt->messages(), QStringList{partly});
    // The loss is asked about first; 否 asks nothing more.
    prompt->clear();
    prompt->pushFile(file);
    prompt->pushAnswer(Answer::No);
    page->OnSaveRosterAs();
    EXPECT_EQ(prompt->messages(), QStringList{partly});
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);

    // 另存为名册 writes every row listed, each as it was read, and that file
    // is then the page's own.
    const QString other = Path(QStringLiteral("other.txt"));
    SaveAs(other);
    const QString amount = QStringLiteral("5");
    const QString code = QStringLiteral("5017");
    EXPECT_EQ(qf::test::ReadBytes(other), qf::AnsiCodec::encode(QStringLiteral("|%1|N1|%3|%4|\r\n|%2|N2|%3|%4|\r\n")
                                                                    .arg(Account15(1), Account15(2), amount, code)));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Select(0);
    page->OnDelete();
    EXPECT_EQ(qf::test::ReadBytes(other),
              qf::AnsiCodec::encode(QStringLiteral("|%1|N2|%2|%3|\r\n").arg(Account15(2), amount, code)));
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);

    // The leave question's Yes on a roster not read whole asks where to save.
    Open(file);
    page->Document().RowsChanged();
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(Path(QStringLiteral("saved.txt")));
    EXPECT_EQ(page->ConfirmLeave(), 6);
    ASSERT_GE(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("saved.txt"))));
}

// 保存名册, 删除 and the leave question's save on a roster that 打开名册
// read: one not read whole (a format error, a record the page's checks
// refuse, the row limit) is never written (保存名册 and 删除 say why, the
// leave question's save asks for a file); one read whole is written back
// unasked.
TEST_P(FileRosterPage, EveryDialoglessSaveFollowsTheRule)
{
    const QString file = Path(QStringLiteral("source.txt"));
    struct Source {
        const char* what;
        QString text;
    };
    // A line of another form fails the open: it is no roster read in part.
    QList<Source> partial{{"refused account", RosterOf(2) + QStringLiteral("|123|N|1.00|5017|\r\n")}};
    // Only the payroll roster checks the rows it opens; the disbursement
    // roster's lower limit keeps its file small.
    if (page->Table().checkOnOpen)
        partial.append({"refused record", RosterOf(2) + QStringLiteral("|%1|N||5017|\r\n").arg(Account15(8))});
    else
        partial.append({"row limit", RosterOf(3001)});

    for (const Source& source : partial) {
        SCOPED_TRACE(source.what);
        WriteGbk(file, source.text);
        const QByteArray bytes = qf::test::ReadBytes(file);
        Open(file);
        ASSERT_FALSE(page->LoadedWhole());
        // Rows the user changed (at the disbursement roster's limit 新增 is refused).
        page->Document().RowsChanged();
        const QString refusal = qf::RosterNotLoadedWholeMessage(
            file, QStringLiteral("请先用“另存为名册”将名册保存到另一文件，再修改或删除其中的记录"));
        prompt->clear();
        Select(0);
        page->m_btnDelete->click();
        page->m_btnModify->click();
        page->m_btnDeleteAll->click();
        EXPECT_EQ(prompt->messages(), QStringList({refusal, refusal, refusal}));
        EXPECT_FALSE(page->Document().EntryOpen());
        // 保存名册 asks for another file; cancelled, nothing is written.
        prompt->clear();
        page->m_btnSave->click();
        EXPECT_EQ(prompt->calls().value(0).kind, qf::ScriptedPrompt::Kind::SaveFile);
        EXPECT_EQ(qf::test::ReadBytes(file), bytes);

        // The leave question's Yes asks for a file; cancelling it keeps the page.
        prompt->clear();
        prompt->pushAnswer(Answer::Yes);
        EXPECT_EQ(page->ConfirmLeave(), -1);
        ASSERT_GE(prompt->calls().size(), 2);
        EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
        EXPECT_EQ(qf::test::ReadBytes(file), bytes);

        prompt->pushAnswer(Answer::No);
        EXPECT_EQ(page->ConfirmLeave(), 7);
    }

    WriteGbk(file, RosterOf(2));
    Open(file);
    ASSERT_TRUE(page->LoadedWhole());
    Key(Account15(9), QStringLiteral("K"), QStringLiteral("1"));
    prompt->clear();
    page->m_btnSave->click();
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_FALSE(page->Modified());
    const QByteArray written = qf::test::ReadBytes(file);
    EXPECT_EQ(written.count('\n'), 3);
    for (const QString& account : {Account15(0), Account15(1), Account15(9)})
        EXPECT_TRUE(written.contains(account.toLatin1())) << account.toStdString();

    Key(Account15(10), QStringLiteral("L"), QStringLiteral("1"));
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), 6);
    for (const auto& call : prompt->calls())
        EXPECT_NE(call.kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(file).count('\n'), 4);
}

TEST_P(FileRosterPage, UnsavedFlag)
{
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    ASSERT_TRUE(page->Modified());
    // 取消 gives back the flag from before the entry.
    SaveAs(Path(QStringLiteral("u.txt")));
    ASSERT_FALSE(page->Modified());
    page->OnNew();
    page->OnCancelEntry();
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Rows(), 1);
    Key(kB15, QStringLiteral("M"), QStringLiteral("1"));
    Select(0);
    page->OnModify();
    page->OnCancelEntry();
    EXPECT_TRUE(page->Modified());

    // 删除 with a roster file rewrites it and clears the flag; without one it stays set.
    prompt->pushAnswer(Answer::Yes);
    Select(0);
    page->OnDelete();
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("u.txt"))).count('\n'), 1);

    page->ConfirmLeave();
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    Key(kB15, QStringLiteral("M"), QStringLiteral("1"));
    page->ResetForm(1);
    ASSERT_FALSE(page->Modified());
    prompt->pushAnswer(Answer::Yes);
    Select(0);
    page->OnDelete();
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(Rows(), 1);
}

// A cancelled open dialog changes neither the list, nor its file, nor the
// unsaved flag: 保存名册 then writes the rows the list still holds.
TEST_P(FileRosterPage, ACancelledOpenKeepsTheListAndItsFile)
{
    const QString file = Path(QStringLiteral("r.txt"));
    WriteGbk(file, RosterOf(2));
    Open(file);
    ASSERT_EQ(Rows(), 2);
    const QByteArray before = qf::test::ReadBytes(file);
    Key(Account15(5), QStringLiteral("N"), QStringLiteral("1"));
    const int rows = Rows();
    ASSERT_TRUE(page->Modified());

    prompt->clear();
    if (page->Table().askBeforeOpen)
        prompt->pushAnswer(Answer::No); // save first? no
    EXPECT_GE(Open(QString()), 1);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(page->FilePath(), file);
    EXPECT_TRUE(page->LoadedWhole());
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(qf::test::ReadBytes(file), before);

    page->OnSaveRoster();
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(qf::test::ReadBytes(file).count('\n'), rows);
}

TEST_P(FileRosterPage, DeleteAll)
{
    // With a roster path the file goes too; without one no file is touched.
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    const QString file = Path(QStringLiteral("d.txt"));
    SaveAs(file);
    prompt->pushAnswer(Answer::Cancel);
    page->OnDeleteAll();
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(QFile::exists(file));
    prompt->pushAnswer(Answer::Ok);
    page->OnDeleteAll();
    EXPECT_EQ(prompt->calls().last().text, QStringLiteral("确定删除全部记录？"));
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(QFile::exists(file));

    page->ConfirmLeave();
    const QString bystander = Path(QStringLiteral("bystander.txt"));
    qf::test::WriteBytes(bystander, "x");
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    prompt->pushAnswer(Answer::Ok);
    page->OnDeleteAll();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(QFile::exists(bystander));
}

TEST_P(FileRosterPage, LeaveQuestion)
{
    const QString prefix = Amount() ? QStringLiteral("工资发放账号信息-") : QStringLiteral("通用发放账号信息-");
    // Cancel: the page stays and posts its code.
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(Posted(), QList<long long>({GetParam().pageCode}));
    EXPECT_EQ(Rows(), 1);
    // Yes with no roster: the save dialog proposes the dated name; the
    // cancelled dialog keeps the page and fails nothing.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->calls().at(1).proposedName, prefix + QStringLiteral("20240315"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(Posted(), QList<long long>({GetParam().pageCode}));
    // ".txt" goes after a name without it in that case, not after one that holds it.
    for (const auto& [chosen, written] : {std::pair{"a.TXT", "a.TXT.txt"}, std::pair{"a.txt.bak", "a.txt.bak"}}) {
        prompt->clear();
        prompt->pushAnswer(Answer::Yes);
        prompt->pushFile(Path(QString::fromUtf8(chosen)));
        EXPECT_EQ(page->ConfirmLeave(), 6);
        EXPECT_EQ(prompt->messages().last(), QStringLiteral("导出文本成功"));
        EXPECT_TRUE(QFile::exists(Path(QString::fromUtf8(written)))) << written;
        EXPECT_EQ(Rows(), 0);
        Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    }
    // No: nothing written, the page empties and forgets its roster.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(page->ConfirmLeave(), 7);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(prompt->calls().size(), 1);
    // A roster read whole is written in place.
    const QString file = Path(QStringLiteral("own.txt"));
    WriteGbk(file, QStringLiteral("|%1|N|1.00|5017|\r\n").arg(kA15));
    Open(file);
    Key(kB15, QStringLiteral("M"), QStringLiteral("1"));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), 6);
    EXPECT_EQ(qf::test::ReadBytes(file).count('\n'), 2);
    EXPECT_TRUE(page->FilePath().isEmpty());
}

TEST_P(FileRosterPage, FailedSaveAs)
{
    Key(kA15, QStringLiteral("N"), QStringLiteral("1"));
    const QString good = Path(QStringLiteral("good.txt"));
    SaveAs(good);
    Key(kB15, QStringLiteral("M"), QStringLiteral("1"));
    prompt->clear();
    const QString bad = Path(QStringLiteral("no/such/folder/x.txt"));
    SaveAs(bad);
    EXPECT_EQ(prompt->messages().last(),
              (Amount() ? QStringLiteral("导出工资发放账号信息失败") : QStringLiteral("导出通用发放账号信息失败"))
                  + QStringLiteral("\n\n无法保存文件%1：文件或文件夹不存在").arg(bad));
    EXPECT_EQ(page->FilePath(), Amount() ? bad : good);
    EXPECT_TRUE(page->Modified());
}

TEST(DisbursementRosterPage, ButtonsAndEnter)
{
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    CProxyReimbursementListDlg page;
    ASSERT_TRUE(qf::test::ShowPage(&page));
    const auto on = [&] {
        return qf::test::EnabledControls(&page, {1333, 1334, 1335, 1336, 1337, 1419, 1338, 1385, 1386, 1387});
    };
    EXPECT_EQ(on(), QList<int>({1333, 1338, 1385, 1387}));
    qf::test::ClickControl(&page, 1333);
    EXPECT_EQ(on(), QList<int>({1334, 1336}));
    // Enter in the remark moves on like Tab; it commits nothing.
    page.m_editRemark->setFocus();
    QTest::keyClick(page.m_editRemark, Qt::Key_Return);
    EXPECT_TRUE(page.EntryOpen());
    EXPECT_TRUE(prompt->messages().isEmpty());
}

} // namespace
