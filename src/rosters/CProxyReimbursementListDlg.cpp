/*
 * Builds, once, the table that describes the general-disbursement roster page (its ids, list
 * columns, line format, row limit and texts) and hands it to the file roster page, whose
 * constructor InitPage then completes.
 */
#include "rosters/CProxyReimbursementListDlg.h"

namespace qf {

const FileRosterTable& DisbursementRosterTable()
{
    // The lambda runs on the first call only; every later call returns the same table.
    static const FileRosterTable table = [] {
        FileRosterTable t;
        t.className = QStringLiteral("CProxyReimbursementListDlg");
        t.templateId = 358;
        t.pageCode = 109;
        t.breadcrumb = QStringLiteral("首页--企业网银相关业务--通用发放--通用发放名册维护");
        t.listId = 1391;
        using E = RosterEntry;
        // |account|name|.00|remark|; the amount field is kept for the file's
        // readers and never read back.
        t.fields = FieldTable({RosterEntryColumn(E::Name, QStringLiteral("姓名"), 150).Txt(1),
                               RosterEntryColumn(E::Account, QStringLiteral("账号"), 200).Txt(0),
                               RosterEntryColumn(E::Remark, QStringLiteral("备注"), 200).Txt(3)},
                              LineLayout::Bar().Fixed(2, QStringLiteral(".00")));
        t.format.fieldCount = t.fields.TxtFieldCount();
        t.format.closingPipeRequired = true;
        // Past 3000 rows a read stops with the first message and an addition is refused with the
        // second.
        t.format.rowLimit = 3000;
        t.format.rowLimitMessage = QStringLiteral("已超过代发工具上限三千条!导入终止");
        // 打开名册 first offers to save rows not yet saved.
        t.askBeforeOpen = true;
        t.format.newRowLimitMessage = QStringLiteral("已超过通用发放上限三千条!新增失败");
        t.namePrefix = QStringLiteral("通用发放账号信息-");
        t.saveAsFailed = QStringLiteral("导出通用发放账号信息失败");
        return t;
    }();
    return table;
}

} // namespace qf

CProxyReimbursementListDlg::CProxyReimbursementListDlg(QWidget* parent)
    : CFileRosterPageDlg(qf::DisbursementRosterTable(), parent)
{
    InitPage();
}
