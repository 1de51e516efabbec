// The default list text file of every page: no header, each line '|' then
// each field of columns 1 to the last followed by '|', CR LF, GBK.
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/ReadFileLine.h"
#include "framework/RosterLineCodec.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
const QString kFormatError = QStringLiteral("导入文件格式错误，导入失败！");

} // namespace

int CBaseDialog::ExportTxt(CListControl* list, QString name, int ask)
{
    if (!list)
        return 0;
    const QString path = ask ? qf::AskTextSavePath(this, name + qf::Clock::format("%Y%m%d")) : name;
    if (path.isEmpty())
        return 0;
    QString text;
    const int columns = list->GetColumnCount();
    for (int r = 0; r < list->GetItemCount(); ++r) {
        text += QLatin1Char('|');
        for (int c = 1; c < columns; ++c)
            text += qf::RemoveLineFeeds(list->GetItemText(r, c)) + QLatin1Char('|');
        text += QLatin1String("\r\n");
    }
    return WriteListText(path, text, ask != 0);
}

int CBaseDialog::WriteListText(const QString& path, const QString& text, bool chosen)
{
    bool encoded = false;
    const QByteArray bytes = qf::AnsiCodec::encode(text, &encoded);
    // A character GBK cannot hold is never written as '?': nothing is written.
    if (!encoded || !qf::FileSaver::save(path, bytes).ok)
        return 0;
    if (chosen)
        RememberListFile(path, qf::RememberedFile::Origin::SaveDialog, true);
    return 1;
}

int CBaseDialog::ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum)
{
    if (!list)
        return -2;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (path.isEmpty()) {
        path = prompt.openFile(this, kTextFilter);
        if (path.isEmpty())
            return -1;
    }
    QFile file(path);
    if (!qf::OpenRegularFile(file))
        return -2;

    // A file of another form is refused whole: the list gets its rows back.
    QVector<QStringList> rowsBefore;
    QVector<bool> checksBefore;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        rowsBefore.append(list->Model()->RowTexts(r));
        checksBefore.append(list->GetCheck(r));
    }
    const auto restore = [&] {
        list->DeleteAllItems();
        list->Model()->AppendRows(rowsBefore);
        for (int r = 0; r < checksBefore.size(); ++r)
            list->SetCheck(r, checksBefore.at(r));
    };
    list->DeleteAllItems();
    // From here on the list holds the file, or the part of it read before the import stopped.
    const auto taken = [&](int result) {
        RememberListFile(path, qf::RememberedFile::Origin::TextImport, false);
        return result;
    };
    const int columns = list->GetColumnCount();
    // Every line holds one field per list column after 序号, each closed by
    // '|': a '|' more or less would shift or lose a field.
    const qf::RosterLineCodec codec(columns - 1, {columns});
    int linesRead = 0;
    int imported = 0;
    qf::ImportLineReader reader(&file);
    QString line;
    QStringList fields;
    qf::ImportLineReader::Result next;
    while ((next = reader.Next(line)) != qf::ImportLineReader::Result::End) {
        if (next == qf::ImportLineReader::Result::TooLong) {
            prompt.message(this, reader.LineErrorMessage(), QStringLiteral("提示"));
            return taken(-4);
        }
        const qf::RosterLineCodec::Fit fit = codec.Read(line, &fields);
        if (fit != qf::RosterLineCodec::Fit::Ok && linesRead < 2) {
            restore();
            prompt.message(this, kFormatError, QStringLiteral("提示"));
            return -4;
        }
        if (list->GetItemCount() >= qf::kListImportRowLimit) {
            prompt.message(this, qf::ListImportLimitMessage());
            return taken(-5);
        }
        if (fit != qf::RosterLineCodec::Fit::Ok) {
            prompt.message(this, qf::RosterLineCodec::FitMessage(fit, linesRead, reader.LineNumber()),
                           QStringLiteral("提示"));
            return taken(-4);
        }
        ++linesRead;
        // Every field, an empty one too, so no field keeps the line before's value.
        SetImportField(0, QString());
        for (int i = 0; i < fields.size(); ++i)
            SetImportField(i + 1, fields.at(i));
        if (amountColumn != 0 && !ValidateForm(linesRead, 1))
            continue;
        ++imported;
        const int last = list->GetItemCount() - 1;
        const int number = last < 0 ? 1 : list->GetItemText(last, 0).toInt() + 1;
        const int row = list->InsertItem(list->GetItemCount(), QString::number(number));
        list->SetCheck(row, true);
        FormToRow(row);
    }
    // Scrolled once: scrolling after every row lays the whole view out again each time.
    if (list->GetItemCount() > 0)
        list->EnsureVisible(list->GetItemCount() - 1);

    if (amountColumn != 0) {
        qf::SumListColumn(sum, list, amountColumn, count);
        prompt.message(this, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(linesRead).arg(imported),
                       QStringLiteral("提示"));
    } else if (count) {
        *count = QString::number(imported);
    }
    RememberListFile(path, qf::RememberedFile::Origin::TextImport, imported == linesRead);
    return imported;
}
