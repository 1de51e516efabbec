#include "platform/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qf {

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
    auto* translator = new QTranslator(app);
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
