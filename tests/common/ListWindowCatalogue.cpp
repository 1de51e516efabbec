#include "common/ListWindowCatalogue.h"

#include "framework/CBaseDialog.h"
#include "platform/AnsiCodec.h"

namespace qf::test {

const ListDocument& ListWindow::Document() { return Page()->Document(); }

QByteArray ListWindow::LineWith(int index, const QString& value, int number)
{
    (void)number;
    const QList<QByteArray> lines = WholeSource().trimmed().split('\n');
    const QString line = AnsiCodec::decode(lines.last().trimmed());
    const QString separator = line.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|");
    QStringList fields = line.split(separator);
    while (fields.size() <= index)
        fields << QString();
    fields[index] = value;
    return AnsiCodec::encode(fields.join(separator));
}

std::vector<ListWindowEntry> ListWindowCatalogue()
{
    std::vector<ListWindowEntry> windows;
    AddBatchListWindows(windows);
    AddRosterListWindows(windows);
    AddFileRosterListWindows(windows);
    AddAgreementListWindows(windows);
    AddSingleEntryListWindows(windows);
    return windows;
}

} // namespace qf::test
