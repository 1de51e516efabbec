#pragma once

#include "counter/CEncryptClass.h"
#include "vuvuv/CBatchPayrollPageDlg.h"

class CAmountEdit;
class CMyEdit;
class CMyInfoStatic;
class QGridLayout;
class QGroupBox;

namespace qf {
class CounterPayrollRules;
}

// What the two counter payroll pages share beyond the payroll-style layer:
// the entry frame "柜面代发信息" with its labelled fields, the red tip
// beside it, and 保存为加密文件（.M） with the page's cryptographic helper.
class CGMPayrollPageDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    CGMPayrollPageDlg(int templateId, const qf::CounterPayrollRules& rules, const QString& breadcrumb,
                      QWidget* parent = nullptr);

    // The batch as a sealed ".M" file (path and flag are not used: the file
    // is chosen in its own dialog).
    int SaveEncryptedFile(CListControl* list, QString path, int flag) override;

    QGroupBox* m_groupEntry = nullptr;   // 1427
    CMyInfoStatic* m_staticTip = nullptr;

protected:
    // The name edit of both pages takes 20 characters; what the form reads
    // back and the check hold is its column's limit.
    static constexpr int kNameMaxChars = 20;

    // A field of the frame, in reading order two to a row: its label, the
    // "*" of a required field (starId 0: none; -1: one without an id) and a
    // button after the field.
    void AddField(int labelId, const QString& label, QWidget* field, int starId, QWidget* button = nullptr);
    // The payee's name, account and amount, as both pages hold them.
    void DescribePayee(int nameField, CMyEdit* name, int accountField, CAmountEdit* account, int amountField,
                       CAmountEdit* amount);
    // Ends the form: the tip (its id and text) beside the frame; the fields'
    // limits (Fields()) hold when the form is read.
    void FinishForm(int tipId, const QString& tip);

private:
    const qf::CounterPayrollRules& m_rules;
    CEncryptClass m_crypt;
    QGridLayout* m_grid = nullptr;
    int m_fields = 0;
};
