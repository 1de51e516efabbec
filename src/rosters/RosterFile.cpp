#include "rosters/RosterFile.h"

#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "vuvuv/BatchPageRules.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace qf {

QString RosterRowLimitMessage()
{
    return QStringLiteral("已超过代发工具上限一万条!导入终止");
}

QString RosterFormatErrorMessage()
{
    return QStringLiteral("导入文件格式错误，导入失败！");
}

int RosterLoad::Result() const
{
    switch (error) {
    case Error::None:
        break;
    case Error::Missing:
    case Error::Unreadable:
        return -2;
    case Error::HeadPipes:
    case Error::TooFewPipes:
    case Error::LineTooLong:
        return -4;
    case Error::RowLimit:
        return -5;
    }
    return static_cast<int>(rows.size());
}

QString RosterLoad::Message() const
{
    switch (error) {
    case Error::None:
    case Error::Missing:
    case Error::Unreadable:
        break;
    case Error::HeadPipes:
    case Error::TooFewPipes:
        return RosterFormatErrorMessage();
    case Error::LineTooLong:
        return ImportLineReader::LineErrorMessage(lineNumber);
    case Error::RowLimit:
        return limitMessage.isEmpty() ? RosterRowLimitMessage() : limitMessage;
    }
    return QString();
}

RosterLoad LoadRosterFile(const RosterFormat& format, const QString& path, const RosterRowCheck& check)
{
    RosterLoad load;
    load.limitMessage = format.rowLimitMessage;
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        // A file that is there but cannot be read is no empty roster.
        load.error = file.exists() ? RosterLoad::Error::Unreadable : RosterLoad::Error::Missing;
        return load;
    }
    const int leastPipes = format.fieldCount + (format.closingPipeRequired ? 1 : 0);
    ImportLineReader reader(&file);
    QString line;
    ImportLineReader::Result next;
    while ((next = reader.Next(line)) != ImportLineReader::Result::End) {
        load.lineNumber = reader.LineNumber();
        if (next == ImportLineReader::Result::TooLong) {
            load.error = RosterLoad::Error::LineTooLong;
            return load;
        }
        if (!format.headPipeCounts.isEmpty() && load.linesRead < 2
            && !format.headPipeCounts.contains(CountPipeSeparators(line))) {
            load.error = RosterLoad::Error::HeadPipes;
            return load;
        }
        if (load.rows.size() >= format.rowLimit) {
            load.error = RosterLoad::Error::RowLimit;
            return load;
        }
        const QStringList parts = line.split(QLatin1Char('|'));
        const int pipes = static_cast<int>(parts.size()) - 1;
        if (pipes < leastPipes) {
            load.error = RosterLoad::Error::TooFewPipes;
            return load;
        }
        // Field i is the text between the i-th and the next '|'; the text
        // before the first '|' and after the last are no fields.
        QStringList fields;
        for (int i = 1; i <= format.fieldCount; ++i)
            fields << (i < pipes ? DecodeRosterField(format.codes, i, parts.at(i)) : QString());
        ++load.linesRead;
        if (check && !check(fields)) {
            ++load.refused;
            continue;
        }
        load.rows << fields;
    }
    load.lineNumber = 0;
    return load;
}

QByteArray RosterLine(const RosterFormat& format, const QStringList& fields)
{
    QString line = QStringLiteral("|");
    for (int i = 1; i <= format.fieldCount; ++i)
        line += EncodeRosterField(format.codes, i, RemoveLineFeeds(fields.value(i - 1))) + QLatin1Char('|');
    return AnsiCodec::encode(line + QStringLiteral("\r\n"));
}

QString CheckRosterRow(const RosterFormat& format, const QStringList& fields, const QStringList& names,
                       int number)
{
    for (int i = 0; i < format.fieldCount; ++i) {
        if (QString message = CheckFileFieldText(number, names.value(i), fields.value(i), 0); !message.isEmpty())
            return message;
    }
    if (RosterLine(format, fields).size() - 2 > ImportLineReader::kMaxLineBytes)
        return QStringLiteral("第%1条数据，记录过长，名册文件的一行不能超过%2个字节")
            .arg(number)
            .arg(ImportLineReader::kMaxLineBytes);
    return QString();
}

RosterWrite WriteRosterFile(const RosterFormat& format, const QString& path, const QList<QStringList>& rows)
{
    RosterWrite write;
    QByteArray bytes;
    for (int r = 0; r < rows.size(); ++r) {
        if (format.writeRefusal) {
            if (QString message = format.writeRefusal(rows.at(r), r + 1); !message.isEmpty()) {
                write.message = message;
                return write;
            }
        }
        bytes += RosterLine(format, rows.at(r));
    }
    const SaveResult saved = FileSaver::save(path, bytes);
    if (!saved) {
        write.message = saved.accessDenied
            ? QStringLiteral("无权限做此操作\n请关闭此程序后以管理员身份重新运行zazezozur")
            : QStringLiteral("创建文件%1失败").arg(path);
        return write;
    }
    write.ok = true;
    return write;
}

QString RosterNotLoadedWholeMessage(const QString& path)
{
    return QStringLiteral("名册文件%1未完整读入，修改未写入文件，以免丢失其中的记录").arg(path);
}

} // namespace qf
