#pragma once

#include "framework/PaintedStatic.h"

// A self-painted static in the hint red RGB(196,22,28), left-aligned: the
// pages' tips.
class CMyInfoStatic : public qf::PaintedStatic {
    Q_OBJECT
public:
    explicit CMyInfoStatic(const QString& text = QString(), QWidget* parent = nullptr);
};
