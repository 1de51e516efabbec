// Takes the single-instance lock of the name given and holds it until killed,
// so a test can see another process holding it.
#include "platform/SingleInstanceLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    qf::SingleInstanceLock lock(QString::fromLocal8Bit(argv[1]));
    std::puts(lock.acquired() ? "locked" : "busy");
    std::fflush(stdout);
    if (!lock.acquired())
        return 1;
    for (;;)
        pause();
}
