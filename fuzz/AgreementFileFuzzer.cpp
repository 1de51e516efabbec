// The collection-agreement roster's imports: its text file and its workbook,
// both through the page on the same input.
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CAccountListOfPaymentDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    static CAccountListOfPaymentDlg* const page = new CAccountListOfPaymentDlg;
    static CListControl* const list = page->findChild<CListControl*>(QStringLiteral("1392"));
    // Each input starts from an empty list: rows of earlier inputs would
    // pile up and soon stop every import at the page's row limit.
    page->Document().Clear();
    const QString path = qf::fuzz::PutFile(QStringLiteral("agreements"), data, size);
    QString count;
    QString sum;
    page->ImportTxt(list, path, 3, &count, &sum);
    qf::fuzz::ResetPrompt();
    qf::fuzz::Prompter().pushFile(path);
    page->ImportWorkbook(page, list, &count, &sum);
    qf::fuzz::ResetPrompt();
    return 0;
}
