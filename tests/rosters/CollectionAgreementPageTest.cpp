// The collection-agreement page driven through its controls: the form's
// checks, the text file and the workbook, the unsaved-rows flag.
#include "rosters/CAccountListOfPaymentDlg.h"

#include "common/ListRows.h"
#include "common/PageControls.h"
#include "common/ProgressControls.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/CListControl.h"
#include "framework/ImportLoop.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = qf::Prompt::Answer;
using qf::test::ClickControl;
using qf::test::FindControl;
using qf::test::Date;
using qf::test::MakeWorkbook;
using qf::test::PlacedCell;
using qf::test::TextRow;

const QString kHeader = QStringLiteral("个人客户编号|个人客户姓名|缴费账号|证件类型|证件号码|联系方式|付方账号是否澜屿银行");

// Stands in for the top view: the page codes the page posts to it.
class TopViewRecorder : public QObject {
public:
    QList<long long> shown;
    bool event(QEvent* e) override
    {
        if (e->type() == WM_PAGE_SHOWN)
            shown << static_cast<PageMessageEvent*>(e)->lParam();
        return QObject::event(e);
    }
};

class CollectionAgreementPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        qf::RegisterShellViews(nullptr, &topView, nullptr);
        page = std::make_unique<CAccountListOfPaymentDlg>();
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        qf::RegisterShellViews(nullptr, nullptr, nullptr);
        qf::Clock::reset();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    void WriteGbk(const QString& path, const QString& text) const
    {
        qf::test::WriteBytes(path, qf::AnsiCodec::encode(text));
    }
    void Click(int id) const { ClickControl(page.get(), id); }
    void SetText(int id, const QString& text) const { FindControl<QLineEdit>(page.get(), id)->setText(text); }
    CListControl* List() const { return page->m_list; }
    int Rows() const { return List()->GetItemCount(); }
    QStringList Row(int row) const { return List()->Model()->RowTexts(row); }
    QList<long long> Posted()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.shown, {});
    }

    // 新增, the form filled, then 确定 (the radios as they stand).
    void Key(const QString& customer, const QString& name, const QString& account, int type, const QString& doc,
             const QString& contact)
    {
        Click(1333);
        SetText(1408, customer);
        SetText(1411, name);
        SetText(1410, account);
        FindControl<QComboBox>(page.get(), 1544)->setCurrentIndex(type);
        SetText(1409, doc);
        SetText(1412, contact);
        Click(1334);
    }
    // A text file of `count` records.
    QString ManyLines(int count) const
    {
        QString text = kHeader + QStringLiteral("\r\n");
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("C%1|客户%1|6222%1|01|33010%1|138|1\r\n").arg(i);
        return text;
    }
    void ImportText(const QString& text)
    {
        const QString path = Path(QStringLiteral("in.txt"));
        WriteGbk(path, text);
        prompt->pushFile(path);
        Click(1552);
    }
    void CancelAt(int percent) { qf::test::CancelProgressAt(page->m_progressDlg, percent); }

    QTemporaryDir dir;
    TopViewRecorder topView;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<CAccountListOfPaymentDlg> page;
};

TEST_F(CollectionAgreementPage, FormChecksInTheirOrder)
{
    struct Case {
        QString customer, name, account, contact, doc;
        bool otherBank;
        QString message;
    };
    const QList<Case> cases{
        {"", "", "", "", "", false, "个人客户编号不能为空"},
        {"C1", "  ", "", "", "", false, "请输入个人客户姓名"},
        {"C1", "张三", " ", "", "", false, "缴费账号不能为空"},
        {"C1", "张三", "62a", "", "", false, "缴费账号请输入数字 "},
        {"C1", "张三", "622", "13x", "", false, "联系方式请输入数字 "},
        {"C1", "张三", "622", "", "", false, "证件号码不能为空"},
        {"C1", "张三", "622", "", "3301", true, "目前暂不支持他行账号代扣业务"},
        {"C1", "张|三", "622", "", "3301", false, "个人客户姓名不能包含'|'或换行符"},
        {"C|1", "张三", "622", "", "3301", false, "个人客户编号不能包含'|'或换行符"},
        {"C1", "张三", "622", "", "33|01", false, "证件号码不能包含'|'或换行符"},
    };
    for (const Case& c : cases) {
        prompt->clear();
        Click(1333);
        SetText(1408, c.customer);
        SetText(1411, c.name);
        SetText(1410, c.account);
        SetText(1412, c.contact);
        SetText(1409, c.doc);
        FindControl<QRadioButton>(page.get(), c.otherBank ? 1024 : 1023)->setChecked(true);
        Click(1334);
        EXPECT_EQ(prompt->messages(), QStringList{c.message}) << c.message.toStdString();
        EXPECT_EQ(prompt->calls().value(0).caption, QStringLiteral("提示"));
        EXPECT_TRUE(page->Document().EntryOpen()) << "a refused entry stays open";
        Click(1336);
        EXPECT_EQ(Rows(), 0);
    }

    // Blanks go from the customer number, name, account and document number,
    // not from the contact; an empty contact is taken.
    prompt->clear();
    Key(QStringLiteral(" C7 "), QStringLiteral(" 王五 "), QStringLiteral(" 6222 "), 7, QStringLiteral(" E12 "),
        QStringLiteral(" 138 "));
    EXPECT_EQ(prompt->messages(), QStringList());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0), (QStringList{"1", "C7", "王五", "6222", "外国护照", "E12", " 138 ", "本行"}));
}

TEST_F(CollectionAgreementPage, ExportsTheTextFileByteForByte)
{
    Key("C001", "张三", "6222001", 0, "330101199001011234", "13800000001");
    Key("C002", "李四", "6222002", 7, "E1234567", "");
    Key("C003", "王五", "6222003", 12, "X9", "0571");
    ASSERT_EQ(Rows(), 3);

    const QString chosen = Path(QStringLiteral("a.TXT"));
    prompt->clear();
    prompt->pushFile(chosen);
    Click(1553);
    ASSERT_EQ(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("协议签约批量文件-20240315103005"));
    EXPECT_EQ(prompt->calls().at(0).filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("导出文本成功"));
    const QString expected = kHeader + QStringLiteral("\r\n"
                                                      "C001|张三|6222001|01|330101199001011234|13800000001|1\r\n"
                                                      "C002|李四|6222002|18|E1234567||1\r\n"
                                                      "C003|王五|6222003|49|X9|0571|1\r\n");
    // ".txt" is looked for anywhere in the name, case-sensitively.
    EXPECT_EQ(qf::test::ReadBytes(chosen + QStringLiteral(".txt")), qf::AnsiCodec::encode(expected));
    EXPECT_FALSE(page->Modified());

    prompt->clear();
    const QString backup = Path(QStringLiteral("a.txt.bak"));
    prompt->pushFile(backup);
    Click(1553);
    EXPECT_EQ(qf::test::ReadBytes(backup), qf::AnsiCodec::encode(expected));

    // Exported: leaving asks nothing and empties the page.
    prompt->clear();
    EXPECT_GE(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_EQ(Rows(), 0);

    // Nothing to export.
    Click(1553);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("协议签约为空,请先添加协议签约信息后再保存")});
}

TEST_F(CollectionAgreementPage, FullDiskExportsAreRefusedAndKeepTheOldFiles)
{
    Key("C001", "张三", "6222001", 0, "330101199001011234", "13800000001");
    const QString text = Path(QStringLiteral("a.txt"));
    const QString book = Path(QStringLiteral("a.xlsx"));
    qf::test::WriteBytes(text, "old");
    qf::test::WriteBytes(book, "old");
    prompt->clear();
    prompt->pushFile(text);
    prompt->pushFile(book);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes); // replace the old workbook
    {
        qf::test::DiskFull full;
        Click(1553);
        Click(1340);
    }
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件过大").arg(text),
                                               QStringLiteral("你确定要保存到文件: %1").arg(book),
                                               QStringLiteral("在当前位置发现已经存在名为 %1 的文件.您希望将文件替换掉吗?").arg(book),
                                               QStringLiteral("导出Excel文件失败")}));
    EXPECT_EQ(qf::test::ReadBytes(text), QByteArray("old"));
    EXPECT_EQ(qf::test::ReadBytes(book), QByteArray("old"));
    EXPECT_TRUE(page->Modified());
}

TEST_F(CollectionAgreementPage, ImportsTextFilesLineByLine)
{
    struct Case {
        const char* name;
        QString text;
        int result;
        QStringList rows; // columns 1 to 7, '|' between
        QString notice;
    };
    const QString a = QStringLiteral("C1|甲|6221|01|D1|138|1");
    const QString b = QStringLiteral("C2|乙|6222|18|D2||1");
    const QList<Case> cases{
        {"a header, a blank line, LF-only lines", kHeader + "\r\n" + a + "\r\n\r\n" + b + "\n", 2,
         {"C1|甲|6221|公民身份证|D1|138|本行", "C2|乙|6222|外国护照|D2||本行"}, {}},
        {"an empty field stays empty", a + "\r\nC3|丙|6223||D3||1\r\n", 2,
         {"C1|甲|6221|公民身份证|D1|138|本行", "C3|丙|6223||D3||本行"}, {}},
        // A line of the wrong form fails the import: nothing of the file.
        {"five separators", a + "\r\nC2|乙|6222|18|D2|\r\n" + b + "\r\n", -4, {}, "第2行文件格式错误,导入失败!"},
        {"a closing separator, and fields after the seventh", kHeader + "\r\n" + a + "|\r\n" + b + "|x|\r\n", 2,
         {"C1|甲|6221|公民身份证|D1|138|本行", "C2|乙|6222|外国护照|D2||本行"}, {}},
        {"a contact with blanks around, checked without them", "C4|丁|6224|01|D4| 13800138000 |1\r\n", 1,
         {"C4|丁|6224|公民身份证|D4| 13800138000 |本行"}, {}},
        // A line too long to take takes nothing of the file.
        {"a line over 1023 bytes", a + "\r\n" + QString(1024, QLatin1Char('1')) + "\r\n", -4, {},
         "第2行文件格式错误,导入失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("case.txt"));
        WriteGbk(path, c.text);
        qf::test::EmptyList(page->Document());
        notice.box()->hide();
        prompt->clear();
        QString count;
        QString sum;
        EXPECT_EQ(page->ImportTxt(List(), path, 3, &count, &sum), c.result);
        QStringList rows;
        for (int r = 0; r < Rows(); ++r) {
            EXPECT_EQ(List()->GetItemText(r, 0), QString::number(r + 1));
            rows << Row(r).mid(1).join(QLatin1Char('|'));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(notice.isShown(), !c.notice.isEmpty());
        if (!c.notice.isEmpty())
            EXPECT_EQ(notice.text(), c.notice);
        else
            EXPECT_EQ(prompt->messages().value(0),
                      QStringLiteral("总共导入%1条信息\r\n成功导入%1条信息").arg(c.rows.size())
                          + (c.text.startsWith(kHeader) ? QStringLiteral("（第1行为标题行，未导入）") : QString()));
    }
}

// 确定 refuses a payer of another bank ("他行"); so does every import, by
// the record's number, and such a row never reaches the bank's file.
TEST_F(CollectionAgreementPage, ImportsRefuseAnotherBanksPayerAsOkDoes)
{
    const QString own = QStringLiteral("C1|甲|6221|01|D1|138|1");
    const QString other = QStringLiteral("C2|乙|6222|18|D2||0");
    const QString refused = QStringLiteral("第2条数据，目前暂不支持他行账号代扣业务");
    const QString summary = QStringLiteral("总共导入2条信息\r\n成功导入1条信息（第1行为标题行，未导入）");

    ImportText(kHeader + QStringLiteral("\r\n") + own + QStringLiteral("\r\n") + other + QStringLiteral("\r\n"));
    EXPECT_EQ(prompt->messages(), (QStringList{refused, summary}));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0).mid(1).join(QLatin1Char('|')), QStringLiteral("C1|甲|6221|公民身份证|D1|138|本行"));

    const QString book = Path(QStringLiteral("other.xlsx"));
    MakeWorkbook(book, TextRow(0, kHeader.split(QLatin1Char('|'))) + TextRow(1, own.split(QLatin1Char('|')))
                           + TextRow(2, other.split(QLatin1Char('|'))));
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(book);
    Click(1339);
    // A sheet's refusal names its sheet row.
    EXPECT_EQ(prompt->messages().mid(1),
              (QStringList{QStringLiteral("第3行，目前暂不支持他行账号代扣业务"), summary}));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0).mid(1).join(QLatin1Char('|')), QStringLiteral("C1|甲|6221|公民身份证|D1|138|本行"));
}

// A code the table does not know, or a seventh field other than "1" or "0",
// would be written back as something else: the record is refused by number.
// A UTF-8 file is read as written; a line of it GBK cannot hold stops the
// import there, by its number.
TEST_F(CollectionAgreementPage, UnknownCodesAndCharactersGbkLacksAreRefused)
{
    const QString path = Path(QStringLiteral("codes.txt"));
    WriteGbk(path, QStringLiteral("C3|丙||99|D3|139|0\r\nC4|丁|1|01|D|1|x\r\nC5|戊|1|01|D|1|\r\nC6|己|1|01|D|1|1\r\n"));
    QString count;
    QString sum;
    EXPECT_EQ(page->ImportTxt(List(), path, 3, &count, &sum), 1);
    EXPECT_EQ(Row(0).mid(1).join(QLatin1Char('|')), QStringLiteral("C6|己|1|公民身份证|D|1|本行"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第1条数据，证件类型“99”不是可选的值"),
                                               QStringLiteral("第2条数据，付方账号是否澜屿银行“x”不是可选的值"),
                                               QStringLiteral("第3条数据，付方账号是否澜屿银行“”不是可选的值"),
                                               QStringLiteral("总共导入4条信息\r\n成功导入1条信息")}));
    EXPECT_TRUE(page->Modified()) << "lines were refused";

    qf::test::EmptyList(page->Document());
    prompt->clear();
    qf::test::WriteBytes(path, QByteArray("\xEF\xBB\xBF") + (kHeader + QStringLiteral("\r\nC1|客户1|6221|01|D1|138|1\r\n")).toUtf8()
                                   + "C2|\xF0\x9F\x98\x80|6222|01|D2|139|1\r\n");
    EXPECT_EQ(page->ImportTxt(List(), path, 3, &count, &sum), CAccountListOfPaymentDlg::kFormatError);
    EXPECT_EQ(Rows(), 0) << "a line that cannot be written takes nothing of its file";
    EXPECT_EQ(notice.text(), QStringLiteral("第3行含有无法保存的字符“\U0001F600”(U+1F600),导入失败!"));
}

// A header is passed by only as the first line; further down it is a record
// like any other, refused by its document type.
TEST_F(CollectionAgreementPage, AHeaderIsRecognisedOnlyAsTheFirstLine)
{
    ImportText(kHeader + QStringLiteral("\r\nC1|甲|6221|01|D1|138|1\r\n") + kHeader
               + QStringLiteral("\r\nC2|乙|6222|18|D2||1\r\n"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第2条数据，证件类型“证件类型”不是可选的值"),
                                               QStringLiteral("总共导入3条信息\r\n成功导入2条信息（第1行为标题行，未导入）")}));
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(1).mid(0, 2), (QStringList{"2", "C2"}));
    EXPECT_TRUE(page->Modified()) << "a line was refused";
}

// A text file that cannot be read is told, and the list, its file and the
// flag stay as they were.
TEST_F(CollectionAgreementPage, AFailedTextImportIsToldAndKeepsTheListTheFileAndTheFlag)
{
    ImportText(ManyLines(3));
    const QString source = Path(QStringLiteral("in.txt"));
    ASSERT_EQ(page->Document().File().path(), source);
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Click(1337);
    ASSERT_EQ(Rows(), 2);
    ASSERT_TRUE(page->Modified());
    const QList<QStringList> rows{Row(0), Row(1)};

    const QString folder = Path(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {folder, QStringLiteral("无法读取该文本文件：这不是一个文件")},
        {Path(QStringLiteral("missing.txt")), QStringLiteral("无法读取该文本文件：文件不存在或无法打开")},
    };
    for (const auto& c : cases) {
        prompt->clear();
        prompt->pushAnswer(Answer::No); // the unsaved rows are not saved first
        prompt->pushFile(c.path);
        Click(1552);
        EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"), c.message}));
        EXPECT_EQ(prompt->calls().last().icon, qf::Prompt::Icon::Warning);
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ((QList<QStringList>{Row(0), Row(1)}), rows);
        EXPECT_EQ(page->Document().File().path(), source);
        EXPECT_TRUE(page->Modified());
    }
}

// The save the import question offers writes a file taken whole back without
// a dialog; once the page is shown again its list belongs to no file, so
// that save asks for one and the old file keeps its lines.
TEST_F(CollectionAgreementPage, TheBeforeImportSaveWritesBackOnlyTheFileTheListHolds)
{
    ImportText(ManyLines(3));
    const QString source = Path(QStringLiteral("in.txt"));
    Key("C9", "丁", "6229", 0, "D9", "");
    ASSERT_TRUE(page->Modified());
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Click(1552); // then the open dialog is cancelled
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::Message);
    EXPECT_EQ(qf::test::ReadBytes(source).count("\r\n"), 5);
    EXPECT_FALSE(page->Modified());

    page->hide();
    page->show();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(page->Document().File().empty());
    const QByteArray before = qf::test::ReadBytes(source);
    Key("C10", "戊", "62210", 0, "D10", "");
    prompt->clear();
    prompt->pushAnswer(Answer::Yes); // then the save dialog is cancelled
    Click(1552);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(source), before);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(CollectionAgreementPage, TextImportStopsAtFiveThousandRowsAndRefusesOverlongFields)
{
    ImportText(ManyLines(5000));
    EXPECT_EQ(Rows(), 5000);
    EXPECT_FALSE(notice.isShown());
    EXPECT_FALSE(page->Modified()) << "every line taken";

    prompt->clear();
    QString count;
    QString sum;
    const QString path = Path(QStringLiteral("over.txt"));
    WriteGbk(path, ManyLines(5001));
    qf::test::EmptyList(page->Document());
    EXPECT_EQ(page->ImportTxt(List(), path, 3, &count, &sum), CAccountListOfPaymentDlg::kRowLimit);
    EXPECT_EQ(Rows(), 5000);
    EXPECT_TRUE(notice.isShown());
    EXPECT_EQ(notice.text(), QStringLiteral("已超过代发工具上限五千条!导入终止!"));
    EXPECT_TRUE(page->Modified()) << "the file was not taken whole";

    // 导出TXT over the file it read in part asks before its unread row goes.
    const QByteArray over = qf::test::ReadBytes(path);
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::No);
    Click(1553);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("文件%1未完整读入，列表只有其中的5000条记录；保存到该文件，未读入的1条记录将丢失。"
                                         "是否仍要保存？")
                              .arg(path)});
    EXPECT_EQ(qf::test::ReadBytes(path), over);

    // A field longer than its form field refuses its record; the import goes on.
    prompt->clear();
    prompt->pushAnswer(Answer::No); // the rows above are not kept
    ImportText(QString(36, QLatin1Char('C')) + QStringLiteral("|甲|1|01|D|1|1\r\nC2|乙|2|01|D|2|1\r\n"));
    EXPECT_EQ(prompt->messages().mid(1), (QStringList{QStringLiteral("第1条数据，个人客户编号不能超过35个字节"),
                                               QStringLiteral("总共导入2条信息\r\n成功导入1条信息")}));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0).mid(0, 2), (QStringList{"1", "C2"}));
    EXPECT_TRUE(page->Modified());
}

TEST_F(CollectionAgreementPage, CancellingTheProgressBoxWritesNothing)
{
    // Two rows short of the limit, for the two keyed below.
    ImportText(ManyLines(2998));
    ASSERT_EQ(Rows(), 2998);
    const QString path = Path(QStringLiteral("out.txt"));
    WriteGbk(path, QStringLiteral("earlier\r\n"));
    const QByteArray earlier = qf::test::ReadBytes(path);
    Key("C9", "丁", "6229", 0, "D9", ""); // unsaved again
    CancelAt(40);

    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    Click(1553);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("是否取消任务？"), QStringLiteral("导出文本文件失败")}));
    EXPECT_EQ(qf::test::ReadBytes(path), earlier);
    EXPECT_TRUE(page->Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());

    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::No);
    Click(1553);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("是否取消任务？"), QStringLiteral("导出文本成功")}));
    EXPECT_EQ(qf::test::ReadBytes(path).count("\r\n"), 3000);
    EXPECT_FALSE(page->Modified());

    // The workbook export the same way.
    const QString book = Path(QStringLiteral("out.xlsx"));
    Key("C10", "戊", "62210", 0, "D10", "");
    prompt->clear();
    prompt->pushFile(book);
    prompt->pushAnswer(Answer::Yes); // 你确定要保存到文件
    prompt->pushAnswer(Answer::Yes); // 是否取消任务？
    Click(1340);
    EXPECT_EQ(prompt->messages().mid(1),
              (QStringList{QStringLiteral("是否取消任务？"), QStringLiteral("导出Excel文件失败")}));
    EXPECT_FALSE(QFile::exists(book));
    EXPECT_TRUE(page->Modified());
}

TEST_F(CollectionAgreementPage, UnsavedRowsAskBeforeLeavingAndBeforeImports)
{
    // 新增 then 取消 puts the flag back as it was.
    Click(1333);
    EXPECT_TRUE(page->Modified());
    Click(1336);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Rows(), 0);

    Key("C1", "甲", "6221", 0, "D1", "");
    ASSERT_EQ(Rows(), 1);
    EXPECT_TRUE(page->Modified());
    Click(1333);
    Click(1336);
    EXPECT_TRUE(page->Modified()) << "取消 keeps the unsaved row's flag";
    ASSERT_EQ(Rows(), 1);
    EXPECT_TRUE(List()->GetSelectedRows().contains(0));

    // Leaving: No stays and tells the top view; Yes empties.
    prompt->clear();
    Posted();
    prompt->pushAnswer(Answer::No);
    EXPECT_LT(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否退出该页面?")});
    EXPECT_EQ(Posted(), QList<long long>{111});
    EXPECT_EQ(Rows(), 1);

    // 导入TXT: Cancel stays with the list as it was.
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    Click(1552);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(Posted(), QList<long long>{111});
    EXPECT_EQ(Rows(), 1);

    // No, then a cancelled open dialog: the list and the flag stay.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    Click(1552);
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(page->Modified());
    prompt->pushAnswer(Answer::No);
    Click(1339);
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(page->Modified());

    // An import that refused a line remembers its file but leaves the rows
    // unsaved; the save that the next import offers still asks for a file,
    // so the source keeps the line it refused.
    const QString source = Path(QStringLiteral("source.txt"));
    const QByteArray sourceBytes = qf::AnsiCodec::encode(QStringLiteral("C2|乙|6222|01|D2||1\r\nC3|丙|6223|01|D3||7\r\n"));
    qf::test::WriteBytes(source, sourceBytes);
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(source);
    Click(1552);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(List()->GetItemText(0, 1), QStringLiteral("C2"));
    EXPECT_TRUE(page->Modified());

    const QString saved = Path(QStringLiteral("saved.txt"));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(saved);
    Click(1552); // then the open dialog is cancelled
    ASSERT_EQ(prompt->calls().size(), 5);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(prompt->messages().mid(1), (QStringList{QStringLiteral("导出文本成功"), QStringLiteral("导出文本成功")}));
    EXPECT_EQ(prompt->calls().at(4).kind, qf::ScriptedPrompt::Kind::OpenFile);
    EXPECT_EQ(qf::test::ReadBytes(saved),
              qf::AnsiCodec::encode(kHeader + QStringLiteral("\r\nC2|乙|6222|01|D2||1\r\n")));
    EXPECT_EQ(qf::test::ReadBytes(source), sourceBytes);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Rows(), 1);

    // Rows again unsaved: now the chosen file is written without a dialog.
    Key("C4", "丁", "6224", 0, "D4", "");
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Click(1552);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::Message);
    EXPECT_EQ(qf::test::ReadBytes(saved).count("\r\n"), 3);

    Key("C5", "戊", "6225", 0, "D5", "");
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    EXPECT_GE(page->ConfirmLeave(), 0);
    EXPECT_EQ(Rows(), 0);
}

// One limit for the agreement file on every road: 3,500 agreements, as a
// workbook brings them, go out by 导出TXT, come back whole by 导入TXT, and
// after a 修改 导出TXT over the same file keeps every one of them.
TEST_F(CollectionAgreementPage, AgreementsPastThreeThousandMakeTheRoundTripWhole)
{
    QList<QStringList> many;
    for (int i = 1; i <= 3500; ++i)
        many.append({QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("客户%1").arg(i),
                     QStringLiteral("6222%1").arg(i), QStringLiteral("公民身份证"), QStringLiteral("33010%1").arg(i),
                     QStringLiteral("138"), QStringLiteral("本行")});
    qf::test::EmptyList(page->Document());
    qf::test::AppendShown(page->Document(), many);
    const QString path = Path(QStringLiteral("agreements.txt"));
    prompt->clear();
    prompt->pushFile(path);
    Click(1553);
    EXPECT_EQ(qf::test::ReadBytes(path), qf::AnsiCodec::encode(ManyLines(3500)));

    prompt->clear();
    prompt->pushFile(path);
    Click(1552);
    ASSERT_EQ(Rows(), 3500);
    EXPECT_FALSE(notice.isShown());
    EXPECT_FALSE(page->Modified()) << "every line taken";

    List()->ClearSelection();
    List()->SetItemSelected(1, true);
    Click(1335);
    SetText(1411, QStringLiteral("乙二"));
    Click(1334);
    prompt->clear();
    prompt->pushFile(path);
    Click(1553);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导出文本成功")});
    QString expected = ManyLines(3500);
    expected.replace(QStringLiteral("\nC2|客户2|"), QStringLiteral("\nC2|乙二|"));
    EXPECT_EQ(qf::test::ReadBytes(path), qf::AnsiCodec::encode(expected));
}

TEST_F(CollectionAgreementPage, ModifyAndDeleteWorkOnTheSelectedRow)
{
    ImportText(QStringLiteral("C1|甲|6221|01|D1||1\r\nC2|乙|6222|18|D2||1\r\nC3|丙|6223|01|D3||1\r\n"));
    ASSERT_EQ(Rows(), 3);

    // 修改 then 确定 replaces the row in place.
    List()->ClearSelection();
    List()->SetItemSelected(1, true);
    EXPECT_EQ(FindControl<QComboBox>(page.get(), 1544)->currentText(), QStringLiteral("外国护照"));
    Click(1335);
    SetText(1411, QStringLiteral("乙二"));
    Click(1334);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Row(1), (QStringList{"2", "C2", "乙二", "6222", "外国护照", "D2", "", "本行"}));
    EXPECT_TRUE(page->Modified());

    // 删除 asks, then renumbers the rows that stay.
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    Click(1337);
    EXPECT_EQ(Rows(), 3);
    prompt->pushAnswer(Answer::Yes);
    Click(1337);
    EXPECT_EQ(prompt->messages(), (QStringList(2, QStringLiteral("确认删除选中的信息？"))));
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(0).mid(0, 2), (QStringList{"1", "C2"}));
    EXPECT_EQ(Row(1).mid(0, 2), (QStringList{"2", "C3"}));
}

TEST_F(CollectionAgreementPage, WorkbookRoundTripAndSaveLimit)
{
    Key("C001", "张三", "6222001", 0, "330101199001011234", "13800000001");
    // A leading apostrophe is the user's own text: it comes back.
    Key("C002", "'李四", "6222002", 7, "E1234567", "");
    const QList<QStringList> before{Row(0), Row(1)};
    ASSERT_EQ(before.at(1).value(2), QStringLiteral("'李四"));

    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("book")));
    prompt->pushAnswer(Answer::Yes);
    Click(1340);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("协议签约批量文件-20240315103005.xlsx"));
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("xlsx"));
    const QString book = Path(QStringLiteral("book.xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: %1").arg(book),
                                               QStringLiteral("保存 book.xlsx 成功")}));
    EXPECT_FALSE(page->Modified());
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    EXPECT_EQ(reader.cell(1, 7).text, QStringLiteral("付方账号是否澜屿银行"));
    EXPECT_EQ(reader.cell(3, 4).text, QStringLiteral("18"));
    EXPECT_EQ(reader.cell(3, 7).text, QStringLiteral("1"));

    // The overwrite question: No keeps the file, and nothing is written.
    const QByteArray first = qf::test::ReadBytes(book);
    Key("C003", "王五", "6222003", 0, "D3", "");
    prompt->clear();
    prompt->pushFile(book);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::No);
    Click(1340);
    EXPECT_EQ(prompt->messages().value(1),
              QStringLiteral("在当前位置发现已经存在名为 %1 的文件.您希望将文件替换掉吗?").arg(book));
    EXPECT_EQ(qf::test::ReadBytes(book), first);
    EXPECT_TRUE(page->Modified());

    // Read back: the same rows.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(book);
    Click(1339);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(0), before.at(0));
    EXPECT_EQ(Row(1), before.at(1));
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）"));
    EXPECT_FALSE(page->Modified());

    // 5000 rows go into a workbook, 5001 do not.
    QVector<QStringList> many;
    for (int i = 1; i <= 5000; ++i)
        many.append({QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("客户"), QStringLiteral("6222"),
                     QStringLiteral("公民身份证"), QStringLiteral("D"), QString(), QStringLiteral("本行")});
    qf::test::EmptyList(page->Document());
    qf::test::AppendShown(page->Document(), many);
    const QString big = Path(QStringLiteral("big.xlsx"));
    prompt->clear();
    prompt->pushFile(big);
    prompt->pushAnswer(Answer::Yes);
    Click(1340);
    ASSERT_TRUE(reader.open(big));
    EXPECT_EQ(reader.usedRange().rowCount, 5001);
    // 新增 keys no row past what the text import reads: the 5001st comes
    // from elsewhere.
    many.append({QStringLiteral("5001"), QStringLiteral("C5001"), QStringLiteral("甲"), QStringLiteral("1"),
                 QStringLiteral("公民身份证"), QStringLiteral("D"), QString(), QStringLiteral("本行")});
    qf::test::EmptyList(page->Document());
    qf::test::AppendShown(page->Document(), many);
    prompt->clear();
    Click(1340);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据数量已超过协议签约文件保存上限五千条!")});
}

TEST_F(CollectionAgreementPage, AnUnreadableWorkbookIsToldAndKeepsTheList)
{
    Key("C001", "张三", "6222001", 0, "330101199001011234", "13800000001");
    const QString renamed = Path(QStringLiteral("renamed.xlsx"));
    qf::test::WriteBytes(renamed, "C001|张三|6222001\r\n");
    prompt->clear();
    prompt->pushAnswer(Answer::No); // the unsaved rows are not saved first
    prompt->pushFile(renamed);
    Click(1339);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("无法读取该Excel文件：文件已损坏或不是Excel工作簿"));
    EXPECT_EQ(prompt->calls().last().icon, qf::Prompt::Icon::Warning);
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(page->Modified());
}

TEST_F(CollectionAgreementPage, WorkbookCellsByColumnKind)
{
    const QStringList header = kHeader.split(QLatin1Char('|'));
    const QString wide = Path(QStringLiteral("wide.xlsx"));
    MakeWorkbook(wide, TextRow(0, header + QStringList{"x", "y"}) + TextRow(1, {"C1", "甲", "1", "01", "D", "", "1"}));
    Key("K1", "甲", "1", 0, "D", "");
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(wide);
    Click(1339);
    EXPECT_EQ(prompt->messages().mid(1), QStringList{QStringLiteral("excel文件格式与列表格式不匹配")});
    EXPECT_EQ(Rows(), 1) << "a workbook that cannot be read leaves the list";
    EXPECT_TRUE(page->Modified());

    // Two good rows, a bare numeric account (it may have lost a leading
    // zero: refused naming its row), a numeric 1 in column 7, an empty row, a
    // row with only a contact (refused as 确定 would), a 19-digit numeric
    // account (refused naming its row). Every refusal names its sheet row.
    // Then the same with a date after them: it fails the import, and the
    // list is the one read before.
    const QString kinds = Path(QStringLiteral("kinds.xlsx"));
    QList<PlacedCell> cells = TextRow(0, header);
    cells += TextRow(1, {"C1", "甲", "6221", "01", "D1", "138", "1"});
    cells += TextRow(2, {"C2", "乙", "6222", "18", "D2", "", "1"});
    cells += TextRow(3, {"C3", "丙", "", "01", "D3", "", "1"});
    cells.append({3, 2, 6222003.0});
    cells += TextRow(4, {"C4", "", "6224", "", "D4", "", ""});
    cells.append({4, 6, 1.0});
    cells.append({4, 1, 12.0});
    cells += TextRow(6, {"", "", "", "", "", "139", "0"});
    cells += TextRow(7, {"C7", "己", "", "01", "D7", "", "1"});
    cells.append({7, 2, 6222020200000000001.0});
    MakeWorkbook(kinds, cells);
    const QStringList refusals{QStringLiteral("第4行，excel格式错误，请将单元格设置成文本格式"),
                               QStringLiteral("第7行，个人客户编号不能为空"),
                               QStringLiteral("第8行，excel格式错误，请将单元格设置成文本格式")};
    const QStringList taken{"1|C1|甲|6221|公民身份证|D1|138|本行", "2|C2|乙|6222|外国护照|D2||本行",
                            "3|C4|12|6224||D4||本行"};
    const auto shown = [this] {
        QStringList rows;
        for (int r = 0; r < Rows(); ++r)
            rows << Row(r).join(QLatin1Char('|'));
        return rows;
    };
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(kinds);
    Click(1339);
    EXPECT_EQ(prompt->messages().mid(1, 3), refusals);
    EXPECT_EQ(shown(), taken);
    EXPECT_TRUE(page->Modified());

    cells += TextRow(8, {"C8", "庚", "6228", "01", "D8", "", "1"});
    cells.append({8, 4, Date{}});
    QFile::remove(kinds);
    MakeWorkbook(kinds, cells);
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(kinds);
    Click(1339);
    EXPECT_EQ(prompt->messages().mid(1),
              refusals + QStringList{QStringLiteral("第9行，excel格式错误，请将单元格设置成文本格式")});
    EXPECT_EQ(shown(), taken);
    EXPECT_TRUE(page->Modified());
}

} // namespace

TEST_F(CollectionAgreementPage, ARunOfRefusedRecordsOffersToStopAfterAFewBoxes)
{
    // A sheet and a text file whose every record is refused (a numeric
    // account of 19 digits; an unknown own-bank code), far longer than the
    // boxes a clerk should sit through.
    const QString book = Path(QStringLiteral("refused.xlsx"));
    QList<PlacedCell> cells = TextRow(0, kHeader.split(QLatin1Char('|')));
    QString text = kHeader + QStringLiteral("\r\n");
    for (int r = 1; r <= 300; ++r) {
        cells += TextRow(r, {QStringLiteral("C%1").arg(r), QStringLiteral("甲"), QString(), QStringLiteral("01"),
                             QStringLiteral("D"), QString(), QStringLiteral("1")});
        cells.append(qf::test::NumberCell(r, 2, 6222020200000000000.0 + 4096.0 * r));
        text += QStringLiteral("C%1|客户|6222%1|01|D|138|7\r\n").arg(r);
    }
    MakeWorkbook(book, cells);
    const QString txt = Path(QStringLiteral("refused.txt"));
    WriteGbk(txt, text);
    const auto cellBox = [](int n) {
        return QStringLiteral("第%1行，excel格式错误，请将单元格设置成文本格式").arg(n + 1);
    };
    const auto lineBox = [](int n) {
        return QStringLiteral("第%1条数据，付方账号是否澜屿银行“7”不是可选的值").arg(n);
    };

    struct Case {
        const char* what;
        bool workbook;
        QList<Answer> answers;
        int boxes;       // refusal boxes shown
        bool endsAtOffer; // else at a refusal box
    };
    const Case cases[] = {
        {"否 at the first offer", true, {Answer::Ok, Answer::Ok, Answer::Ok, Answer::No}, 3, true},
        {"取消 at a refusal box", true, {Answer::Ok, Answer::Cancel}, 2, false},
        {"是 at the first offer, 否 at the next", true,
         {Answer::Ok, Answer::Ok, Answer::Ok, Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok, Answer::No}, 6, true},
        {"a text file: 否 at the first offer", false, {Answer::Ok, Answer::Ok, Answer::Ok, Answer::No}, 3, true},
    };
    for (const Case& c : cases) {
        page = std::make_unique<CAccountListOfPaymentDlg>();
        page->show();
        prompt->clear();
        for (Answer answer : c.answers)
            prompt->pushAnswer(answer);
        prompt->pushFile(c.workbook ? book : txt);
        Click(c.workbook ? 1339 : 1552);

        // The record read when the offer is declined is refused too.
        QStringList expected;
        for (int n = 1; n <= c.boxes; ++n) {
            expected << (c.workbook ? cellBox(n) : lineBox(n));
            if (n % 3 == 0 && (n < c.boxes || c.endsAtOffer))
                expected << qf::RefusalsStopQuestion(n);
        }
        expected << QStringLiteral("总共导入%1条信息\r\n成功导入0条信息（第1行为标题行，未导入）")
                        .arg(c.boxes + (c.endsAtOffer ? 1 : 0));
        EXPECT_EQ(prompt->messages(), expected) << c.what;
        // Each refusal box lets the clerk stop there; the offer is a question.
        for (const qf::ScriptedPrompt::Call& call : prompt->calls()) {
            if (call.text.startsWith(QStringLiteral("第"))) {
                EXPECT_EQ(call.buttons, qf::Prompt::Buttons::OkCancel) << c.what;
            } else if (call.text.startsWith(QStringLiteral("已有"))) {
                EXPECT_EQ(call.buttons, qf::Prompt::Buttons::YesNo) << c.what;
            }
        }
        EXPECT_EQ(Rows(), 0) << c.what;
    }
}
