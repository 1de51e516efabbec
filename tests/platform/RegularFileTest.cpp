// Files a user or another program may put in a reader's way.
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each case checks both the return value and the QFile's open state, so a refused path must also
// leave the file closed.
TEST(RegularFile, OnlyARegularFileIsOpenedAndNothingWaits)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("line 1\r\nline 2");
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading blocks until a writer appears, so this case would hang if the
    // function tried a plain open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = dir.filePath(QStringLiteral("link"));
    // The symbolic link leads to the regular file and is expected to open.
    ASSERT_TRUE(QFile::link(text, link));

    const struct {
        const char* name;
        QString path;
        bool opened;
    } cases[] = {
        {"regular file", text, true},
        {"link to a regular file", link, true},
        {"FIFO", fifo, false},
        {"folder", folder, false},
        {"device", QStringLiteral("/dev/zero"), false},
        {"missing", dir.filePath(QStringLiteral("none")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.path);
        EXPECT_EQ(qf::OpenRegularFile(file), c.opened);
        EXPECT_EQ(file.isOpen(), c.opened);
        if (c.opened) {
            // CRLF is read unchanged, showing that the file is opened without text-mode
            // translation.
            EXPECT_EQ(file.readAll(), QByteArray("line 1\r\nline 2"));
            EXPECT_TRUE(file.atEnd());
        }
    }
}

} // namespace
