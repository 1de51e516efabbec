// The files the account choosers list: the payee roster (收款账号), the payer
// file (付款账号) and the bill rosters, each read by its own chooser.
#include "FuzzSupport.h"

#include "bills/CDraftAccountChooseDlg.h"
#include "framework/CListControl.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    // Made once: building the dialogs costs more than reading a small file.
    static CBaseDialog* const choosers[] = {new CRecableAccountChooseDlg, new CPaymentAccountChooseDlg,
                                            new CDraftAccountChooseDlg};
    const QString path = qf::fuzz::PutFile(QStringLiteral("system/chooser.txt"), data, size);
    for (CBaseDialog* chooser : choosers) {
        QString count;
        qf::LoadChooserList(chooser, chooser->findChild<CListControl*>(), path, &count);
        qf::fuzz::ResetPrompt();
    }
    return 0;
}
