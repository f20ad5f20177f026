#include "workbench/app/controller_folder.h"

#include "host/code_page.h"
#include "host/home.h"
#include "langres/langres.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/project.h"

#include <filesystem>

namespace workbench {

std::string describeOtherFolder(const std::string& onlinePath)
{
    constexpr langres::TextId kServesOtherFolder = 47881;
    constexpr langres::TextId kNumberOfOtherFolder = 47882;
    const std::optional<compif::OtherFolder> other = compif::otherFolderOf(onlinePath);
    if (!other)
        return {};
    return langres::format(other->process ? kServesOtherFolder : kNumberOfOtherFolder,
                           host::fromUtf8(other->folder.string()));
}

std::string describeOutOfReach(const std::string& onlinePath)
{
    constexpr langres::TextId kWithoutHome = 47991;
    constexpr langres::TextId kWithoutSocket = 48266;
    const int64_t process = compif::controllerOutOfReach(onlinePath);
    if (process == 0)
        return {};
    if (host::homeRemovedSinceOpened())
        return langres::format(kWithoutHome, host::fromUtf8(host::homeFolder().string()), process);
    return langres::format(kWithoutSocket, host::fromUtf8((host::homeFolder() / "sockets").string()), process);
}

std::string folderOfControllerLeftBehind(const std::string& onlinePath)
{
    const std::optional<objapi::Identity> cpu = compif::cpuOfOnlinePath(onlinePath);
    for (const int32_t number : compif::servedEnvironmentNumbers()) {
        const std::filesystem::path folder = objapi::listedFolderOfEnvironment(number);
        std::error_code ignored;
        if ((cpu && number == cpu->EnvID) || folder.empty() || std::filesystem::exists(folder / "project.db", ignored))
            continue;
        return host::fromUtf8(folder.string());
    }
    return {};
}

} // namespace workbench
