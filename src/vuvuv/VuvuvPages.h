#pragma once

// The e-banking batch pages.
#include "vuvuv/CBatchTansforAddAccountDlg.h"
#include "vuvuv/CBatchTansforKuahangDlg.h"
#include "vuvuv/CBatchTansforKuahangNDlg.h"
#include "vuvuv/CBatchTransforDlg.h"
#include "vuvuv/CProxyPayrollDlg.h"
#include "vuvuv/CProxyReimbursementDlg.h"
