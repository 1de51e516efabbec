/*
 * Gives the tip static the hint colour and left alignment.
 */
#include "framework/CMyInfoStatic.h"

#include "framework/SelfPaint.h"

CMyInfoStatic::CMyInfoStatic(const QString& text, QWidget* parent)
    : qf::PaintedStatic(text, qf::SelfPaint::kHintText, Qt::AlignLeft, parent)
{
}
