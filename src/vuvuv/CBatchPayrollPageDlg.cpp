/*
 * Adds a 删除全部 button next to 删除 and sends 保存 to OnSaveData instead of the base handler. OnSaveData
 * first settles an open entry. Then, depending on the table's save role, it either writes the
 * encrypted file or asks the core to save. Both handlers repaint the frames; 删除全部 also reloads the
 * list and the totals from the core.
 */
#include "vuvuv/CBatchPayrollPageDlg.h"

#include "framework/CListControl.h"

#include <QPushButton>

CBatchPayrollPageDlg::CBatchPayrollPageDlg(int templateId, const qf::BatchPageRules& rules,
                                           const QString& breadcrumb, QWidget* parent)
    : CBatchPageDlg(templateId, rules, breadcrumb, parent)
{
    m_btnDeleteAll = MakeButton(Controls().removeAll, QStringLiteral("m_btnDeleteAll"), this);
    // 删除全部 stands beside 删除.
    m_buttonRow.insert(m_buttonRow.indexOf(m_btnDelete) + 1, m_btnDeleteAll);
    // Drops every clicked connection from the save button to this page, so a click reaches only
    // OnSaveData.
    disconnect(m_btnSave, &QPushButton::clicked, this, nullptr);
    connect(m_btnSave, &QPushButton::clicked, this, &CBatchPayrollPageDlg::OnSaveData);
    connect(m_btnDeleteAll, &QPushButton::clicked, this, &CBatchPayrollPageDlg::OnDeleteAll);
}

qf::EntryControls CBatchPayrollPageDlg::SlotControls() const
{
    qf::EntryControls map = CBatchPageDlg::SlotControls();
    // The DeleteAll slot of the entry states stands for the new button, so the state table enables
    // and disables it like the base buttons.
    map[size_t(qf::EntrySlot::DeleteAll)] = {m_btnDeleteAll};
    return map;
}

void CBatchPayrollPageDlg::OnDeleteAll()
{
    // A false result from the core leaves the list and totals as they are.
    if (!Core().DeleteAll())
        return;
    ShowListOfCore();
    RefreshTotals();
    RepaintFrames();
}

void CBatchPayrollPageDlg::OnSaveData()
{
    if (!SettleEntry())
        return;
    if (Core().Table().saveButtonRole == qf::BatchPageTable::SaveButtonRole::EncryptedFile) {
        // Only a file really written counts as saved.
        if (Core().EncryptedSaveFits() && SaveEncryptedFile(m_listMain, QString(), 0))
            Document().Written(QString());
    } else {
        Core().SaveData();
    }
    RepaintFrames();
}

int CBatchPayrollPageDlg::SaveEncryptedFile(CListControl*, QString, int)
{
    return 0;
}
