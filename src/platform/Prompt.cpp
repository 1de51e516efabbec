#include "platform/Prompt.h"

#include "platform/Settings.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace qf {
namespace {

// The dialog's file model writes its dates in the system's locale
// ("15 Dec 2026 18:51" under C.UTF-8); the interface speaks Chinese
// whatever the system's language.
class InterfaceDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Dates in the interface's language, and a date column as wide as they are
// (the dialog sizes it for an English short date; ours has a four-digit
// year).
void FitDateColumn(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new InterfaceDates(&dialog));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || tree->header()->count() < 4)
        return;
    const QDateTime late(QDate(2088, 12, 28), QTime(22, 58, 58));
    const int width = tree->fontMetrics().horizontalAdvance(QLocale().toString(late, QLocale::ShortFormat)) + 24;
    if (tree->header()->sectionSize(3) < width)
        tree->header()->resizeSection(3, width);
}

// The kind of file a filter asks for, by which the dialogs remember their
// folders: the extension of its first filter's last pattern ("txt", "xlsx",
// "M"; workbooks are read as .xls or .xlsx and written as .xlsx, so both
// share one folder), "all" for any file.
QString FileKind(const QString& filter)
{
    const QStringList patterns = filter.split(QLatin1Char('|')).value(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString last = patterns.isEmpty() ? QString() : patterns.constLast().trimmed();
    const QString extension = last.startsWith(QLatin1String("*.")) ? last.mid(2) : QString();
    return extension.isEmpty() || extension == QLatin1String("*") ? QStringLiteral("all") : extension;
}

const QString kFolderGroup = QStringLiteral("File Dialog Folders/");

// Where a dialog for a kind of file opens: the folder a file of that kind
// was last chosen in, else the user's documents folder (the home folder
// where there is none); never the program's working folder.
QString StartFolder(const QString& kind)
{
    const QString last = AppSettings()->value(kFolderGroup + kind).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFolder(const QString& kind, const QString& chosen)
{
    AppSettings()->setValue(kFolderGroup + kind, QFileInfo(chosen).absolutePath());
}

// A path holds no blank to wrap at: it may break after each '/', so a long
// one wraps inside the box rather than widening it past the screen. The
// break is not seen.
QString Wrappable(const QString& text)
{
    return QString(text).replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

void SetIcon(QMessageBox& box, Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Prompt::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Prompt::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Prompt::Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Prompt::Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
}

class WidgetPrompt final : public Prompt {
public:
    QString openFile(QWidget* parent, const QString& filter) override
    {
        QFileDialog dialog(parent, QString(), StartFolder(FileKind(filter)));
        FitDateColumn(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(TranslateFileFilter(filter));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        RememberFolder(FileKind(filter), dialog.selectedFiles().constFirst());
        return dialog.selectedFiles().constFirst();
    }

    QString saveFile(QWidget* parent, const QString& proposedName, const QString& filter,
                     const QString& defaultExtension, bool overwritePrompt) override
    {
        QFileDialog dialog(parent, QString(), StartFolder(FileKind(filter)));
        FitDateColumn(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(TranslateFileFilter(filter));
        dialog.setDefaultSuffix(defaultExtension);
        // The dialog's own overwrite box would speak English; ours asks in
        // the program's words and buttons.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(proposedName);
        for (;;) {
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return QString();
            const QString path = dialog.selectedFiles().constFirst();
            if (!overwritePrompt || !QFileInfo::exists(path) || AskReplace(&dialog, path)) {
                RememberFolder(FileKind(filter), path);
                return path;
            }
            // No: back to the dialog, as the system's own dialog does.
        }
    }

protected:
    int showChoice(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
                   Icon icon) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        SetIcon(box, icon);
        QList<QAbstractButton*> shown;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            shown << box.addButton(buttons.at(i), i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                            : QMessageBox::AcceptRole);
        if (!shown.isEmpty()) {
            box.setDefaultButton(qobject_cast<QPushButton*>(shown.constFirst()));
            box.setEscapeButton(shown.constLast());
        }
        box.exec();
        const qsizetype index = shown.indexOf(box.clickedButton());
        return index < 0 ? int(buttons.size()) - 1 : int(index);
    }

    Answer showMessage(QWidget* parent, const QString& text, const QString& caption,
                       Buttons buttons, Icon icon, DefaultButton defaultButton) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(Wrappable(text));
        SetIcon(box, icon);
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::OkDiscardCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel);
            break;
        }
        // The system's boxes read 确定, 取消, 是 and 否, whatever Qt's language.
        static const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
            {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"},
            {QMessageBox::Discard, "放弃"}};
        for (const auto& [button, text] : texts)
            if (QAbstractButton* shown = box.button(button))
                shown->setText(QString::fromUtf8(text));
        // The buttons in the order the box shows them, as the system counts them.
        QList<QMessageBox::StandardButton> order;
        switch (buttons) {
        case Buttons::Ok: order = {QMessageBox::Ok}; break;
        case Buttons::OkCancel: order = {QMessageBox::Ok, QMessageBox::Cancel}; break;
        case Buttons::YesNo: order = {QMessageBox::Yes, QMessageBox::No}; break;
        case Buttons::YesNoCancel: order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
        case Buttons::OkDiscardCancel: order = {QMessageBox::Ok, QMessageBox::Discard, QMessageBox::Cancel}; break;
        }
        const int index = int(defaultButton);
        box.setDefaultButton(order.value(index < order.size() ? index : 0));
        // A short text makes a box too narrow for its title on a Linux title
        // bar (a larger bold font, the icon and three buttons beside it).
        QFont titleFont = box.font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(QFontMetrics(titleFont).horizontalAdvance(caption) + 130, 0,
                                          QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Discard: return Answer::Discard;
        default:
            // Closing the box with Esc or its close button: Windows answers
            // IDCANCEL, or IDNO / IDOK where the box has no Cancel.
            if (buttons == Buttons::YesNo) return Answer::No;
            if (buttons == Buttons::Ok) return Answer::Ok;
            return Answer::Cancel;
        }
    }
};

WidgetPrompt& widgetPrompt()
{
    static WidgetPrompt prompt;
    return prompt;
}

Prompt* g_installed = nullptr;

} // namespace

QString AppTitle()
{
    return QStringLiteral("QuillfastTool");
}

Prompt::Answer Prompt::message(QWidget* parent, const QString& text, const QString& caption,
                               Buttons buttons, Icon icon, DefaultButton defaultButton)
{
    return showMessage(parent, text, caption.isEmpty() ? AppTitle() : caption, buttons, icon, defaultButton);
}

int Prompt::choose(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
                   Icon icon)
{
    return showChoice(parent, text, caption.isEmpty() ? AppTitle() : caption, buttons, icon);
}

int Prompt::showChoice(QWidget*, const QString&, const QString&, const QStringList&, Icon)
{
    return 0;
}

bool Prompt::AskReplace(QWidget* parent, const QString& path)
{
    return message(parent, QStringLiteral("%1 已存在。\n要替换它吗?").arg(QFileInfo(path).fileName()),
                   QStringLiteral("确认另存为"), Buttons::YesNo, Icon::Warning)
        == Answer::Yes;
}

Prompt::Answer Prompt::FirstButton(Buttons buttons)
{
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

Prompt& Prompt::instance()
{
    return g_installed ? *g_installed : widgetPrompt();
}

void Prompt::install(Prompt* prompt)
{
    g_installed = prompt;
}

Prompt* Prompt::installed()
{
    return g_installed;
}

QStringList TranslateFileFilter(const QString& windowsFilter)
{
    QStringList parts = windowsFilter.split(QLatin1Char('|'));
    while (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();

    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        description.remove(trailingPatterns);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(QLatin1Char(' ')));
    }
    if (filters.isEmpty())
        filters << QStringLiteral("All Files (*)");
    return filters;
}

} // namespace qf
