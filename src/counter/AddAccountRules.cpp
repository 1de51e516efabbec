#include "counter/AddAccountRules.h"

#include "counter/CounterBatchFile.h"
#include "framework/TextChecks.h"

#include <utility>

namespace qf {

AddAccountRules::AddAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 126, QStringLiteral("批量开户录入（四要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（四要素）信息吗?"));
    // The form reads back a longer identity and mobile number than the
    // edits take and the check holds.
    using K = FormFields::Kind;
    t.SetFields(
        FieldTable({HolderName(FieldColumn(QStringLiteral("姓名"), 200, Name)
                                   .Txt(0)
                                   .Sheet(1)
                                   .Entry(1403, K::Text, 30)
                                   .LimitInBytes()
                                   .Label(QStringLiteral("姓名："))),
                    // The one type there is, written "01"; a code of no type stands as it is.
                    FieldColumn(QStringLiteral("身份类别"), 200, IdType)
                        .Codec(ValueCodec::Choice({{IdTypeText(), IdTypeFileCode()}}).KeepingUnknownCodes())
                        .Txt(1)
                        .Sheet(2)
                        .Entry(1453, K::Choice)
                        .Label(QStringLiteral("证件类型：")),
                    HolderIdCardNumber(FieldColumn(QStringLiteral("证件号码"), 200, IdNumber)
                                       .Txt(2)
                                       .Sheet(3, SheetColumn::Digits, QStringLiteral("身份证号"))
                                       .Entry(1560, K::Digits, 19)
                                       .Typed(18)
                                       .Label(QStringLiteral("身份证号："))),
                    HolderIdCardMobile(FieldColumn(QStringLiteral("手机号"), 200, Mobile)
                                     .Txt(3)
                                     .Sheet(4, SheetColumn::Digits)
                                     .Entry(1406, K::Digits, 18)
                                     .Typed(11)
                                     .Label(QStringLiteral("手机号：")))},
                   CounterLineLayout()),
        100, false);
    t.fieldCount = FieldCount;
    t.importSumColumn = 3;
    t.showAmountTotal = false;
}

void SetAccountOpeningTable(BatchPageTable& t, int pageCode, const QString& fileName, const QString& deleteAllQuestion)
{
    SetCounterPageTable(t, pageCode, AddAccountRules::kRecordLimit, fileName, deleteAllQuestion);
    t.workbookButtonsFollowTxt = true;
    t.hiddenButtons = {t.controls.save.id, t.controls.removeAll.id};
}

const AddAccountRules& AddAccountRules::instance()
{
    static const AddAccountRules rules;
    return rules;
}

QString AddAccountRules::IdTypeText()
{
    return QStringLiteral("身份证");
}

QString AddAccountRules::IdTypeFileCode()
{
    return QStringLiteral("01");
}

RecordCheck AddAccountRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    return CheckCounterRecord(*this, r, number, listRows, {Name, IdNumber, Mobile});
}

namespace {

bool HasNoBlank(const QString& text)
{
    // Every blank is one: an ideographic space or a Tab between the
    // characters is as foreign to the bank's name check as a space.
    return !HoldsBlank(text);
}

} // namespace

FieldColumn HolderName(FieldColumn column)
{
    return column.Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("姓名不能为空"))
        .Passes(HasNoBlank, QStringLiteral("姓名中间不能有空格"));
}

FieldColumn HolderIdNumber(FieldColumn column)
{
    // Its characters are told after its length, so the page's own test
    // tells them.
    return column.IdNumberChars()
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("身份证号不能为空"))
        .AtMost(18, QStringLiteral("身份证号不能大于%1位"))
        .Passes(IsIdNumberChars, QStringLiteral("身份证号中不能包含特殊字符"));
}

FieldColumn HolderIdCardNumber(FieldColumn column)
{
    // A resident identity card's number has 18 characters: a shorter one
    // names no card the bank can open an account for.
    return HolderIdNumber(std::move(column)).AtLeast(18, QStringLiteral("身份证号长度必须为%1位"));
}

FieldColumn HolderMobile(FieldColumn column)
{
    // Mobiles of Hong Kong, Macao and Taiwan are shorter than the
    // mainland's: only the length's most holds for every holder.
    return column.Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("手机号码不能为空"))
        .DigitsOnly(QStringLiteral("手机号码请输入数字"))
        .AtMost(11, QStringLiteral("手机号码不能大于%1位"));
}

FieldColumn HolderIdCardMobile(FieldColumn column)
{
    // A resident identity card's holder has a mainland mobile of 11 digits:
    // a shorter one reaches no one.
    return HolderMobile(std::move(column)).AtLeast(11, QStringLiteral("手机号码长度必须为%1位"));
}

} // namespace qf
