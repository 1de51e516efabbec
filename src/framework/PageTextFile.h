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

// The same save dialog for a file of another extension (".M"): filter is
// the dialog's, extension is appended (its dot included) to a chosen path
// that holds it nowhere, and a file under that longer name is replaced only
// when the user says so. Empty when the dialog is cancelled.
QString AskSavePathWithExtension(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& extension);

} // namespace qf
