#pragma once

#include "framework/PaintedStatic.h"

// A self-painted static in the default text colour, right-aligned: the
// pages' labels and totals.
class CMyTransparentStatic : public qf::PaintedStatic {
    Q_OBJECT
public:
    explicit CMyTransparentStatic(const QString& text = QString(), QWidget* parent = nullptr);
};
