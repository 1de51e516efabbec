// The files a clerk hands to the bank hold every row as the list shows it —
// trimmed, bank numbers completed from the table, amounts with two decimals —
// whether the clerk touched the row or not; one batch's text file, workbook
// and sealed file carry the same values.
#include "common/ListWindowCatalogue.h"
#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindow;

// A file (data lines, UTF-8 here, GBK with LF ends on disk, after the
// window's header line if it has one) whose rows the page shows otherwise
// than the file writes them, and each data line as the bank's file must hold
// it.
struct BankFile {
    const char* window;
    QStringList lines;
    QStringList expected;
};

void PrintTo(const BankFile& file, std::ostream* os)
{
    *os << file.window;
}

QList<BankFile> BankFiles()
{
    return {
        // Blanks around the names; ".5" read as "0.5".
        {"IntraBankTransfer",
         {"6222020200000000001| 张三 |2|5001|工资|1", "1234567890|李四 |.5|5002|奖金|0"},
         {"6222020200000000001|张三|2|5001|工资|1", "1234567890|李四|0.5|5002|奖金|0"}},
        // Empty 开户行行号 and 清算行行号: the bank table's, as the list shows.
        {"InterBankTransfer",
         {"88880004| 王五|1|5|301000000011|东岭银行城南支行|||工资|1",
          "88880005|赵六 |0|.5|302000000011| 西川农商银行总行 |||贷款 |0"},
         {"88880004|王五|1|5|301000000011|东岭银行城南支行|301000000011|301000000001|工资|1",
          "88880005|赵六|0|0.5|302000000011|西川农商银行总行|302000000011|302000000001|贷款|0"}},
        {"InterBankPayroll",
         {"88880002| 王五 |402000000011|东海农商银行总行|||3|", "88880003|赵六|401000000022| 北港银行中山路支行||| .5 |"},
         {"88880002|王五|402000000011|东海农商银行总行|402000000011|402000000001|3|",
          "88880003|赵六|401000000011|北港银行中山路支行|401000000011|401000000001|.5|"}},
        {"AddAccount",
         {" 张三 | 11010519491231002X | 13800138000 |", "李四|110105194912310021|13900139000|"},
         {"张三|11010519491231002X|13800138000|", "李四|110105194912310021|13900139000|"}},
        {"ProxyPayroll", {"6222020200000000001| 张三 |2", "1234567890|李四|.5"},
         {"6222020200000000001|张三|2", "1234567890|李四|.5"}},
        {"ProxyReimbursement",
         {"XY0001| C001 |6222020200000000001| 张三 |||2|1", "XY0002|C002|1234567890|李四|||.5|1"},
         {"XY0001|C001|6222020200000000001|张三|||2|1", "XY0002|C002|1234567890|李四|||.5|1"}},
        // Amounts with two decimals.
        {"CounterPayroll",
         {"000001~|~ 张三 ~|~ 6222000011112222 ~|~2~|~~|~", "000002~|~李四~|~6222000033334444~|~.5~|~~|~"},
         {"000001~|~张三~|~6222000011112222~|~2.00~|~~|~", "000002~|~李四~|~6222000033334444~|~0.50~|~~|~"}},
        // The remark is kept as it is.
        {"CounterInterBankPayroll",
         {"000001~|~ 301000000002 ~|~301000000022~|~88880001~|~ 王五 ~|~3~|~ 工资 ~|~",
          "000002~|~302000000001~|~302000000011~|~88880002~|~赵六~|~.5~|~~|~"},
         {"000001~|~301000000002~|~301000000022~|~88880001~|~王五~|~3.00~|~ 工资 ~|~",
          "000002~|~302000000001~|~302000000011~|~88880002~|~赵六~|~0.50~|~~|~"}},
        // An identity number and a mobile number within their limits only once trimmed.
        {"CounterAddAccount",
         {"000001~|~ 张三 ~|~01~|~ 33010119900101123X ~|~ 13800000000 ~|~",
          "000002~|~李四~|~01~|~110105194912310021~|~13900139000~|~"},
         {"000001~|~张三~|~01~|~33010119900101123X~|~13800000000~|~",
          "000002~|~李四~|~01~|~110105194912310021~|~13900139000~|~"}},
        {"CounterAddAllAccount",
         {"000001~|~ 张三 ~|~女~|~156~|~002~|~220000~|~220100~|~220104~|~ 人民大街1号 ~|~ 13800138000 ~|~01~|~"
          " 11010519491231002X ~|~20200101~|~100.5~|~12~|~130000~|~20400101~|~ 长春市公安局 ~|~",
          "000002~|~李四~|~男~|~156~|~002~|~220000~|~220100~|~220104~|~人民大街2号~|~13800138001~|~01~|~"
          "110105194912310021~|~20200101~|~7~|~12~|~130000~|~20400101~|~长春市公安局~|~"},
         {"000001~|~张三~|~女~|~156~|~002~|~220000~|~220100~|~220104~|~人民大街1号~|~13800138000~|~01~|~"
          "11010519491231002X~|~20200101~|~100.50~|~12~|~130000~|~20400101~|~长春市公安局~|~",
          "000002~|~李四~|~男~|~156~|~002~|~220000~|~220100~|~220104~|~人民大街2号~|~13800138001~|~01~|~"
          "110105194912310021~|~20200101~|~7.00~|~12~|~130000~|~20400101~|~长春市公安局~|~"}},
        {"CollectionAgreement", {"C1| 甲 |6221|01| D1 |138|1", "C2|乙 |6222|18|D2||1"},
         {"C1|甲|6221|01|D1|138|1", "C2|乙|6222|18|D2||1"}},
    };
}

class BankFilesAsShown : public ::testing::TestWithParam<BankFile> {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        window = qf::test::MakeListWindow(GetParam().window);
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        window.reset();
        qf::Clock::reset();
    }
    QString Path(const QString& name) const { return appDir.filePath(name); }
    // The window's text file of the expected rows: its header, then each line, CR LF.
    QByteArray Expected()
    {
        QByteArray bytes = window->FileHead();
        for (const QString& line : GetParam().expected)
            bytes += qf::AnsiCodec::encode(line) + "\r\n";
        return bytes;
    }
    // The clerk's file, every line of it taken.
    void OpenClerksFile()
    {
        QByteArray source = window->FileHead();
        for (const QString& line : GetParam().lines)
            source += qf::AnsiCodec::encode(line) + "\n";
        qf::test::WriteBytes(Path(QStringLiteral("from-clerk.txt")), source);
        prompt->clear();
        window->Open(Path(QStringLiteral("from-clerk.txt")));
        ASSERT_EQ(window->Document().CommittedCount(), GetParam().lines.size())
            << prompt->messages().join(';').toStdString();
    }
    // Saves through the window's dialog of that extension; false: none.
    bool SaveAs(ListWindow& from, const QString& extension, const QString& path)
    {
        for (const ListWindow::SaveDialog& d : from.SaveDialogs()) {
            if (d.extension != extension)
                continue;
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            EXPECT_TRUE(QFile::exists(path)) << prompt->messages().join(';').toStdString();
            return true;
        }
        return false;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

TEST_P(BankFilesAsShown, EveryRowIsWrittenAsTheListShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenClerksFile());

    ASSERT_TRUE(SaveAs(*window, QStringLiteral(".txt"), Path(QStringLiteral("for-bank.txt"))));
    EXPECT_EQ(qf::AnsiCodec::decode(qf::test::ReadBytes(Path(QStringLiteral("for-bank.txt")))).toStdString(),
              qf::AnsiCodec::decode(Expected()).toStdString());

    // The same rows again through 修改 + 确定 of each, nothing changed.
    for (int r = 0; r < window->Document().CommittedCount(); ++r) {
        window->ClickRow(r);
        window->PressModify();
        window->PressOk();
    }
    ASSERT_TRUE(SaveAs(*window, QStringLiteral(".txt"), Path(QStringLiteral("confirmed.txt"))));
    EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("confirmed.txt"))), Expected());
}

// The workbook and the sealed file of one batch carry the text file's values.
TEST_P(BankFilesAsShown, TheWorkbookAndTheSealedFileCarryTheSameValues)
{
    ASSERT_NO_FATAL_FAILURE(OpenClerksFile());

    const QString sealed = Path(QStringLiteral("batch.M"));
    if (SaveAs(*window, QStringLiteral(".M"), sealed)) {
        EXPECT_EQ(QString::fromUtf8(window->SealedPayload(sealed)).toStdString(),
                  qf::AnsiCodec::decode(Expected()).toStdString());
    }

    // Every value of each expected line stands in that row of the sheet,
    // whatever the sheet's column order.
    const QString book = Path(QStringLiteral("batch.xlsx"));
    if (!SaveAs(*window, QStringLiteral(".xlsx"), book))
        return;
    qf::WorkbookReader sheet;
    ASSERT_TRUE(sheet.open(book)) << sheet.errorText().toStdString();
    int row = sheet.nextRowWithCells(sheet.usedRange().firstRow); // the heading's row passed by
    for (const QString& line : GetParam().expected) {
        ASSERT_GT(row, 0) << "a row short: " << line.toStdString();
        QStringList cells;
        for (const auto& entry : sheet.rowCells(row))
            cells << qf::WorkbookImportText(entry.cell).value_or(QStringLiteral("?"));
        const QString separator = line.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|");
        QStringList fields = line.split(separator);
        if (separator.size() > 1)
            fields.removeFirst(); // the line's sequence number
        for (const QString& field : fields)
            EXPECT_TRUE(field.isEmpty() || cells.contains(field))
                << field.toStdString() << " not in sheet row " << row << ": " << cells.join('|').toStdString();
        row = sheet.nextRowWithCells(row);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBankFileWindow, BankFilesAsShown, ::testing::ValuesIn(BankFiles()),
                         [](const ::testing::TestParamInfo<BankFile>& info) { return std::string(info.param.window); });

} // namespace
