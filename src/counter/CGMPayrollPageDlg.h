#pragma once

#include "counter/CEncryptClass.h"
#include "vuvuv/CBatchPayrollPageDlg.h"

#include <memory>

class CAmountEdit;
class CMyEdit;
class CMyInfoStatic;
class QGroupBox;

namespace qf {
class CounterPayrollRules;
class FormBuilder;
class PairsLayout;
}

// What the two counter payroll pages share beyond the payroll-style layer:
// the entry frame "柜面代发信息" with its labelled fields, the red tip
// beside it, and 保存为加密文件（.M） with the page's cryptographic helper.
class CGMPayrollPageDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    CGMPayrollPageDlg(int templateId, const qf::CounterPayrollRules& rules, const QString& breadcrumb,
                      QWidget* parent = nullptr);
    ~CGMPayrollPageDlg() override;

    // The batch as a sealed ".M" file (path and flag are not used: the file
    // is chosen in its own dialog).
    int SaveEncryptedFile(CListControl* list, QString path, int flag) override;

    QGroupBox* m_groupEntry = nullptr;   // 1427
    CMyInfoStatic* m_staticTip = nullptr;

protected:
    // The form's fields, made from the page's field table.
    qf::FormBuilder& Form() { return *m_form; }
    // The payee's name and account, as both pages make them: the name a
    // CMyEdit, whose typing limit counts GBK bytes.
    void MakePayee(int nameField, CMyEdit** name, int accountField, CAmountEdit** account);

    // A field of the frame, in reading order two to a row: its label, the
    // "*" of a required field (starId 0: none; -1: one without an id) and a
    // button after the field.
    void AddField(int labelId, int field, int starId, QWidget* button = nullptr);
    // The same for a control no field of the table has.
    void AddField(int labelId, const QString& label, QWidget* control, int starId, QWidget* button = nullptr);
    // Ends the form: the tip (its id and text) beside the frame; the fields'
    // limits (Fields()) hold when the form is read.
    void FinishForm(int tipId, const QString& tip);
    // The fields' controls the builder made, and the buttons after them.
    QList<QWidget*> FormControls(const QList<QWidget*>& buttons = {}) const;

private:
    const qf::CounterPayrollRules& m_rules;
    CEncryptClass m_crypt;
    std::unique_ptr<qf::FormBuilder> m_form;
    qf::PairsLayout* m_pairs = nullptr;
    int m_fields = 0;
};
