#include "framework/PageTextFile.h"

#include "platform/FileSaver.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace qf {

QString AskSavePathWithExtension(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& extension)
{
    // A new save begins: no earlier failure is told with its outcome.
    FileSaver::ForgetFailure();
    Prompt& prompt = Prompt::instance();
    for (;;) {
        const QString chosen = prompt.saveFile(parent, proposedName, filter, extension.mid(1), true);
        const QString path = chosen.isEmpty() || chosen.contains(extension) ? chosen : chosen + extension;
        // The dialog asked about the name it gave back; a file under the
        // longer name is replaced only when the user says so too.
        if (path == chosen || !QFileInfo::exists(path) || prompt.AskReplace(parent, path))
            return path;
    }
}

QString AskTextSavePath(QWidget* parent, const QString& proposedName)
{
    return AskSavePathWithExtension(parent, proposedName, QStringLiteral("Text Files (*.txt)|*.txt||"),
                                    QStringLiteral(".txt"));
}

} // namespace qf
