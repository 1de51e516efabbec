#pragma once

#include <QString>

namespace qf {

// The folder of the running program with a trailing '/'; reference files lie
// in its system/ folder. Empty when the executable's path cannot be read.
QString GetAppDirectory();

// Points GetAppDirectory at another folder (tests); an empty text restores
// the executable's folder.
void SetAppDirectory(const QString& directory);

// A Windows-style relative path ("system\\cardbin.txt", ".\\system\\recacc.txt")
// with '/' separators and without its leading ".\\".
QString ToLocalPath(const QString& windowsPath);

// A Windows-style path relative to the program folder as a full path under
// GetAppDirectory().
QString AppFilePath(const QString& windowsRelativePath);

} // namespace qf
