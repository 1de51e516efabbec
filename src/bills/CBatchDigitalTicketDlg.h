#pragma once

#include "bills/EBillIssueRules.h"
#include "vuvuv/CBatchSearchPageDlg.h"

#include <QHash>

class CAmountEdit;
class QComboBox;
class CDateField;
class QGroupBox;

// The e-bill batch issue page (dialog 408, page code 117): one bank or
// commercial acceptance bill per list row. The entry form opens step by
// step: the radio pairs enable, disable and clear the fields their choice
// calls for, through the rules' field-rule table.
class CBatchDigitalTicketDlg : public CBatchSearchPageDlg {
    Q_OBJECT
public:
    explicit CBatchDigitalTicketDlg(QWidget* parent = nullptr);

    // Every entry control to its default: the cleared record of the rules.
    // Changes no enabled state.
    void ClearEntryForm() { ClearForm(); }

    // The value codes behind the radio pairs (bill type first).
    const qf::EBillIssueRules::Codes& Codes() const { return m_codes; }

    CDateField* m_dateDue = nullptr;         // 1462
    CAmountEdit* m_editAmount = nullptr;     // 1405
    QComboBox* m_comboEndorsement = nullptr; // 1538
    QGroupBox* m_groupOther = nullptr;       // 1539 其他信息

protected:
    QList<QWidget*> EntryControls() const override;
    QString FormAmountText() const override;
    void AfterNew() override;
    void AfterModify() override;
    void AfterCommit() override;
    void AfterDelete() override;
    int LayoutBand(int left, int top, int width) override;
    // The search row is never shown here, so it asks for no width.
    int BandMinimumWidth() override { return 0; }
    bool ButtonsAboveForm() const override { return true; }

private:
    void BuildForm();
    // The form, field by field: edits, picker, list, codes and button pairs.
    void DescribeForm();
    // A click on a radio button: its pair, then its field rule.
    void OnRadio(int id);
    void OnAmountLeft();
    // A search or browse button: its chooser, then its edits filled.
    void OnChooser(int id);
    QWidget* Control(int id) const { return m_controls.value(id); }
    QAbstractButton* Radio(int id) const;
    void SetPairChecked(qf::EBillIssueRules::Pair pair, bool first, bool second);

    qf::EBillIssueRules::Codes m_codes;
    // The form's controls by their ids (the search frame reuses some ids).
    QHash<int, QWidget*> m_controls;
};
