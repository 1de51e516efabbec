#pragma once

#include "framework/PaintedStatic.h"

// A self-painted static in the default text colour, right-aligned: the
// pages' labels and totals.
class CMyTransparentStatic : public qf::PaintedStatic {
    Q_OBJECT
public:
    explicit CMyTransparentStatic(const QString& text = QString(), QWidget* parent = nullptr);
    // The "*" after a required field, left-aligned so that it stands
    // against the field however wide the room it is given; named `id`
    // where that is not 0.
    static CMyTransparentStatic* RequiredMark(QWidget* parent, int id = 0);

private:
    CMyTransparentStatic(const QString& text, Qt::Alignment alignment, QWidget* parent);
};
