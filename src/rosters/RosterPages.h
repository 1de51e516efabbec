#pragma once

#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CAccountListOfReceivablesDlg.h"
#include "rosters/CAccountNameListOfDorvexDlg.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"
