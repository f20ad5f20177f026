#include "workbench/app/compiled_blocks.h"

#include "host/ascii.h"
#include "langres/langres.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr host::TimeStamp kBlankStamp = {{' ', ' ', ' ', ' ', ' ', ' '}};
/// Of a source: the names of its blocks whose last compile failed, one a line. Ours alone; no other program reads it.
constexpr objapi::Attribute kFailedBlocks = 0x7F0001;

std::optional<host::TimeStamp> setStamp(HObject object, objapi::Attribute attribute)
{
    const std::optional<host::TimeStamp> stamp = objapi::stampAttribute(object, attribute);
    return stamp && *stamp != kBlankStamp ? stamp : std::nullopt;
}

} // namespace

bool holdsName(const std::vector<std::string>& names, std::string_view name)
{
    return std::ranges::any_of(names, [name](const std::string& held) { return host::equalsIgnoringCase(held, name); });
}

bool isOlderThan(HObject block, HObject source, std::optional<host::TimeStamp> unsavedEdit)
{
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    std::optional<host::TimeStamp> changed = setStamp(source, objapi::attribute::kChangedStamp);
    if (unsavedEdit && (!changed || *changed < *unsavedEdit))
        changed = unsavedEdit;
    return compiled && changed && *compiled < *changed;
}

std::string listOfNames(const std::vector<std::string>& names)
{
    constexpr langres::TextId kAnd = 43252;
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? langres::text(kAnd) : std::string(", ");
        text += names[i];
    }
    return text;
}

bool recordCompileOutcome(HObject source, const std::vector<std::string>& compiled,
                          const std::vector<std::string>& failed)
{
    std::vector<std::string> record = failedBlocksOf(source);
    std::erase_if(record,
                  [&](const std::string& name) { return holdsName(compiled, name) || holdsName(failed, name); });
    record.insert(record.end(), failed.begin(), failed.end());
    std::string text;
    for (const std::string& name : record)
        text += name + "\n";
    return text != objapi::textAttribute(source, kFailedBlocks) &&
           objapi::setTextAttribute(source, kFailedBlocks, text) >= 0;
}

std::vector<std::string> failedBlocksOf(HObject source)
{
    std::vector<std::string> names;
    const std::string text = objapi::textAttribute(source, kFailedBlocks);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(text.substr(start, end - start));
    return names;
}

void LeftOut::addPassedOver(std::string name, HObject source)
{
    passedOver.push_back(std::move(name));
    if (source && std::ranges::find(sourcesOfPassedOver, source) == sourcesOfPassedOver.end())
        sourcesOfPassedOver.push_back(source);
}

std::string describeResetData(const std::vector<std::string>& names)
{
    constexpr langres::TextId kOneReset = 43261;
    constexpr langres::TextId kSomeReset = 43262;
    return names.empty() ? std::string()
                         : langres::format(names.size() == 1 ? kOneReset : kSomeReset, listOfNames(names));
}

std::vector<std::string> describeLeftOut(const LeftOut& leftOut)
{
    constexpr langres::TextId kOneFailed = 43258;
    constexpr langres::TextId kSomeFailed = 43259;
    constexpr langres::TextId kOnePassedOver = 43255;
    constexpr langres::TextId kSomePassedOver = 43257;
    constexpr langres::TextId kSomeOfSourcesPassedOver = 43260;
    constexpr langres::TextId kOneUndeclared = 43267;
    constexpr langres::TextId kSomeUndeclared = 43268;
    constexpr langres::TextId kOneNeverCompiled = 43271;
    constexpr langres::TextId kSomeNeverCompiled = 43272;
    std::vector<std::string> sentences;
    if (!leftOut.failed.empty())
        sentences.push_back(
            langres::format(leftOut.failed.size() == 1 ? kOneFailed : kSomeFailed, listOfNames(leftOut.failed)));
    if (leftOut.passedOver.size() == 1)
        sentences.push_back(langres::format(kOnePassedOver, listOfNames(leftOut.passedOver)));
    else if (!leftOut.passedOver.empty())
        sentences.push_back(
            langres::format(leftOut.sourcesOfPassedOver.size() > 1 ? kSomeOfSourcesPassedOver : kSomePassedOver,
                            listOfNames(leftOut.passedOver)));
    if (!leftOut.undeclared.empty())
        sentences.push_back(langres::format(leftOut.undeclared.size() == 1 ? kOneUndeclared : kSomeUndeclared,
                                            listOfNames(leftOut.undeclared)));
    if (!leftOut.neverCompiled.empty())
        sentences.push_back(langres::format(leftOut.neverCompiled.size() == 1 ? kOneNeverCompiled : kSomeNeverCompiled,
                                            listOfNames(leftOut.neverCompiled)));
    return sentences;
}

} // namespace workbench
