#pragma once

#include "platform/AnsiCodec.h"

#include <QApplication>
#include <QFile>
#include <QString>

namespace qf::bench {

// The one application of a benchmark program that shows widgets (a progress
// box), on the offscreen platform unless another one is asked for.
inline QApplication& OffscreenApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Writes the text as GBK; the path, or empty when it could not be written.
inline QString WriteGbkFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
        return QString();
    return path;
}

} // namespace qf::bench
