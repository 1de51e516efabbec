#pragma once

// Every page whose list BatchPageCore reads from a text file or a workbook.
#include "FuzzSupport.h"

#include "bills/BillPoolRules.h"
#include "bills/EBillIssueRules.h"
#include "counter/AddAccountRules.h"
#include "counter/AddAllAccountRules.h"
#include "counter/CounterPayrollRules.h"
#include "framework/CListControl.h"
#include "vuvuv/BatchAddAccountRules.h"
#include "vuvuv/BatchKuahangPayrollRules.h"
#include "vuvuv/BatchKuahangTransferRules.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/ProxyPayrollRules.h"
#include "vuvuv/ProxyReimbursementRules.h"

#include <QFile>

#include <array>
#include <cstdlib>

namespace qf::fuzz {

// The all-element account opening with the region table of the fixtures,
// which its codes are read through.
inline const AddAllAccountRules& AddAllAccountPage()
{
    static const AddAllAccountRules* const rules = [] {
        const QString table = AppFolder() + QStringLiteral("system/citynum.txt");
        QFile::remove(table);
        if (!QFile::copy(QString::fromUtf8(QF_FUZZ_FIXTURES "/counter/citynum.txt"), table))
            std::abort();
        auto* made = new AddAllAccountRules;
        if (!made->Regions().Load().isEmpty())
            std::abort();
        return made;
    }();
    return *rules;
}

// Runs the import on a fresh core of each page, its lists empty.
template <typename Import>
void ImportOnEveryPage(Import import)
{
    const std::array<const BatchPageRules*, 12> pages = {
        &BatchTransferRules::instance(),         &BatchKuahangTransferRules::instance(),
        &BatchKuahangPayrollRules::instance(),   &ProxyPayrollRules::instance(),
        &ProxyReimbursementRules::instance(),    &BatchAddAccountRules::instance(),
        &BillPoolRules::instance(),              &EBillIssueRules::instance(),
        &AddAccountRules::instance(),            &GMProxyPayrollRules::instance(),
        &GMKuaHangProxyPayrollRules::instance(), &AddAllAccountPage()};
    for (const BatchPageRules* rules : pages) {
        CListModel mainList;
        CListModel searchList;
        ListDocument document;
        BatchPageCore core(*rules, document, &mainList, &searchList);
        core.SetupColumns();
        core.SetNoticeHandler([](const QString&) {});
        import(core);
        ResetPrompt();
    }
}

} // namespace qf::fuzz
