#pragma once

#include "framework/CBaseDialog.h"

// A page whose own screens are not in the program yet: it has its class's
// dialog id and page code and keeps the leave contract every page keeps, so
// the business view can switch to it and away from it.
class CStandInPage : public CBaseDialog {
    Q_OBJECT
public:
    enum class LeaveQuestion {
        SaveFirst,   // "信息尚未保存，是否导出保存?" Yes / No / Cancel
        ExitAnyway,  // "信息尚未保存，是否退出该页面?" Yes / No
    };

    CStandInPage(int templateId, int pageCode, LeaveQuestion question, const QString& title,
                 QWidget* parent = nullptr);

    int PageCode() const { return m_pageCode; }
protected:
    qf::LeaveAnswer AskLeave() override;

private:
    int m_pageCode;
    LeaveQuestion m_question;
};
