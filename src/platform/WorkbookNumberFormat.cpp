#include "platform/WorkbookLoad.h"

namespace qf::workbook_detail {

NumberFormatClass ClassifyBuiltinNumberFormat(int id)
{
    // 14-22 and 45-47: dates and times of every locale; 27-36 and 50-58: the
    // East Asian date and time formats ("yyyy年m月d日", "h时mm分").
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return NumberFormatClass::DateTime;
    // 5-8: currency with the locale's symbol; 42 and 44: accounting with it.
    if ((id >= 5 && id <= 8) || id == 42 || id == 44)
        return NumberFormatClass::Currency;
    return NumberFormatClass::Plain;
}

namespace {

bool startsWith(std::string_view text, size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// Currency symbols as UTF-8: $ is handled on its own.
constexpr std::string_view kCurrencySymbols[] = {"\xC2\xA5" /* ¥ */, "\xEF\xBF\xA5" /* ￥ */,
                                                 "\xE2\x82\xAC" /* € */, "\xC2\xA3" /* £ */};

} // namespace

NumberFormatClass ClassifyNumberFormatCode(std::string_view code)
{
    bool date = false;
    bool currency = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') { // literal text shows, it does not format
            const size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                break;
            i = end;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') { // escaped, spacing or fill character
            ++i;
            continue;
        }
        if (c == '[') {
            const size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos)
                break;
            const std::string_view tag = code.substr(i + 1, end - i - 1);
            if (!tag.empty() && tag[0] == '$') {
                // [$¥-804]: a symbol before the '-'; [$-409] is a locale only.
                const std::string_view symbol = tag.substr(1, tag.find('-') == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : tag.find('-') - 1);
                if (!symbol.empty())
                    currency = true;
            } else if (!tag.empty()) {
                // Elapsed time: [h], [mm], [ss]; colours and conditions are not.
                const char first = char(tag[0] | 0x20);
                if ((first == 'h' || first == 'm' || first == 's') &&
                    tag.find_first_not_of(tag[0]) == std::string_view::npos)
                    date = true;
            }
            i = end;
            continue;
        }
        switch (c | 0x20) {
        case 'y':
        case 'm':
        case 'd':
        case 'h':
        case 's':
            date = true;
            continue;
        default:
            break;
        }
        if (c == '$') {
            currency = true;
            continue;
        }
        for (std::string_view symbol : kCurrencySymbols) {
            if (startsWith(code, i, symbol)) {
                currency = true;
                i += symbol.size() - 1;
                break;
            }
        }
    }
    if (date)
        return NumberFormatClass::DateTime;
    return currency ? NumberFormatClass::Currency : NumberFormatClass::Plain;
}

NumberFormat ReadNumberFormatCode(std::string_view code)
{
    NumberFormat format{ClassifyNumberFormatCode(code), 0};
    // A format of zeros alone (its positive section) shows a whole number
    // with as many digits at the least: an account kept as a number shows
    // its leading zero so.
    const std::string_view positive = code.substr(0, code.find(';'));
    if (format.kind == NumberFormatClass::Plain && positive.size() >= 2 && positive.size() <= 255
        && positive.find_first_not_of('0') == std::string_view::npos)
        format.zeroDigits = quint8(positive.size());
    return format;
}

void SetNumberCell(WorkbookCell& cell, double value, NumberFormat format, bool date1904)
{
    cell.number = value;
    cell.zeroDigits = format.zeroDigits;
    switch (format.kind) {
    case NumberFormatClass::Plain:
        cell.kind = CellKind::Number;
        break;
    case NumberFormatClass::Currency:
        cell.kind = CellKind::Currency;
        break;
    case NumberFormatClass::DateTime:
        cell.kind = CellKind::DateTime;
        if (date1904)
            cell.number += 1462; // days from 1900-01-00 to 1904-01-01 in the 1900 system
        break;
    }
}

} // namespace qf::workbook_detail
