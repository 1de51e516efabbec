// ImportExcelToList, the default workbook import of the single-entry pages,
// into the payroll credit page's list on any bytes.
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "framework/ExcelList.h"
#include "payment_pages/CPayrollCreditDlg.h"
#include "platform/ScriptedPrompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    static CPayrollCreditDlg* const page = new CPayrollCreditDlg;
    const QString path = qf::fuzz::PutFile(QStringLiteral("list.xlsx"), data, size);
    QString sum;
    QString count;
    for (int amountColumn : {0, 6}) {
        qf::fuzz::Prompter().pushFile(path);
        qf::ImportExcelToList(&sum, page, page->RecordList(), amountColumn, &count, {4});
        qf::fuzz::ResetPrompt();
    }
    page->Document().Clear();
    return 0;
}
