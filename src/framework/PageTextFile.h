#pragma once

#include <QString>

class QWidget;

namespace qf {

// The save dialog of a '|' text file ("Text Files (*.txt)|*.txt||"). It
// proposes the name, takes "txt" as its default suffix and appends ".txt"
// to a chosen path that
// holds no ".txt" anywhere (case-sensitive, so "a.TXT" gets it and
// "a.txt.bak" does not). The overwrite question is about the file really
// written. Empty when the dialog is cancelled.
QString AskTextSavePath(QWidget* parent, const QString& proposedName);

} // namespace qf
