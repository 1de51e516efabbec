#pragma once

#include <QList>
#include <QString>

namespace qf {

// The bank's card BINs and its account check digits.
//
// The table comes from system/cardbin.txt in the program folder: one entry
// per line, "BIN,key" (a six-digit BIN and a four-digit key, blanks around
// each ignored). Lines of another shape are kept but never match.

struct CardBinEntry {
    QString bin;
    QString key;
    friend bool operator==(const CardBinEntry&, const CardBinEntry&) = default;
};

// The BIN used when no entry's key matches an inner account.
inline const QString kDefaultCardBin = QStringLiteral("607549");

// Reads system/cardbin.txt into the process-wide table the first time it is
// called; later calls do nothing. A missing file leaves the table empty.
void LoadCardBinTable();
// Empties the table, so that the next LoadCardBinTable reads the file again.
void ClearCardBinTable();
// A copy of the table's entries in file order.
QList<CardBinEntry> CardBinEntries();

// True when the account's first six characters are the BIN of an entry.
bool IsKnownCardBin(const QString& account);
// The BIN of the first entry whose key is the first four characters of the
// 12-digit inner account; kDefaultCardBin when none is.
QString LookupCardBin(const QString& innerAccount);
// The Luhn check digit of LookupCardBin(inner) + inner: 0 to 9, 10 when the
// 18 digits are all zero (matches no digit), -1 when inner is not 12 long.
int CardLuhnDigit(const QString& innerAccount);

// The check digits of an account. A 19-character number with a known BIN
// must end in CardLuhnDigit of its inner account (characters 7 to 18) and the
// inner account must pass ISO 7064 MOD 11,10; any other text must pass
// MOD 11,10 as a whole. An empty text fails. A character that is not a digit
// counts as 0: callers check the characters first (IsAllDigits).
bool VerifyAccountCheckDigit(const QString& account);

// A 19-digit card number: known BIN, valid Luhn digit, valid inner account.
bool IsCardAccount19(const QString& account);
// A 15-digit account with a valid MOD 11,10 check digit.
bool IsAccount15(const QString& account);
// A 19-digit passbook account: valid MOD 11,10 check digit over the whole
// number, no known BIN, and characters 9 to 12 one of "0300", "0301",
// "0302", "0404".
bool IsPassbookAccount19(const QString& account);

} // namespace qf
