#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// What the two counter payroll pages share: their limits and texts, the
// "~|~" file without a header, "%06d" sequence numbers, the encrypted file
// in place of 保存数据, and the columns and checks of account, name and amount.
class CounterPayrollRules : public BatchPageRules {
public:
    // The default name of the encrypted file, before the local time.
    const QString& EncryptedFileName() const { return m_encryptedFileName; }

    // The columns both counter payroll pages give, at their positions: the
    // payee's account and name (headed as the page heads them) and the amount.
    static FieldColumn AccountColumn(const QString& heading, int field, int txt, int sheet);
    static FieldColumn NameColumn(const QString& heading, int width, int field, int txt, int sheet);
    static FieldColumn AmountColumn(int field, int txt, int sheet);
    // The amount of an imported line or cell: a plain amount with at most
    // two decimals gets exactly two ("5" → "5.00"); anything else stays as
    // it is, for the record check to refuse. The codec of both pages' amount.
    static ValueCodec AmountCodec();
    static QString ImportedAmount(const QString& text);

    // CheckCounterRecord over the page's check order, the amount by CheckAmount.
    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;

protected:
    // The page's own names: of the text and workbook files, of the
    // encrypted file (each before the time) and the 删除全部 question.
    struct Names {
        QString txtFile, encryptedFile, deleteAllQuestion;
    };
    // The page's fields: the list, the "~|~" line and the sheet hold them in
    // the same order; amountField's column is the amount's. `checkOrder`:
    // the fields a record check tests, in the order it tests them.
    CounterPayrollRules(int pageCode, int recordLimit, const Names& names, FieldTable fields, int fieldCount,
                        int amountField, QList<int> checkOrder);

    // Trimmed in place: empty, malformed, zero; two decimals when accepted.
    static RecordCheck CheckAmount(BatchRecord& record, int field, int number);

    QString m_encryptedFileName;
    int m_amountField;
    QList<int> m_checkOrder;
};

// The counter intra-bank payroll page (CGMProxyPayrollDlg, page code 124).
class GMProxyPayrollRules : public CounterPayrollRules {
public:
    enum Field { Name, Account, Amount, IdNumber, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 10000;

    GMProxyPayrollRules();
    static const GMProxyPayrollRules& instance();
};

// The counter inter-bank payroll page (CGMKuaHangProxyPayrollDlg, page code
// 125). The payee's bank name is a field of the form only: a row gives it
// through the bank table, by the payee bank's number.
class GMKuaHangProxyPayrollRules : public CounterPayrollRules {
public:
    enum Field { ReceivingBankNo, PayeeBankNo, Account, Name, Amount, Remark, PayeeBankName, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }
    // The list's columns: 序号 and the six fields it shows.
    static constexpr int ColumnCount = 7;

    static constexpr int kRecordLimit = 2000;

    GMKuaHangProxyPayrollRules();
    static const GMKuaHangProxyPayrollRules& instance();
    // The row's fields and the bank name of its payee bank number, which the
    // list does not show: the bank table gives it.
    BatchRecord RowToRecord(const QStringList& row) const override;

    // The name the form shows for a payee bank number: the bank table's name
    // of that number, else the number itself.
    static QString PayeeBankNameOf(const QString& bankNo);
    // A payee chosen with 浏览...: account, name, bank name and both numbers.
    struct PayeeChoice {
        QString account, name, bankName, bankNo, clearingBankNo;
    };
    static void ApplyPayeeChoice(BatchRecord& record, const PayeeChoice& payee);
    // A bank chosen with 查找 among the banks of one kind: its number and
    // name, and the clearing number of that very record (kept when the table
    // does not hold the number).
    static void ApplyBankChoice(BatchRecord& record, const QString& bankNo, const QString& bankName,
                                const QString& kind);
};

} // namespace qf
