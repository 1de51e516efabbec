#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The payroll-credit page: each record credits an employee's account under
// the payroll agreement's signing number and names the payee's identity
// document. Its files carry the document type as a two-digit code.
class CPayrollCreditDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    enum Field { SigningNo = 1, IdType, IdNo, Account, Name, Amount, Purpose, Remark };

    explicit CPayrollCreditDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();

    // Lines without a leading '|': 签约专号|code|证件号码|...|附言| CR LF.
    int ExportTxt(CListControl* list, QString name, int ask) override;
    // Sheet "zqj-tool", the code in column 2.
    int ExportExcel(CListControl* list, QString name) override;
    // Reads the default form and this page's own export form.
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;
};
