#pragma once

#include <string>

namespace pinlib {

// Opens the vendor's libraries for the core; the core names a file, never a
// folder.
class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // nullptr when the library cannot be opened.
    virtual void* Open(const std::string& fileName) = 0;
    // nullptr when the entry is missing.
    virtual void* Find(void* library, const char* entry) = 0;
    virtual void Close(void* library) = 0;
};

// Opens libraries by absolute path from one folder, never through the
// system's search order or the current directory. With an empty or relative
// folder nothing opens.
class FolderLibraryLoader : public LibraryLoader {
public:
    explicit FolderLibraryLoader(std::string folder);

    void* Open(const std::string& fileName) override;
    void* Find(void* library, const char* entry) override;
    void Close(void* library) override;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

// The absolute folder of the loaded file (program or shared library) that
// holds `address`; empty when it cannot be told.
std::string FolderOfLoadedObject(const void* address);

} // namespace pinlib
