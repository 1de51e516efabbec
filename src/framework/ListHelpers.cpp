#include "framework/ListHelpers.h"

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/Money.h"
#include "framework/ReadFileLine.h"
#include "framework/RosterLineCodec.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <functional>

namespace qf {
namespace {

// The leading number of a cell that is no clean amount ("12abc" → 12,
// "1.005" → 1.00, "-7.01" → -7.01), as a decimal reading of the cell takes it.
Money leadingAmount(const QString& text)
{
    if (text.startsWith(QLatin1Char('-')))
        return Money() - leadingAmount(text.mid(1));
    qsizetype end = 0;
    bool point = false;
    int decimals = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 0x80) {
            if (point && ++decimals > 2)
                break;
        } else {
            break;
        }
        ++end;
    }
    return Money::parse(QStringView(text).left(end)).value_or(Money());
}

bool sameFields(const CListControl* a, int rowA, const CListControl* b, int rowB)
{
    const int columns = a->GetColumnCount();
    for (int c = 1; c < columns; ++c)
        if (a->GetItemText(rowA, c) != b->GetItemText(rowB, c))
            return false;
    return true;
}

int findTwin(const CListControl* full, const CListControl* result, int resultRow)
{
    for (int r = 0; r < full->GetItemCount(); ++r)
        if (sameFields(full, r, result, resultRow))
            return r;
    return -1;
}

// Deletes a row, numbers the rows behind it again and selects the row now
// in its place (or the new last row).
void deleteAndRenumberFrom(CListControl* list, int row)
{
    list->DeleteItem(row);
    const int count = list->GetItemCount();
    for (int r = row; r < count; ++r)
        list->SetItemText(r, 0, QString::number(r + 1));
    if (count > 0)
        list->SetItemSelected(qMin(row, count - 1), true);
}

int nextRowNumber(const CListControl* list)
{
    const int count = list->GetItemCount();
    return count == 0 ? 1 : list->GetItemText(count - 1, 0).toInt() + 1;
}

// Calls visit for each non-blank line of a GBK roster file until it returns
// false. False when the file cannot be opened.
bool forEachRosterLine(const QString& path, const std::function<bool(const QString&)>& visit)
{
    QFile file(path);
    if (!qf::OpenRegularFile(file))
        return false;
    QByteArray line;
    bool endOfFile = false;
    while (ReadFileLine(&file, line, &endOfFile) >= 0 && !endOfFile) {
        if (line.isEmpty())
            continue;
        if (!visit(AnsiCodec::decode(line)))
            break;
    }
    return true;
}

} // namespace

QString ListImportLimitMessage()
{
    return QStringLiteral("已超过代发工具上限一万条!导入终止");
}

bool SplitFields(CBaseDialog* host, QString& line, int count)
{
    for (int i = 0; i < count; ++i) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return false;
        const QString field = line.left(bar);
        line.remove(0, bar + 1);
        if (host)
            host->SetImportField(i, field);
    }
    return true;
}

int SumListColumn(QString* sum, const CListControl* list, int column, QString* count)
{
    if (!list)
        return -1;
    Money total;
    const int rows = list->GetItemCount();
    for (int r = 0; r < rows; ++r) {
        const QString cell = list->GetItemText(r, column);
        total += Money::parse(cell).value_or(leadingAmount(cell));
    }
    if (count)
        *count = QString::number(rows);
    if (sum)
        *sum = total.toString();
    return 0;
}

void RenumberRows(CListControl* list)
{
    if (!list)
        return;
    for (int r = 0; r < list->GetItemCount(); ++r)
        list->SetItemText(r, 0, QString::number(r + 1));
}

void RenumberRowsPadded(CListControl* list)
{
    if (!list)
        return;
    for (int r = 0; r < list->GetItemCount(); ++r)
        list->SetItemText(r, 0, QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0')));
}

int DeleteSelectedRecords(CBaseDialog* host, const QString& fileName, CListControl* list, RewriteFailure failure)
{
    if (!list)
        return -1;
    const QList<int> selected = list->GetSelectedRows();
    if (selected.isEmpty()) {
        Prompt::instance().message(host, QStringLiteral("请选择需要删除的记录"), QStringLiteral("提示"));
        return 1;
    }
    if (Prompt::instance().message(host, QStringLiteral("确认删除选中的信息？"), QStringLiteral("提示"),
                                   Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes) {
        if (list->GetItemCount() > 0)
            list->setFocus();
        return 0;
    }
    // The window's document when the list is its list: the flag and the
    // found rows follow the change, and a failed rewrite puts it all back.
    ListDocument* document = host && host->Document().Rows() == list->Model() ? &host->Document() : nullptr;
    ListDocument detached;
    if (!document) {
        detached.SetLists(list->Model());
        document = &detached;
    }
    const ListDocument::Snapshot before = fileName.isEmpty() ? ListDocument::Snapshot() : document->TakeSnapshot();
    document->DeleteRows(QVector<int>(selected.cbegin(), selected.cend()));
    if (list->GetItemCount() > 0)
        list->SetItemSelected(list->GetItemCount() - 1, true);
    list->setFocus();
    if (!fileName.isEmpty() && host && !host->ExportTxt(list, fileName, 0)) {
        // The file still holds the rows, so the list keeps them too.
        document->Restore(before);
        list->ClearSelection();
        for (int r : selected)
            list->SetItemSelected(r, true);
        if (failure == RewriteFailure::Tell)
            Prompt::instance().message(host, QStringLiteral("保存文件失败，记录未删除"), QStringLiteral("提示"));
        return 0;
    }
    return static_cast<int>(selected.size());
}

void DeleteSelectedRow(CListControl* resultList, CListControl* fullList, CBaseDialog* page)
{
    if (!fullList || !page)
        return;
    CListControl* shown = fullList;
    bool deleted = false;
    if (!page->m_bResultView) {
        const int row = fullList->GetFirstSelected();
        if (row >= 0) {
            deleteAndRenumberFrom(fullList, row);
            deleted = true;
        }
    } else if (resultList) {
        shown = resultList;
        const int resultRow = resultList->GetFirstSelected();
        if (resultRow >= 0) {
            const int twin = findTwin(fullList, resultList, resultRow);
            if (twin >= 0)
                deleteAndRenumberFrom(fullList, twin);
            resultList->DeleteItem(resultRow);
            deleted = true;
        }
    }
    if (shown->GetItemCount() == 0 || fullList->GetItemCount() == 0)
        page->ResetForm(1);
    // The list changed: it no longer matches what was saved, empty or not.
    if (deleted)
        page->m_bModified = 1;
}

void CommitFormToList(CBaseDialog* page, CListControl* fullList, CListControl* resultList)
{
    if (!page || !fullList)
        return;
    page->m_bModified = 1;
    if (page->m_bEditMode) {
        if (!page->m_bResultView || !resultList) {
            const int row = fullList->GetFirstSelected();
            if (row >= 0)
                page->FormToRow(row);
        } else {
            const int resultRow = resultList->GetFirstSelected();
            if (resultRow >= 0) {
                const int twin = findTwin(fullList, resultList, resultRow);
                if (twin >= 0) {
                    page->m_bResultView = 0;
                    page->FormToRow(twin);
                    page->m_bResultView = 1;
                }
                page->FormToRow(resultRow);
            }
        }
        page->m_bEditMode = 0;
    } else if (page->m_bResultView && resultList) {
        const int resultRow = resultList->InsertItem(resultList->GetItemCount(),
                                                     QString::number(nextRowNumber(resultList)));
        page->FormToRow(resultRow);
        resultList->SetItemSelected(resultRow, true);
        resultList->setFocus();
        page->m_bResultView = 0;
        const int row = fullList->InsertItem(fullList->GetItemCount(), QString::number(nextRowNumber(fullList)));
        page->FormToRow(row);
        page->m_bResultView = 1;
    } else {
        const int row = fullList->InsertItem(fullList->GetItemCount(), QString::number(nextRowNumber(fullList)));
        page->FormToRow(row);
    }
    page->RefreshForm();
    fullList->setEnabled(true);
    if (resultList)
        resultList->setEnabled(true);
}

QStringList RosterFields(const QString& line)
{
    return RosterLineCodec::Fields(line);
}

int AppendUniqueRecord(const QString& path, const QString& record)
{
    if (path.isEmpty() || record.isEmpty())
        return 0;
    const QString key = RosterFields(record).value(0, record.section(QLatin1Char('|'), 0, 0));
    bool exists = false;
    if (QFile::exists(path)) {
        const bool opened = forEachRosterLine(path, [&](const QString& line) {
            exists = RosterFields(line).value(0) == key;
            return !exists;
        });
        if (!opened)
            return 0;
    }
    if (exists) {
        Prompt::instance().message(nullptr, QStringLiteral("该账号信息已经存在"));
        return 0;
    }
    QByteArray bytes;
    QFile old(path);
    if (old.exists()) {
        if (!qf::OpenRegularFile(old))
            return 0;
        bytes = old.readAll();
        old.close();
    }
    // A last line without its line end would otherwise swallow the new record.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += AnsiCodec::encode(record) + "\r\n";
    return FileSaver::save(path, bytes).ok ? 1 : 0;
}

int SearchRosterFile(const QString& path, const QString& query, int field, QStringList* results)
{
    if (path.isEmpty())
        return -1;
    bool found = false;
    const bool opened = forEachRosterLine(path, [&](const QString& line) {
        const QStringList fields = RosterFields(line);
        if (field >= 1 && field <= fields.size() && fields.at(field - 1).contains(query)) {
            if (results)
                results->append(fields.at(field - 1));
            found = true;
        }
        return true;
    });
    return opened && found ? 0 : -2;
}

int ReadRosterRecord(const QString& path, const QString& key, int field, QStringList* fields)
{
    if (path.isEmpty())
        return -1;
    bool found = false;
    const bool opened = forEachRosterLine(path, [&](const QString& line) {
        const QStringList values = RosterFields(line);
        if (field >= 1 && field <= values.size() && values.at(field - 1) == key) {
            if (fields)
                fields->append(values);
            found = true;
        }
        return !found;
    });
    return opened && found ? 0 : -2;
}

} // namespace qf
