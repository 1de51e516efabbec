#pragma once

#include "vuvuv/BatchPageRules.h"

#include <functional>
#include <initializer_list>

namespace qf {

// What the two counter payroll pages share: their limits and texts, the
// "~|~" file without a header, "%06d" sequence numbers, the encrypted file
// in place of 保存数据, and the checks of account, name and amount.
class CounterPayrollRules : public BatchPageRules {
public:
    static constexpr int kAccountMaxChars = 32;
    static constexpr int kNameMaxChars = 30;

    // The default name of the encrypted file, before the local time.
    const QString& EncryptedFileName() const { return m_encryptedFileName; }

    // The amount of an imported line or cell: a plain amount with at most
    // two decimals gets exactly two ("5" → "5.00"); anything else stays as
    // it is, for the record check to refuse.
    static QString ImportedAmount(const QString& text);

    // Every list column holds one record field.
    void RecordToRow(const BatchRecord& record, QStringList& row) const override;
    BatchRecord RowToRecord(const QStringList& row) const override;
    QString RecordAmount(const BatchRecord& record) const override;
    void AppendTxtLine(const QStringList& row, QString& text) const override;
    bool ParseTxtLine(const QString& line, BatchRecord& record) const override;
    // List columns 1 to the last.
    QStringList ExcelRow(const QStringList& row) const override;
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override;

protected:
    // The page's own names: of the text and workbook files, of the
    // encrypted file (each before the time) and the 删除全部 question.
    struct Names {
        QString txtFile, encryptedFile, deleteAllQuestion;
    };
    CounterPayrollRules(int pageCode, int recordLimit, const Names& names, int fieldCount, int amountField);

    // The record field of list column c (1 to the last); -1: none.
    virtual int FieldOfColumn(int column) const = 0;

    // The result of the first check that refuses, run in order; the later
    // ones do not run.
    static RecordCheck FirstRefusal(std::initializer_list<std::function<RecordCheck()>> checks);
    RecordCheck CheckLimit(int listRows) const;
    // Trimmed in place: empty, not digits, longer than 32.
    static RecordCheck CheckAccount(BatchRecord& record, int field, int number);
    // Trimmed in place: empty, then what the "~|~" line cannot hold.
    static RecordCheck CheckName(BatchRecord& record, int field, int number);
    // Trimmed in place: empty, malformed, zero; two decimals when accepted.
    static RecordCheck CheckAmount(BatchRecord& record, int field, int number);
    // What the "~|~" line cannot hold, for a field the page does not test.
    static RecordCheck CheckText(const BatchRecord& record, int field, int number, const QString& name, int maxChars);

    int m_amountField;
    QString m_encryptedFileName;
};

// The counter intra-bank payroll page (CGMProxyPayrollDlg, page code 124).
class GMProxyPayrollRules : public CounterPayrollRules {
public:
    enum Field { Name, Account, Amount, IdNumber, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }
    enum Column { ColNumber, ColName, ColAccount, ColAmount, ColIdNumber, ColumnCount };

    static constexpr int kRecordLimit = 10000;
    static constexpr int kIdNumberMaxChars = 18;

    GMProxyPayrollRules();
    static const GMProxyPayrollRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;

protected:
    int FieldOfColumn(int column) const override;
};

// The counter inter-bank payroll page (CGMKuaHangProxyPayrollDlg, page code
// 125). The payee's bank name is a field of the form only: a row gives it
// through the bank table, by the payee bank's number.
class GMKuaHangProxyPayrollRules : public CounterPayrollRules {
public:
    enum Field { ReceivingBankNo, PayeeBankNo, Account, Name, Amount, Remark, PayeeBankName, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }
    enum Column { ColNumber, ColReceivingBankNo, ColPayeeBankNo, ColAccount, ColName, ColAmount, ColRemark, ColumnCount };

    static constexpr int kRecordLimit = 2000;
    static constexpr int kRemarkMaxChars = 60;

    GMKuaHangProxyPayrollRules();
    static const GMKuaHangProxyPayrollRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    // The row's fields and the bank name of its payee bank number.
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

protected:
    int FieldOfColumn(int column) const override;
};

} // namespace qf
