// Every window that reads a text file reads it as the clerk's editor saved
// it: GBK (Notepad's "ANSI"), UTF-8 with the byte-order mark or without,
// UTF-16 with its mark; it shows the names as they were written and writes
// them in GBK. The encoding is decided on evidence GBK cannot give: GBK
// names whose pairs pass as UTF-8 stay GBK. A line that is not well-formed
// in the file's encoding, or holds a character GBK cannot write, is refused
// naming the line (and the character); so is a file of lines of both kinds.
// The choosers that read a window's file read it the same way, and so does
// a roster its own file.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CMyMessageBox.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TextEncoding.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class TextFileEncoding : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
        if (!g_pNoticeBox)
            notice.emplace();
    }
    void TearDown() override { window.reset(); }

    // A field of names in the window's text file that takes 张三 (four GBK
    // bytes); none: the window's file is not described.
    std::optional<ListWindow::FileField> NameField()
    {
        for (const ListWindow::FileField& f : window->FileFields())
            if (f.kind == ListWindow::FieldKind::Text && (f.maxBytes == 0 || f.maxBytes >= 4)
                && !f.refused.contains(QStringLiteral("张三")))
                return f;
        return std::nullopt;
    }
    // The text of the data lines whose name fields hold the names, under
    // the window's header line, each 囧 then made `lacking` (a character GBK
    // cannot hold, which no GBK line can carry).
    QString FileText(int index, const QStringList& names, const QString& lacking = QString())
    {
        QByteArray gbk = window->FileHead();
        for (int i = 0; i < names.size(); ++i)
            gbk += window->LineWith(index, names.at(i), i + 1) + "\r\n";
        QString text = qf::AnsiCodec::decode(gbk);
        if (!lacking.isEmpty())
            text.replace(QStringLiteral("囧"), lacking);
        return text;
    }
    // The same as a Linux editor saves it.
    QByteArray Utf8File(int index, const QStringList& names, const QString& lacking = QString())
    {
        return FileText(index, names, lacking).toUtf8();
    }
    void Open(const QByteArray& bytes)
    {
        const QString path = appDir.filePath(QStringLiteral("utf8.txt"));
        qf::test::WriteBytes(path, bytes);
        prompt->clear();
        window->Open(path);
    }
    bool Shows(const QString& name)
    {
        const qf::ListDocument& doc = window->Document();
        for (int r = 0; r < doc.CommittedCount(); ++r)
            if (doc.RowTexts(r).contains(name))
                return true;
        return false;
    }
    // The text files of the layout the window reads that it writes now: its
    // own file and each text save dialog's.
    QStringList Written()
    {
        QStringList files;
        if (const QString own = window->OwnFile(); !own.isEmpty())
            files << own;
        if (!window->WritesWhatItReads())
            return files;
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".txt") || !d.sameLayout || !d.button->isEnabled())
                continue;
            const QString path = appDir.filePath(QStringLiteral("saved%1.txt").arg(files.size()));
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            files << path;
        }
        return files;
    }
    QString Told()
    {
        return prompt->messages().join(QLatin1Char(';')) + QLatin1Char(';') + (g_pNoticeBox ? g_pNoticeBox->Text() : QString());
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::optional<qf::ScopedNoticeBox> notice;
    std::unique_ptr<ListWindow> window;
};

TEST_P(TextFileEncoding, AUtf8FileWithOrWithoutTheMarkIsReadAsWrittenAndWrittenInGbk)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const QByteArray utf8 = Utf8File(name->index, {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")});
    for (const QByteArray& bytes : {utf8, QByteArray("\xEF\xBB\xBF") + utf8}) {
        SCOPED_TRACE(bytes.startsWith("\xEF") ? "with the mark" : "without the mark");
        window = GetParam().make();
        Open(bytes);
        ASSERT_EQ(window->Document().CommittedCount(), 3) << Told().toStdString();
        EXPECT_TRUE(Shows(QStringLiteral("张三")));
        EXPECT_TRUE(Shows(QStringLiteral("王五")));
        for (const QStringList& row : window->ChooserRows())
            EXPECT_FALSE(row.join(QString()).contains(QChar(0xFFFD))) << row.join('|').toStdString();
        if (!window->ChooserRows().isEmpty()) {
            EXPECT_TRUE(window->ChooserRows().first().join(QString()).contains(QStringLiteral("张三")));
        }
        // A roster rewrites its file at once, keeping its other rows as read.
        window->DeleteRow(2, *prompt);
        ASSERT_EQ(window->Document().CommittedCount(), 2) << Told().toStdString();
        for (const QString& file : Written()) {
            SCOPED_TRACE(file.toStdString());
            const QByteArray written = qf::test::ReadBytes(file);
            EXPECT_TRUE(written.contains("\xD5\xC5\xC8\xFD")) << "张三 in GBK";
            EXPECT_TRUE(written.contains("\xC0\xEE\xCB\xC4")) << "李四 in GBK";
            EXPECT_FALSE(written.contains("\xE5\xBC\xA0")) << "no UTF-8 left";
            EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
        }
    }
    window->Page()->hide();
}

// How the clerk's editor saved a file.
enum class Saved { Gbk, Utf8, Utf8ThenGbk, Utf8Cut, Utf16Le };

QByteArray Utf16LeWithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    return bytes;
}

// Files as clerks save them, each read in its encoding: the names shown as
// written, or the line that cannot be taken refused by its number and, for
// a character GBK cannot write, with that character named.
TEST_P(TextFileEncoding, AFileIsReadInTheEncodingItWasSavedInAndABadLineIsNamed)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const QString lacks = QStringLiteral("囧");
    const struct {
        const char* name;
        Saved saved;
        QStringList names;    // of the data lines, 囧 standing for `lacking`
        QString lacking = {}; // a character GBK cannot write
        int badLine = 0;      // the data line refused, from 1; 0: every name is shown
    } cases[] = {
        // One record, no header line: GBK pairs that pass as two-byte UTF-8.
        {"GBK 郑伟", Saved::Gbk, {QStringLiteral("郑伟")}},
        {"GBK 魏巍", Saved::Gbk, {QStringLiteral("魏巍")}},
        {"GBK 谢小梅", Saved::Gbk, {QStringLiteral("谢小梅")}},
        {"GBK 肖笑", Saved::Gbk, {QStringLiteral("肖笑")}},
        {"UTF-16 LE with its mark", Saved::Utf16Le, {QStringLiteral("张三"), QStringLiteral("李四")}},
        {"UTF-8 whose last character is cut", Saved::Utf8Cut, {QStringLiteral("张三"), QStringLiteral("李四")}, {}, 2},
        {"a UTF-8 line, then a GBK line", Saved::Utf8ThenGbk, {QStringLiteral("张三"), QStringLiteral("李四")}, {}, 2},
        {"UTF-8 王䶮", Saved::Utf8, {QStringLiteral("张三"), QStringLiteral("王") + lacks}, QStringLiteral("䶮"), 2},
        {"UTF-8 katakana middle dot", Saved::Utf8, {QStringLiteral("阿") + lacks + QStringLiteral("力"), QStringLiteral("王五")},
         QStringLiteral("\u30FB"), 1},
        {"UTF-8 emoji", Saved::Utf8, {QStringLiteral("张三"), QStringLiteral("张") + lacks, QStringLiteral("王五")},
         QString::fromUtf8("\xF0\x9F\x98\x80"), 2},
        // After a line that tells the file is UTF-8: alone, 张𠀀 tells nothing.
        {"UTF-8 CJK extension B", Saved::Utf8, {QStringLiteral("张三"), QStringLiteral("张") + lacks},
         QString::fromUtf8("\xF0\xA0\x80\x80"), 2},
        {"UTF-16 katakana middle dot", Saved::Utf16Le, {QStringLiteral("张三"), QStringLiteral("阿") + lacks},
         QStringLiteral("\u30FB"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window = GetParam().make();
        const int headLines = c.saved == Saved::Gbk ? 0 : int(window->FileHead().count('\n'));
        QByteArray bytes;
        switch (c.saved) {
        case Saved::Gbk:
            // No header line: it would be GBK evidence of its own.
            bytes = window->LineWith(name->index, c.names.at(0), 1) + "\r\n";
            break;
        case Saved::Utf8:
            bytes = Utf8File(name->index, c.names, c.lacking);
            break;
        case Saved::Utf8ThenGbk:
            bytes = Utf8File(name->index, c.names.mid(0, 1)) + window->LineWith(name->index, c.names.at(1), 2) + "\r\n";
            break;
        case Saved::Utf8Cut:
            // The file ends inside the last character of the last name.
            bytes = Utf8File(name->index, c.names);
            bytes.truncate(bytes.lastIndexOf(c.names.last().toUtf8()) + c.names.last().toUtf8().size() - 1);
            break;
        case Saved::Utf16Le:
            bytes = Utf16LeWithMark(FileText(name->index, c.names, c.lacking));
            break;
        }
        Open(bytes);
        SCOPED_TRACE(Told().toStdString());
        if (c.badLine == 0) {
            EXPECT_EQ(window->Document().CommittedCount(), c.names.size());
            for (const QString& shown : c.names)
                EXPECT_TRUE(Shows(shown)) << shown.toStdString();
        } else {
            EXPECT_LT(window->Document().CommittedCount(), c.names.size());
            EXPECT_TRUE(Told().contains(QStringLiteral("第%1行").arg(headLines + c.badLine)));
            if (!c.lacking.isEmpty()) {
                EXPECT_TRUE(Told().contains(QStringLiteral("第%1行含有无法保存的字符“%2”").arg(headLines + c.badLine).arg(c.lacking)));
                EXPECT_FALSE(Shows(QString(c.names.at(c.badLine - 1)).replace(lacks, c.lacking)));
            }
        }
    }
    window->Page()->hide();
}

// A UTF-8 file whose only letters beyond ASCII are Latin ones is taken as
// written or refused by its line, never read as GBK (JOS脡, M眉ller).
TEST_P(TextFileEncoding, LatinLettersInUtf8AreNeverTakenGarbled)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    for (const auto& [word, letter] : {std::pair{QStringLiteral("JOS囧"), QStringLiteral("É")},
                                       std::pair{QStringLiteral("M囧ller"), QStringLiteral("ü")}}) {
        const QString latin = QString(word).replace(QStringLiteral("囧"), letter);
        SCOPED_TRACE(latin.toStdString());
        window = GetParam().make();
        Open(Utf8File(name->index, {word}, letter));
        EXPECT_FALSE(Shows(qf::AnsiCodec::decode(latin.toUtf8())));
        if (!Shows(latin)) {
            EXPECT_EQ(window->Document().CommittedCount(), 0);
            EXPECT_NE(Told(), QStringLiteral(";")) << "refused in silence";
        }
    }
    window->Page()->hide();
}

// Files as clerks make them, whatever encoding wrote them, one record to a
// file: names outside GB2312 in UTF-8, GBK-only names in GBK, symbols
// beside Chinese. Each is read as written without a question, never
// garbled; a character read right that GBK cannot write is refused by name.
TEST_P(TextFileEncoding, ClerksFilesAreReadAsWrittenWithoutAQuestion)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const struct {
        bool utf8;
        QString text;
        QString unwritable = {}; // the character refused by name
    } cases[] = {
        {true, QStringLiteral("赵彧")},
        {true, QStringLiteral("马姮")},
        {true, QStringLiteral("许婳")},
        {true, QStringLiteral("赵丽")},
        {true, QStringLiteral("侯贵")},
        {true, QStringLiteral("规格2×3")},
        {true, QStringLiteral("温度30°")},
        {true, QStringLiteral("误差±5%")},
        {true, QStringLiteral("古丽 · 买提")},
        {true, QStringLiteral("货款¥"), QStringLiteral("¥")},
        {true, QStringLiteral("面积2m²"), QStringLiteral("²")},
        {false, QStringLiteral("谢婧玥")},
        {false, QStringLiteral("郑馥芳")},
        {false, QStringLiteral("朱镕基")},
        {false, QStringLiteral("王堃")},
        {false, QStringLiteral("楼宸玥")},
    };
    int tried = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString written
            = c.unwritable.isEmpty() ? c.text : QString(c.text).replace(c.unwritable, QStringLiteral("囧"));
        if ((name->maxBytes > 0 && qf::AnsiCodec::encode(written).size() > name->maxBytes)
            || name->refused.contains(written))
            continue;
        window = GetParam().make();
        const QByteArray line = window->LineWith(name->index, written, 1) + "\r\n";
        QString text = qf::AnsiCodec::decode(line);
        if (!c.unwritable.isEmpty())
            text.replace(QStringLiteral("囧"), c.unwritable);
        const QByteArray bytes = c.utf8 ? text.toUtf8() : line;
        Open(bytes);
        SCOPED_TRACE(Told().toStdString());
        ++tried;
        for (const qf::ScriptedPrompt::Call& call : prompt->calls())
            EXPECT_NE(call.kind, qf::ScriptedPrompt::Kind::Choice) << "asked";
        EXPECT_FALSE(Shows(c.utf8 ? qf::AnsiCodec::decode(c.text.toUtf8()) : QString::fromUtf8(qf::AnsiCodec::encode(c.text))))
            << "garbled";
        if (!c.unwritable.isEmpty()) {
            EXPECT_TRUE(Told().contains(QStringLiteral("含有无法保存的字符“%1”").arg(c.unwritable)));
            EXPECT_EQ(window->Document().CommittedCount(), 0);
        } else if (window->Document().CommittedCount() == 1) {
            EXPECT_TRUE(Shows(c.text)) << window->Document().RowTexts(0).join(QLatin1Char('|')).toStdString();
        } else {
            // A field that takes no such text refuses it by its own rule.
            EXPECT_NE(Told(), QStringLiteral(";")) << "refused in silence";
        }
    }
    EXPECT_GT(tried, 0);
    window->Page()->hide();
}

// Where the bytes cannot tell, the clerk is shown the line both ways and
// chooses: the file is read so, or (取消) nothing is taken and the list
// stays as it was.
TEST_P(TextFileEncoding, WhereTheBytesCannotTellTheClerkChooses)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const QString word = QStringLiteral("Müller");
    if ((name->maxBytes > 0 && qf::AnsiCodec::encode(word).size() > name->maxBytes) || name->refused.contains(word))
        GTEST_SKIP() << "the name field takes no such word";
    const QByteArray doubtful = qf::AnsiCodec::decode(window->LineWith(name->index, QStringLiteral("M囧ller"), 1))
                                    .replace(QStringLiteral("囧"), QStringLiteral("ü"))
                                    .toUtf8()
        + "\r\n";
    if (qf::DecideTextEncoding(doubtful).Decided())
        GTEST_SKIP() << "the window's other fields tell the encoding";
    const struct {
        int choice;
        QString shown; // empty: nothing taken
    } cases[] = {
        {0, word},
        {1, QStringLiteral("M眉ller")},
        {2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        window = GetParam().make();
        // The list holds a file already.
        Open(window->LineWith(name->index, QStringLiteral("张三"), 1) + "\r\n");
        ASSERT_TRUE(Shows(QStringLiteral("张三")));
        const int before = window->Document().CommittedCount();
        const QString path = appDir.filePath(QStringLiteral("doubtful.txt"));
        qf::test::WriteBytes(path, doubtful);
        prompt->clear();
        prompt->pushChoice(c.choice);
        window->Open(path);
        SCOPED_TRACE(Told().toStdString());
        const QList<qf::ScriptedPrompt::Call> asked = [&] {
            QList<qf::ScriptedPrompt::Call> calls;
            for (const qf::ScriptedPrompt::Call& call : prompt->calls())
                if (call.kind == qf::ScriptedPrompt::Kind::Choice)
                    calls << call;
            return calls;
        }();
        EXPECT_FALSE(Shows(QStringLiteral("M眉ller")) && Shows(word));
        if (asked.isEmpty()) {
            // A roster's own file is read with no one to ask: refused by
            // its line, with a cure that changes the bytes.
            EXPECT_TRUE(Told().contains(QStringLiteral("第1行按UTF-8编码读作")));
            EXPECT_TRUE(Told().contains(QStringLiteral("无法确定文件的编码")));
            EXPECT_TRUE(Told().contains(QStringLiteral("带BOM的UTF-8")));
            EXPECT_FALSE(Shows(word) || Shows(QStringLiteral("M眉ller")));
            continue;
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().text.contains(QStringLiteral("按UTF-8编码读作")));
        EXPECT_TRUE(asked.first().text.contains(QStringLiteral("M眉ller")));
        if (c.shown.isEmpty()) {
            EXPECT_EQ(window->Document().CommittedCount(), before);
            EXPECT_TRUE(Shows(QStringLiteral("张三")));
        } else if (window->Document().CommittedCount() > 0 && !Shows(QStringLiteral("张三"))) {
            EXPECT_TRUE(Shows(c.shown));
        }
        EXPECT_FALSE(Shows(c.choice == 0 ? QStringLiteral("M眉ller") : word));
    }
    window->Page()->hide();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, TextFileEncoding, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TextFileEncoding);

} // namespace
