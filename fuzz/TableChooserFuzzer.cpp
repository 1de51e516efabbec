// The table choosers' own import: each chooser (banks, own banks, member
// codes) reads its table file, written with the input, into the process-wide
// table and numbers a row per line in the list it is given.
#include "FuzzSupport.h"

#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "refdata/TableLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    // Made once: building the dialogs costs more than reading a small file.
    static CTableChooseDlg* const choosers[] = {new CBankChooseDlg, new CBankzrChooseDlg, new CVipCodeChooseDlg};
    static CListControl* const list = [] {
        auto* made = new CListControl;
        made->InsertColumn(0, QStringLiteral("序号"));
        return made;
    }();
    // The list's owner: the rows a chooser numbers go between inputs.
    static qf::ListDocument* const rows = [] {
        auto* made = new qf::ListDocument;
        made->SetLists(list->Model());
        return made;
    }();
    qf::RefTableLoader::instance().setPreWaitMs(0);
    for (const qf::RefTable table : {qf::RefTable::Banks, qf::RefTable::MemberCodes})
        qf::fuzz::PutFileAt(qf::RefTableLoader::tableFilePath(table), data, size);
    for (CTableChooseDlg* chooser : choosers) {
        (void)chooser->ImportTxt(list, QString(), 0, nullptr, nullptr);
        rows->Clear();
        qf::fuzz::ResetPrompt();
    }
    // Nothing kept between inputs: memory that outlives an input makes
    // libFuzzer look for leaks after every one.
    BankTable().clear();
    OwnBankTable().clear();
    MemberCodeTable().clear();
    return 0;
}
