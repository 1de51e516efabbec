#pragma once

#include "payment_pages/CSingleEntryPage.h"

// Pieces the single-entry page tables are made of.
namespace qf {
struct RosterPageTable;
}

namespace qf::PaymentPageParts {

// One field of a single-entry page: its list column (after 序号) and its
// control on the form.
struct ListColumnLook {
    QString heading;
    int width = 100;
    int control = 0; // the form's control id
    QString label;   // its label on the form ("收款账号：")
    bool digits = false; // a digit string: a number in its sheet cell refuses the row
    // What the form's field holds, the most characters the page's checks
    // take (0: any) and, where the edit lets a clerk type more, what it takes.
    FormFields::Kind kind = FormFields::Kind::Text;
    int limit = 0;
    int typed = 0;
    bool typedInBytes = false; // the edit counts GBK bytes where the checks count characters
    // What the field's text must be where a check looks at it.
    FieldColumn::Rule rule = {};
    // How the files write it; a choice's texts are what its list offers.
    ValueCodec codec = ValueCodec::Text();
};
// The list's columns, numbered from `first` in this order: each shows the
// record field of its number and is that field of the list's text file
// (from 0) and of its sheet (from 1).
QList<FieldColumn> ListColumns(const QList<ListColumnLook>& columns, int first = 1);
// The same table with the column that shows `field` checked to at most `limit` characters.
FieldTable WithLimit(const FieldTable& table, int field, int limit);
// The same table with the fields' controls of another page: each pair a
// field and its control id.
FieldTable WithControls(const FieldTable& table, const QList<QPair<int, int>>& fieldControls);

// The page's roster is one a roster window keeps: the window's file and its
// table (the file's positions and the window's list columns), position p
// holding the page's record field pageFields[p] (0: none, written empty).
void KeptRoster(SingleEntryTable& table, const RosterPageTable& roster, const QList<int>& pageFields);

// The rules every page words alike, each text trimmed: the account of
// digits, at least ten; a name not empty; 附言 of at most its column's limit.
FieldColumn::Rule AccountRule();
FieldColumn::Rule NameRule();
FieldColumn::Rule RemarkRule();
// A text not empty.
FieldColumn::Rule RequiredRule(const QString& message);

// A check of a field by its column's rule.
CheckStep RuleCheck(int field);
// The amount's check every page words alike.
CheckStep AmountCheck(int field);

// The banks of the real-time channel in the reference database.
int TorgentBankNames(QStringList& names);
int TorgentBankNo(const QString& name, QString& number);

// The clearing-house chooser: on OK its four results, empty ones too:
// clearing-house number and name, its bank's number and name.
bool RunClearingHouseQuery(QWidget* parent, QStringList& results);

} // namespace qf::PaymentPageParts
