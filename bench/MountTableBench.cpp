// The check a start makes of a data folder named by QUILLFAST_HOME: is it,
// or does it lie below, a mount place /etc/fstab names with nothing mounted
// on it now? Its cost grows with the mount table, which a desktop may fill
// with a hundred lines (snaps, containers, network shares). Measured where
// fstab names a mount place on the folder's way (/home), so that every line
// of the mount table is looked at; the argument is the number of its lines.
// Per line: (instructions at 100 lines - at 20 lines) / 80, under callgrind.
#include "BenchSupport.h"
#include "platform/AppDirectory.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray MountInfo(int lines)
{
    QByteArray table = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                       "23 22 8:3 / /home rw,relatime shared:2 - ext4 /dev/sda3 rw\n";
    for (int i = 2; i < lines; ++i)
        table += QByteArray::number(100 + i) + " 22 0:" + QByteArray::number(50 + i)
            + " / /snap/core" + QByteArray::number(i) + "/1234 ro,nodev,relatime shared:" + QByteArray::number(i)
            + " - squashfs /dev/loop" + QByteArray::number(i) + " ro\n";
    return table;
}

void BM_UnmountedMountPointOn(benchmark::State& state)
{
    const QByteArray fstab = "UUID=1 / ext4 defaults 0 1\nUUID=2 /home ext4 defaults 0 2\n"
                             "/dev/sdb1 /mnt/usb vfat noauto,user 0 0\n";
    const QByteArray mountInfo = MountInfo(int(state.range(0)));
    const QString folder = QStringLiteral("/home/clerk/QuillfastTool");
    for (auto _ : state)
        benchmark::DoNotOptimize(qf::UnmountedMountPointOn(folder, fstab, mountInfo));
}
BENCHMARK(BM_UnmountedMountPointOn)->ArgName("lines")->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
