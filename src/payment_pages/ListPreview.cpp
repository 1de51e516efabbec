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

// How often a page too long for its sheet is tried again in a smaller font.
constexpr int kMostSmallerFonts = 6;

void ScaleFont(QFont& font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(1.0, font.pointSizeF() * factor));
    else
        font.setPixelSize(qMax(1, int(font.pixelSize() * factor)));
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
    QPaintDevice* device = painter->device();
    const PrintPageRows rows = RowsOfPrintPage(params.page, qMin(params.rowCount, list->GetItemCount()));
    // The page holds its rows whatever they take: when texts wrapped in their
    // columns would run past its foot, the page is drawn in a smaller font.
    QFont font;
    for (int attempt = 0;; ++attempt) {
        const qf::ListLineLayout layout(*list, device, font);
        if (!layout.Fits()) {
            // On the screen the page stays blank; a printout says why.
            if (params.target == PrintPageParams::kTargetPrinter)
                qf::ShowListTooWide(list->window());
            return;
        }
        // The titles head every page and the page number stands below the rows.
        int lines = layout.TitleLines() + 2;
        for (int r = rows.first; r < rows.first + rows.count; ++r)
            lines += layout.RowLines(r);
        const double needed = qf::ListLineLayout::kTop + lines * layout.LineHeight();
        if (needed > device->height() && attempt < kMostSmallerFonts) {
            ScaleFont(font, device->height() / needed);
            continue;
        }
        double top = qf::ListLineLayout::kTop;
        layout.DrawTitles(*painter, top);
        top += layout.TitleLines() * layout.LineHeight();
        for (int r = rows.first; r < rows.first + rows.count; ++r) {
            layout.DrawRow(*painter, top, r);
            top += layout.RowLines(r) * layout.LineHeight();
        }
        layout.DrawPageNumber(*painter, top + layout.LineHeight(), params.page,
                              PrintPageCount(qMin(params.rowCount, list->GetItemCount())));
        return;
    }
}

int PreviewListCtrl(CListControl* list, QWidget* parent, PrinterSource printers)
{
    CPrintParentDlg frame(parent);
    frame.SetPageSource(DrawListPage, ListPageParams(list));
    frame.SetPrinterSource(std::move(printers));
    return frame.exec();
}
