/*
 * Gives every harness one shared process environment. Init builds it on the first call and returns
 * at once on later ones, so the application object, scratch folder and installed prompt last for
 * the whole run. PutFile and PutFileAt write each input to disk and abort on any failed or short
 * write. Prompter and ResetPrompt dereference g_state, so Init must run before them.
 */
#include "FuzzSupport.h"

#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace qf::fuzz {
namespace {

struct State {
    QCoreApplication* app = nullptr;
    QTemporaryDir* folder = nullptr;
    ScriptedPrompt prompt;
};

State* g_state = nullptr;
int g_argc = 1;
char g_arg0[] = "fuzzer";
char* g_argv[] = {g_arg0, nullptr};

void RemoveFolder()
{
    // The application goes with the folder: nothing may use it afterwards.
    if (g_state)
        delete g_state->folder;
}

} // namespace

void Init(bool widgets)
{
    if (g_state)
        return;
    g_state = new State;
    // Set before the application object is made, since Qt picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_state->app = widgets ? new QApplication(g_argc, g_argv) : new QCoreApplication(g_argc, g_argv);
    // Memory-backed when there is such a place: every input goes through a file.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_state->folder = new QTemporaryDir(base + QStringLiteral("/qf-fuzz-XXXXXX"));
    // With no usable folder no input could be written, so the run stops.
    if (!g_state->folder->isValid())
        std::abort();
    QDir(g_state->folder->path()).mkpath(QStringLiteral("system"));
    SetAppDirectory(g_state->folder->path());
    Prompt::install(&g_state->prompt);
    // Deleting the QTemporaryDir at exit removes the scratch folder.
    std::atexit(RemoveFolder);
}

QString AppFolder()
{
    return GetAppDirectory();
}

QString PutFile(const QString& relative, const uint8_t* data, size_t size)
{
    // No separator is added here; the folder path already ends in '/'.
    const QString path = AppFolder() + relative;
    PutFileAt(path, data, size);
    return path;
}

void PutFileAt(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
}

ScriptedPrompt& Prompter()
{
    return g_state->prompt;
}

void ResetPrompt()
{
    g_state->prompt.clear();
}

} // namespace qf::fuzz
