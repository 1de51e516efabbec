#pragma once

#include <QString>

namespace qf {

// Rewrites an amount text ("12345.67") in place as the capital-numeral words
// of Chinese payment documents ("壹万贰仟叁佰肆拾伍元陆角柒分整").
// - An amount of zero, an empty text, or a text that is not digits with at
//   most one '.' becomes empty.
// - A text with more than two decimals, or more than 17 integer digits, is
//   left exactly as it was.
void AmountToChineseCapital(QString& text);

// The words of an amount text without touching it.
QString ChineseCapitalOf(const QString& amountText);

// The longest words an amount field can show (thirteen integer digits and
// two decimals, none of them zero), for the room a form keeps for them.
QString LongestChineseCapital();

} // namespace qf
