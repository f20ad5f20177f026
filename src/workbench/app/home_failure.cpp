/*
 * Sorts a failed write to the settings folder by its reason, then picks the caller's text for it
 * or words the reason itself. Both functions classify the same failure string in the same way, so
 * the text and the reason that tellHomeFailure puts into it agree.
 */
#include "workbench/app/home_failure.h"

#include "host/code_page.h"
#include "host/home.h"

namespace workbench {
namespace {

constexpr langres::TextId kFolderNotWritten = 47611;
constexpr langres::TextId kDiskFull = 47612;

} // namespace

langres::TextId homeFailureText(const HomeFailureTexts& texts, std::string_view failure)
{
    switch (host::homeWriteFailureOf(failure)) {
    case host::HomeWriteFailure::ReadOnly: return texts.readOnly;
    case host::HomeWriteFailure::FullDisk: return texts.fullDisk;
    case host::HomeWriteFailure::Other: break;
    }
    return texts.other;
}

std::string homeFailureReason(std::string_view failure)
{
    const std::string folder = host::fromUtf8(host::homeFolder().string());
    switch (host::homeWriteFailureOf(failure)) {
    case host::HomeWriteFailure::ReadOnly: return langres::format(kFolderNotWritten, folder);
    case host::HomeWriteFailure::FullDisk: return langres::format(kDiskFull, folder);
    case host::HomeWriteFailure::Other: break;
    }
    return host::fromUtf8(failure);
}

} // namespace workbench
