#include "framework/PageTextFile.h"

#include "platform/Prompt.h"

#include <QFileInfo>

namespace qf {

namespace {
const QString kExtension = QStringLiteral(".txt");

QString WithExtension(const QString& name)
{
    return name.isEmpty() || name.contains(kExtension) ? name : name + kExtension;
}
} // namespace

QString AskTextSavePath(QWidget* parent, const QString& proposedName)
{
    Prompt& prompt = Prompt::instance();
    for (;;) {
        const QString chosen = prompt.saveFile(parent, proposedName,
                                               QStringLiteral("Text Files (*.txt)|*.txt||"), QStringLiteral("txt"), true);
        const QString path = WithExtension(chosen);
        // The dialog asked about the name it gave back; a file under the
        // longer name is replaced only when the user says so too.
        if (path == chosen || !QFileInfo::exists(path) || prompt.AskReplace(parent, path))
            return path;
    }
}

} // namespace qf
