// A code column's text that does not fill its code ("1", " 1", "001" or
// a full-width "１" where the code is "01") is refused by its row on both
// account-opening pages, from a text file and from a text cell alike; the
// code itself is taken.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "common/WindowTold.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/FieldTable.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

// Each parameter names one account-opening list window. Every case rebuilds that window so earlier
// imports and messages do not carry over.
class CodeColumn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { Fresh(); }
    void Fresh()
    {
        // The old page is hidden before the new window replaces it. Otherwise two pages would be
        // visible while the old one is destroyed.
        if (window)
            window->Page()->hide();
        window = qf::test::MakeListWindow(GetParam());
        ASSERT_TRUE(window);
        prompt->clear();
        notice.box()->hide();
    }
    // Gathers what the window told the user, both through the scripted prompt and through the
    // notice box.
    QString Told() { return qf::test::WindowTold(*prompt, notice); }
    const qf::FieldTable& Table() { return *window->Page()->ListFields(); }
    // The identity type's column.
    const qf::FieldColumn& IdType()
    {
        // The two pages name this column differently, so either heading is accepted. If neither is
        // found, the test fails and the first column is returned only so that a reference can
        // still be given back.
        for (const qf::FieldColumn& c : Table().Columns())
            if (c.heading == QStringLiteral("身份类别") || c.heading == QStringLiteral("证件类型"))
                return c;
        ADD_FAILURE() << "no identity type";
        return Table().Columns().first();
    }
    // The window's first record, its identity type made `code`.
    QByteArray LineWith(const QString& code)
    {
        // The header is removed only when the window has one and the source actually starts with
        // it. After that, the first remaining line is the first record.
        QByteArray lines = window->WholeSource();
        if (!window->FileHead().isEmpty() && lines.startsWith(window->FileHead()))
            lines.remove(0, window->FileHead().size());
        const QString line = qf::AnsiCodec::decode(lines.split('\n').first().trimmed());
        const QString separator = Table().Layout().separator;
        QStringList fields = line.split(separator);
        // When the layout numbers its lines, each line starts with a sequence number such as
        // 000001, so the column's txt index is shifted by one.
        fields[IdType().txt + (Table().Layout().numberFormat.isEmpty() ? 0 : 1)] = code;
        return qf::AnsiCodec::encode(fields.join(separator));
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<qf::test::ListWindow> window;
};

TEST_P(CodeColumn, ATextThatDoesNotFillItsCodeIsRefusedByItsRow)
{
    // The window's records, as its own file gives them.
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(source, window->WholeSource());
    window->Open(source);
    ASSERT_GE(window->Document().CommittedCount(), 1) << Told().toStdString();
    const QStringList first = window->Document().Rows()->RowTexts(0);
    const QString refusal = IdType().MessageName() + QStringLiteral("不在可选列表中");
    // A sheet with a heading row puts its first record on row 2, and the refusal message must name
    // that row.
    const int sheetRow = window->WorkbookHeading() ? 2 : 1;
    // Only the exact code 01 is accepted. The other texts are too short, padded with a space, too
    // long, or use a full-width digit.
    for (const char* code : {"01", "1", " 1", "001", "１"}) {
        const QString text = QString::fromUtf8(code);
        const bool taken = text == QStringLiteral("01");
        SCOPED_TRACE(code);
        {
            SCOPED_TRACE("text file");
            Fresh();
            const QString path = appDir.filePath(QStringLiteral("code.txt"));
            qf::test::WriteBytes(path, window->FileHead() + LineWith(text) + "\r\n");
            window->Open(path);
            EXPECT_EQ(window->Document().CommittedCount(), taken ? 1 : 0) << Told().toStdString();
            if (!taken) {
                EXPECT_TRUE(Told().contains(QStringLiteral("第1")) && Told().contains(refusal)) << Told().toStdString();
            }
        }
        {
            SCOPED_TRACE("text cell");
            Fresh();
            const QString book = appDir.filePath(QStringLiteral("code.xlsx"));
            // The sheet record copies the first imported row and replaces the identity-type cell
            // with the text under test.
            qf::test::MakeWorkbook(book, qf::test::SheetRecord(*window, first, IdType().sheet, text));
            ASSERT_TRUE(window->OpenWorkbook(book));
            EXPECT_EQ(window->Document().CommittedCount(), taken ? 1 : 0) << Told().toStdString();
            if (!taken) {
                EXPECT_TRUE(Told().contains(QStringLiteral("第%1行，").arg(sheetRow) + refusal)) << Told().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AccountOpening, CodeColumn, ::testing::Values("CounterAddAccount", "CounterAddAllAccount"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
