#include "common/ListWindowCatalogue.h"

#include "framework/CBaseDialog.h"

namespace qf::test {

const ListDocument& ListWindow::Document() { return Page()->Document(); }

std::vector<ListWindowEntry> ListWindowCatalogue()
{
    std::vector<ListWindowEntry> windows;
    AddBatchListWindows(windows);
    AddRosterListWindows(windows);
    AddFileRosterListWindows(windows);
    AddAgreementListWindows(windows);
    AddSingleEntryListWindows(windows);
    return windows;
}

} // namespace qf::test
