// Readers of files a user or another program can put in the program's way,
// across the subsystems: a FIFO in a file's place is refused without being
// waited on, each road failing its own way.
#include "bills/BillRosters.h"
#include "common/TestSupport.h"
#include "counter/RegionTable.h"
#include "refdata/BankDataUpdate.h"
#include "rosters/RosterFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(OutsideFileReaders, AFifoInAFilesPlaceIsRefusedWithoutWaiting)
{
    const qf::test::TempAppDirectory appDir;
    const struct {
        const char* name;
        QString file;
        std::function<bool(const QString&)> refused;
    } cases[] = {
        {"roster", QStringLiteral("system/draweracc.txt"),
         [](const QString& path) {
             return qf::LoadRosterFile(qf::BillRosterFormat(), path).error == qf::RosterLoad::Error::Unreadable;
         }},
        {"province table", QStringLiteral("system/citynum.txt"),
         [](const QString& path) {
             qf::RegionTable table;
             return table.Load(path) == qf::RegionTable::UnreadableText(QStringLiteral("不是普通文件"));
         }},
        {"update settings", QStringLiteral("system/config.ini"),
         [](const QString& path) { return qf::ReadPrivateProfileString(path, QStringLiteral("update"), QStringLiteral("ip")).isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = appDir.filePath(c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        const qf::test::ScopedFifo fifo(path);
        ASSERT_TRUE(fifo.made());
        EXPECT_TRUE(c.refused(path));
        EXPECT_FALSE(fifo.waited());
    }
}

} // namespace
