#pragma once

#include "payment_pages/PrintPageParams.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QImage>

// The page view of the print preview: an A4 surface at the screen's
// resolution, drawn by the opener's page-draw function on every paint, shown
// half an inch in from the page space's origin over a checkered background,
// scrolled with the bars and the wheel; it prints the page on show.
class CPrintPreviewDlg : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CPrintPreviewDlg(QWidget* parent = nullptr);

    void SetPageSource(PageDrawProc callback, const PrintPageParams& block, int pageCount, int page);
    // The sheet as the pages print on it: upright (the default) or across.
    void SetPageOrientation(QPageLayout::Orientation orientation);
    // The frame hands over the page to show after every move.
    void SetPage(int pageCount, int page);
    int Page() const { return m_page; }
    void SetPrinterSource(PrinterSource printers) { m_printers = std::move(printers); }

    const PreviewGeometry& Geometry() const { return m_geometry; }
    // The page as the page-draw function drew it for the screen.
    QImage DrawSurface() const;

    // Prints the page on show, after asking, on the default printer.
    void PrintPage();
    // Both bars from the page geometry and the client size, back at the origin.
    void UpdateScrollRanges();

    // Pixels one line of scrolling moves.
    static constexpr int kLineStep = 15;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PageDrawProc m_callback = nullptr;
    PrintPageParams m_block;
    int m_pageCount = 0;
    int m_page = 1;
    PreviewGeometry m_geometry;
    // Wheel delta per line; 0 leaves the wheel without effect.
    int m_wheelStep = 0;
    int m_wheelRemainder = 0;
    QBrush m_checker;
    PrinterSource m_printers = DefaultPrinter;
};
