/*
 * Turns what compif and objapi report about an online path's controller into text for the user.
 * Two of the functions pick and format a localized message, while the third searches the served
 * environments and returns a bare folder path. In all three an empty string means that there is
 * nothing to tell.
 */
#include "workbench/app/controller_folder.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/home.h"
#include "langres/langres.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/objects.h"
#include "suite/objapi/project.h"

#include <algorithm>
#include <filesystem>

namespace workbench {

namespace {

std::string nameOfProjectOf(const objapi::Identity& cpu)
{
    // Opened before the lookup and held until return, so that finding the object and reading its
    // name both happen inside the read set.
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const HObject object = objapi::objectOf(cpu);
    return object ? objapi::nameOf(AUTGetEnvObject(object)) : std::string();
}

/// A project keeps its name when its folder is moved or renamed: a controller left running for the folder is of
/// another project where it holds the station of another name. One that does not tell may be this project's.
bool isOfProject(const std::filesystem::path& folder, const std::string& project)
{
    const std::optional<objapi::ListedEnvironment> listed = objapi::listedEnvironmentOfFolder(folder);
    if (!listed)
        return true;
    const std::vector<std::string> paths = compif::servedOnlinePathsOf(listed->type, listed->number);
    // One matching path is enough: with paths serving "Mixer" and "Pump", the project "pump"
    // matches.
    return paths.empty() || std::ranges::any_of(paths, [&](const std::string& path) {
               const std::optional<std::string> served = compif::projectOfController(path);
               return !served || host::equalsIgnoringCase(*served, project);
           });
}

} // namespace

std::string describeOtherFolder(const std::string& onlinePath)
{
    constexpr langres::TextId kServesOtherFolder = 47881;
    constexpr langres::TextId kNumberOfOtherFolder = 47882;
    const std::optional<compif::OtherFolder> other = compif::otherFolderOf(onlinePath);
    if (!other)
        return {};
    // The process only selects the wording; the folder is the sole value put into either text.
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
    // Asked first, because a removed home takes its "sockets" folder with it, and the text below
    // would then name the lesser loss.
    if (host::homeRemovedSinceOpened())
        return langres::format(kWithoutHome, host::fromUtf8(host::homeFolder().string()), process);
    return langres::format(kWithoutSocket, host::fromUtf8((host::homeFolder() / "sockets").string()), process);
}

std::string folderOfControllerLeftBehind(const std::string& onlinePath)
{
    const std::optional<objapi::Identity> cpu = compif::cpuOfOnlinePath(onlinePath);
    // Without a CPU or a project name the string stays empty, and the loop then skips the
    // comparison of names.
    const std::string project = cpu ? nameOfProjectOf(*cpu) : std::string();
    for (const int32_t number : compif::servedEnvironmentNumbers()) {
        const std::filesystem::path folder = objapi::listedFolderOfEnvironment(number);
        std::error_code ignored;
        // With an error code, exists() returns false instead of throwing, so a folder that cannot
        // be queried counts as one without a project.
        if ((cpu && number == cpu->EnvID) || folder.empty() || std::filesystem::exists(folder / "project.db", ignored))
            continue;
        if (!project.empty() && !isOfProject(folder, project))
            continue;
        return host::fromUtf8(folder.string());
    }
    return {};
}

} // namespace workbench
