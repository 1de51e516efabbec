#pragma once

#include <QString>

class QWidget;

namespace qf {

// The save dialog of a page's '|' text file ("Text Files (*.txt)|*.txt||",
// no default extension): the chosen path with ".txt" appended when the path
// holds no ".txt" anywhere (case-sensitive, so "a.TXT" gets it and
// "a.txt.bak" does not). Empty when the dialog is cancelled.
QString AskTextSavePath(QWidget* parent, const QString& proposedName);

} // namespace qf
