#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The counter batch account opening with four elements (CGMAddAccountDlg,
// page code 126): the employees for whom the bank opens accounts at its
// counter, saved as a counter "~|~" file without a header.
class AddAccountRules : public BatchPageRules {
public:
    enum Field { Name, IdType, IdNumber, Mobile, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 2000;

    AddAccountRules();
    static const AddAccountRules& instance();

    // The only identity type of this page, and its code in the file.
    static QString IdTypeText();
    static QString IdTypeFileCode();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
};

// What the two counter account-opening pages share.

// Their table: page code, the counter file's default name and the 删除全部
// question; the record limit of 2000 and its texts, the totals in "笔" and "元", the
// payroll id family with 保存为加密文件（.M） and 删除全部 hidden and the
// workbook buttons following the text ones.
void SetAccountOpeningTable(BatchPageTable& table, int pageCode, const QString& fileName,
                            const QString& deleteAllQuestion);

// The holder's fields of both pages, as their columns' rules, each trimmed
// in place: the name (no inner blank, within its column's limit, nothing a
// '|' file cannot hold), the identity number (at most 18 characters, digits,
// 'x' or 'X'; a resident identity card's exactly 18) and the mobile number
// (at most 11 digits; a resident identity card holder's exactly 11). A
// record check tests them first, in this order.
FieldColumn HolderName(FieldColumn column);
FieldColumn HolderIdNumber(FieldColumn column);
FieldColumn HolderIdCardNumber(FieldColumn column);
FieldColumn HolderMobile(FieldColumn column);
// The same with its 11 digits required, for a resident identity card's holder.
FieldColumn HolderIdCardMobile(FieldColumn column);

} // namespace qf
