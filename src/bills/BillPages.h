#pragma once

// The bill pages and rosters.
#include "bills/BillRosters.h"
#include "bills/CBatchDigitalTicketDlg.h"
#include "bills/CBatchTicketDlg.h"
