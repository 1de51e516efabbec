// The roster pages' read of their roster file (收款人名册, the bill rosters,
// the channel rosters): each page reads the file, written with the input, into
// its list as it does when it is shown.
#include "FuzzSupport.h"

#include "bills/BillRosters.h"
#include "framework/CListControl.h"
#include "payment_pages/ChannelRosters.h"
#include "rosters/CAccountListOfReceivablesDlg.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    // Made once: building the pages costs more than reading a small file.
    static CRosterPageDlg* const pages[] = {new CAccountListOfReceivablesDlg, new CAccountOfTicketDrawerList,
                                            new CAccountOfDigitalTicketPayeeList, new CQuickAccountListDlg,
                                            new CInsideAccountListDlg};
    for (CRosterPageDlg* page : pages) {
        const QString path = page->FilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        qf::fuzz::PutFileAt(path, data, size);
        QString count;
        (void)page->ImportTxt(page->m_list, path, 0, &count, nullptr);
        page->Document().Clear();
        qf::fuzz::ResetPrompt();
    }
    return 0;
}
