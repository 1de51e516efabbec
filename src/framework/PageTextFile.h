#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qf {

class ListDocument;

// The one save dialog of every file a window writes (a text file, a
// workbook, a sealed file, an export, the leave and exit saves): every save
// command asks for its file here, so the questions before a loss are asked
// for each alike and in one order.
struct SaveDialog {
    QString proposedName;
    QString filter;    // "Text Files (*.txt)|*.txt||"
    QString extension; // the dialog's default suffix, no dot: "txt"
    // The file really written for the name chosen (an extension appended);
    // unset: the name chosen.
    std::function<QString(const QString& chosen)> written;
    // The dialog asked about the name it gave back: a file under a longer
    // name written is replaced only when the user says so too (否: the
    // dialog again).
    bool askReplaceLonger = true;
    // The command's own questions about the file ("你确定要保存到文件",
    // a replace question); false stops the save. Unset: none.
    std::function<bool(const QString& path)> confirm;
    // The list whose file the save may go over; null: the list of the window
    // that holds the dialog's parent, if any.
    const ListDocument* document = nullptr;
};
// The dialog; then, when the file written is the one the list was read from
// in part, the question naming the records it would lose
// (MayWriteOverFileReadInPart), before any other; then the replace question
// of a longer name, then the command's own. Empty when the dialog is
// cancelled or a question stops the save.
QString AskSavePath(QWidget* parent, const SaveDialog& dialog);

// The save dialog of a '|' text file ("Text Files (*.txt)|*.txt||"). It
// proposes the name, takes "txt" as its default suffix and appends ".txt"
// to a chosen path that
// holds no ".txt" anywhere (case-sensitive, so "a.TXT" gets it and
// "a.txt.bak" does not). The overwrite question is about the file really
// written. Empty when the dialog is cancelled, or a question stops it.
QString AskTextSavePath(QWidget* parent, const QString& proposedName,
                        const std::function<bool(const QString& path)>& confirm = {});

// The same save dialog for a file of another extension (".M"): filter is
// the dialog's, extension is appended (its dot included) to a chosen path
// that holds it nowhere, and a file under that longer name is replaced only
// when the user says so. Empty when the dialog is cancelled.
QString AskSavePathWithExtension(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& extension);

// "你确定要保存到文件: %s": true for 是.
bool ConfirmSaveTo(QWidget* parent, const QString& path);

} // namespace qf
