#pragma once

class QCoreApplication;

namespace qf {

// Makes Qt's own texts (file dialogs, context menus of text fields, calendar
// pop-ups, standard buttons) speak Simplified Chinese like the rest of the
// program, whatever the session's language: loads Qt's zh_CN catalogue from
// Qt's translations folder and makes zh_CN the default locale. False when the
// catalogue is missing (Qt then shows its English texts).
bool InstallChineseQtTexts(QCoreApplication* app);

} // namespace qf
