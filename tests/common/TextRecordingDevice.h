#pragma once

// A paint device of a given size and resolution that keeps, in place of
// pixels, every text drawn on it: its page, where it stands and what it
// covers. Printouts are checked through it at any resolution without an
// image of that size.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextItem>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace qf::test {

struct DrawnText {
    int page = 0;
    QString text;
    QRectF rect; // from the baseline's start: the advance wide, ascent + descent high
    double baseline = 0;
};

class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The painter leaves its transformation to an engine of all features:
    // texts are kept where they land on the device.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QRectF rect(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({page, item.text(), m_transform.mapRect(rect), m_transform.map(at).y()});
    }
    Type type() const override { return QPaintEngine::User; }

    int page = 0;
    std::vector<DrawnText> texts;

private:
    QTransform m_transform;
};

class TextRecordingDevice : public QPaintDevice {
public:
    TextRecordingDevice(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // The texts drawn on one page, a line's texts joined, line by line (the
    // engine gets each run of one script apart).
    QStringList Lines(int page = 0) const
    {
        QStringList lines;
        double lastBaseline = -1;
        for (const DrawnText& t : engine.texts) {
            if (t.page != page)
                continue;
            if (lines.isEmpty() || t.baseline != lastBaseline)
                lines << QString();
            lines.last() += t.text;
            lastBaseline = t.baseline;
        }
        return lines;
    }

    mutable TextRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return int(m_width * 254 / (m_dpi * 10));
        case PdmHeightMM: return int(m_height * 254 / (m_dpi * 10));
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
};

// The texts of one line that follow each other without a gap: one cell's
// line of text (or more, when cells run into each other).
struct TextRun {
    int page = 0;
    double baseline = 0;
    double left = 0;
    double right = 0;
    QString text;
};

inline std::vector<TextRun> Runs(const TextRecordingDevice& device, double tolerance)
{
    std::vector<DrawnText> texts = device.engine.texts;
    std::stable_sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (a.baseline != b.baseline)
            return a.baseline < b.baseline;
        return a.rect.left() < b.rect.left();
    });
    std::vector<TextRun> runs;
    for (const DrawnText& t : texts) {
        if (!runs.empty() && runs.back().page == t.page && runs.back().baseline == t.baseline
            && t.rect.left() <= runs.back().right + tolerance) {
            runs.back().right = std::max(runs.back().right, t.rect.right());
            runs.back().text += t.text;
        } else {
            runs.push_back({t.page, t.baseline, t.rect.left(), t.rect.right(), t.text});
        }
    }
    return runs;
}

// A printout of a list whose first line holds the titles: every line of text
// stays within its column (from its title's left edge to the next title's;
// an amount may stand right-aligned in it)
// and on the page, and no two lines of text share a spot.
inline void ExpectColumnsApart(const TextRecordingDevice& device, int width, int height)
{
    constexpr double kTolerance = 0.5;
    const std::vector<TextRun> runs = Runs(device, kTolerance);
    ASSERT_FALSE(runs.empty());
    std::vector<double> columns;
    for (const TextRun& run : runs) {
        if (run.page == runs.front().page && run.baseline == runs.front().baseline)
            columns.push_back(run.left);
    }
    // The page number stands centred below the rows, across the columns.
    static const QRegularExpression pageNumber(QStringLiteral("^第\\s*\\d+\\s*页，共\\s*\\d+\\s*页$"));
    for (const TextRun& run : runs) {
        SCOPED_TRACE(run.text.toStdString());
        if (pageNumber.match(run.text).hasMatch())
            continue;
        const auto next = std::upper_bound(columns.cbegin(), columns.cend(), run.left + kTolerance);
        ASSERT_NE(next, columns.cbegin()) << "text left of the first column";
        EXPECT_LE(run.right, (next == columns.cend() ? double(width) : *next) + kTolerance)
            << "a line stays within its column";
        EXPECT_GE(run.baseline, 0);
        EXPECT_LE(run.baseline, height);
    }
    const std::vector<DrawnText>& texts = device.engine.texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const DrawnText& a = texts[i];
            const DrawnText& b = texts[j];
            if (a.page != b.page || a.baseline != b.baseline)
                continue;
            EXPECT_FALSE(a.rect.right() > b.rect.left() + kTolerance && b.rect.right() > a.rect.left() + kTolerance)
                << a.text.toStdString() << " over " << b.text.toStdString();
        }
        EXPECT_GE(texts[i].rect.left(), -kTolerance);
        EXPECT_LE(texts[i].rect.bottom(), height + kTolerance) << texts[i].text.toStdString();
    }
}

} // namespace qf::test
