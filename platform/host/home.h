// The folder that holds what a user's machine would hold: the registry, the list of projects, sockets.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace host {

/// A home, a file of it or a folder like it, that another user owns or that others may write, or a home that cannot
/// be made; its text names it.
struct UnsafeHomeError : std::runtime_error {
    using runtime_error::runtime_error;
};

/// $TARVO_HOME, else $XDG_DATA_HOME/tarvo, else ~/.local/share/tarvo, by its real path. It is made, for its owner
/// alone, when missing and the way to it passes the check of trustedHome(). The environment is read at every call, so
/// whoever keeps a file of the home open compares the folder.
std::filesystem::path homeFolder();

/// The home, as every program of the product opens it, by its real path; once checked, homeFolder() gives that path
/// too, wherever links on the way lead later. Throws UnsafeHomeError when the home, or anything below it, is not the
/// user's own or others may write it, by its mode or its access list, when a folder or database file of its own is a
/// symbolic link, or when a folder on the way to it belongs to neither the administrator nor the user or others may
/// rename what it holds, or a link on the way belongs to another user: whoever can change them decides what the
/// user's programs load and run. The way is judged before anything missing of it is made. The first call of a process
/// also keeps others from writing whatever the process makes from then on.
std::filesystem::path trustedHome();

/// trustedHome(), for the start of a program: the programs it starts are given the same real path.
std::filesystem::path openHome();

/// openHome() for the start of a program: false, after one line "<program>: <reason>" on stderr, when the home is
/// refused.
bool acceptHome(std::string_view program);

/// Whether the home that this process opened was removed while it ran: it is missing, or another folder has been made
/// in its place, without the registry and the list of projects that it held.
bool homeRemovedSinceOpened();

/// The real path of a folder outside the home that the user's programs write into, such as a project, whose way is
/// judged as the way to the home; what is missing of it is taken as it stands. Throws UnsafeHomeError.
std::filesystem::path trustedWayTo(const std::filesystem::path& path);

/// Throws UnsafeHomeError when a folder or file that lies in such a folder, or the folder itself, belongs to neither
/// the user nor the administrator, or another user or a group that others are in may write it; a link of theirs is
/// judged by where it leads. Nothing is said of what is missing.
void checkUsersOwn(const std::filesystem::path& path);

/// The file of that name in the trusted home; the file and the side files of a database by that name are checked at
/// every call.
std::filesystem::path privateHomeFile(std::string_view name);

/// What kept a write out of the home, as out of its registry or its list of projects.
enum class HomeWriteFailure {
    Other,
    FullDisk, ///< the disk under the home takes no more
    ReadOnly, ///< the home, or a database of its own, may not be written
};

/// Judged by the failure's words, which name a full disk as SQLite and the store do, and by the home as it stands: a
/// folder or file that this process may not write, by its mode or by a read-only mount, makes it read-only.
HomeWriteFailure homeWriteFailureOf(std::string_view failure);

/// Puts into the home what a first start needs. `seed` runs only while `isNeeded` holds, and in one process at a
/// time: a second process waits for the step of that name and then finds it done. Different steps may nest.
void runSeedingStep(std::string_view name, const std::function<bool()>& isNeeded, const std::function<void()>& seed);

} // namespace host
