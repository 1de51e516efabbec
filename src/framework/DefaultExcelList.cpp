#include "framework/CBaseDialog.h"

int CBaseDialog::ExportExcel(CListControl*, QString)
{
    return 0;
}
