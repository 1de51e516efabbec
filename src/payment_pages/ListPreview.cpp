#include "payment_pages/ListPreview.h"

#include "framework/CListControl.h"
#include "framework/PrintListCtrl.h"
#include "payment_pages/CPrintParentDlg.h"
#include "payment_pages/CPrintPreviewDlg.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cstring>
#include <memory>

namespace {

CListControl* ListOf(const PrintPageParams& params)
{
    CListControl* list = nullptr;
    std::memcpy(&list, params.openerData, sizeof list);
    return list;
}

// How the printout cuts the list into pages: the layout an A4 printer gets
// (turned across the sheet where the list needs it) and the rows of each
// page, so the preview shows the pages that printing makes.
struct ListSheets {
    QPrinter sheet{QPrinter::HighResolution};
    std::unique_ptr<qf::ListLineLayout> layout;
    QList<QPair<int, int>> pages;

    explicit ListSheets(const CListControl& list)
    {
        sheet.setOutputFormat(QPrinter::PdfFormat);
        sheet.setPageSize(QPageSize(QPageSize::A4));
        layout = qf::LayoutForPrinter(list, &sheet);
        if (layout->Fits())
            pages = qf::PaginateList(*layout, sheet.height());
    }
};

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
    params.pageCount = list && params.rowCount > 0 ? int(ListSheets(*list).pages.size()) : 0;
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
    const ListSheets sheets(*list);
    if (params.page < 1 || params.page > sheets.pages.size())
        return;
    if (params.target == PrintPageParams::kTargetScreen) {
        // The sheet as it prints, in the printout's own layout, scaled to
        // the surface whole: its margins, its orientation, its proportions.
        const QPageLayout page = sheets.sheet.pageLayout();
        const QRect paper = page.fullRectPixels(sheets.sheet.resolution());
        const QRect paint = page.paintRectPixels(sheets.sheet.resolution());
        const double scale = qMin(device->width() / double(paper.width()), device->height() / double(paper.height()));
        painter->save();
        painter->scale(scale, scale);
        painter->translate(paint.left() - paper.left(), paint.top() - paper.top());
        qf::DrawListSheet(*sheets.layout, *painter, sheets.pages, params.page - 1, sheets.sheet.height());
        painter->restore();
        return;
    }
    const PrintPageRows rows{sheets.pages.at(params.page - 1).first, sheets.pages.at(params.page - 1).second};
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
        layout.DrawPageNumber(*painter, top + layout.LineHeight(), params.page, int(sheets.pages.size()));
        return;
    }
}

int PreviewListCtrl(CListControl* list, QWidget* parent, PrinterSource printers)
{
    CPrintParentDlg frame(parent);
    if (list)
        frame.PageView()->SetPageOrientation(ListSheets(*list).sheet.pageLayout().orientation());
    frame.SetPageSource(DrawListPage, ListPageParams(list));
    frame.SetPrinterSource(std::move(printers));
    return frame.exec();
}
