/*
 * Opens a project's folder and finds in it the sources and blocks that a user names on the command
 * line. The constructor fills the inherited program objects, on which the lookups then rely. Names
 * arrive as UTF-8, are checked for letters that the code page would lose, and are converted for
 * the search; texts from the store are converted back for output. What goes wrong is thrown as a
 * Failure, whose status tells a wrong argument from work that failed.
 */
#include "tarvo/project.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "tarvo/command.h"
#include "workbench/app/home_failure.h"

#include <fmt/core.h>

using namespace objapi;

namespace tarvo {
namespace {

/// A project that the home's list of projects does not hold yet, and cannot take.
constexpr workbench::HomeFailureTexts kNotEntered = {.readOnly = 47617, .fullDisk = 47618, .other = 0};

/// The first character of UTF-8 text that the application code page lacks, in UTF-8.
std::string firstLostLetter(std::string_view text)
{
    // Steps by whole letters: a lead byte and the continuation bytes (10xxxxxx) after it. In "aЖ"
    // the 'a' survives the round trip, then the two bytes of 'Ж' are tested together, come back
    // changed and are returned.
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
        const std::string_view letter = text.substr(at, length);
        if (host::toUtf8(host::fromUtf8(letter)) != letter)
            return std::string(letter);
        at += length;
    }
    return {};
}

} // namespace

// The refusal opens the message and the holder says whose name is meant, as in "the project has no
// source 'Ж': a source's name holds no letter that Windows-1252 lacks, as 'Ж' does".
void refuseLostLetter(const std::string& name, std::string_view refusal, std::string_view holder)
{
    // Such a letter would turn into a '?' and reach what another name names.
    if (host::toUtf8(host::fromUtf8(name)) != name)
        throw Failure(ExitStatus::WrongUsage,
                      fmt::format("{}: {}'s name holds no letter that Windows-1252 lacks, as '{}' does", refusal,
                                  holder, firstLostLetter(name)));
}

Project::Project(const std::string& folder) : folder_(folder)
{
    // With an error code the test does not throw, so a folder that cannot be looked into is also
    // reported as no such project, as wrong usage and before the store is opened.
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::path(folder) / "project.db", ignored))
        throw Failure(ExitStatus::WrongUsage, fmt::format("{}: no such project", folder));
    // Tells a failure to enter the project in the home's list from a failure to open it, since the
    // two take their messages from different places.
    bool listFailed = false;
    project_ = openProject(folder, &listFailed);
    if (!project_ && listFailed)
        throw Failure(ExitStatus::Failed,
                      host::toUtf8(workbench::tellHomeFailure(kNotEntered, lastFailure(), host::fromUtf8(folder))));
    if (!project_)
        failWithStoreReason();
    // Assigns only the base part of this object. From here on program, sources, blocks and symbols
    // are set, and the check below ends the construction when there is no program.
    ProgramObjects::operator=(programObjectsOf(project_));
    if (!program)
        throw Failure(ExitStatus::Failed, fmt::format("{}: the project has no program", folder));
}

// The name is tried as it stands, first as a source and then as a make file, so "pump" gives the
// source when both exist. Only then is an extension read: "pump.inp" reaches the make file of stem
// "pump". A name with a folder, such as "sources/pump.mrv", gets no second try.
HObject Project::source(const std::string& name) const
{
    refuseLostLetter(name, fmt::format("the project has no source '{}'", name), "a source");
    for (ObjectType type : {type::kSource, type::kMakeFile}) {
        if (const HObject found = findNamed(type, sources, host::fromUtf8(name)))
            return found;
    }
    const std::filesystem::path file(name);
    if (const ObjectType type = sourceTypeOf(file); type != type::kAny && !file.has_parent_path()) {
        if (const HObject found = findNamed(type, sources, host::fromUtf8(file.stem().string())))
            return found;
    }
    throw Failure(ExitStatus::WrongUsage, fmt::format("the project has no source '{}': 'tarvo list {}' lists its "
                                                      "sources",
                                                      name, shellWord(folder_)));
}

HObject Project::block(const std::string& name) const
{
    refuseLostLetter(name, fmt::format("the project has no block '{}'", name), "a symbol");
    // A symbol goes before a block's own name: if a symbol called FB1 has the address FB2, asking
    // for FB1 gives FB2. Without a symbol the name itself is parsed as an address.
    const HObject symbol = findSymbolByName(symbols, host::fromUtf8(name));
    const auto address = parseBlockName(symbol ? textAttribute(symbol, attribute::kSymbolAddress) : name);
    if (const HObject found = address ? findBlock(blocks, *address) : 0) {
        // A damaged block is refused here, so callers never receive it.
        if (const std::string damage = damageOfObject(found); !damage.empty())
            throw Failure(ExitStatus::Failed, damage);
        return found;
    }
    // A name that the table holds in several other cases of its letters finds none of them, though it names them.
    if (const std::vector<HObject> namesakes = namesakesOfSymbol(symbols, host::fromUtf8(name)); !namesakes.empty())
        throw Failure(ExitStatus::WrongUsage,
                      fmt::format("the project has no block '{}' as it is written: in other cases of its letters it "
                                  "is the name of {} symbols, {}; write the one that is meant exactly as it is spelt "
                                  "here",
                                  name, namesakes.size(), spellingsOf(namesakes)));
    throw Failure(ExitStatus::WrongUsage, fmt::format("the project has no block '{}'", name));
}

// The symbol is searched by the block's name, which serves as its address in the symbol table.
std::string Project::symbolOf(HObject block) const
{
    return host::toUtf8(nameOf(findSymbolByAddress(symbols, nameOf(block))));
}

// Returns only when the store took the changes. The import relies on this: it replaces the text of
// existing sources only after this call.
void Project::save() const
{
    if (!set_.save())
        failWithStoreReason();
}

void Project::expectWritable() const
{
    // Any value other than kProjectWritable counts as read-only.
    if (longAttribute(project_, attribute::kProjectAccess) != kProjectWritable)
        throw Failure(ExitStatus::Failed, fmt::format("{}: the project is read-only", folder_));
}

// The case of the extension does not matter, so "PUMP.MRV" is a source. Any other extension, or
// none, gives kAny, which callers take as neither kind.
ObjectType sourceTypeOf(const std::filesystem::path& file)
{
    const std::string extension = host::toLower(file.extension().string());
    return extension == ".mrv" ? type::kSource : extension == ".inp" ? type::kMakeFile : type::kAny;
}

std::string spellingsOf(const std::vector<HObject>& symbols)
{
    std::string spellings;
    for (size_t index = 0; index < symbols.size(); ++index) {
        // The first entry is tested before the last, so a single symbol gets no separator. Two are
        // joined by " and "; three read "'A' for X, 'B' for Y and 'C' for Z".
        const char* separator = index == 0 ? "" : index + 1 == symbols.size() ? " and " : ", ";
        spellings += fmt::format("{}'{}' for {}", separator, host::toUtf8(nameOf(symbols[index])),
                                 textAttribute(symbols[index], attribute::kSymbolAddress));
    }
    return spellings;
}

// The reason is fetched at the moment of the throw, so this is called directly after the store
// call that failed.
void failWithStoreReason(ExitStatus status)
{
    throw Failure(status, lastFailure());
}

} // namespace tarvo
