#include "framework/CStandInPage.h"

#include "framework/ShellLink.h"
#include "framework/UnsavedQuestion.h"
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

qf::LeaveAnswer CStandInPage::AskLeave()
{
    qf::UnsavedQuestion question;
    question.kind = m_question == LeaveQuestion::ExitAnyway ? qf::UnsavedQuestion::Kind::ExitAnyway
                                                           : qf::UnsavedQuestion::Kind::SaveFirst;
    // 否 to leaving posts nothing: the view stays where it is.
    question.pageCode = m_question == LeaveQuestion::ExitAnyway ? -1 : m_pageCode;
    question.successText.clear();
    // Nothing of a stand-in's own is kept, so its save has nothing to write.
    return qf::AnswerAboutUnsaved(this, Document(), question, [] { return true; }, [this] { Document().Discard(); });
}
