/*
 * Holds the two bill-type list texts as function statics and one choice codec built from them,
 * which maps bank acceptance to "1" and commercial acceptance to "2"; TypeCode and TypeText
 * convert through it.
 */
#include "bills/BillPoolBatchFile.h"

namespace qf::BillPoolBatchFile {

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

const ValueCodec& TypeCodec()
{
    static const ValueCodec codec =
        ValueCodec::Choice({{BankAcceptance(), QStringLiteral("1")}, {CommercialAcceptance(), QStringLiteral("2")}});
    return codec;
}

QString TypeCode(const QString& typeText)
{
    return TypeCodec().Write(typeText);
}

QString TypeText(const QString& code)
{
    // A code the codec cannot read gives an empty text.
    return TypeCodec().ReadTxt(code).value_or(QString());
}

} // namespace qf::BillPoolBatchFile
