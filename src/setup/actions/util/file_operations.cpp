#include "setup/actions/util/file_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace setup {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaximumPath = 260;

bool isDriveRoot(const Text& folder)
{
    const Text bare = withoutTrailingBackslashes(folder);
    if (bare.empty() || (bare.size() == 2 && bare[1] == u':'))
        return true;
    const fs::path host = installer::hostPath(bare).lexically_normal();
    return host == fs::path("/") || host == installer::driveFolder().lexically_normal();
}

bool isReadOnly(fs::perms permissions)
{
    return (permissions & fs::perms::owner_write) == fs::perms::none;
}

/// Depth first; every failure is silent, as the final test of the caller decides.
void emptyFolder(const fs::path& folder, bool deleteFiles)
{
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(folder, error))
        entries.push_back(entry);
    for (const auto& entry : entries) {
        const fs::file_status status = entry.symlink_status(error);
        if (fs::is_directory(status)) {
            emptyFolder(entry.path(), deleteFiles);
            fs::remove(entry.path(), error);
            continue;
        }
        if (fs::is_regular_file(status) && isReadOnly(status.permissions()))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
        if (deleteFiles)
            fs::remove(entry.path(), error);
    }
}

bool opensForReadAndWrite(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

Text withoutOneTrailingBackslash(Text text)
{
    if (!text.empty() && text.back() == u'\\')
        text.pop_back();
    return text;
}

Text afterLastBackslash(const Text& text)
{
    const size_t slash = text.rfind(u'\\');
    return slash == Text::npos ? text : text.substr(slash + 1);
}

} // namespace

Text withoutTrailingBackslashes(Text text)
{
    while (!text.empty() && text.back() == u'\\')
        text.pop_back();
    return text;
}

Text withOneTrailingBackslash(Text text)
{
    return withoutTrailingBackslashes(std::move(text)) + u'\\';
}

int DeleteDirectory(const Text& folder, bool deleteFiles)
{
    constexpr int kStillThere = -100;
    if (isDriveRoot(folder))
        return kStillThere;
    const fs::path host = installer::hostPath(withoutTrailingBackslashes(folder));
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(host, error))) {
        fs::remove(host, error);
    } else {
        emptyFolder(host, deleteFiles);
        fs::remove(host, error);
    }
    return fs::exists(fs::symlink_status(host, error)) ? kStillThere : 0;
}

int IS(int question, const Text& path, CLogFile* log)
{
    if (path.empty())
        return 0;
    Text subject = path;
    if (question == kIsWritableFolder || question == kIsShortEnough)
        subject = withoutOneTrailingBackslash(subject);
    if (question == kIsFolder)
        subject = withoutTrailingBackslashes(subject);
    std::error_code error;
    const fs::path host = installer::hostPath(subject);
    const fs::file_status status = fs::status(host, error);
    const bool readable = !error && fs::exists(status);
    switch (question) {
    case kExists: return readable ? 1 : 0;
    case kIsWritableFolder:
        if (!readable)
            return -1;
        return fs::is_directory(status) && !isReadOnly(status.permissions()) ? 1 : 0;
    case kIsWritableFile:
        if (!readable)
            return -1;
        if (isReadOnly(status.permissions()))
            return 0;
        if (fs::is_regular_file(status) && opensForReadAndWrite(host))
            return 1;
        log->WriteLog(12, u"  IS", u"    Fileopen failed: %s", subject);
        return 0;
    case kIsFolder: return readable && fs::is_directory(status) ? 1 : 0;
    case kIsInUse:
        if (!readable)
            return -1;
        return fs::is_regular_file(status) && opensForReadAndWrite(host) ? 0 : 1;
    case kIsShortEnough: return subject.size() < kMaximumPath ? 1 : 0;
    case kNoTest: return -1;
    default: return 0;
    }
}

int GetPathPart(Text& result, const Text& path, int part, CLogFile* log)
{
    result = path;
    const bool isFolder = IS(kIsFolder, path, log) == 1;
    const bool isFile = !isFolder && IS(kExists, path, log) == 1;
    const auto fail = [&](int code) {
        result.clear();
        return code;
    };
    const auto folderOfPath = [&]() -> std::optional<Text> {
        if (isFolder) {
            std::error_code error;
            const fs::path canonical = fs::canonical(installer::hostPath(withoutTrailingBackslashes(path)), error);
            if (error)
                return std::nullopt;
            return withOneTrailingBackslash(installer::windowsPath(canonical));
        }
        if (!isFile)
            return std::nullopt;
        const size_t slash = path.rfind(u'\\');
        const Text folder = slash == Text::npos ? Text() : path.substr(0, slash + 1);
        if (folder.empty() || IS(kIsFolder, folder, log) != 1)
            return std::nullopt;
        return folder;
    };
    switch (part) {
    case kFolderPart: {
        const std::optional<Text> folder = folderOfPath();
        if (!folder)
            return fail(-1);
        result = *folder;
        return 0;
    }
    case kFileNamePart:
    case kBaseNamePart:
    case kExtensionPart: {
        if (!isFile)
            return fail(-1);
        const Text name = afterLastBackslash(path);
        const size_t dot = name.rfind(u'.');
        if (part == kFileNamePart)
            result = name;
        else if (dot == Text::npos)
            return fail(-1);
        else
            result = part == kBaseNamePart ? name.substr(0, dot) : name.substr(dot + 1);
        return 0;
    }
    case kDrivePart:
    case kPathAfterDrivePart: {
        const std::optional<Text> folder = folderOfPath();
        if (!folder)
            return fail(-1);
        const size_t colon = folder->find(u":\\");
        if (part == kDrivePart) {
            if (colon == Text::npos)
                return fail(-2);
            result = folder->substr(0, colon + 1);
        } else {
            result = colon == Text::npos ? *folder : folder->substr(colon);
        }
        return 0;
    }
    case kParentPart:
    case kLastComponentPart: {
        const Text bare = withoutTrailingBackslashes(path);
        const size_t slash = bare.rfind(u'\\');
        if (slash == Text::npos)
            return fail(-1);
        result = part == kParentPart ? bare.substr(0, slash + 1) : bare.substr(slash + 1);
        return 0;
    }
    default: return fail(-1);
    }
}

} // namespace setup
