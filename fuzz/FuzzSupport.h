#pragma once

#include <QString>

namespace qf {
class ScriptedPrompt;
}

#include <cstddef>
#include <cstdint>

// What every harness needs around the reader it feeds.
namespace qf::fuzz {

// Sets the process up once: the offscreen platform, the application object
// (a QApplication when the reader lives in a widget), a scratch program
// folder with system/ in it that GetAppDirectory points at, and a scripted
// prompt that answers every message box with its first button and cancels
// every file dialog.
void Init(bool widgets = false);

// The scratch program folder, with a trailing '/'.
QString AppFolder();

// Writes the input to that path under the program folder, replacing the
// file that was there; returns the full path.
QString PutFile(const QString& relative, const uint8_t* data, size_t size);
// The same at a full path (a file the program finds by a name of its own).
void PutFileAt(const QString& path, const uint8_t* data, size_t size);

// The scripted prompt, to queue a file for an open dialog.
ScriptedPrompt& Prompter();
// Forgets what the scripted prompt recorded, so a long run does not grow.
void ResetPrompt();

} // namespace qf::fuzz
