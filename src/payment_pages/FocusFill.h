#pragma once

#include <QStringList>

#include <functional>

class QComboBox;

namespace qf {

// Runs fill whenever the box gets the focus from the user: Tab, Backtab, a
// click or a shortcut. The focus coming back from a message box or from the
// box's own drop-down list does not count, so a failing look-up shows its
// message once instead of asking again and again, and a choice made in the
// drop-down stays.
void FillOnFocus(QComboBox* box, std::function<void()> fill);

// Empties the box, its list and its text, and fills its list, sorted, with
// what the look-up gives (a failing look-up has shown its message and may
// have given part of the list).
void RefillComboBox(QComboBox* box, const std::function<int(QStringList&)>& lookup);

// Replaces the box's drop-down list, sorted, and keeps the text it shows.
void SetComboListKeepText(QComboBox* box, const QStringList& entries);

// Every look-up box of the payment pages, rosters and query dialogs: its
// list is filled anew with what the look-up gives whenever the user enters
// it, and what it shows (typed, chosen or a row's) stays as it was.
void RefillOnFocus(QComboBox* box, std::function<int(QStringList&)> lookup);

} // namespace qf
