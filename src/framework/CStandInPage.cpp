#include "framework/CStandInPage.h"

#include "framework/ShellLink.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QVBoxLayout>

CStandInPage::CStandInPage(int templateId, int pageCode, LeaveQuestion question, const QString& title,
                           QWidget* parent)
    : CBaseDialog(templateId, parent), m_pageCode(pageCode), m_question(question)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

int CStandInPage::ConfirmLeave()
{
    if (!m_bModified)
        return 0;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (m_question == LeaveQuestion::ExitAnyway) {
        if (prompt.message(this, QStringLiteral("信息尚未保存，是否退出该页面?"), QStringLiteral("提示"),
                           qf::Prompt::Buttons::YesNo)
            != qf::Prompt::Answer::Yes)
            return -1;
        m_bModified = 0;
        return 0;
    }
    switch (prompt.message(this, QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("提示"),
                           qf::Prompt::Buttons::YesNoCancel)) {
    case qf::Prompt::Answer::Cancel:
        qf::PostPageShown(m_pageCode);
        return -1;
    default:
        // Nothing of a stand-in's own is kept, so there is nothing to write.
        m_bModified = 0;
        return 0;
    }
}
