// The store's files are reached through a file system of our own, put in front of the usual one: it hands every call
// on, and fails the writes of a file in the full folder with the store's own code for a full disk.
#include "support/full_disk.h"

#include <sqlite3.h>

#include <cstddef>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace test {
namespace {

struct Disk {
    sqlite3_vfs* usual = nullptr;
    sqlite3_vfs own{};
    std::string fullFolder;
};

// Never destroyed: a connection that outlives the test still goes through it.
Disk& disk()
{
    static Disk* const made = new Disk;
    return *made;
}

// Ours comes first; the usual file's own state follows it, aligned as the usual system expects.
struct File {
    sqlite3_file base;
    const char* name;
};
constexpr size_t kUsualOffset =
    (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

sqlite3_file* usualOf(sqlite3_file* file)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kUsualOffset);
}

const sqlite3_io_methods& methodsOf(sqlite3_file* file)
{
    return *usualOf(file)->pMethods;
}

bool isFull(sqlite3_file* file)
{
    const char* name = reinterpret_cast<File*>(file)->name;
    const std::string& folder = disk().fullFolder;
    return !folder.empty() && name && std::string_view(name).starts_with(folder);
}

// The usual file's own method, handed on.
template <typename Method>
struct Forwarder;

template <typename Result, typename... Arguments>
struct Forwarder<Result (*)(sqlite3_file*, Arguments...)> {
    template <Result (*sqlite3_io_methods::*method)(sqlite3_file*, Arguments...)>
    static Result call(sqlite3_file* file, Arguments... arguments)
    {
        return (methodsOf(file).*method)(usualOf(file), arguments...);
    }
};

template <auto method>
constexpr auto forwarded =
    Forwarder<std::remove_cvref_t<decltype(std::declval<sqlite3_io_methods>().*method)>>::template call<method>;

int writeFile(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset)
{
    return isFull(file) ? SQLITE_FULL : forwarded<&sqlite3_io_methods::xWrite>(file, bytes, count, offset);
}

// Shared memory and mapping are offered only where the usual file offers them.
using Methods = sqlite3_io_methods;
constexpr Methods kMethods = {
    .iVersion = 3,
    .xClose = forwarded<&Methods::xClose>,
    .xRead = forwarded<&Methods::xRead>,
    .xWrite = writeFile,
    .xTruncate = forwarded<&Methods::xTruncate>,
    .xSync = forwarded<&Methods::xSync>,
    .xFileSize = forwarded<&Methods::xFileSize>,
    .xLock = forwarded<&Methods::xLock>,
    .xUnlock = forwarded<&Methods::xUnlock>,
    .xCheckReservedLock = forwarded<&Methods::xCheckReservedLock>,
    .xFileControl = forwarded<&Methods::xFileControl>,
    .xSectorSize = forwarded<&Methods::xSectorSize>,
    .xDeviceCharacteristics = forwarded<&Methods::xDeviceCharacteristics>,
    .xShmMap = forwarded<&Methods::xShmMap>,
    .xShmLock = forwarded<&Methods::xShmLock>,
    .xShmBarrier = forwarded<&Methods::xShmBarrier>,
    .xShmUnmap = forwarded<&Methods::xShmUnmap>,
    .xFetch = forwarded<&Methods::xFetch>,
    .xUnfetch = forwarded<&Methods::xUnfetch>,
};

// The first version of the methods stops short of shared memory and mapping.
constexpr Methods withoutSharing(Methods methods)
{
    methods.iVersion = 1;
    methods.xShmMap = nullptr;
    methods.xShmLock = nullptr;
    methods.xShmBarrier = nullptr;
    methods.xShmUnmap = nullptr;
    methods.xFetch = nullptr;
    methods.xUnfetch = nullptr;
    return methods;
}
constexpr Methods kMethodsWithoutSharing = withoutSharing(kMethods);

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* own = reinterpret_cast<File*>(file);
    own->base.pMethods = nullptr;
    own->name = name;
    sqlite3_file* usual = usualOf(file);
    usual->pMethods = nullptr;
    const int result = disk().usual->xOpen(disk().usual, name, usual, flags, outFlags);
    if (result != SQLITE_OK) {
        if (usual->pMethods)
            usual->pMethods->xClose(usual);
        return result;
    }
    own->base.pMethods = usual->pMethods->iVersion >= 3 ? &kMethods : &kMethodsWithoutSharing;
    return SQLITE_OK;
}

} // namespace

FullDisk::FullDisk()
{
    Disk& shared = disk();
    if (!shared.usual) {
        shared.usual = sqlite3_vfs_find(nullptr);
        shared.own = *shared.usual;
        shared.own.pNext = nullptr;
        shared.own.zName = "full_disk";
        shared.own.szOsFile = static_cast<int>(kUsualOffset) + shared.usual->szOsFile;
        shared.own.xOpen = openFile;
    }
    sqlite3_vfs_register(&shared.own, 1);
}

FullDisk::~FullDisk()
{
    makeRoom();
    sqlite3_vfs_unregister(&disk().own);
}

void FullDisk::fill(const std::filesystem::path& folder)
{
    disk().fullFolder = std::filesystem::canonical(folder).string() + "/";
}

void FullDisk::makeRoom()
{
    disk().fullFolder.clear();
}

} // namespace test
