// The note is a file of two lines beside the installer's cache: the product code and the package.
#include "installer/unfinished_install.h"

#include "host/files.h"

namespace installer {
namespace {

std::filesystem::path noteFile()
{
    return hostPath(windowsFolder() + u"Installer\\.unfinished");
}

} // namespace

void noteUnfinishedInstall(const UnfinishedInstall& install)
{
    host::replaceFile(noteFile(), utf8(install.productCode) + '\n' + utf8(install.package) + '\n');
}

void forgetUnfinishedInstall()
{
    std::error_code ignored;
    std::filesystem::remove(noteFile(), ignored);
}

std::optional<UnfinishedInstall> unfinishedInstall()
{
    const std::optional<std::string> note = host::readFile(noteFile());
    const size_t codeEnd = note ? note->find('\n') : std::string::npos;
    if (codeEnd == std::string::npos || !note->ends_with('\n'))
        return std::nullopt;
    return UnfinishedInstall{wide(note->substr(0, codeEnd)),
                             wide(note->substr(codeEnd + 1, note->size() - codeEnd - 2))};
}

} // namespace installer
