#pragma once

#include "vuvuv/CBatchPageDlg.h"

// The layer of the payroll-style batch pages (intra-bank payroll, direct
// debit, the counter pages): their own id family, 删除全部, 保存数据 with the
// ask flag (or the encrypted file in its place), and no search. The page's table holds BatchPageControls::PayrollFamily() ids.
class CBatchPayrollPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    CBatchPayrollPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                         QWidget* parent = nullptr);

    QPushButton* m_btnDeleteAll = nullptr; // 1242

    // The encrypted file that 1236 writes when that is its role: 1 written,
    // 0 not. The layer itself writes none.
    virtual int SaveEncryptedFile(CListControl* list, QString path, int flag);

public slots:
    void OnDeleteAll();  // 删除全部
    void OnSaveData();   // 保存数据

protected:
    qf::EntryControls SlotControls() const override;
};
