// Loads the PIN library in a process of its own, the way another program
// would, calls VerifyUserPin once and prints the result.
//   PinLibraryDriver <library> [folder to change to before the call]

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 120;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 121;
    }
    const auto verify = reinterpret_cast<int (*)(void)>(::dlsym(library, "VerifyUserPin"));
    if (!verify)
        return 122;
    if (argc > 2 && ::chdir(argv[2]) != 0)
        return 123;
    std::printf("%d\n", verify());
    ::dlclose(library);
    return 0;
}
