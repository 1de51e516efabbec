#pragma once

#include "vuvuv/BatchPageRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace qf {

// The e-bill batch issue page (CBatchDigitalTicketDlg, page code 117): bank
// and commercial acceptance bills, one per list row, issued through the
// corporate e-banking channel.
//
// A record holds the entry form's texts, the nine value codes behind its
// radio pairs, and the check state of the four pairs whose buttons (not
// codes) the record check reads.
class EBillIssueRules : public BatchPageRules {
public:
    enum Field {
        // Texts, by their edits.
        Account,            // 1491 客户账号
        DueDate,            // 1462, "yyyyMMdd"
        Amount,             // 1405
        PayeeName,          // 1468
        PayeeAccount,       // 1470
        PayeeBank,          // 1472
        PayeeBankNo,        // 1473
        PayeeMemberCode,    // 1568
        AcceptorMemberCode, // 1558
        AcceptingBank,      // 1534 (bank acceptance)
        AcceptingBankNo,    // 1519
        AcceptorName,       // 1474 (third-party acceptance)
        AcceptorAccount,    // 1475
        AcceptorBank,       // 1476
        AcceptorBankNo,     // 1477
        Endorsement,        // 1538, the item text
        Contract,           // 1408
        DrawerRemark,       // 1521
        Remark,             // 1522
        GuarantorName,      // 1486
        GuarantorAccount,   // 1487
        GuarantorOrgCode,   // 1488
        GuarantorBankNo,    // 1489
        Mobile1,            // 1531
        Mobile2,            // 1532
        Mobile3,            // 1533
        // The nine value codes.
        BillTypeCode,       // "0" none, "1" 银行承兑汇票, "2" 商业承兑汇票
        FinInstCode,        // "CS02" 是, "CS01" 否
        SplitCode,          // "1" 是, "0" 否
        AcceptorTypeCode,   // "1" 出票人承兑, "2" 第三方承兑, empty
        AutoAcceptCode,     // "0" 是, "1" 否, empty
        GuaranteeCode,      // "0" 是, "1" 否, empty
        GuarantorTypeCode,  // "0" 企业, "1" 银行, empty
        PromptCode,         // "0" 是, "1" 否, empty
        SmsCode,            // "0" 是, "1" 否, empty
        // Check states of pairs: "1" 是 checked, "0" 否 checked, empty neither.
        FinInstChecked,        // 1027 / 1028
        SplitChecked,          // 1552 / 1553
        PayeeMemberChecked,    // 1554 / 1555
        AcceptorMemberChecked, // 1556 / 1557
        FieldCount
    };
    int FieldCountOfRecord() const override { return FieldCount; }
    static constexpr int kFirstCode = BillTypeCode;
    static constexpr int kCodeCount = SmsCode - BillTypeCode + 1;

    // The radio pairs of the form: the 是 (first) and 否 (second) buttons and
    // the code the pair sets (-1: the supply-chain pairs keep none).
    enum Pair {
        BillTypePair, FinInstPair, SplitPair, PayeeMemberPair, AcceptorMemberPair, AcceptorTypePair, AutoAcceptPair,
        GuaranteePair, GuarantorTypePair, PromptPair, SmsPair, PairCount
    };
    struct PairInfo {
        int first = 0;
        int second = 0;
        int code = -1; // a Field of the codes, or -1
    };
    static const PairInfo& PairOf(Pair pair);
    // The pair a radio button belongs to; PairCount when none.
    static Pair PairOfButton(int button);

    // One row of the field rules: a click on `button` while its pair's code
    // is one of `before` (empty: always) has these effects.
    struct FieldRule {
        int button = 0;
        QStringList before;
        QList<int> enable;
        QList<int> disable;
        QList<int> enableClear;  // enabled and emptied
        QList<int> disableClear; // disabled and emptied
        QList<Pair> enableReset; // both enabled, both unchecked, code empty
        QList<Pair> disableReset;
        QList<int> check;
        QList<int> uncheck;
    };
    static const QList<FieldRule>& FieldRules();

    // What a field rule acts on: the form's controls by their ids.
    class FieldRuleTarget {
    public:
        virtual ~FieldRuleTarget() = default;
        virtual void SetEnabled(int id, bool on) = 0;
        virtual void SetChecked(int id, bool on) = 0;
        virtual void ClearText(int id) = 0;
    };
    using Codes = std::array<QString, kCodeCount>;
    static QString& Code(Codes& codes, int field) { return codes[field - kFirstCode]; }
    // The click on a radio button: the first rule row whose condition holds,
    // then the codes the button sets, in every case.
    static void RunFieldRule(int button, Codes& codes, FieldRuleTarget& form);

    static constexpr int kIssueRecordLimit = 10000;
    static constexpr int kWorkbookSaveLimit = 2000;

    // The column of a field of the form (its control, kind, character limit
    // and message name): the table's, or the accepting bank's own for its
    // name and number.
    static const FieldColumn& TextColumn(int field);
    // 修改: the entry controls a row's codes call for. The member-code
    // buttons stay off until their 是 is clicked again.
    static QList<int> ModifyControls(const Codes& codes);

    // The header line of the issue file (the field table's).
    static const QString& kTxtHeader;
    // One record line of the issue file into a cleared record (later fields
    // depend on codes earlier ones set); false refuses the line.
    bool ParseIssueLine(const QString& line, BatchRecord& record) const;

    EBillIssueRules();
    static const EBillIssueRules& instance();

    // The record a cleared entry form holds (ClearEntryForm): bill type "0",
    // financial institution 是 "CS02", split 是 "1", supply-chain 否, due date
    // today, 允许背书, everything else empty.
    static BatchRecord ClearedRecord();

    // The check of one record in the form's order; trims the texts it reads
    // in the record. Messages are the form's own; with fromImport each one
    // names the record (the account's in its own wording, captioned with the
    // application's title).
    RecordCheck ValidateForm(BatchRecord& record, int number, bool fromImport) const;

    // Keyed and imported alike: a bill type first, then ValidateForm (an
    // imported record's messages name it). Then every text free of what
    // would break the issue file's line ('|', CR, LF, characters GBK cannot
    // hold) and within its edit's limit.
    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    // The list, the issue file and its workbook come from the field table;
    // these add the page's rules: the accepting bank of a bank acceptance in
    // columns 11 and 12, and choices that hold only under an earlier code.
    bool ParseTxtLine(const QString& line, BatchRecord& record) const override;
    void RecordToRow(const BatchRecord& record, QStringList& row) const override;
    BatchRecord RowToRecord(const QStringList& row) const override;
    // A sheet row, by the issue file's fields; false (no bill type, no real
    // due date) ends the import.
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override;
    // A row holding '|', CR or LF would break its line of the issue file.
    QString PreSaveCheck(const QList<QStringList>& rows) const override;

    // The names the list shows for the coded choices.
    static const QString kBankAcceptance;       // 银行承兑汇票
    static const QString kCommercialAcceptance; // 商业承兑汇票
    static const QString kDrawerAccepts;        // 出票人承兑
    static const QString kThirdPartyAccepts;    // 第三方承兑
    static const QString kEndorsementAllowed;   // 允许背书
    static const QString kEndorsementForbidden; // 禁止背书

private:
    enum class IssueSource { TextFile, Workbook };
    // The codes of a record the table read from a line or sheet row: each
    // choice only under the code that opens it. A text line takes only the
    // codes of its coded fields; a sheet row leaves one outside them unchosen.
    bool TakeIssueCodes(BatchRecord& record, IssueSource source) const;
};

} // namespace qf
