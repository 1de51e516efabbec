/*
 * Loads libZRB_VUVUV.so from the configured folder, or else from the program's own folder, and
 * calls its VerifyUserPin function, which succeeds only when it returns 0; a companion reporter
 * prints a fatal error in the ANSI encoding and ends the process.
 */
#include "counter/CEncryptClass.h"

#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

void ReportFatalError(const QString& text)
{
    // errno is saved first, since building and encoding the text could change it; it is printed in
    // hex.
    const int lastError = errno;
    const QString report = QStringLiteral("程序执行发生错误!\n") + text + QLatin1Char('\n')
        + QStringLiteral("错误代码为: %1.\n").arg(lastError, 0, 16) + QStringLiteral("程序终止执行!\n");
    const QByteArray bytes = qf::AnsiCodec::encode(report);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    // _Exit runs no atexit handlers or static destructors, so the flush above is what gets the
    // report out.
    std::_Exit(1);
}

bool VerifyPinViaDll()
{
    QString folder = CEncryptClass::Options().pinLibraryFolder;
    if (folder.isEmpty())
        folder = qf::ProgramDirectory();
    // By full path only: a bare name would send the loader searching the
    // library path and the current directory.
    void* library = nullptr;
    // A relative or empty folder loads nothing, and the call ends as a load failure.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) {
        const QString path = QDir(folder).filePath(QStringLiteral("libZRB_VUVUV.so"));
        library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    using VerifyUserPinFunction = int (*)();
    auto verify = library != nullptr ? reinterpret_cast<VerifyUserPinFunction>(::dlsym(library, "VerifyUserPin"))
                                     : nullptr;
    if (verify == nullptr) {
        if (library != nullptr)
            ::dlclose(library);
        qf::Prompt::instance().message(nullptr, QStringLiteral("Load fail"));
        return false;
    }
    const int result = verify();
    ::dlclose(library);
    return result == 0;
}
