#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace qf {

// An amount of money as a whole number of fen (hundredths of a yuan). Amounts
// are parsed exactly from their text and printed with two decimals, so a
// total is the exact sum of the amounts written to a file; money never passes
// through floating point.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }

    // True when the text is an amount: plain digits ('0' to '9') with at most
    // one '.', at most two digits after it, and at least one digit in all
    // ("12", "12.", ".5", "007.50"). No sign, blank, comma or exponent.
    static bool isAmountText(QStringView text);

    // True when the text would be an amount but for its decimals: digits
    // with one '.' and more than two digits after it ("479.53499999999997").
    static bool hasMoreThanTwoDecimals(QStringView text);

    // What a text is as an amount: the one grammar of the record checks,
    // the paste and the heading rule of an import's first line.
    enum class Form {
        Plain,        // an amount (isAmountText)
        MoreDecimals, // an amount but for its decimals ("1234.567")
        Grouped,      // its whole part grouped in threes by commas ("1,000.00"): a
                      // comma groups only after a leading group of one to three
                      // digits that is not a lone 0 ("0,500" and "1,50" group nothing)
        Other,        // anything else that holds a digit ("8888O", "1,50", "-5")
        NoDigit,      // no digit at all: a word, or nothing
    };
    static Form formOf(QStringView text);
    // The plain text of a Grouped amount, its commas dropped ("1,000.00" ->
    // "1000.00"); any other text as it is.
    static QString ungrouped(QStringView text);

    // The amount of such a text; nullopt when the text is not an amount or
    // its value does not fit (more than 16 integer digits).
    static std::optional<Money> parse(QStringView text);
    // The same with a flag, for callers that prefer it: 0 and *ok == false
    // when the text is not an amount.
    static Money parse(QStringView text, bool* ok);

    constexpr qint64 fen() const { return m_fen; }
    constexpr bool isZero() const { return m_fen == 0; }

    // Two decimals, like printf's "%.2f": "0.00", "7.50", "1234.05", "-0.05".
    QString toString() const;

    constexpr Money& operator+=(Money other) { m_fen += other.m_fen; return *this; }
    constexpr Money& operator-=(Money other) { m_fen -= other.m_fen; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) = default;

    // a + b, or nullopt when the sum would overflow.
    static std::optional<Money> checkedAdd(Money a, Money b);

private:
    // formOf for any text, in one pass over it.
    static Form formOfAnyText(QStringView text);
    constexpr explicit Money(qint64 fen) : m_fen(fen) {}
    qint64 m_fen = 0;
};

} // namespace qf
