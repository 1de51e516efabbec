#include "framework/PageTextFile.h"

#include "framework/CBaseDialog.h"
#include "framework/UnsavedQuestion.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace qf {

namespace {

// The list of the window that holds `widget`, where it keeps one.
const ListDocument* DocumentOf(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (const auto* page = qobject_cast<const CBaseDialog*>(widget))
            return &page->Document();
    return nullptr;
}

} // namespace

QString AskSavePath(QWidget* parent, const SaveDialog& dialog)
{
    // A new save begins: no earlier failure is told with its outcome.
    FileSaver::ForgetFailure();
    Prompt& prompt = Prompt::instance();
    const ListDocument* document = dialog.document ? dialog.document : DocumentOf(parent);
    // Where the list holds a file read in part, the dialog asks nothing of
    // its own: the loss question comes before the one about replacing the
    // file, which is asked here, and 否 to it shows the dialog again.
    const bool readInPart = document && MayLoseFileReadInPart(*document);
    for (;;) {
        const QString chosen =
            prompt.saveFile(parent, dialog.proposedName, dialog.filter, dialog.extension, !readInPart);
        if (chosen.isEmpty())
            return QString();
        const QString path = dialog.written ? dialog.written(chosen) : chosen;
        // Before any question that would let the file go, the loss it means.
        if (document && !MayWriteOverFileReadInPart(parent, *document, path))
            return QString();
        if (readInPart && QFileInfo::exists(chosen) && !prompt.AskReplace(parent, chosen))
            continue;
        if (dialog.askReplaceLonger && path != chosen && QFileInfo::exists(path) && !prompt.AskReplace(parent, path))
            continue;
        if (dialog.confirm && !dialog.confirm(path))
            return QString();
        return path;
    }
}

QString AskSavePathWithExtension(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& extension)
{
    SaveDialog dialog;
    dialog.proposedName = proposedName;
    dialog.filter = filter;
    dialog.extension = extension.mid(1);
    dialog.written = [extension](const QString& chosen) {
        return chosen.contains(extension) ? chosen : chosen + extension;
    };
    return AskSavePath(parent, dialog);
}

QString AskTextSavePath(QWidget* parent, const QString& proposedName,
                        const std::function<bool(const QString& path)>& confirm)
{
    SaveDialog dialog;
    dialog.proposedName = proposedName;
    dialog.filter = QStringLiteral("Text Files (*.txt)|*.txt||");
    dialog.extension = QStringLiteral("txt");
    dialog.written = [](const QString& chosen) {
        return chosen.contains(QLatin1String(".txt")) ? chosen : chosen + QStringLiteral(".txt");
    };
    dialog.confirm = confirm;
    return AskSavePath(parent, dialog);
}

bool ConfirmSaveTo(QWidget* parent, const QString& path)
{
    return Prompt::instance().message(parent, QStringLiteral("你确定要保存到文件: %1").arg(path),
                                      QStringLiteral("提示"), Prompt::Buttons::YesNo)
        == Prompt::Answer::Yes;
}

} // namespace qf
