// Each note is a file of two lines beside the installer's cache, the product code and the package: ".unfinished" for
// the run's own installation, ".unfinished-CODE" for one nested in it. A file of its own each, so that forgetting one
// is a removal, which a full disk does not stop.
#include "installer/unfinished_install.h"

#include "host/files.h"

#include <algorithm>

namespace installer {
namespace {

namespace fs = std::filesystem;

constexpr char kNoteName[] = ".unfinished";

fs::path cacheFolder()
{
    return hostPath(windowsFolder() + u"Installer");
}

std::optional<UnfinishedInstall> readNote(const fs::path& file, bool isNested)
{
    const std::optional<std::string> note = host::readFile(file);
    const size_t codeEnd = note ? note->find('\n') : std::string::npos;
    if (codeEnd == std::string::npos || !note->ends_with('\n'))
        return std::nullopt;
    return UnfinishedInstall{wide(note->substr(0, codeEnd)),
                             wide(note->substr(codeEnd + 1, note->size() - codeEnd - 2)), isNested};
}

} // namespace

Text noteOf(const UnfinishedInstall& install)
{
    const Text name = wide(kNoteName) + (install.isNested ? u"-" + install.productCode : Text());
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
    std::vector<fs::path> nested;
    std::error_code ignored;
    const std::string prefix = std::string(kNoteName) + "-";
    for (const auto& entry : fs::directory_iterator(cacheFolder(), ignored)) {
        if (entry.path().filename().string().starts_with(prefix))
            nested.push_back(entry.path());
    }
    std::ranges::sort(nested);
    std::vector<UnfinishedInstall> installs;
    for (const fs::path& file : nested) {
        if (std::optional<UnfinishedInstall> install = readNote(file, true))
            installs.push_back(std::move(*install));
    }
    if (std::optional<UnfinishedInstall> own = readNote(cacheFolder() / kNoteName, false))
        installs.push_back(std::move(*own));
    return installs;
}

} // namespace installer
