// What the user is told of a write that the settings folder ($TARVO_HOME) refused: the reason in plain words, and the
// way on that fits it.
#pragma once

#include "langres/langres.h"

#include <string>
#include <string_view>

namespace workbench {

/// The texts of one message about such a failure, one for each reason. The reason is the first insert of each.
struct HomeFailureTexts {
    langres::TextId readOnly;
    langres::TextId fullDisk;
    /// For any other reason; 0 tells the failure in its own words alone.
    langres::TextId other;
};

/// The settings folder by its path, which cannot be written or whose disk is full; any other failure, as the store
/// words it (UTF-8), as it stands.
std::string homeFailureReason(std::string_view failure);

/// The one of the texts that fits the failure's reason.
langres::TextId homeFailureText(const HomeFailureTexts& texts, std::string_view failure);

/// The text of the failure's reason, formatted with the reason and the further inserts.
template <typename... Inserts>
std::string tellHomeFailure(const HomeFailureTexts& texts, std::string_view failure, const Inserts&... inserts)
{
    const langres::TextId text = homeFailureText(texts, failure);
    const std::string reason = homeFailureReason(failure);
    return text ? langres::format(text, reason, inserts...) : reason;
}

} // namespace workbench
