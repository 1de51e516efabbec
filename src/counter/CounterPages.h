#pragma once

// The counter-channel pages the shell opens.

#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "counter/CGMProxyPayrollDlg.h"
