#pragma once

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qf::test {

// A batch page without widgets: the two list models, the core over the
// intra-bank transfer rules, a scripted prompt, a fixed clock and the
// notices shown.
class BatchCoreTest : public ::testing::Test {
protected:
    explicit BatchCoreTest(const BatchPageRules& rules = BatchTransferRules::instance())
        : core(rules, document, &mainList, &searchList)
    {
        core.SetupColumns();
        core.SetNoticeHandler([this](const QString& text) { notices << text; });
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
    }
    ~BatchCoreTest() override { Clock::reset(); }

    static BatchRecord Transfer(const QString& account, const QString& name, const QString& amount,
                                const QString& purpose = QStringLiteral("工资"),
                                const QString& type = QStringLiteral("企业"))
    {
        BatchRecord r(BatchTransferRules::FieldCount);
        r[BatchTransferRules::Account] = account;
        r[BatchTransferRules::Name] = name;
        r[BatchTransferRules::Amount] = amount;
        r[BatchTransferRules::Purpose] = purpose;
        r[BatchTransferRules::PayeeType] = type;
        return r;
    }

    // 新增, then 确定 with the record; the check's message when refused.
    QString Key(BatchRecord record)
    {
        core.BeginNewRecord();
        const BatchPageCore::CommitResult result = core.CommitRecord(record);
        if (!result.check.accepted())
            core.CancelEntry();
        return result.check.message;
    }

    // 新增, then 确定 with the record; an accepted record's row (its texts in
    // `row`) is deleted again, so the list stays as it was.
    RecordCheck KeyAndTakeBack(BatchRecord record, QStringList* row = nullptr)
    {
        core.BeginNewRecord();
        const BatchPageCore::CommitResult result = core.CommitRecord(record);
        if (!result.check.accepted()) {
            core.CancelEntry();
            return result.check;
        }
        if (row)
            *row = mainList.RowTexts(result.row);
        prompt->pushAnswer(Prompt::Answer::Yes);
        core.DeleteSelected(result.row);
        return result.check;
    }

    // A text import that a line of the wrong form fails: the notice names
    // the line, no summary follows, and the list, its total and its flag
    // are as they were before it (not the rows before that line).
    void ExpectImportStopsAt(const QString& path, int line)
    {
        notices.clear();
        prompt->clear();
        const QList<QStringList> rows = core.CommittedRows();
        const QString total = core.TotalText();
        const bool modified = core.Modified();
        EXPECT_EQ(core.ImportTxt(path), BatchPageCore::kImportFormatError);
        EXPECT_EQ(notices, QStringList{QStringLiteral("第%1行文件格式错误,导入失败!").arg(line)});
        EXPECT_TRUE(prompt->messages().isEmpty());
        EXPECT_EQ(core.CommittedRows(), rows);
        EXPECT_EQ(core.TotalText(), total);
        EXPECT_EQ(core.Modified(), modified);
    }

    // The lines as a GBK text file with CR LF line ends; its path.
    QString ImportLines(const QStringList& lines) const
    {
        const QString path = Path(QStringLiteral("in.txt"));
        WriteBytes(path, AnsiCodec::encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
        return path;
    }

    QString Cell(int row, int column) const { return mainList.GetItemText(row, column); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    CListModel mainList;
    CListModel searchList;
    ListDocument document;
    BatchPageCore core;
    ScopedScriptedPrompt prompt;
    QStringList notices;
    QTemporaryDir dir;
};

} // namespace qf::test
