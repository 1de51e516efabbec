// The payroll credit page's text import (CPayrollCreditDlg::ImportTxt) on
// any bytes.
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "payment_pages/CPayrollCreditDlg.h"

// Writes each input to payroll.txt and imports it into the page's record list with 6 as the column
// argument. The page is built once and its document is cleared after every input, so rows never
// build up across runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    static CPayrollCreditDlg* const page = new CPayrollCreditDlg;
    const QString path = qf::fuzz::PutFile(QStringLiteral("payroll.txt"), data, size);
    QString count;
    QString sum;
    page->ImportTxt(page->RecordList(), path, 6, &count, &sum);
    qf::fuzz::ResetPrompt();
    page->Document().Clear();
    return 0;
}
