// The recent objects and their stored form.
#include "workbench/app/ui/recent_objects.h"

#include "workbench/app/application.h"

#include <algorithm>
#include <charconv>

namespace workbench {
namespace {

// Keeps a short list of opened objects, newest first, and writes it to the profile as one text per
// entry. add() and rename() change the list in memory and then call save(); load() reads it back,
// with storedForm() and fromStoredForm() as the two directions of one format. load() has to run
// before the first save(), since save() clears the stored keys and writes only what the list then
// holds. Callers share the one list that recentObjects() returns.
constexpr const char* kSection = "Object Param List";
constexpr size_t kIdentityFields = 6;
constexpr size_t kHeadLength = 21;
constexpr std::string_view kEllipsis = " ... ";

// Keys count from one: index 0 gives ObjParam1.
std::string keyOf(size_t index)
{
    return "ObjParam" + std::to_string(index + 1);
}

// The order here is the order of the numbers in the stored form, so changing it would misread
// lists already in a profile. `field` must be below kIdentityFields.
int32_t* fieldOf(objapi::Identity& identity, size_t field)
{
    int32_t* fields[] = {&identity.ObjType, &identity.ObjID,   &identity.UnitType,
                         &identity.UnitID,  &identity.EnvType, &identity.EnvID};
    return fields[field];
}

} // namespace

void RecentObjects::add(const objapi::Identity& identity, const std::string& name)
{
    // Two projects of one name, as a copied folder gives, have entries of their own: their numbers tell them apart.
    const auto isSame = [&](const CTODListElement& entry) {
        return entry.name == name && entry.identity.EnvType == identity.EnvType &&
               entry.identity.EnvID == identity.EnvID;
    };
    // Taking out the old entry already makes room, so the last one is dropped only when a new
    // object meets a full list.
    if (const auto same = std::ranges::find_if(entries_, isSame); same != entries_.end())
        entries_.erase(same);
    else if (entries_.size() == kLimit)
        entries_.pop_back();
    entries_.insert(entries_.begin(), {identity, name});
    save();
}

// An index past the end is ignored. The profile is not written here; the change reaches it with
// the next save().
void RecentObjects::remove(size_t index)
{
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Compares and replaces only what follows the last backslash: from A to B, P\Q\Sources\A becomes
// P\Q\Sources\B. An entry without a backslash is passed over.
void RecentObjects::rename(const objapi::Identity& object, std::string_view oldName, std::string_view newName)
{
    const size_t looked = std::min(entries_.size(), kLimit);
    for (size_t index = 0; index < looked; ++index) {
        std::string& name = entries_[index].name;
        const size_t slash = name.rfind('\\');
        if (slash == std::string::npos || std::string_view(name).substr(slash + 1) != oldName ||
            entries_[index].identity != object)
            continue;
        name = name.substr(0, slash + 1) + std::string(newName);
        break;
    }
    save();
}

std::string RecentObjects::displayText(std::string_view name)
{
    if (name.size() <= kDisplayLength)
        return std::string(name);
    // The head takes 21 and the ellipsis 5 of the 50, which leaves 24 for the end of the name.
    const size_t tail = kDisplayLength - kHeadLength - kEllipsis.size();
    return std::string(name.substr(0, kHeadLength)) + std::string(kEllipsis) +
           std::string(name.substr(name.size() - tail));
}

std::string RecentObjects::storedForm(const CTODListElement& entry)
{
    std::string text;
    // A copy, because fieldOf() hands out pointers that can be written through.
    objapi::Identity identity = entry.identity;
    for (size_t field = 0; field < kIdentityFields; ++field)
        text += std::to_string(*fieldOf(identity, field)) + ",";
    return text + entry.name;
}

CTODListElement RecentObjects::fromStoredForm(std::string_view text)
{
    CTODListElement entry;
    size_t field = 0;
    while (field < kIdentityFields && !text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Commas in a row count as one.
        if (part.empty())
            continue;
        // A part that is no number leaves its field as it was but still counts, so the numbers
        // behind it keep their places.
        std::from_chars(part.data(), part.data() + part.size(), *fieldOf(entry.identity, field));
        ++field;
    }
    entry.name = std::string(text);
    return entry;
}

void RecentObjects::load()
{
    entries_.clear();
    for (size_t index = 0; index < kLimit; ++index) {
        // The first empty key ends the list; save() fills the keys without gaps.
        const std::string text = theApp.GetProfileString(kSection, keyOf(index));
        if (text.empty())
            break;
        entries_.push_back(fromStoredForm(text));
    }
}

void RecentObjects::save() const
{
    // Clearing comes first, so that a list that has become shorter leaves no old entries behind
    // its end.
    for (size_t index = 0; index < kLimit; ++index)
        theApp.WriteProfileString(kSection, keyOf(index).c_str(), "");
    for (size_t index = 0; index < entries_.size(); ++index)
        theApp.WriteProfileString(kSection, keyOf(index).c_str(), storedForm(entries_[index]).c_str());
}

RecentObjects& recentObjects()
{
    static RecentObjects held;
    return held;
}

} // namespace workbench
