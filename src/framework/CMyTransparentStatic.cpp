/*
 * Builds the self-painted statics in the default text colour; the one-argument form right-aligns,
 * and RequiredMark makes a left-aligned "*" that takes its id as object name when non-zero.
 */
#include "framework/CMyTransparentStatic.h"

#include "framework/SelfPaint.h"

CMyTransparentStatic::CMyTransparentStatic(const QString& text, QWidget* parent)
    : CMyTransparentStatic(text, Qt::AlignRight, parent)
{
}

CMyTransparentStatic::CMyTransparentStatic(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : qf::PaintedStatic(text, qf::SelfPaint::kDefaultText, alignment, parent)
{
}

CMyTransparentStatic* CMyTransparentStatic::RequiredMark(QWidget* parent, int id)
{
    auto* mark = new CMyTransparentStatic(QStringLiteral("*"), Qt::AlignLeft, parent);
    if (id != 0)
        mark->setObjectName(QString::number(id));
    return mark;
}
