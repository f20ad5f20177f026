/*
 * Keeps a folder read-only while an object lives. Write permissions are removed, or, for root,
 * whom they would not stop, the folder is bind-mounted onto itself read-only. The destructor
 * undoes whichever was done.
 */
#include "support/read_only_folder.h"

#include <sys/mount.h>
#include <unistd.h>

namespace test {

namespace fs = std::filesystem;

ReadOnlyFolder::ReadOnlyFolder(const fs::path& folder) : folder_(fs::canonical(folder))
{
    if (geteuid() != 0) {
        fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        isReadOnly_ = true;
        return;
    }
    isMounted_ = mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    // Linux ignores the read-only flag on the first bind, so a remount sets it.
    isReadOnly_ =
        isMounted_ && mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (isMounted_) {
        // A connection that the process still holds there keeps the mount alive until it closes.
        umount2(folder_.c_str(), MNT_DETACH);
        return;
    }
    if (isReadOnly_)
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
}

} // namespace test
