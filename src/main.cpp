#include "app/CQuillfastToolApp.h"
#include "platform/Prompt.h"

#include <QApplication>

#include <cstdio>

namespace {

// With QUILLFAST_AUTO_ANSWER set, every message box takes its first button
// and its text goes to standard error: for running the program unattended.
class AutoAnswerPrompt final : public qf::Prompt {
public:
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override { return QString(); }

protected:
    Answer showMessage(QWidget*, const QString& text, const QString&, Buttons buttons, Icon, DefaultButton) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return FirstButton(buttons);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AutoAnswerPrompt autoAnswer;
    if (qEnvironmentVariableIsSet("QUILLFAST_AUTO_ANSWER"))
        qf::Prompt::install(&autoAnswer);

    CQuillfastToolApp program;
    int code = 0;
    if (program.InitInstance())
        code = app.exec();
    const int exitCode = program.ExitInstance();
    return code != 0 ? code : exitCode;
}
