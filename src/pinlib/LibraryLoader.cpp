/*
 * Opens shared libraries with dlopen only from one absolute folder, and finds the absolute folder
 * of a loaded object from an address inside it.
 */
#include "pinlib/LibraryLoader.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace pinlib {

FolderLibraryLoader::FolderLibraryLoader(std::string folder)
    : m_folder(std::move(folder))
{
}

void* FolderLibraryLoader::Open(const std::string& fileName)
{
    // A file name containing '/' is refused so it cannot reach outside the folder.
    if (m_folder.empty() || m_folder.front() != '/' || fileName.find('/') != std::string::npos)
        return nullptr;
    // RTLD_NOW resolves every symbol at open, so a library with unresolved symbols fails here;
    // RTLD_LOCAL keeps its symbols out of lookups made for later libraries.
    return ::dlopen((m_folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FolderLibraryLoader::Find(void* library, const char* entry)
{
    return library ? ::dlsym(library, entry) : nullptr;
}

void FolderLibraryLoader::Close(void* library)
{
    if (library)
        ::dlclose(library);
}

std::string FolderOfLoadedObject(const void* address)
{
    Dl_info info {};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    // dli_fname is the name the object was opened by, which may be relative
    // to the directory current at that time.
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved))
        return {};
    std::string path(resolved);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A file directly under the root gives "/" rather than an empty folder.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace pinlib
