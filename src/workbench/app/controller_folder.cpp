#include "workbench/app/controller_folder.h"

#include "host/code_page.h"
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

} // namespace workbench
