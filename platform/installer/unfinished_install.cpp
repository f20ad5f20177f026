// Each note is a file of two lines beside the installer's cache, the product code and the package: ".unfinished" for
// the run's own installation, ".unfinished-CODE" for one nested in it, and ".unremoved" and ".unremoved-CODE" for
// removals. A file of its own each, so that forgetting one is a removal, which a full disk does not stop.
#include "installer/unfinished_install.h"

#include "host/files.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace installer {
namespace {

namespace fs = std::filesystem;

constexpr char kNoteName[] = ".unfinished";
constexpr char kRemovalNoteName[] = ".unremoved";

fs::path cacheFolder()
{
    return hostPath(windowsFolder() + u"Installer");
}

std::optional<UnfinishedInstall> readNote(const fs::path& file, bool isNested, bool isRemoval)
{
    const std::optional<std::string> note = host::readFile(file);
    const size_t codeEnd = note ? note->find('\n') : std::string::npos;
    if (codeEnd == std::string::npos || !note->ends_with('\n'))
        return std::nullopt;
    return UnfinishedInstall{wide(note->substr(0, codeEnd)),
                             wide(note->substr(codeEnd + 1, note->size() - codeEnd - 2)), isNested, isRemoval};
}

/// The notes of one kind: the run's own, and those nested in it in the order of their names.
std::pair<std::optional<UnfinishedInstall>, std::vector<UnfinishedInstall>> notesOfKind(const std::string& name,
                                                                                        bool isRemoval)
{
    std::vector<fs::path> nestedFiles;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(cacheFolder(), ignored)) {
        if (entry.path().filename().string().starts_with(name + "-"))
            nestedFiles.push_back(entry.path());
    }
    std::ranges::sort(nestedFiles);
    std::vector<UnfinishedInstall> nested;
    for (const fs::path& file : nestedFiles) {
        if (std::optional<UnfinishedInstall> note = readNote(file, true, isRemoval))
            nested.push_back(std::move(*note));
    }
    return {readNote(cacheFolder() / name, false, isRemoval), std::move(nested)};
}

} // namespace

Text noteOf(const UnfinishedInstall& install)
{
    const Text name = wide(install.isRemoval ? kRemovalNoteName : kNoteName) +
                      (install.isNested ? u"-" + install.productCode : Text());
    return windowsFolder() + u"Installer\\" + name;
}

std::error_code noteUnfinishedInstall(const UnfinishedInstall& install)
{
    return host::replaceFile(hostPath(noteOf(install)),
                             utf8(install.productCode) + '\n' + utf8(install.package) + '\n');
}

void forgetUnfinishedInstall(const UnfinishedInstall& install)
{
    std::error_code ignored;
    fs::remove(hostPath(noteOf(install)), ignored);
}

std::vector<UnfinishedInstall> unfinishedInstalls()
{
    auto [ownInstall, installs] = notesOfKind(kNoteName, false);
    if (ownInstall)
        installs.push_back(std::move(*ownInstall));
    auto [ownRemoval, nestedRemovals] = notesOfKind(kRemovalNoteName, true);
    if (ownRemoval)
        installs.push_back(std::move(*ownRemoval));
    std::ranges::move(nestedRemovals, std::back_inserter(installs));
    return installs;
}

} // namespace installer
