// The lines of a clerk's file before its first record, on the text road and
// the sheet road of a few windows: titles and headings in the clerk's words
// are passed by and told; the records that look most like them (names only,
// an account left empty, numbers in Chinese numerals) are records, refused
// by their number.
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

#include <QFile>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindow;

// A line before the records: a title (one text), or the texts of the
// account, the name and the amount, every other field holding `others`.
struct Lead {
    QString title;
    QString account, name, amount;
    QString others;
};

Lead Title(const char* text)
{
    return {QString::fromUtf8(text), {}, {}, {}, {}};
}

Lead Fields(const char* account, const char* name, const char* amount, const char* others = "")
{
    return {QString(), QString::fromUtf8(account), QString::fromUtf8(name), QString::fromUtf8(amount),
            QString::fromUtf8(others)};
}

struct Case {
    const char* name;
    QList<Lead> leads;
    bool passed; // true: every lead line passed by and told; false: the last one is a refused record
    // A lone name: on a sheet whose names stand in column A, where titles
    // stand, it reads as one.
    bool loneName = false;
};

const Case kCases[] = {
    {"the clerk's heading", {Fields("账号", "姓名", "金额", "备注")}, true},
    {"a heading of the bank's words", {Fields("收款账号", "户名", "金额(元)", "摘要")}, true},
    {"English column names", {Fields("Account", "Name", "Amount", "Remark")}, true},
    {"a title above the records", {Title("2026年12月工资")}, true},
    {"a title above the heading", {Title("12月份工资发放表"), Fields("账号", "姓名", "金额", "备注")}, true},
    {"names only", {Fields("", "张三", "")}, false, true},
    {"an account left empty", {Fields("", "张三", "100.00")}, false},
    {"an amount in capital numerals", {Fields("", "张三", "壹佰元")}, false},
    {"account and amount in numerals", {Fields("六二二二", "张三", "一百")}, false},
};

class LeadingLines : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        window = qf::test::MakeListWindow(GetParam());
        ASSERT_TRUE(window);
        table = window->Page()->ListFields();
        ASSERT_TRUE(table);
        for (const qf::FieldColumn& c : table->Columns()) {
            if (c.field < 0)
                continue;
            const bool amount = c.codec.CodecKind() == qf::ValueCodec::Kind::Amount || c.formKind == qf::FormFields::Kind::Amount;
            if (!account && c.formKind == qf::FormFields::Kind::Digits && c.heading.contains(QStringLiteral("账")))
                account = &c;
            else if (!name && c.formKind == qf::FormFields::Kind::Text && c.heading.contains(QStringLiteral("名")))
                name = &c;
            else if (!amountColumn && amount)
                amountColumn = &c;
        }
        ASSERT_TRUE(account && name && amountColumn) << GetParam();
        // The window's records, as its own file gives them.
        const QString source = Path(QStringLiteral("source.txt"));
        qf::test::WriteBytes(source, window->WholeSource());
        window->Open(source);
        for (int r = 0; r < Doc().CommittedCount(); ++r)
            rows << Doc().Rows()->RowTexts(r);
        ASSERT_GE(rows.size(), 2);
        records = window->WholeSource();
        if (!window->FileHead().isEmpty() && records.startsWith(window->FileHead()))
            records.remove(0, window->FileHead().size());
    }

    QString Path(const QString& file) const { return appDir.filePath(file); }
    const qf::ListDocument& Doc() { return window->Document(); }
    void Fresh()
    {
        window->Page()->hide();
        window = qf::test::MakeListWindow(GetParam());
        table = window->Page()->ListFields();
        prompt->clear();
        notice.box()->hide();
    }
    QString Told() { return qf::test::WindowTold(*prompt, notice); }
    QString Separator() const { return table->Layout().separator; }

    // The lead as a line of the window's text file.
    QByteArray Line(const Lead& lead)
    {
        if (!lead.title.isEmpty())
            return qf::AnsiCodec::encode(lead.title);
        const QString last = qf::AnsiCodec::decode(records.trimmed().split('\n').last().trimmed());
        QStringList fields = last.split(Separator());
        // A numbered line's number stays.
        const int shift = table->Layout().numberFormat.isEmpty() ? 0 : 1;
        for (int i = shift; i < fields.size(); ++i) {
            if (!fields.at(i).isEmpty() || i + 1 < fields.size())
                fields[i] = lead.others;
        }
        for (const auto& [column, text] : {std::pair{account, lead.account}, std::pair{name, lead.name},
                                           std::pair{amountColumn, lead.amount}})
            fields[column->txt + shift] = text;
        return qf::AnsiCodec::encode(fields.join(Separator()));
    }
    // The lead as a sheet row's texts.
    QStringList Cells(const Lead& lead)
    {
        if (!lead.title.isEmpty())
            return {lead.title};
        QStringList cells(table->SheetColumnCount(), lead.others);
        for (const auto& [column, text] : {std::pair{account, lead.account}, std::pair{name, lead.name},
                                           std::pair{amountColumn, lead.amount}})
            cells[column->sheet - 1] = text;
        return cells;
    }
    // What the window told: every record below taken, the leads passed by
    // and named, or the last lead refused by its number.
    void Expect(const Case& c, int records, int firstLine, bool passed)
    {
        const int leads = int(c.leads.size());
        const int taken = records;
        const int read = passed ? records : records + 1;
        EXPECT_EQ(Doc().CommittedCount(), taken) << Told().toStdString();
        QStringList lines;
        for (int i = 0; i < (passed ? leads : leads - 1); ++i)
            lines << QString::number(firstLine + i);
        const QString note =
            lines.isEmpty() ? QString() : QStringLiteral("（第%1行为标题行，未导入）").arg(lines.join(QStringLiteral("、")));
        bool summary = false;
        for (const QString& message : prompt->messages()) {
            if (message.startsWith(QStringLiteral("总共导入"))) {
                summary = true;
                EXPECT_EQ(message, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken) + note);
            } else if (message.startsWith(QStringLiteral("成功导入"))) {
                summary = true;
                EXPECT_EQ(message, QStringLiteral("成功导入%1条信息").arg(taken) + note);
            }
        }
        if (!summary) {
            EXPECT_TRUE(note.isEmpty() || Told().contains(note)) << Told().toStdString();
        }
        if (!passed) {
            const QString refused = QString::number(firstLine + leads - 1);
            EXPECT_TRUE(Told().contains(QStringLiteral("第") + refused)) << Told().toStdString();
            EXPECT_FALSE(Doc().File().whole());
        }
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<ListWindow> window;
    const qf::FieldTable* table = nullptr;
    const qf::FieldColumn* account = nullptr;
    const qf::FieldColumn* name = nullptr;
    const qf::FieldColumn* amountColumn = nullptr;
    QList<QStringList> rows;
    QByteArray records;
};

TEST_P(LeadingLines, OnTheTextRoad)
{
    const int count = int(records.trimmed().split('\n').size());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QByteArray file;
        for (const Lead& lead : c.leads)
            file += Line(lead) + "\r\n";
        Fresh();
        const QString path = Path(QStringLiteral("lead.txt"));
        qf::test::WriteBytes(path, file + records);
        window->Open(path);
        Expect(c, count, 1, c.passed);
    }
}

TEST_P(LeadingLines, OnTheSheetRoad)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QList<qf::test::PlacedCell> cells;
        int r = 0;
        for (const Lead& lead : c.leads)
            cells += qf::test::TextRow(r++, Cells(lead));
        for (const QStringList& row : std::as_const(rows))
            cells += qf::test::TextRow(r++, table->SheetRow(row));
        Fresh();
        const QString book = Path(QStringLiteral("lead.xlsx"));
        qf::test::MakeWorkbook(book, cells);
        if (!window->OpenWorkbook(book))
            GTEST_SKIP() << "the window reads no workbook";
        Expect(c, int(rows.size()), 1, c.passed || (c.loneName && name->sheet == 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LeadingLines, ::testing::Values("ProxyPayroll", "IntraBankTransfer", "CounterPayroll"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
