#pragma once

// Every page whose list BatchPageCore reads from a text file or a workbook.
#include "FuzzSupport.h"

#include "bills/BillPoolRules.h"
#include "bills/EBillIssueRules.h"
#include "counter/AddAccountRules.h"
#include "framework/CListControl.h"
#include "vuvuv/BatchAddAccountRules.h"
#include "vuvuv/BatchKuahangPayrollRules.h"
#include "vuvuv/BatchKuahangTransferRules.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/ProxyPayrollRules.h"
#include "vuvuv/ProxyReimbursementRules.h"

#include <array>

namespace qf::fuzz {

// Runs the import on a fresh core of each page, its lists empty.
template <typename Import>
void ImportOnEveryPage(Import import)
{
    const std::array<const BatchPageRules*, 9> pages = {
        &BatchTransferRules::instance(),       &BatchKuahangTransferRules::instance(),
        &BatchKuahangPayrollRules::instance(), &ProxyPayrollRules::instance(),
        &ProxyReimbursementRules::instance(),  &BatchAddAccountRules::instance(),
        &BillPoolRules::instance(),            &EBillIssueRules::instance(),
        &AddAccountRules::instance()};
    for (const BatchPageRules* rules : pages) {
        CListModel mainList;
        CListModel searchList;
        BatchPageCore core(*rules, &mainList, &searchList);
        core.SetupColumns();
        core.SetNoticeHandler([](const QString&) {});
        import(core);
        ResetPrompt();
    }
}

} // namespace qf::fuzz
