// The payroll roster's 导入 of a branch payroll workbook, through its button,
// on any bytes (.xlsx and .xls alike).
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CPayrollCreditAccountListDlg.h"

#include <QPushButton>
#include <QRadioButton>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    static CPayrollCreditAccountListDlg* const page = new CPayrollCreditAccountListDlg;
    static QPushButton* const importButton = page->findChild<QPushButton*>(QStringLiteral("1463"));
    static QRadioButton* const branch = page->findChild<QRadioButton*>(QStringLiteral("1464"));
    const QString path = qf::fuzz::PutFile(QStringLiteral("branch.xlsx"), data, size);
    if (branch)
        branch->setChecked(true);
    qf::fuzz::Prompter().pushFile(path);
    if (importButton)
        importButton->click();
    qf::fuzz::ResetPrompt();
    // The reader appends: each input starts from an empty list.
    page->Document().Clear();
    return 0;
}
