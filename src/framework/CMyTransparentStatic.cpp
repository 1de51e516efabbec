#include "framework/CMyTransparentStatic.h"

#include "framework/SelfPaint.h"

CMyTransparentStatic::CMyTransparentStatic(const QString& text, QWidget* parent)
    : qf::PaintedStatic(text, qf::SelfPaint::kDefaultText, Qt::AlignRight, parent)
{
}
