#include "bills/BillPoolBatchFile.h"

#include <QDate>

namespace qf::BillPoolBatchFile {

namespace {

bool IsDay(const QString& text)
{
    if (text.size() != 8)
        return false;
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        digits[i] = c - u'0';
    }
    // Read by hand: the date parser would cost more than the rest of the line.
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]).isValid();
}

} // namespace

const QString& BankAcceptance()
{
    static const QString text = QStringLiteral("银行承兑汇票");
    return text;
}

const QString& CommercialAcceptance()
{
    static const QString text = QStringLiteral("商业承兑汇票");
    return text;
}

QString TypeCode(const QString& typeText)
{
    if (typeText == BankAcceptance())
        return QStringLiteral("1");
    if (typeText == CommercialAcceptance())
        return QStringLiteral("2");
    return QString();
}

QString TypeText(const QString& code)
{
    if (code == QLatin1String("1"))
        return BankAcceptance();
    if (code == QLatin1String("2"))
        return CommercialAcceptance();
    return QString();
}

bool ParseLine(const QString& line, QStringList* fields)
{
    if (line.count(QLatin1Char('|')) != kFieldCount - 1)
        return false;
    QStringList f = line.split(QLatin1Char('|'));
    f[kTypeField] = TypeText(f.at(kTypeField));
    // A day that does not exist would otherwise leave the form's date as
    // it was, and the bill would go out with another bill's date.
    if (f.at(kTypeField).isEmpty() || !IsDay(f.at(kIssueDateField)) || !IsDay(f.at(kDueDateField)))
        return false;
    *fields = std::move(f);
    return true;
}

void AppendLine(const QStringList& fields, QString& text)
{
    for (int f = 0; f < kFieldCount; ++f) {
        if (f > 0)
            text += QLatin1Char('|');
        text += f == kTypeField ? TypeCode(fields.value(f)) : fields.value(f);
    }
}

} // namespace qf::BillPoolBatchFile
