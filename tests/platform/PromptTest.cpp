/*
 * Tests Prompt in two ways. A ScriptedPrompt, installed by ScopedScriptedPrompt as
 * Prompt::instance() for one scope, answers from queues and records each call. The WidgetPrompt
 * tests drive the real prompt's dialogs: before each blocking prompt call they schedule a callback
 * with OnNextModal, which runs inside the dialog's own event loop to read the dialog and then
 * click, accept or reject it. Further cases cover the translation of Windows-style filter strings
 * into Qt filter lists.
 */
#include "common/TestSupport.h"
#include "platform/InterfaceLanguage.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractProxyModel>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using qf::Prompt;
using qf::ScriptedPrompt;
using Answer = Prompt::Answer;
using Buttons = Prompt::Buttons;
using Icon = Prompt::Icon;

TEST(ScriptedPrompt, AnswersInOrderAndRecordsEveryCall)
{
    // Queued answers feed message() calls and queued file names feed the file dialogs, each in the
    // order pushed.
    qf::ScopedScriptedPrompt prompt;
    prompt->pushAnswer(Answer::No);
    prompt->pushAnswer(Answer::Cancel);
    prompt->pushFile(QStringLiteral("/tmp/a.txt"));

    Prompt& p = Prompt::instance();
    EXPECT_EQ(p.message(nullptr, QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("提示"),
                        Buttons::YesNoCancel, Icon::Question),
              Answer::No);
    EXPECT_EQ(p.message(nullptr, QStringLiteral("第二"), QString(), Buttons::OkCancel, Icon::Warning),
              Answer::Cancel);
    EXPECT_EQ(p.saveFile(nullptr, QStringLiteral("本行批量转账-企网"), QStringLiteral("Text Files (*.txt)|*.txt||"),
                         QStringLiteral("txt"), true),
              QStringLiteral("/tmp/a.txt"));
    // Empty queues: the first button, and a cancelled dialog.
    EXPECT_EQ(p.message(nullptr, QStringLiteral("x"), QString(), Buttons::YesNo, Icon::None), Answer::Yes);
    // With the answer queue empty, YesNo gives Yes and OkCancel gives Ok, the first button of each
    // set.
    EXPECT_EQ(p.message(nullptr, QStringLiteral("y"), QString(), Buttons::OkCancel, Icon::None), Answer::Ok);
    EXPECT_EQ(p.openFile(nullptr, QStringLiteral("Text Files (*.txt)|*.txt||")), QString());

    const auto& calls = prompt->calls();
    // Six calls: three scripted answers plus three defaults, with the two file dialogs recorded
    // alongside the messages.
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls[0].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(calls[0].text, QStringLiteral("信息尚未保存，是否导出保存?"));
    EXPECT_EQ(calls[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(calls[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(calls[0].icon, Icon::Question);
    // The second call passed an empty QString as caption; the record holds the application title
    // that replaced it.
    EXPECT_EQ(calls[1].caption, QStringLiteral("QuillfastTool")) << "no caption: the application title";
    EXPECT_EQ(calls[2].kind, ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(calls[2].proposedName, QStringLiteral("本行批量转账-企网"));
    EXPECT_EQ(calls[2].defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(calls[2].overwritePrompt);
    EXPECT_EQ(calls[5].kind, ScriptedPrompt::Kind::OpenFile);
    // messages() holds only the texts of message() calls, so the saveFile and openFile calls leave
    // four entries, not six.
    EXPECT_EQ(prompt->messages(),
              QStringList({QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("第二"),
                           QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(ScriptedPrompt, InstallAndRestore)
{
    Prompt* real = &Prompt::instance();
    {
        qf::ScopedScriptedPrompt prompt;
        // Dereferencing the scoped object yields the installed ScriptedPrompt, which instance()
        // returns while the scope lasts.
        EXPECT_EQ(&Prompt::instance(), &*prompt);
    }
    // Once the scoped object is destroyed, instance() is the earlier prompt again.
    EXPECT_EQ(&Prompt::instance(), real);
}

TEST(Prompt, TranslatesWindowsFilters)
{
    struct Case { QString windows; QStringList qt; };
    // Pairs of description and pattern are split on '|' up to the closing "||". A space goes
    // before the parenthesis if it is missing, ';' between patterns becomes a blank, a description
    // without its own pattern list gets " (pattern)" added, and an empty string gives "All Files
    // (*)".
    const Case cases[] = {
        {QStringLiteral("Text Files (*.txt)|*.txt||"), {QStringLiteral("Text Files (*.txt)")}},
        {QStringLiteral("Excel 文件(*.xls)|*.xls||"), {QStringLiteral("Excel 文件 (*.xls)")}},
        {QStringLiteral("Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"),
         {QStringLiteral("Microsoft Office Excel 工作簿 (*.xls *.xlsx)")}},
        {QStringLiteral("文本|*.txt|所有文件|*.*||"),
         {QStringLiteral("文本 (*.txt)"), QStringLiteral("所有文件 (*.*)")}},
        {QString(), {QStringLiteral("All Files (*)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qf::TranslateFileFilter(c.windows), c.qt) << c.windows.toStdString();
}

namespace {

// Runs `act` on the next modal window the event loop shows (a message box or
// a file dialog of the real prompt).
template <typename Widget>
void OnNextModal(std::function<void(Widget*)> act)
{
    // A zero-delay timer runs on the next pass of the event loop. Because the prompt call that
    // follows blocks in the dialog's own loop, the callback runs while that dialog is the active
    // modal widget. It must therefore be scheduled before the blocking call.
    QTimer::singleShot(0, qApp, [act] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        // ASSERT_NE only returns from the lambda: the test is marked failed and act is never
        // called with null.
        ASSERT_NE(widget, nullptr) << "no modal window of the expected kind";
        act(widget);
    });
}

QStringList ButtonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    // Sorting makes the comparison independent of the order in which the style lays out the
    // buttons.
    texts.sort();
    return texts;
}

} // namespace

TEST(WidgetPrompt, ButtonsSpeakTheInterfacesLanguage)
{
    struct Case {
        Buttons buttons;
        QStringList texts; // sorted
        QMessageBox::StandardButton clicked;
        Answer answer;
    };
    const Case cases[] = {
        {Buttons::Ok, {QStringLiteral("确定")}, QMessageBox::Ok, Answer::Ok},
        {Buttons::OkCancel, {QStringLiteral("取消"), QStringLiteral("确定")}, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNo, {QStringLiteral("否"), QStringLiteral("是")}, QMessageBox::No, Answer::No},
        {Buttons::YesNoCancel, {QStringLiteral("取消"), QStringLiteral("否"), QStringLiteral("是")}, QMessageBox::Yes,
         Answer::Yes},
    };
    for (const Case& c : cases) {
        QStringList shown;
        QString caption;
        // Capturing locals by reference works because message() blocks until this callback has
        // clicked a button.
        OnNextModal<QMessageBox>([&shown, &caption, &c](QMessageBox* box) {
            shown = ButtonTexts(box);
            caption = box->windowTitle();
            box->button(c.clicked)->click();
        });
        // An empty caption is passed, so the title checked below must come from the application.
        EXPECT_EQ(Prompt::instance().message(nullptr, QStringLiteral("客户端已经启动"), QString(), c.buttons), c.answer);
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(caption, QStringLiteral("QuillfastTool"));
    }
}

TEST(WidgetPrompt, OverwriteQuestionIsOursAndNoGoesBackToTheDialog)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("批量.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList questions;
    int dialogs = 0;
    // The dialog picks the existing file; the question is answered No, then
    // the dialog (shown again) picks it once more and the question gets Yes.
    std::function<void(QFileDialog*)> pick;
    // pick is held in a std::function captured by reference so it can schedule itself again from
    // inside the question's callback.
    pick = [&](QFileDialog* dialog) {
        ++dialogs;
        // firstTime is captured by value because dialogs has changed by the time the second
        // question is answered.
        const bool firstTime = dialogs == 1;
        dialog->selectFile(existing);
        // Scheduled before accept(), since accepting the existing file brings up a modal question
        // whose loop runs this callback.
        OnNextModal<QMessageBox>([&, firstTime](QMessageBox* box) {
            questions << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|')
                             + ButtonTexts(box).join(QLatin1Char(','));
            if (firstTime)
                OnNextModal<QFileDialog>(pick);
            box->button(firstTime ? QMessageBox::No : QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
    };
    OnNextModal<QFileDialog>(pick);
    // The existing path comes back only after the second dialog's question is answered Yes.
    EXPECT_EQ(Prompt::instance().saveFile(nullptr, QStringLiteral("批量"), QStringLiteral("文本|*.txt||"),
                                          QStringLiteral("txt"), true),
              existing);
    // Two dialogs show that No returned to the file dialog rather than cancelling the save.
    EXPECT_EQ(dialogs, 2);
    // Each entry reads title|text|sorted buttons, and both questions must match exactly.
    const QString question = QStringLiteral("确认另存为|批量.txt 已存在。\n要替换它吗?|否,是");
    EXPECT_EQ(questions, QStringList({question, question}));
}

TEST(WidgetPrompt, EnterPressesTheDefaultButtonAsked)
{
    struct Case {
        Buttons buttons;
        Prompt::DefaultButton defaultButton;
        QMessageBox::StandardButton expected;
    };
    const Case cases[] = {
        {Buttons::YesNo, Prompt::DefaultButton::First, QMessageBox::Yes},
        {Buttons::YesNo, Prompt::DefaultButton::Second, QMessageBox::No},
        {Buttons::OkCancel, Prompt::DefaultButton::Second, QMessageBox::Cancel},
        {Buttons::YesNoCancel, Prompt::DefaultButton::Third, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButton shown = QMessageBox::NoButton;
        OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
            // The default button is read before it is clicked; clicking it stands in for Enter.
            shown = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        });
        Prompt::instance().message(nullptr, QStringLiteral("决定打印当前报表吗?"), QString(), c.buttons,
                                   Prompt::Icon::Question, c.defaultButton);
        EXPECT_EQ(shown, c.expected);
    }
}

// A question with buttons of its own: they read as given, in order; the
// one pressed is answered by its place, Esc presses the last.
TEST(WidgetPrompt, AQuestionWithItsOwnButtonsAnswersByTheOnePressed)
{
    const QStringList buttons{QStringLiteral("按UTF-8读取"), QStringLiteral("按GBK读取"), QStringLiteral("取消")};
    // pressed = -1 stands for Esc; 0 to 2 click the button at that index.
    for (int pressed = -1; pressed < int(buttons.size()); ++pressed) {
        SCOPED_TRACE(pressed);
        QStringList shown;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            QAbstractButton* press = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                shown << button->text();
                // Custom buttons are matched by text, since they carry no standard button role.
                if (pressed >= 0 && button->text() == buttons.at(pressed))
                    press = button;
            }
            if (press)
                press->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        const int answer = Prompt::instance().choose(nullptr, QStringLiteral("无法确定文件的编码"), QString(), buttons);
        // Esc must answer 2, the index of the last button, just as pressing it would.
        EXPECT_EQ(answer, pressed < 0 ? 2 : pressed);
        // Only the set of texts is compared, so a style that reorders the buttons still passes.
        QStringList sorted = shown, expected = buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
    }
}

// A long path has no blank to wrap at: the box still fits the screen, the
// whole path shown inside it.
TEST(WidgetPrompt, ALongPathWrapsInsideTheBox)
{
    // The path contains no blank, so ordinary word wrapping finds no place to break it.
    const QString path = QStringLiteral("/home/clerk")
        + QStringLiteral("/批量文件/本行批量转账-企网-20240315103005-第一批-第二次核对后-财务部-已复核/")
        + QStringLiteral("本行批量转账-企网-20240315103005-第一批-第二次核对后-财务部-已复核-最终版本.txt");
    const QString text = QStringLiteral("文件%1未完整读入，列表只有其中的3条记录；保存到该文件，未读入的1条记录将丢失。是否仍要保存？")
                             .arg(path);
    int boxWidth = 0;
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        // Pending layout events are processed so the box has its final size before it is measured.
        QApplication::processEvents();
        boxWidth = box->frameGeometry().width();
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    Prompt::instance().message(nullptr, text, QString(), Buttons::YesNo, Icon::Warning);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_GT(boxWidth, 0);
    EXPECT_LE(boxWidth, screenWidth);
    // Any U+200B characters the prompt inserts as break points are removed; what remains must be
    // the original text unchanged.
    EXPECT_EQ(shown.remove(QChar(0x200B)), text);
}

TEST(WidgetPrompt, TheFileDialogNamesTypesInChineseAndShowsItsDatesWhole)
{
    // Loads Qt's own Chinese texts, which depend on the system translations named in the message.
    ASSERT_TRUE(qf::InstallChineseQtTexts(qApp)) << "qt6-translations-l10n is installed";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("批量文件")));
    QFile file(dir.filePath(QStringLiteral("名册.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString folderType;
    QString dateHeader;
    int dateRoom = 0;
    int dateWidth = 0;
    QString shownDate;
    QString chineseDate;
    OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(dir.path());
        // The model and tree come from Qt's own widget-based dialog; if either is not found, the
        // fields stay empty and the checks below fail.
        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (model && tree) {
            const QModelIndex folder = model->index(dir.filePath(QStringLiteral("批量文件")));
            // The model reads the folder on a thread of its own.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !model->data(folder.siblingAtColumn(3)).toString().isEmpty(); }));
            folderType = model->data(folder.siblingAtColumn(2)).toString();
            dateHeader = model->headerData(3, Qt::Horizontal).toString();
            dateRoom = tree->header()->sectionSize(3);
            // What the list shows, whatever the system's locale.
            auto* proxy = qobject_cast<QAbstractProxyModel*>(tree->model());
            // The tree may show its data through a proxy model, so the source index is mapped to
            // the one actually displayed.
            const QModelIndex shown = proxy ? proxy->mapFromSource(folder.siblingAtColumn(3)) : folder.siblingAtColumn(3);
            shownDate = shown.data().toString();
            // The expected text is the folder's modification time in the Chinese locale's short
            // format.
            chineseDate = QLocale(QLocale::Chinese, QLocale::China).toString(model->lastModified(folder), QLocale::ShortFormat);
            dateWidth = tree->fontMetrics().horizontalAdvance(shownDate);
        }
        dialog->reject();
    });
    Prompt::instance().openFile(nullptr, QStringLiteral("文本|*.txt||"));
    EXPECT_EQ(folderType, QStringLiteral("文件夹"));
    EXPECT_EQ(dateHeader, QStringLiteral("修改日期"));
    EXPECT_GT(dateWidth, 0);
    // The column must exceed the text width by at least 8 pixels, leaving room for cell padding.
    EXPECT_GE(dateRoom, dateWidth + 8) << "the date column holds its dates";
    EXPECT_EQ(shownDate, chineseDate);
}

TEST(WidgetPrompt, FileDialogsOpenWhereTheirKindOfFileWasLastChosenElseInTheDocuments)
{
    QTemporaryDir dir;
    const QString documents = dir.filePath(QStringLiteral("文档"));
    const QString batches = dir.filePath(QStringLiteral("批量文件"));
    const QString config = dir.filePath(QStringLiteral("config"));
    for (const QString& folder : {documents, batches, config})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The user's folders as the desktop names them; settings of this test's own.
    qf::test::WriteBytes(config + QStringLiteral("/user-dirs.dirs"),
                         "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    // Points XDG_CONFIG_HOME at the test's folder, so the user-dirs file written above decides
    // where the documents folder is.
    const qf::test::ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(config));
    // This guards against documents being the current directory, which would let the dialog open
    // there by chance.
    ASSERT_NE(QDir::currentPath(), documents);

    // Where each dialog opens; `pick` chooses a file there, else it is cancelled.
    QStringList opened;
    // An empty pick cancels the dialog; otherwise the dialog selects and accepts that file.
    const auto next = [&opened](const QString& pick) {
        OnNextModal<QFileDialog>([&opened, pick](QFileDialog* dialog) {
            opened << dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(pick);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    const QString text = QStringLiteral("Text Files (*.txt)|*.txt||");
    const QString workbook = QStringLiteral("Microsoft Office Excel 工作簿(*.xlsx)|*.xlsx||");
    Prompt& prompt = Prompt::instance();
    // Expected sequence: a cancelled text dialog opens in documents; the text save also starts in
    // documents because a cancel records no folder; the next text dialog opens in batches, where a
    // text file was last chosen; the workbook save opens in documents because no workbook has been
    // chosen yet.
    next({});
    EXPECT_EQ(prompt.openFile(nullptr, text), QString());
    next(batches + QStringLiteral("/本行批量转账.txt"));
    EXPECT_EQ(prompt.saveFile(nullptr, QStringLiteral("本行批量转账"), text, QStringLiteral("txt"), true),
              batches + QStringLiteral("/本行批量转账.txt"));
    next({});
    prompt.openFile(nullptr, text);
    next({});
    prompt.saveFile(nullptr, QStringLiteral("批量"), workbook, QStringLiteral("xlsx"), true);
    // The lists are joined into one string so a failure prints the folders one per line.
    EXPECT_EQ(opened.join(QLatin1Char('\n')), QStringList({documents, documents, batches, documents}).join(QLatin1Char('\n')));
}
