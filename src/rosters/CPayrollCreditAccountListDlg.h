#pragma once

#include "rosters/CFileRosterPageDlg.h"

// "工资发放名册": the payroll roster (name, account, amount) under the branch
// template conversion: 导入 reads a branch's payroll workbook into the list
// (the hidden 导入Excel appends it), 导出 writes the list as an intra-bank
// transfer file. Its form and roster buttons stand hidden.
class CPayrollCreditAccountListDlg : public CFileRosterPageDlg {
    Q_OBJECT
public:
    explicit CPayrollCreditAccountListDlg(QWidget* parent = nullptr);

    // The workbook reader: the rows taken, or -1 when the dialog is
    // cancelled, the file cannot be read, the sheet is not the template (the
    // list then stays as it was) or a cell is of no usable kind (the rows
    // before it stay). Appends to the list, or replaces it; totals sumColumn
    // into the outputs.
    int ImportBranchWorkbook(CListControl* list, int sumColumn, QString* sum, QString* count, bool replace = false);
    // The transfer file through its save dialog: 1 written, 0 not, -1 the
    // dialog cancelled.
    int ExportConversionFile();

public slots:
    void OnImport();
    void OnExport();
    void OnImportExcel();
};

namespace qf {
const FileRosterTable& PayrollRosterTable();
} // namespace qf
