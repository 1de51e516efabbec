#include "payment_pages/ListPreview.h"

#include "framework/CListControl.h"
#include "framework/PrintListCtrl.h"
#include "payment_pages/CPrintParentDlg.h"

#include <QPainter>

#include <cstring>

namespace {

CListControl* ListOf(const PrintPageParams& params)
{
    CListControl* list = nullptr;
    std::memcpy(&list, params.openerData, sizeof list);
    return list;
}

} // namespace

PrintPageParams ListPageParams(CListControl* list)
{
    PrintPageParams params;
    params.rowCount = list ? list->GetItemCount() : 0;
    params.page = 1;
    std::memcpy(params.openerData, &list, sizeof list);
    return params;
}

void DrawListPage(QPainter* painter, PrintPageParams params)
{
    CListControl* list = ListOf(params);
    if (!painter || !list)
        return;
    painter->setFont(QFont());
    const qf::ListLineLayout layout(*list, painter->device(), painter->font());
    if (!layout.Fits()) {
        // On the screen the page stays blank; a printout says why.
        if (params.target == PrintPageParams::kTargetPrinter)
            qf::ShowListTooWide(list->window());
        return;
    }
    double top = qf::ListLineLayout::kTop;
    if (params.page == 1) {
        layout.DrawTitles(*painter, top);
        top += layout.LineHeight();
    }
    const PrintPageRows rows = RowsOfPrintPage(params.page, qMin(params.rowCount, list->GetItemCount()));
    for (int r = rows.first; r < rows.first + rows.count; ++r) {
        layout.DrawRow(*painter, top, r);
        top += layout.LineHeight();
    }
}

int PreviewListCtrl(CListControl* list, QWidget* parent, PrinterSource printers)
{
    CPrintParentDlg frame(parent);
    frame.SetPageSource(DrawListPage, ListPageParams(list));
    frame.SetPrinterSource(std::move(printers));
    return frame.exec();
}
