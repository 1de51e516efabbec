#pragma once

#include "bills/BillPoolRules.h"
#include "framework/CProgressDlg.h"
#include "framework/ProgressRun.h"
#include "platform/ManualResetEvent.h"
#include "vuvuv/CBatchPageDlg.h"

#include <QMap>

class CAmountEdit;
class CMyTransparentStatic;
class CDateField;

// The bill-pool batch page (dialog 402, page code 114): bank and commercial
// acceptance bills entered or read from the bill-pool batch file. The bill
// type switches the form's labels and the fields it opens; the drawer and
// the acceptor come from the bill rosters, four banks from the bank table.
// Its file runs (另存为, 保存, the save offered before leaving or 打开TXT, and
// the import) show the progress box.
class CBatchTicketDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CBatchTicketDlg(QWidget* parent = nullptr);

    // "0" none chosen, "1" 银行承兑汇票, "2" 商业承兑汇票.
    QString m_strBillType = QStringLiteral("0");

    // The edits by the record's field number; the type and the dates have none.
    CAmountEdit* m_editField[qf::BillPoolRules::FieldCount] = {};
    CDateField* m_dateIssue = nullptr;            // 1462
    CDateField* m_dateDue = nullptr;              // 1467
    QRadioButton* m_radioBank = nullptr;          // 1492
    QRadioButton* m_radioCommercial = nullptr;    // 1493
    QPushButton* m_btnBrowseDrawer = nullptr;     // 1469 浏览
    QPushButton* m_btnFindDrawerBank = nullptr;   // 1410 查找
    QPushButton* m_btnBrowseAcceptor = nullptr;   // 1478 浏览
    QPushButton* m_btnFindAcceptorBank = nullptr; // 1479 查找
    QPushButton* m_btnFindPayerBank = nullptr;    // 1485 查找
    QPushButton* m_btnFindPayeeBank = nullptr;    // 1490 查找

    CProgressDlg m_progressDlg;
    qf::ManualResetEvent m_hCancelEvent{false};

public slots:
    void OnBankAcceptance();       // 1492
    void OnCommercialAcceptance(); // 1493
    void OnBrowseDrawer();         // 1469
    void OnBrowseAcceptor();       // 1478
    void OnFindDrawerBank();       // 1410
    void OnFindAcceptorBank();     // 1479
    void OnFindPayerBank();        // 1485
    void OnFindPayeeBank();        // 1490

protected:
    void SetTypeFromRecord(const qf::BatchRecord& record) override;
    void ClearOptionButtons() override;
    QList<QWidget*> EntryControls() const override;
    QString FormAmountText() const override;
    void AfterNew() override;
    void AfterDelete() override;
    void AfterCancelEntry() override;
    void AfterResetForm(int clearModified) override;

private:
    // The form, field by field (the constructor's end).
    void DescribeForm();
    void ChooseType(const QString& code);
    // Enables, disables and empties controls and shows a label set.
    void ApplyTypeSwitch(const qf::BillPoolRules::TypeSwitch& change);
    void ShowLabelSet(bool bank);
    void SetTypeButtons(const QString& typeText);
    // The bill-account chooser of that roster into four fields.
    void BrowseRoster(const QString& mode, int nameField, int accountField, int bankField, int bankNoField);
    // The bank chooser into a bank-name and bank-number field.
    void FindBank(bool waitForLoad, int bankField, int bankNoField);
    QWidget* Control(int id) const;

    QMap<int, QWidget*> m_byId;
    QMap<int, CMyTransparentStatic*> m_labelSets;
    ProgressRun m_run;
};
