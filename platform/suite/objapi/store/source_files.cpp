/*
 * Keeps the text file of a source in step with its object as that is created, renamed or deleted.
 * Paths come from ProjectFile::fileOf, and the project must be writable before a file is made or
 * renamed. A rename by Link leaves the file with two names: removeRenamedSourceFile can then drop
 * the new one, and removeUnusedSourceFile an old one that no saved source bears. Making and
 * renaming throw on failure, while the two removals are noexcept.
 */
#include "suite/objapi/store/source_files.h"

#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "suite/objapi/objects.h"
#include "suite/objapi/store/call.h"
#include "suite/objapi/store/project_file.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>

namespace objapi {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kDelete = 0x7F;
constexpr mode_t kReadWriteForAll = 0666;

// The parameter is unsigned so that code page letters from 0x80 up pass the first test; as
// negative chars they would fail it.
bool isAllowedInName(uint8_t c)
{
    return c >= ' ' && c != kDelete && c != '/' && c != '\\';
}

// Reads errno, so it must directly follow the failed call. Link and Move give EEXIST, since both
// refuse a target that exists.
[[noreturn]] void failToRename(const fs::path& from, const fs::path& to)
{
    if (errno == EEXIST)
        throw NameRefused(kNameTaken, fmt::format("{} is in the way", to.string()));
    throw Failure(fmt::format("{} cannot be renamed to {}: {}", from.string(), to.filename().string(),
                              std::generic_category().message(errno)));
}

bool isSameFile(const fs::path& one, const fs::path& other)
{
    struct stat first {};
    struct stat second {};
    // Device and inode identify a file, so two hard links to it compare equal though their paths
    // differ. A path that cannot be examined gives false.
    return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

std::string sourceFileName(ObjectType type, std::string_view name)
{
    if (name.empty() || !std::ranges::all_of(name, isAllowedInName))
        throw NameRefused(kNameNotValid, "the name of a source must not be empty or hold a slash, a backslash or a "
                                         "control character; choose a name without them");
    // A source MAIN gets MAIN.mrv; with any other type the same name gets MAIN.inp.
    return host::toUtf8(name) + (type == type::kSource ? ".mrv" : ".inp");
}

bool createSourceFile(ProjectFile& project, const Record& source)
{
    const fs::path file = project.fileOf(source);
    if (!project.isWritable())
        throw Failure(fmt::format("{}: the project is read-only", project.folder().string()));
    // Tools that copy a project may drop an empty folder.
    if (fs::create_directory(file.parent_path()))
        host::keepOthersFromWriting(file.parent_path());
    checkIsUsersOwn(file);
    // O_EXCL makes the test for an existing file and the creation one step, so text that is
    // already there is not touched.
    if (host::FileDescriptor made(open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReadWriteForAll));
        made) {
        host::keepOthersFromWriting(file);
        return true;
    }
    // A file in the way is accepted if it can be opened for reading; otherwise errno is that of
    // the second open.
    if (errno != EEXIST || !host::FileDescriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC)))
        throw Failure(fmt::format("{}: {}", file.string(), std::generic_category().message(errno)));
    return false;
}

void checkIsUsersOwn(const fs::path& file)
{
    try {
        host::checkUsersOwn(file);
    } catch (const host::UnsafeHomeError& refusal) {
        throw Failure(refusal.what());
    }
}

void renameSourceFile(ProjectFile& project, const Record& source, const Record& renamed, FileRename how)
{
    const fs::path from = project.fileOf(source);
    const fs::path to = project.fileOf(renamed);
    if (!project.isWritable())
        throw Failure(fmt::format("{}: the project is read-only", project.folder().string()));
    // Back onto the saved name's own file, which the second name links, rename would leave both names: the second
    // one goes alone.
    const int failed = how == FileRename::Link ? link(from.c_str(), to.c_str())
                       : how == FileRename::Move
                           ? renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                       : isSameFile(from, to) ? unlink(from.c_str())
                                              : rename(from.c_str(), to.c_str());
    if (failed != 0)
        failToRename(from, to);
}

void removeRenamedSourceFile(ProjectFile& project, const Record& renamed, const std::string& savedName) noexcept
{
    callForStatus([&] {
        const fs::path file = project.fileOf(renamed);
        // Only a second link may go. If the names lead to different files, this one may hold the
        // only copy of the text.
        if (isSameFile(file, project.fileOf({renamed.type, renamed.parent, savedName, {}})))
            fs::remove(file);
    });
}

void removeUnusedSourceFile(ProjectFile& project, const Record& source, FileRemoval when) noexcept
{
    callForStatus([&] {
        const fs::path file = project.fileOf(source);
        for (ObjectId id : project.find(Key::uniqueName(source.type, source.name))) {
            const Record* saved = project.record(id);
            // An id that yields no record counts as a use of the name, so the file stays.
            if (!saved || saved->name == source.name)
                return;
        }
        if (when == FileRemoval::Always || fs::is_empty(file))
            fs::remove(file);
    });
}

} // namespace objapi
