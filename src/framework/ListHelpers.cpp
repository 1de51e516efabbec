#include "framework/ListHelpers.h"

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/Money.h"
#include "framework/ReadFileLine.h"
#include "framework/RosterLineCodec.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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
        } else if (IsAsciiDigit(c)) {
            if (point && ++decimals > 2)
                break;
        } else {
            break;
        }
        ++end;
    }
    return Money::parse(QStringView(text).left(end)).value_or(Money());
}

// Why a roster could not be read through: it could not be opened or read
// (the system's reason), or a line cannot be taken.
struct RosterReadFailure {
    QString reason;
    int badLine = 0; // the number of the first line longer than a roster line may be, 0 when none
};

// The bytes of a roster file, read once; false when it cannot be opened or
// read (the reason in `failure`).
bool readRoster(const QString& path, QByteArray& bytes, RosterReadFailure* failure)
{
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        if (failure)
            failure->reason = OpenFailureText(errno);
        return false;
    }
    // A read that fails part-way is no shorter roster.
    if (int error = 0; !ReadWholeFile(file, bytes, &error)) {
        if (failure)
            failure->reason = SystemErrorText(error);
        return false;
    }
    return true;
}

// Calls visit for each non-blank line of the roster's bytes until it
// returns false, in the encoding decided for the roster. A line
// over the import limit is left out, and its number given in `failure`.
void forEachRosterLine(const QByteArray& bytes, const std::function<bool(const QString&)>& visit,
                       RosterReadFailure* failure = nullptr)
{
    ImportLineReader reader(bytes, TextSource::Own);
    QString line;
    for (ImportLineReader::Result next; (next = reader.Next(line)) != ImportLineReader::Result::End;) {
        if (next == ImportLineReader::Result::BadLine) {
            if (failure && !failure->badLine)
                failure->badLine = reader.LineNumber();
            continue;
        }
        if (!visit(line))
            break;
    }
}

// The same over the roster file at path; false when it cannot be read.
bool forEachRosterLine(const QString& path, const std::function<bool(const QString&)>& visit)
{
    QByteArray bytes;
    if (!readRoster(path, bytes, nullptr))
        return false;
    forEachRosterLine(bytes, visit);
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

int DeleteSelectedRecords(CBaseDialog* host, const QString& fileName, CListControl* list, RewriteFailure failure)
{
    // The rows are the host's document's: the flag and the found rows follow.
    if (!list || !host || host->Document().Rows() != list->Model())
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
    const QVector<int> rows(selected.cbegin(), selected.cend());
    // Given a file, it is written first, from the rows the list keeps: only
    // once it holds them do the rows go, so a failed rewrite changes nothing.
    EntryController::FileWrite file;
    // A write the user declined (-1: the file changed elsewhere) failed nothing.
    bool declined = false;
    if (!fileName.isEmpty())
        file = [&](const QVector<ListDocument::FileRow>&) {
            const int written = host->ExportTxt(list, fileName, 0);
            declined = written < 0;
            return written > 0;
        };
    EntryController& entry = host->EntryCommands();
    if (entry.Delete(rows, file).isEmpty()) {
        if (entry.FileRefused() && failure == RewriteFailure::Tell && !declined)
            Prompt::instance().message(host, SaveFailedText(QStringLiteral("保存文件失败，记录未删除")), QStringLiteral("提示"));
        return 0;
    }
    if (list->GetItemCount() > 0)
        list->SetItemSelected(list->GetItemCount() - 1, true);
    list->setFocus();
    return static_cast<int>(selected.size());
}

void DeleteSelectedRow(CListControl* resultList, CListControl* fullList, CBaseDialog* page)
{
    if (!fullList || !page)
        return;
    ListDocument& document = page->Document();
    // The rows the user selected in the list shown, never a hidden selection.
    CListControl* shown = document.SearchShown() && resultList ? resultList : fullList;
    const QList<int> selected = shown->GetSelectedRows();
    const int shownRow = selected.isEmpty() ? -1 : selected.constFirst();
    QVector<int> rows;
    for (int r : selected)
        if (const int row = document.RowOfShown(r); row >= 0)
            rows << row;
    if (!rows.isEmpty() && !page->EntryCommands().Delete(rows).isEmpty()) {
        // The row now in the deleted one's place, or the new last row.
        if (const int count = shown->GetItemCount(); count > 0)
            shown->SetItemSelected(qMin(shownRow, count - 1), true);
    }
    if (shown->GetItemCount() == 0 || fullList->GetItemCount() == 0)
        page->ResetForm(1);
}

void CommitFormToList(CBaseDialog* page, CListControl* fullList, CListControl* resultList)
{
    if (!page || !fullList)
        return;
    ListDocument& document = page->Document();
    // A record that comes without 新增 (a roster's choice) is a new one.
    if (document.Idle())
        document.BeginAdd();
    int foundRow = -1;
    EntryController::Commit commit;
    // An edit writes the row fixed when it opened; a new record a row numbered after the last.
    commit.write = [page](int row) { page->FormToRow(row); };
    commit.done = [&](int row, bool adding) {
        // The search view shows the row too: a new one at its end, an edited one where it stands.
        if (row >= 0 && document.SearchShown() && resultList) {
            const int at = document.ShowAmongFound(row);
            if (adding)
                foundRow = at;
        }
    };
    page->EntryCommands().CommitEntry(commit);
    if (foundRow >= 0) {
        resultList->SetItemSelected(foundRow, true);
        resultList->setFocus();
    }
}

QStringList RosterFields(const QString& line)
{
    return RosterLineCodec::Fields(line);
}

int AppendUniqueRecord(const QString& path, const QString& record)
{
    if (path.isEmpty() || record.isEmpty())
        return 0;
    const auto refuse = [](const QString& text) {
        Prompt::instance().message(nullptr, text);
        return 0;
    };
    const auto unreadable = [&](const QString& reason) {
        return refuse(QStringLiteral("名册文件%1无法读取（%2），未添加到名册").arg(path, reason));
    };
    const QString key = RosterFields(record).value(0, record.section(QLatin1Char('|'), 0, 0));
    bool exists = false;
    QByteArray bytes;
    TextEncoding converted = TextEncoding::Gbk;
    if (!NothingAt(path)) {
        // Read once: the lines looked at are the bytes the record is added to.
        RosterReadFailure failure;
        if (!readRoster(path, bytes, &failure))
            return unreadable(failure.reason);
        // A roster in another encoding is added to in GBK whole: a file never
        // holds lines of two encodings.
        TextFileLines lines(bytes);
        if (!lines.Decision().Decided())
            return refuse(QStringLiteral("名册文件%1").arg(path) + ImportLineReader::UndecidedEncodingMessage(lines.Decision()));
        if (lines.Encoding() != TextEncoding::Gbk) {
            QByteArray gbk;
            QString text;
            for (TextFileLines::Line next; (next = lines.Next(text)) != TextFileLines::Line::End;) {
                if (next != TextFileLines::Line::Text)
                    return refuse(QStringLiteral("名册文件%1第%2行不能按%3编码读出，未添加到名册")
                                      .arg(path)
                                      .arg(lines.LineNumber())
                                      .arg(TextEncodingName(lines.Encoding())));
                gbk += lines.Gbk() + "\r\n";
            }
            bytes = gbk;
            converted = lines.Encoding();
        }
        forEachRosterLine(bytes, [&](const QString& line) {
            exists = RosterFields(line).value(0) == key;
            return !exists;
        }, &failure);
        if (failure.badLine && !exists)
            return refuse(QStringLiteral("名册文件%1第%2行超过%3字节，未添加到名册")
                              .arg(path)
                              .arg(failure.badLine)
                              .arg(ImportLineReader::kMaxLineBytes));
    }
    if (exists)
        return refuse(QStringLiteral("该账号信息已经存在"));
    // A last line without its line end would otherwise swallow the new record.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += AnsiCodec::encode(record) + "\r\n";
    const SaveResult saved = FileSaver::save(path, bytes);
    if (!saved)
        return refuse(QStringLiteral("名册文件%1写入失败（%2），未添加到名册").arg(path, saved.error));
    TellSaved(nullptr, QString());
    if (const QString told = RosterRewrittenInGbkMessage(path, converted); !told.isEmpty())
        Prompt::instance().message(nullptr, told);
    return 1;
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
