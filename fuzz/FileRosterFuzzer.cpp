// The payroll and disbursement rosters kept at a file the user chooses:
// their page reads the file into its list, once as 打开名册 does it (every
// row checked and summed) and once without the checks.
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    // Made once: building the pages costs more than reading a small file.
    static CFileRosterPageDlg* const pages[] = {new CPayrollCreditAccountListDlg, new CProxyReimbursementListDlg};
    const QString path = qf::fuzz::PutFile(QStringLiteral("roster.txt"), data, size);
    for (CFileRosterPageDlg* page : pages) {
        for (const int checkColumn : {3, 0}) {
            QString count;
            QString sum;
            page->ImportTxt(page->m_list, path, checkColumn, &count, &sum);
            qf::fuzz::ResetPrompt();
        }
    }
    return 0;
}
