/*
 * Shared pieces of the counter pages' "~|~" text files: the line layout, the per-field text check,
 * the record check and the common page table settings. CounterPayrollRules and the opening pages
 * call these, so every counter page keeps the same limits, texts and numbering.
 */
#include "counter/CounterBatchFile.h"

#include "framework/FileFieldChecks.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"

namespace qf {

LineLayout CounterLineLayout()
{
    // Each line starts with its sequence number padded to six digits: record 7 begins "000007".
    return LineLayout::Numbered(kCounterSeparator, QStringLiteral("%06d"));
}

QString CounterFieldText(const FieldColumn& column, const QString& text)
{
    // The checks run in a fixed order (separator or line break, then encoding, then length), and
    // the first one that fails gives the only message. A text with both a line feed and an
    // overlong value reports just the line feed.
    if (text.contains(kCounterSeparator) || text.endsWith(QLatin1String("~|")) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n')))
        return column.MessageName() + QStringLiteral("不能包含“~|~”或换行符");
    if (!AnsiCodec::canEncode(text))
        return column.MessageName() + UnwritableCharacterText(QStringView(text));
    // A limit of zero or less turns the length check off. The length is counted in UTF-16 units,
    // so a character outside the basic plane counts as two.
    if (column.limit > 0 && text.size() > column.limit)
        return column.MessageName() + QStringLiteral("不能超过%1个字符").arg(column.limit);
    return QString();
}

RecordCheck CheckCounterRecord(const BatchPageRules& rules, BatchRecord& r, int number, int listRows,
                               const QList<int>& order, int ownField,
                               RecordCheck (*own)(BatchRecord& record, int field, int number))
{
    // The row-count limit is checked before any field, and its refusal names field -1, so no
    // column is picked out.
    if (listRows > rules.Table().recordLimit)
        return RecordCheck::Refuse(rules.Table().recordLimitText, -1);
    for (const int field : order) {
        // `own` replaces the column's rule only for `ownField`, and only when it is given. With no
        // `own`, that field goes through CheckRecordField like every other field.
        const RecordCheck check = field == ownField && own ? own(r, field, number)
                                                            : CheckRecordField(rules.EntryOf(field), r.fields, number);
        if (!check.accepted())
            return check;
    }
    return RecordCheck::Accept();
}

void SetCounterPageTable(BatchPageTable& t, int pageCode, int recordLimit, const QString& fileName,
                         const QString& deleteAllQuestion)
{
    t.pageCode = pageCode;
    t.recordLimit = recordLimit;
    t.recordLimitText = QStringLiteral("数据已超过代发工具文件保存上限条数!");
    t.importLimitText = QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止!");
    t.excelLimitText = QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止");
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限条数!");
    // The workbook-save limit reuses the record-limit text, so changing one message changes both.
    t.excelSaveLimitText = t.recordLimitText;
    t.SetEmptyListText(QStringLiteral("代发信息为空,请先添加代发信息后再保存"));

    // The files have no header; their names read "...-柜面-", then '-' and
    // the time: two hyphens.
    t.txtFileName = fileName;
    // The text file and the workbook share one base name. The time format gives only the date
    // part.
    t.excelFileName = fileName;
    t.leaveNameTimeFormat = QStringLiteral("%Y%m%d");
    t.txtWrittenText = QStringLiteral("导出成功");
    t.rowNumberFormat = QStringLiteral("%06d");
    t.txtNumberSeparator = kCounterSeparator;
    t.deleteAllQuestion = deleteAllQuestion;

    // Sheet column j is list column j, read from sheet row 2 to the last used
    // row and column, whatever the sheet's width.
    t.SetPayrollStyle();
    // These are set after SetPayrollStyle, so they win over any label texts it sets.
    t.controls.countLabel.text = QStringLiteral("总笔数:");
    t.controls.save.text = QStringLiteral("保存为加密文件（.M）");

    t.countFormat = QStringLiteral("%d   笔");
    t.totalFormat = QStringLiteral("%.2lf   元");
    t.countResetText = QStringLiteral("0  笔");
    t.totalResetText = QStringLiteral("0.00  元");
    t.countDeleteAllText = QStringLiteral("0   人");
    t.totalDeleteAllText = QStringLiteral("0.00  元");
}

} // namespace qf
