#pragma once

#include "payment_pages/CSingleEntryPage.h"

// Pieces the single-entry page tables are made of.
namespace qf {
struct RosterPageTable;
}

namespace qf::PaymentPageParts {

// The page's own numbers of the controls every page has, in this order:
// 新增, 确定, 修改, 取消, 删除, 打印, 导入文本, 导出文本, 导入Excel, 导出Excel,
// 退出, 添加到名册, the roster button; the search radios 账号, 名称, 金额, the
// search text, the lower bound, "至", the upper bound, 精确搜索, 模糊搜索,
// 查找, 返回; 总笔数, 总金额, the record list, the result list.
QHash<int, int> ControlIds(const QList<int>& pageIds);

// One list column of a single-entry page (after 序号).
struct ListColumnLook {
    QString heading;
    int width = 100;
    bool digits = false; // a digit string: a number in its sheet cell refuses the row
    // What the form's field holds (the page's fields give its control), and
    // the most characters the page's checks take (0: any).
    FormFields::Kind kind = FormFields::Kind::Text;
    int limit = 0;
};
// The list's columns, numbered from `first` in this order: each shows the
// record field of its number and is that field of the list's text file
// (from 0) and of its sheet (from 1).
QList<FieldColumn> ListColumns(const QList<ListColumnLook>& columns, int first = 1);
// The same table with the column that shows `field` taking at most `limit` characters.
FieldTable WithLimit(const FieldTable& table, int field, int limit);

// The page's roster is one a roster window keeps: the window's file and its
// table (the file's positions and the window's list columns), position p
// holding the page's record field pageFields[p] (0: none, written empty).
void KeptRoster(SingleEntryTable& table, const RosterPageTable& roster, const QList<int>& pageFields);

// The payee checks every page words alike. Keyed input and imports test
// the account's digits before its length, the export check its length
// first.
CheckStep AccountCheck(int column, bool beforeExport = false);
CheckStep NameCheck(int column);
CheckStep AmountCheck(int column);
// 附言 of at most its column's limit.
CheckStep RemarkCheck(const FieldTable& fields, int column);
CheckStep RequiredCheck(int column, const QString& text);

// The banks of the real-time channel in the reference database.
int TorgentBankNames(QStringList& names);
int TorgentBankNo(const QString& name, QString& number);

// The clearing-house chooser: on OK its four results replace columns 3 to
// 6, empty ones too.
bool RunClearingHouseQuery(QWidget* parent, QStringList& record);

} // namespace qf::PaymentPageParts
