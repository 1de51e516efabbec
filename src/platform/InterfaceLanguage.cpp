#include "platform/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qf {
namespace {

// Qt's translations name the file dialog's type texts ("Folder", "File",
// "%1 File", "Drive", ...) under the dialog, where Qt 5 looked them up; Qt 6
// looks them up under the icon provider. The dialog's own translation
// serves both.
class QtTextsTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, nullptr, n);
        return text;
    }
};

} // namespace

bool InstallChineseQtTexts(QCoreApplication* app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Month and day names of the date fields' calendars.
    QLocale::setDefault(chinese);
    if (!app)
        return false;
    static const char* const kInstalled = "qfChineseQtTexts";
    if (app->property(kInstalled).toBool())
        return true;
    auto* translator = new QtTextsTranslator(app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) are missing: install qt6-translations-l10n");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    app->setProperty(kInstalled, true);
    return true;
}

} // namespace qf
