#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;
class QPalette;

namespace qf {

// The flat grey look shared by the program's self-painted controls.
namespace SelfPaint {

inline const QColor kButtonFace{240, 240, 240};
inline const QColor kPressedFace{100, 100, 100};
inline const QColor kFrameGrey{143, 143, 143};
inline const QColor kDisabledText{131, 131, 131};
inline const QColor kHintText{196, 22, 28};
inline const QColor kSplitterBar{228, 0, 13};
inline const QColor kTransparentKey{192, 192, 192};
inline const QColor kDefaultText{0, 0, 0};
// The cream background of the pages and choosers.
inline const QColor kPageBackground{255, 251, 240};

// Arial, 14 pixels high, normal weight (sans-serif when Arial is missing).
QFont Font();

// The height of a line of `text` as it is drawn in `font`: the Chinese
// characters come from a fallback font whose line may be taller than the
// font's own (its lower strokes would be cut at the font's height). An
// empty text is measured as a line of Chinese capitals.
int LineHeight(const QFont& font, const QString& text = QString());

// The width of `text` in `font`, as QFontMetrics::horizontalAdvance gives
// it. Both measures are kept per font and text: a page lays itself out many
// times with the same captions, and shaping a text is the dear part. Only
// for the window's thread.
int TextWidth(const QFont& font, const QString& text);

// The raised frame of a push button around the rectangle.
void DrawPushFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

// Outline of the pixels from (left, top) to (right - 1, bottom - 1), as a
// GDI rectangle with exclusive right and bottom edges; dotted or solid.
void DrawOutline(QPainter& painter, int left, int top, int right, int bottom, const QColor& color,
                 bool dotted);

} // namespace SelfPaint
} // namespace qf
