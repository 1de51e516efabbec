#pragma once

#include "framework/CBaseDialog.h"

// The page shown when no business page is chosen: a picture filling the
// whole business area.
class CWelcomeDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CWelcomeDlg(QWidget* parent = nullptr);

    // Enter does nothing here.
    void MoveFocusLikeTab() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
