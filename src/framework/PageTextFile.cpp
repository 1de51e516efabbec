#include "framework/PageTextFile.h"

#include "platform/Prompt.h"

namespace qf {

QString AskTextSavePath(QWidget* parent, const QString& proposedName)
{
    QString path = Prompt::instance().saveFile(parent, proposedName, QStringLiteral("Text Files (*.txt)|*.txt||"),
                                               QString(), true);
    if (!path.isEmpty() && !path.contains(QLatin1String(".txt")))
        path += QLatin1String(".txt");
    return path;
}

} // namespace qf
