#include "workbench/app/controller_folder.h"

#include "host/code_page.h"
#include "host/home.h"
#include "langres/langres.h"
#include "suite/compif/online_link.h"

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

} // namespace workbench
