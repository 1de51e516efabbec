#pragma once

#include "vuvuv/BatchPageRules.h"

#include <QDate>
#include <QList>

namespace qf {

// The bill-pool batch page (CBatchTicketDlg, page code 114): bank and
// commercial acceptance bills, each with its drawer (or payer), acceptor,
// paying bank and payee, kept in the bill-pool batch file. The type field
// holds the list text ("银行承兑汇票", "商业承兑汇票", empty while none is
// chosen), the dates "%Y%m%d".
class BillPoolRules : public BatchPageRules {
public:
    enum Field {
        BillNo,
        BillType,
        DrawerName,
        DrawerAccount,
        DrawerBank,
        DrawerBankNo,
        Amount,
        IssueDate,
        DueDate,
        AcceptorName,
        AcceptorAccount,
        AcceptorBankNo,
        AcceptorBank,
        PayingBankNo,
        PayingBank,
        PayingBankAddress,
        PayeeName,
        PayeeAccount,
        PayeeBank,
        PayeeBankNo,
        Agreement,
        FieldCount
    };
    int FieldCountOfRecord() const override { return FieldCount; }

    // A field's column of the page's table: its entry control, the
    // characters it takes, its limit and the name its messages use.
    static const FieldColumn& FieldOf(int field);
    // A field keyed in an edit (not the type buttons or a date).
    static bool Typed(int field);
    // The name of a field on a bill of that type (list text).
    static QString FieldName(int field, const QString& typeText);

    static constexpr int kRecordLimit = 10000;
    // 1000000.00 yuan, the largest bill the page takes.
    static constexpr qint64 kMaxBillFen = Q_INT64_C(100000000);

    // Bill-type codes of the form: "0" none chosen, "1" bank, "2" commercial.
    // What choosing a type does to the entry form.
    struct TypeSwitch {
        bool changes = false;    // false: the same type, nothing happens
        QList<int> enable;       // control ids enabled
        QList<int> disable;      // control ids disabled
        QList<int> empty;        // edits emptied
        QList<int> showLabels;   // the label set of the chosen type
        QList<int> hideLabels;   // the other set
    };
    // Choosing type `to` while the form holds type `from`.
    static TypeSwitch SwitchType(const QString& from, const QString& to);
    // 修改 of a row of that type: its fields opened, nothing emptied.
    static TypeSwitch OpenForEdit(const QString& code);
    // Every entry control and chooser button that a type opens.
    static QList<int> TypeControlIds();
    static const QList<int>& BankLabelIds();       // 1503 1497 1508 1509
    static const QList<int>& CommercialLabelIds(); // 1515 1516 1517 1518

    BillPoolRules();
    static const BillPoolRules& instance();

    // Keyed and imported alike: the form's checks in their order with
    // "today" from qf::Clock, then the file's own limits (lengths,
    // separators, GBK); an imported record's message names its number.
    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    QString PreSaveCheck(const QList<QStringList>& rows) const override;

private:
    RecordCheck CheckBill(BatchRecord& record, int number, bool imported) const;
    // keyed: the messages name no record number.
    RecordCheck CheckFileTexts(const BatchRecord& record, int number, bool keyed) const;
};

} // namespace qf
