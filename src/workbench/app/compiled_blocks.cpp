#include "workbench/app/compiled_blocks.h"
#include "workbench/app/application.h"
#include "workbench/app/reference_lists.h"
#include "workbench/app/workbench_instance.h"

#include "debugger/srcmap/source_position.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "host/files.h"
#include "langres/langres.h"
#include "suite/objapi/project.h"
#include "suite/reflist/reflist.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <ranges>
#include <set>
#include <span>

#include <sys/stat.h>

namespace workbench {
namespace {

constexpr host::TimeStamp kBlankStamp = {{' ', ' ', ' ', ' ', ' ', ' '}};
/// Of a source: the names of its blocks whose last compile failed, one a line. Ours alone; no other program reads it.
constexpr objapi::Attribute kFailedBlocks = 0x7F0001;
/// Of a source: for the compiles that stored its blocks, one a line, the code stamp that they gave the blocks and the
/// digest of the text that they read. Only compiles of the latest text are kept, and those of the blocks that a later
/// compile left as they were. Ours alone, as above.
constexpr objapi::Attribute kCompiledTexts = 0x7F0002;
/// Of a source: those of its failed blocks, one a line, whose last compile the user cancelled. Ours alone, as above.
constexpr objapi::Attribute kCancelledBlocks = 0x7F0003;
/// Of a source: for the blocks of the compiles in `kCompiledTexts`, one a line, the code stamp, the count of the
/// block's own lines, a hash of them, the block's name and the number of its first line. Ours alone, as above; a line
/// of an earlier version has no name and stands for the first block of its stamp, or has no first line.
constexpr objapi::Attribute kCompiledBlockLines = 0x7F0004;
/// Of a source: for the compiles in `kCompiledTexts`, one a line, the code stamp and, in hexadecimal, the run of the
/// workbench that compiled (`thisInstance`). Ours alone, as above; a compile that an earlier version noted has no line.
constexpr objapi::Attribute kCompilingInstances = 0x7F0005;

std::vector<std::string> namesOfRecord(HObject source, objapi::Attribute attribute)
{
    std::vector<std::string> names;
    const std::string text = objapi::textAttribute(source, attribute);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(text.substr(start, end - start));
    return names;
}

/// The names of the record that the compile neither made nor failed, then `added`; true when the record changed.
bool updateRecord(HObject source, objapi::Attribute attribute, const std::vector<std::string>& compiled,
                  const std::vector<std::string>& failed, const std::vector<std::string>& added)
{
    std::vector<std::string> record = namesOfRecord(source, attribute);
    std::erase_if(record,
                  [&](const std::string& name) { return holdsName(compiled, name) || holdsName(failed, name); });
    record.insert(record.end(), added.begin(), added.end());
    std::string text;
    for (const std::string& name : record)
        text += name + "\n";
    return text != objapi::textAttribute(source, attribute) && objapi::setTextAttribute(source, attribute, text) >= 0;
}
/// Earlier compiles of the same text beyond these are forgotten: their blocks go by their source's times again.
constexpr size_t kMaxCompiledTexts = 32;

std::optional<host::TimeStamp> setStamp(HObject object, objapi::Attribute attribute)
{
    const std::optional<host::TimeStamp> stamp = objapi::stampAttribute(object, attribute);
    return stamp && *stamp != kBlankStamp ? stamp : std::nullopt;
}

/// FNV-1a over the code units: the same from one build to the next, as a stored note needs.
uint64_t hashOf(std::u16string_view text)
{
    constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325;
    constexpr uint64_t kPrime = 0x100000001b3;
    constexpr unsigned kByteBits = 8;
    uint64_t hash = kOffsetBasis;
    for (const char16_t unit : text) {
        for (const unsigned shift : {0U, kByteBits}) {
            hash ^= (unit >> shift) & 0xFFU;
            hash *= kPrime;
        }
    }
    return hash;
}

/// The hash and the length.
std::string digestOf(std::u16string_view text)
{
    return fmt::format("{:016x}-{}", hashOf(text), text.size());
}

std::string textOf(const host::TimeStamp& stamp)
{
    std::string text;
    for (const uint8_t byte : stamp.bytes)
        text += fmt::format("{:02x}", byte);
    return text;
}

struct CompiledText {
    std::string stamp;
    std::string digest;
};

std::vector<CompiledText> compiledTextsOf(HObject source)
{
    std::vector<CompiledText> compiles;
    const std::string text = objapi::textAttribute(source, kCompiledTexts);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        if (const size_t space = line.find(' '); space != std::string_view::npos)
            compiles.push_back({std::string(line.substr(0, space)), std::string(line.substr(space + 1))});
    }
    return compiles;
}

/// The runs of the workbench that made the compiles, by their code stamps.
std::vector<std::pair<std::string, uint64_t>> compilingInstancesOf(HObject source)
{
    std::vector<std::pair<std::string, uint64_t>> instances;
    const std::string text = objapi::textAttribute(source, kCompilingInstances);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t space = line.find(' ');
        uint64_t instance = 0;
        if (space != std::string_view::npos &&
            std::from_chars(line.data() + space + 1, line.data() + line.size(), instance, 16).ptr ==
                line.data() + line.size())
            instances.emplace_back(std::string(line.substr(0, space)), instance);
    }
    return instances;
}

/// The note of the runs that made the compiles noted: this one for the stamps that it gave, as before for the others.
std::string compilingInstancesNote(HObject source, const std::vector<CompiledText>& compiles,
                                   const std::vector<host::TimeStamp>& codeStamps)
{
    const std::vector<std::pair<std::string, uint64_t>> earlier = compilingInstancesOf(source);
    std::string note;
    for (const CompiledText& compile : compiles) {
        const bool isThisOne = std::ranges::any_of(
            codeStamps, [&compile](const host::TimeStamp& stamp) { return textOf(stamp) == compile.stamp; });
        const auto before = std::ranges::find(earlier, compile.stamp, &std::pair<std::string, uint64_t>::first);
        if (isThisOne)
            note += fmt::format("{} {:x}\n", compile.stamp, thisInstance());
        else if (before != earlier.end())
            note += fmt::format("{} {:x}\n", compile.stamp, before->second);
    }
    return note;
}

/// The digest of the text that the compile which stored the block read; none when no note tells it.
std::optional<std::string> compiledDigestOf(HObject block, HObject source)
{
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    if (!compiled)
        return std::nullopt;
    const std::vector<CompiledText> compiles = compiledTextsOf(source);
    const auto found = std::ranges::find(compiles, textOf(*compiled), &CompiledText::stamp);
    return found == compiles.end() ? std::nullopt : std::optional(found->digest);
}

std::optional<std::u16string> fileTextOf(HObject source)
{
    std::string whyNot;
    std::optional<SourceFile::Content> content = SourceFile::read(objapi::fileOf(source), whyNot);
    return content ? std::optional(std::move(content->text)) : std::nullopt;
}

/// The file holds the text that the compile of the block read.
bool isFileCompiledFrom(HObject block, HObject source)
{
    const std::optional<std::string> compiled = compiledDigestOf(block, source);
    if (!compiled)
        return false;
    const std::optional<std::u16string> text = fileTextOf(source);
    return text && digestOf(*text) == *compiled;
}

// A run of lines is hashed as a polynomial of its lines' hashes, so that a window of a block's length slides over a
// text in one pass. The arithmetic wraps, as the ring of 64-bit numbers lets it.
constexpr uint64_t kLineRunBase = 0x100000001b3;

/// One hash a line, its end left out, so that a file written with other line ends holds the same lines.
std::vector<uint64_t> lineHashesOf(std::u16string_view text)
{
    std::vector<uint64_t> hashes;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(u'\n', start);
        const size_t next = end == std::u16string_view::npos ? text.size() + 1 : end + 1;
        end = std::min(end, text.size());
        std::u16string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        hashes.push_back(hashOf(line));
        start = next;
    }
    return hashes;
}

uint64_t hashOfRun(std::span<const uint64_t> lines)
{
    uint64_t hash = 0;
    for (const uint64_t line : lines)
        hash = hash * kLineRunBase + line;
    return hash;
}

/// The text holds a run of `count` lines whose hash is `hash`.
bool holdsLineRun(const std::vector<uint64_t>& lines, size_t count, uint64_t hash)
{
    if (count == 0 || count > lines.size())
        return false;
    uint64_t power = 1;
    for (size_t i = 1; i < count; ++i)
        power *= kLineRunBase;
    uint64_t run = hashOfRun(std::span(lines).first(count));
    for (size_t first = 0;; ++first) {
        if (run == hash)
            return true;
        if (first + count >= lines.size())
            return false;
        run = (run - lines[first] * power) * kLineRunBase + lines[first + count];
    }
}

struct BlockLinesNote {
    std::string stamp;
    size_t count = 0;
    uint64_t hash = 0;
    std::string block;
    /// Counted from 1; 0 where the note does not tell it.
    size_t first = 0;

    bool isOf(std::string_view otherStamp, std::string_view name) const
    {
        return stamp == otherStamp && host::equalsIgnoringCase(block, name);
    }
};

std::vector<BlockLinesNote> blockLinesNotesOf(HObject source)
{
    std::vector<BlockLinesNote> notes;
    const std::string text = objapi::textAttribute(source, kCompiledBlockLines);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t first = line.find(' ');
        const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos)
            continue;
        BlockLinesNote note{std::string(line.substr(0, first))};
        const char* countEnd = line.data() + second;
        const size_t third = line.find(' ', second + 1);
        const char* hashEnd = line.data() + std::min(third, line.size());
        if (third != std::string_view::npos) {
            // The name, then the first line where the note tells it.
            std::string_view named = line.substr(third + 1);
            const size_t fourth = named.rfind(' ');
            const char* lineEnd = named.data() + named.size();
            if (fourth != std::string_view::npos && fourth + 1 < named.size() &&
                std::from_chars(named.data() + fourth + 1, lineEnd, note.first).ptr == lineEnd)
                named = named.substr(0, fourth);
            else
                note.first = 0;
            note.block = std::string(named);
        }
        if (std::from_chars(line.data() + first + 1, countEnd, note.count).ptr == countEnd &&
            std::from_chars(countEnd + 1, hashEnd, note.hash, 16).ptr == hashEnd)
            notes.push_back(std::move(note));
    }
    return notes;
}

/// The note of the block's own lines as its compile read them; none where no note tells them.
std::optional<BlockLinesNote> compiledLinesNoteOf(HObject block, HObject source)
{
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    if (!compiled)
        return std::nullopt;
    // The block's own note, or else the first of its stamp that names no block, as an earlier version wrote it.
    const std::vector<BlockLinesNote> notes = blockLinesNotesOf(source);
    const std::string stamp = textOf(*compiled);
    const std::string name = objapi::nameOf(block);
    auto found = std::ranges::find_if(notes, [&](const BlockLinesNote& note) { return note.isOf(stamp, name); });
    if (found == notes.end())
        found = std::ranges::find_if(notes, [&](const BlockLinesNote& note) { return note.isOf(stamp, {}); });
    return found == notes.end() ? std::nullopt : std::optional(*found);
}

/// The text holds the block's own lines as its compile read them; false where no note tells them.
bool holdsCompiledLinesOf(HObject block, HObject source, const std::vector<uint64_t>& lines)
{
    const std::optional<BlockLinesNote> note = compiledLinesNoteOf(block, source);
    return note && holdsLineRun(lines, note->count, note->hash);
}

/// The text holds other lines where the block's compile read its own, as where lines above them were added: the
/// lines that its debug information names are not its statements. False where no note tells the place.
bool movesCompiledLinesOf(HObject block, HObject source, const std::vector<uint64_t>& lines)
{
    const std::optional<BlockLinesNote> note = compiledLinesNoteOf(block, source);
    if (!note || note->first == 0)
        return false;
    return note->first - 1 + note->count > lines.size() ||
           hashOfRun(std::span(lines).subspan(note->first - 1, note->count)) != note->hash;
}

/// The note of the blocks' lines, with those of the stamps that `compiles` keeps and the new ones of `blockLines`.
std::string blockLinesNote(HObject source, std::u16string_view text, const std::vector<CompiledText>& compiles,
                           const std::vector<CompiledLines>& blockLines)
{
    const auto isKept = [&compiles](const std::string& stamp) {
        return std::ranges::find(compiles, stamp, &CompiledText::stamp) != compiles.end();
    };
    std::vector<BlockLinesNote> notes;
    const std::vector<uint64_t> lines = blockLines.empty() ? std::vector<uint64_t>{} : lineHashesOf(text);
    for (const CompiledLines& block : blockLines) {
        const std::string stamp = textOf(block.stamp);
        const bool isWithin = block.first >= 1 && block.first <= block.last && size_t(block.last) <= lines.size();
        if (!isWithin || !isKept(stamp))
            continue;
        const size_t count = size_t(block.last - block.first + 1);
        BlockLinesNote note{stamp, count, hashOfRun(std::span(lines).subspan(size_t(block.first - 1), count)),
                            block.block, size_t(block.first)};
        // A block declared twice is stored as its later copy.
        const auto same =
            std::ranges::find_if(notes, [&](const BlockLinesNote& each) { return each.isOf(note.stamp, note.block); });
        if (same == notes.end())
            notes.push_back(std::move(note));
        else
            *same = std::move(note);
    }
    for (BlockLinesNote& earlier : blockLinesNotesOf(source)) {
        const bool isReplaced = std::ranges::any_of(notes, [&earlier](const BlockLinesNote& each) {
            return each.stamp == earlier.stamp && (earlier.block.empty() || each.isOf(earlier.stamp, earlier.block));
        });
        if (isKept(earlier.stamp) && !isReplaced)
            notes.push_back(std::move(earlier));
    }
    std::string note;
    for (const BlockLinesNote& each : notes) {
        note += fmt::format("{} {} {:016x}", each.stamp, each.count, each.hash);
        if (!each.block.empty())
            note += " " + each.block;
        note += each.first == 0 || each.block.empty() ? "\n" : fmt::format(" {}\n", each.first);
    }
    return note;
}

} // namespace

bool holdsName(const std::vector<std::string>& names, std::string_view name)
{
    return std::ranges::any_of(names, [name](const std::string& held) { return host::equalsIgnoringCase(held, name); });
}

bool isOlderThan(HObject block, HObject source, std::optional<host::TimeStamp> unsavedEdit,
                 std::optional<std::u16string_view> text)
{
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    std::optional<host::TimeStamp> changed = setStamp(source, objapi::attribute::kChangedStamp);
    for (const std::optional<host::TimeStamp>& later : {unsavedEdit, writtenStampOf(objapi::fileOf(source))}) {
        if (later && (!changed || *changed < *later))
            changed = later;
    }
    if (!compiled || !changed || !(*compiled < *changed))
        return false;
    if (text)
        return !isCompiledFromText(block, source, *text);
    // The file does not hold an edit that is not saved.
    return (unsavedEdit && *compiled < *unsavedEdit) || !isFileCompiledFrom(block, source);
}

bool recordCompiledText(HObject source, std::u16string_view text, const std::vector<host::TimeStamp>& codeStamps,
                        const std::vector<host::TimeStamp>& keptStamps, const std::vector<CompiledLines>& blockLines)
{
    const std::string digest = digestOf(text);
    std::vector<CompiledText> compiles;
    const auto isNoted = [&compiles](const std::string& stamp) {
        return std::ranges::find(compiles, stamp, &CompiledText::stamp) != compiles.end();
    };
    for (const host::TimeStamp& stamp : codeStamps) {
        if (!isNoted(textOf(stamp)))
            compiles.push_back({textOf(stamp), digest});
    }
    const auto isKept = [&keptStamps](const std::string& stamp) {
        return std::ranges::any_of(keptStamps, [&stamp](const host::TimeStamp& kept) { return textOf(kept) == stamp; });
    };
    // The blocks of an earlier compile of another text are not of this text, unless this compile left them; those of
    // this text stay current.
    const size_t limit = std::max(kMaxCompiledTexts, compiles.size()) + keptStamps.size();
    for (const CompiledText& earlier : compiledTextsOf(source) | std::views::reverse) {
        if (compiles.size() >= limit)
            break;
        if ((earlier.digest == digest || isKept(earlier.stamp)) && !isNoted(earlier.stamp))
            compiles.insert(compiles.begin(), earlier);
    }
    std::string note;
    for (const CompiledText& compile : compiles)
        note += compile.stamp + " " + compile.digest + "\n";
    const std::string linesNote = blockLinesNote(source, text, compiles, blockLines);
    const bool isLinesNoted = linesNote != objapi::textAttribute(source, kCompiledBlockLines) &&
                              objapi::setTextAttribute(source, kCompiledBlockLines, linesNote) >= 0;
    const std::string instancesNote = compilingInstancesNote(source, compiles, codeStamps);
    const bool isInstanceNoted = instancesNote != objapi::textAttribute(source, kCompilingInstances) &&
                                 objapi::setTextAttribute(source, kCompilingInstances, instancesNote) >= 0;
    return (note != objapi::textAttribute(source, kCompiledTexts) &&
            objapi::setTextAttribute(source, kCompiledTexts, note) >= 0) ||
           isLinesNoted || isInstanceNoted;
}

bool isCompiledFromText(HObject block, HObject source, std::u16string_view text)
{
    const std::optional<std::string> compiled = compiledDigestOf(block, source);
    return compiled && *compiled == digestOf(text);
}

bool isCompiledBy(HObject block, HObject source)
{
    return compiledDigestOf(block, source).has_value();
}

HObject sourceThatCompiled(HObject block, HObject sources)
{
    if (const HObject linked = objapi::firstLinked(block, objapi::relation::kSourceOfBlock))
        return linked;
    if (!sources)
        return 0;
    const std::vector<HObject> all = objapi::linkedObjects(sources, objapi::relation::kAny, objapi::type::kSource);
    const auto maker = std::ranges::find_if(all, [block](HObject source) { return isCompiledBy(block, source); });
    return maker == all.end() ? 0 : *maker;
}

bool isCompiledFromUnsavedText(HObject block, HObject source)
{
    return isCompiledBy(block, source) && !isFileCompiledFrom(block, source);
}

bool mayAWindowHoldTheTextOf(HObject block, HObject source)
{
    const std::filesystem::path file = objapi::fileOf(source);
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(file, unknown) || host::whyNotWritable(file))
        return true;
    if (host::lockFile(file, host::LockWait::FailIfHeld))
        return false;
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    const std::vector<std::pair<std::string, uint64_t>> instances = compilingInstancesOf(source);
    const auto noted = compiled
                           ? std::ranges::find(instances, textOf(*compiled), &std::pair<std::string, uint64_t>::first)
                           : instances.end();
    return noted == instances.end() || host::isLockMarked(file, noted->second);
}

namespace {

/// A text, as far as the question needs it whether it holds the code of a compiled block; none for a file that cannot
/// be read.
struct HeldText {
    std::optional<std::string> digest;
    std::vector<uint64_t> lines;

    explicit HeldText(const std::optional<std::u16string>& text)
        : digest(text ? std::optional(digestOf(*text)) : std::nullopt),
          lines(text ? lineHashesOf(*text) : std::vector<uint64_t>{})
    {
    }
};

/// The text is the one that the compile of the block read, or holds the block's own lines as it read them.
bool holdsCodeOf(HObject block, HObject source, const std::optional<std::string>& compiled, const HeldText& text)
{
    return compiled == text.digest || holdsCompiledLinesOf(block, source, text.lines);
}

/// The blocks of the folder that the source's compile stored from a text whose code none of `texts` holds, by name.
/// With `shown`, also those of another text whose own lines `shown` holds elsewhere than their compile read them.
std::vector<std::string> blocksOfTextHeldByNone(HObject blockFolder, HObject source, std::span<const HeldText> texts,
                                                const HeldText* shown = nullptr)
{
    std::vector<std::string> names;
    for (const HObject block : objapi::linkedObjects(blockFolder, objapi::relation::kBlocks)) {
        // A data block links to no source: the source's note of its compiles tells whether they stored it. An
        // instance data block follows its function block, which is named for it.
        const HObject compiledFrom = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        if (compiledFrom ? !objapi::isSameObject(compiledFrom, source) : !functionBlockOf(block).empty())
            continue;
        const std::optional<std::string> compiled = compiledDigestOf(block, source);
        const auto holdsIt = [&](const HeldText& text) { return holdsCodeOf(block, source, compiled, text); };
        // Only a code block has lines that a test shows its values beside.
        const auto isOfText = [&](const HeldText& text) { return compiled == text.digest; };
        const bool isMoved = shown && compiledFrom && std::ranges::none_of(texts, isOfText) &&
                             movesCompiledLinesOf(block, source, shown->lines);
        if (compiled && (isMoved || std::ranges::none_of(texts, holdsIt)))
            names.push_back(objapi::nameOf(block));
    }
    return names;
}

} // namespace

std::vector<std::string> blocksCompiledFromUnsavedText(HObject blockFolder, HObject source)
{
    const HeldText file(fileTextOf(source));
    return blocksOfTextHeldByNone(blockFolder, source, std::span(&file, 1));
}

std::vector<std::string> blocksCompiledFromTextNotHeld(HObject blockFolder, HObject source, std::u16string_view text)
{
    const HeldText held[] = {HeldText(fileTextOf(source)), HeldText(std::u16string(text))};
    return blocksOfTextHeldByNone(blockFolder, source, held);
}

std::vector<std::string> blocksLosingTheirText(HObject blockFolder, HObject source, std::u16string_view replacement)
{
    const HeldText file(fileTextOf(source));
    const HeldText replaced{std::u16string(replacement)};
    std::vector<std::string> names;
    for (const HObject block : objapi::linkedObjects(blockFolder, objapi::relation::kBlocks)) {
        const std::optional<std::string> compiled = compiledDigestOf(block, source);
        if (compiled && file.digest && holdsCodeOf(block, source, compiled, file) &&
            !holdsCodeOf(block, source, compiled, replaced))
            names.push_back(objapi::nameOf(block));
    }
    return names;
}

std::vector<std::string> blocksCompiledFromLostText(HObject blockFolder, HObject source, std::u16string_view text)
{
    // A block whose code the text holds, but on other lines, is not the block that the text shows either.
    const HeldText held[] = {HeldText(fileTextOf(source)), HeldText(std::u16string(text))};
    std::vector<std::string> names = blocksOfTextHeldByNone(blockFolder, source, held, &held[1]);
    std::erase_if(names, [&](const std::string& name) {
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const HObject block = parsed ? objapi::findBlock(blockFolder, *parsed) : 0;
        return !block || isOlderThan(block, source);
    });
    return names;
}

std::vector<std::string> blocksHeldByOneOf(HObject blockFolder, HObject source, const std::vector<std::string>& names,
                                           std::span<const std::u16string> texts)
{
    std::vector<HeldText> held;
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const HObject block = parsed ? objapi::findBlock(blockFolder, *parsed) : 0;
        const std::optional<std::string> compiled = block ? compiledDigestOf(block, source) : std::nullopt;
        if (!compiled)
            continue;
        // Made once, for the first block that asks.
        if (held.empty())
            for (const std::u16string& text : texts)
                held.emplace_back(std::optional(text));
        if (std::ranges::any_of(held, [&](const HeldText& text) { return holdsCodeOf(block, source, compiled, text); }))
            found.push_back(name);
    }
    return found;
}

std::string describeLostText(const std::vector<std::string>& blocks, const std::string& source)
{
    constexpr langres::TextId kOneOfLostText = 48531;
    constexpr langres::TextId kSomeOfLostText = 48532;
    if (blocks.empty())
        return {};
    return langres::format(blocks.size() == 1 ? kOneOfLostText : kSomeOfLostText, listOfNames(blocks), source);
}

namespace {

/// The text without its comments, each run of spacing made one blank, and quoted text as it stands: two texts of the
/// same code give the same. Comments nest or not as the compile's option says, so both readings are made.
std::u16string codeOf(std::u16string_view text, bool isNesting)
{
    std::u16string code;
    const auto blank = [&code] {
        if (code.empty() || code.back() != u' ')
            code.push_back(u' ');
    };
    for (size_t at = 0; at < text.size();) {
        const char16_t c = text[at];
        const char16_t next = at + 1 < text.size() ? text[at + 1] : u'\0';
        if (c == u'/' && next == u'/') {
            at = std::min(text.find(u'\n', at), text.size());
            blank();
        } else if (c == u'(' && next == u'*') {
            int depth = 0;
            do {
                if (text.compare(at, 2, u"(*") == 0 && (depth == 0 || isNesting)) {
                    ++depth;
                    at += 2;
                } else if (text.compare(at, 2, u"*)") == 0) {
                    --depth;
                    at += 2;
                } else {
                    ++at;
                }
            } while (depth > 0 && at < text.size());
            blank();
        } else if (c == u'\'' || c == u'"') {
            // A quote inside is written with '$' before it.
            size_t end = at + 1;
            while (end < text.size() && text[end] != c)
                end += text[end] == u'$' ? 2 : 1;
            end = std::min(end + 1, text.size());
            code.append(text.substr(at, end - at));
            at = end;
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            blank();
            ++at;
        } else {
            code.push_back(c);
            ++at;
        }
    }
    return code;
}

bool isSameCode(std::u16string_view one, std::u16string_view other)
{
    return std::ranges::all_of(std::array{true, false},
                               [&](bool isNesting) { return codeOf(one, isNesting) == codeOf(other, isNesting); });
}

} // namespace

bool isCodeOfTextInFile(HObject blockFolder, HObject source, const std::vector<std::string>& names,
                        std::u16string_view text)
{
    if (names.empty() || !isCodeOfFile(source, text))
        return false;
    return std::ranges::all_of(names, [&](const std::string& name) {
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const HObject block = parsed ? objapi::findBlock(blockFolder, *parsed) : 0;
        return block && isCompiledFromText(block, source, text);
    });
}

bool isCodeOfFile(HObject source, std::u16string_view text)
{
    const std::optional<std::u16string> fileText = fileTextOf(source);
    return fileText && isSameCode(*fileText, text);
}

std::optional<host::TimeStamp> writtenStampOf(const std::filesystem::path& file)
{
    constexpr int64_t kMillisecondsPerSecond = 1000;
    constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
    struct stat status {};
    if (file.empty() || stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return host::makeTimeStamp(host::localTime(status.st_mtim.tv_sec * kMillisecondsPerSecond +
                                               status.st_mtim.tv_nsec / kNanosecondsPerMillisecond));
}

bool recordCompileOutcome(HObject source, const std::vector<std::string>& compiled,
                          const std::vector<std::string>& failed, const std::vector<std::string>& cancelled)
{
    const bool isFailedChanged = updateRecord(source, kFailedBlocks, compiled, failed, failed);
    return updateRecord(source, kCancelledBlocks, compiled, failed, cancelled) || isFailedChanged;
}

std::vector<std::string> failedBlocksOf(HObject source)
{
    return namesOfRecord(source, kFailedBlocks);
}

std::vector<std::string> cancelledBlocksOf(HObject source)
{
    return namesOfRecord(source, kCancelledBlocks);
}

void LeftOut::addPassedOver(std::string name, HObject source)
{
    passedOver.push_back(std::move(name));
    if (source && std::ranges::find(sourcesOfPassedOver, source) == sourcesOfPassedOver.end())
        sourcesOfPassedOver.push_back(source);
}

namespace {

void addOfSource(std::vector<LeftOut::OfOtherSource>& bySource, std::string name, HObject source)
{
    std::string sourceName = objapi::nameOf(source);
    auto found = std::ranges::find(bySource, sourceName, &LeftOut::OfOtherSource::source);
    if (found == bySource.end())
        found = bySource.insert(found, {.source = std::move(sourceName), .blocks = {}});
    found->blocks.push_back(std::move(name));
}

} // namespace

void LeftOut::addPassedOverHeld(std::string name, HObject source)
{
    passedOverHeld.push_back(name);
    addOfSource(passedOverHeldBySource, std::move(name), source);
}

void LeftOut::addCompiledElsewhere(std::string name, HObject source)
{
    addOfSource(compiledElsewhere, std::move(name), source);
}

void LeftOut::addUnsavedText(std::string name, HObject source)
{
    addOfSource(unsavedText, std::move(name), source);
}

void LeftOut::addLostText(std::string name, HObject source)
{
    addOfSource(lostText, std::move(name), source);
}

void LeftOut::addCalledCompiledSince(std::string name, HObject source)
{
    addOfSource(calledCompiledSince, std::move(name), source);
}

void LeftOut::addNeededOfOtherSource(std::string name, HObject source)
{
    // Several blocks may need it; it is named once.
    if (std::ranges::none_of(neededOfOtherSource,
                             [&name](const OfOtherSource& other) { return holdsName(other.blocks, name); }))
        addOfSource(neededOfOtherSource, std::move(name), source);
}

std::vector<std::string> inBlockOrder(std::vector<std::string> names)
{
    std::ranges::stable_sort(names, [](const std::string& one, const std::string& other) {
        const std::optional<objapi::BlockName> first = objapi::parseBlockName(one);
        const std::optional<objapi::BlockName> second = objapi::parseBlockName(other);
        return first && (!second || *first < *second);
    });
    return names;
}

std::string listOfBlocks(std::vector<std::string> names)
{
    return listOfNames(inBlockOrder(std::move(names)));
}

std::string ownerOfInstance(HObject dataBlock)
{
    const std::string functionBlock = functionBlockOf(dataBlock);
    if (functionBlock.empty())
        return {};
    // A block of the station lies under its CPU, outside the program: the project's program names it then.
    HObject symbols = 0;
    for (HObject at = dataBlock; at && !symbols; at = objapi::parentOf(at))
        symbols = objapi::programObjectsOf(at).symbols;
    const HObject symbol = symbols ? objapi::findSymbolByAddress(symbols, functionBlock) : 0;
    return symbol ? fmt::format("{} \"{}\"", functionBlock, objapi::nameOf(symbol)) : functionBlock;
}

namespace {

/// The words of data blocks that take their start values: for one, for several, for one instance data block, and the
/// sentence that follows those of several for each instance among them.
struct ResetWords {
    langres::TextId one;
    langres::TextId some;
    langres::TextId instance;
    langres::TextId isInstance;
};

/// An instance data block is named with its function block, whose calls lose their state with it.
std::string describeReset(const std::vector<std::string>& names, HObject folder, const ResetWords& words)
{
    if (names.empty())
        return {};
    const auto instanceNamed = [folder](const std::string& name) -> HObject {
        const std::optional<objapi::BlockName> block = objapi::parseBlockName(name);
        const HObject found =
            folder && block && block->kind == objapi::BlockKind::Db ? objapi::findBlock(folder, *block) : 0;
        return found && !functionBlockOf(found).empty() ? found : 0;
    };
    if (const HObject instance = names.size() == 1 ? instanceNamed(names.front()) : 0)
        return langres::format(words.instance, names.front(), ownerOfInstance(instance), functionBlockOf(instance));
    std::string text = langres::format(names.size() == 1 ? words.one : words.some, listOfBlocks(names));
    for (const std::string& name : inBlockOrder(names)) {
        if (const HObject instance = names.size() > 1 ? instanceNamed(name) : 0)
            text += " " + langres::format(words.isInstance, name, ownerOfInstance(instance), functionBlockOf(instance));
    }
    return text;
}

} // namespace

std::string describeResetData(const std::vector<std::string>& names, HObject folder)
{
    return describeReset(names, folder, {.one = 43261, .some = 43262, .instance = 48303, .isInstance = 48304});
}

std::string describeResetByLoad(const std::vector<std::string>& names, HObject folder)
{
    return describeReset(names, folder, {.one = 44893, .some = 44894, .instance = 48616, .isInstance = 48617});
}

std::string describeResetData(const std::vector<std::string>& names, const std::vector<std::string>& sent,
                              HObject folder)
{
    constexpr langres::TextId kOneFromStation = 44576;
    constexpr langres::TextId kSomeFromStation = 44577;
    std::vector<std::string> ofThis;
    std::vector<std::string> ofStation;
    for (const std::string& name : names)
        (holdsName(sent, name) ? ofThis : ofStation).push_back(name);
    std::string text = describeResetData(ofThis, folder);
    if (!ofStation.empty()) {
        text += text.empty() ? "" : " ";
        text += langres::format(ofStation.size() == 1 ? kOneFromStation : kSomeFromStation, listOfBlocks(ofStation));
    }
    return text;
}

LeftOut leftOutOfBlock(const LeftOut& leftOut, std::string_view name)
{
    const auto only = [name](const std::vector<std::string>& names) {
        return holdsName(names, name) ? std::vector<std::string>{std::string(name)} : std::vector<std::string>{};
    };
    const auto isIt = [name](const std::string& block) { return host::equalsIgnoringCase(block, name); };
    LeftOut of;
    of.failed = only(leftOut.failed);
    of.cancelled = only(leftOut.cancelled);
    of.passedOver = only(leftOut.passedOver);
    if (!of.passedOver.empty())
        of.sourcesOfPassedOver = leftOut.sourcesOfPassedOver;
    of.isPassedOverCompiledHere = leftOut.isPassedOverCompiledHere;
    of.passedOverHeld = only(leftOut.passedOverHeld);
    of.undeclared = only(leftOut.undeclared);
    of.neverCompiled = only(leftOut.neverCompiled);
    std::ranges::copy_if(leftOut.damaged, std::back_inserter(of.damaged),
                         [&](const LeftOut::Damaged& damaged) { return isIt(damaged.block); });
    const auto copyOfSource = [&](const std::vector<LeftOut::OfOtherSource>& from,
                                  std::vector<LeftOut::OfOtherSource>& to) {
        for (const LeftOut::OfOtherSource& other : from) {
            if (holdsName(other.blocks, name))
                to.push_back({.source = other.source, .blocks = {std::string(name)}});
        }
    };
    copyOfSource(leftOut.passedOverHeldBySource, of.passedOverHeldBySource);
    copyOfSource(leftOut.compiledElsewhere, of.compiledElsewhere);
    copyOfSource(leftOut.unsavedText, of.unsavedText);
    copyOfSource(leftOut.lostText, of.lostText);
    of.notDeclaredHere = only(leftOut.notDeclaredHere);
    std::ranges::copy_if(leftOut.declaredTwice, std::back_inserter(of.declaredTwice),
                         [&](const LeftOut::DeclaredTwice& twice) { return isIt(twice.block); });
    copyOfSource(leftOut.calledCompiledSince, of.calledCompiledSince);
    of.compiledSince = only(leftOut.compiledSince);
    of.kept = only(leftOut.kept);
    of.ofLeftOutFunctionBlock = only(leftOut.ofLeftOutFunctionBlock);
    of.ofLeftOutFunctionBlockHeld = only(leftOut.ofLeftOutFunctionBlockHeld);
    std::ranges::copy_if(leftOut.ofOtherInterface, std::back_inserter(of.ofOtherInterface),
                         [&](const LeftOut::OfOtherInterface& other) { return isIt(other.functionBlock); });
    const auto copyOfBlock = [&](const std::vector<LeftOut::FitsNoHeld>& from, std::vector<LeftOut::FitsNoHeld>& to) {
        std::ranges::copy_if(from, std::back_inserter(to),
                             [&](const LeftOut::FitsNoHeld& misfit) { return isIt(misfit.block); });
    };
    copyOfBlock(leftOut.fitsNoHeld, of.fitsNoHeld);
    copyOfBlock(leftOut.needsUnheld, of.needsUnheld);
    std::ranges::copy_if(leftOut.calledNeedUnsent, std::back_inserter(of.calledNeedUnsent),
                         [&](const LeftOut::NeedsUnsentBy& needing) { return isIt(needing.block); });
    // The advice goes with the sentence of the needing block, which names what it advises about.
    of.neededOfOtherSource = leftOut.neededOfOtherSource;
    of.neededUnchecked = leftOut.neededUnchecked;
    copyOfBlock(leftOut.fitsNoHeldUser, of.fitsNoHeldUser);
    copyOfBlock(leftOut.fitsNoSent, of.fitsNoSent);
    std::ranges::copy_if(leftOut.onlyTogether, std::back_inserter(of.onlyTogether),
                         [&](const LeftOut::OnlyTogether& together) { return isIt(together.block); });
    return of;
}

LeftOut leftOutBut(LeftOut leftOut, const std::vector<std::string>& loaded)
{
    const auto isLoaded = [&loaded](const std::string& name) { return holdsName(loaded, name); };
    for (std::vector<std::string>* names :
         {&leftOut.failed, &leftOut.cancelled, &leftOut.passedOver, &leftOut.passedOverHeld, &leftOut.undeclared,
          &leftOut.neverCompiled, &leftOut.compiledSince, &leftOut.kept, &leftOut.ofLeftOutFunctionBlock,
          &leftOut.ofLeftOutFunctionBlockHeld, &leftOut.notDeclaredHere})
        std::erase_if(*names, isLoaded);
    for (std::vector<LeftOut::OfOtherSource>* bySource :
         {&leftOut.passedOverHeldBySource, &leftOut.compiledElsewhere, &leftOut.unsavedText, &leftOut.lostText,
          &leftOut.calledCompiledSince}) {
        for (LeftOut::OfOtherSource& other : *bySource)
            std::erase_if(other.blocks, isLoaded);
        std::erase_if(*bySource, [](const LeftOut::OfOtherSource& other) { return other.blocks.empty(); });
    }
    std::erase_if(leftOut.declaredTwice, [&](const LeftOut::DeclaredTwice& twice) { return isLoaded(twice.block); });
    std::erase_if(leftOut.damaged, [&](const LeftOut::Damaged& damaged) { return isLoaded(damaged.block); });
    for (LeftOut::OfOtherInterface& other : leftOut.ofOtherInterface)
        std::erase_if(other.dataBlocks, isLoaded);
    std::erase_if(leftOut.ofOtherInterface,
                  [](const LeftOut::OfOtherInterface& other) { return other.dataBlocks.empty(); });
    for (std::vector<LeftOut::FitsNoHeld>* misfits :
         {&leftOut.fitsNoHeld, &leftOut.needsUnheld, &leftOut.fitsNoHeldUser, &leftOut.fitsNoSent})
        std::erase_if(*misfits, [&](const LeftOut::FitsNoHeld& misfit) { return isLoaded(misfit.block); });
    std::erase_if(leftOut.onlyTogether, [&](const LeftOut::OnlyTogether& together) {
        return isLoaded(together.block) || std::ranges::any_of(together.others, isLoaded);
    });
    std::erase_if(leftOut.calledNeedUnsent, [&](const LeftOut::NeedsUnsentBy& needing) {
        return isLoaded(needing.block) || std::ranges::all_of(needing.needed, isLoaded);
    });
    return leftOut;
}

namespace {

/// What sends the blocks `needed` that no sentence has advised about yet: the window of the source that compiled them
/// last, or a check in Download Selection. Each is advised about once.
std::vector<std::string> adviceOnNeeded(const LeftOut& leftOut, const std::vector<std::string>& needed,
                                        std::vector<std::string>& advised)
{
    // The words for one block, then for several.
    constexpr langres::TextId kFromOtherSource[] = {46231, 46232};
    constexpr langres::TextId kCheckThemToo[] = {46233, 46234};
    constexpr langres::TextId kCheckNamedToo = 46235;
    std::vector<std::string> sentences;
    const auto notAdvised = [&](const std::vector<std::string>& names) {
        std::vector<std::string> fresh;
        for (const std::string& name : needed) {
            if (holdsName(names, name) && !holdsName(advised, name) && !holdsName(fresh, name))
                fresh.push_back(name);
        }
        advised.insert(advised.end(), fresh.begin(), fresh.end());
        return fresh;
    };
    if (const std::vector<std::string> unchecked = notAdvised(leftOut.neededUnchecked); !unchecked.empty()) {
        sentences.push_back(unchecked.size() == needed.size()
                                ? langres::text(kCheckThemToo[needed.size() == 1 ? 0 : 1])
                                : langres::format(kCheckNamedToo, listOfNames(unchecked)));
    }
    for (const LeftOut::OfOtherSource& other : leftOut.neededOfOtherSource) {
        if (const std::vector<std::string> names = notAdvised(other.blocks); !names.empty())
            sentences.push_back(
                langres::format(kFromOtherSource[names.size() == 1 ? 0 : 1], listOfNames(names), other.source));
    }
    return sentences;
}

} // namespace

std::vector<std::string> describeLeftOut(const LeftOut& leftOut)
{
    // The words for one block, then for several.
    struct Reason {
        const std::vector<std::string> LeftOut::*names;
        langres::TextId one;
        langres::TextId some;
    };
    constexpr Reason kFailed{&LeftOut::failed, 43258, 43259};
    constexpr Reason kCancelled{&LeftOut::cancelled, 45343, 45344};
    constexpr Reason kPassedOver{&LeftOut::passedOver, 43255, 43257};
    constexpr langres::TextId kSomeOfSourcesPassedOver = 43260;
    constexpr Reason kLaterReasons[] = {{&LeftOut::undeclared, 43267, 43268}, {&LeftOut::neverCompiled, 43271, 43272}};
    constexpr langres::TextId kOneCompiledElsewhere = 43280;
    constexpr langres::TextId kSomeCompiledElsewhere = 43281;
    constexpr Reason kCompiledSince{&LeftOut::compiledSince, 43286, 43287};
    constexpr Reason kKept{&LeftOut::kept, 43551, 43552};
    constexpr langres::TextId kOfLeftOutFunctionBlock[] = {44001, 44002};
    std::vector<std::string> sentences;
    const auto tell = [&sentences](const std::vector<std::string>& names, langres::TextId one, langres::TextId some,
                                   const std::string& more = {}) {
        if (!names.empty())
            sentences.push_back(langres::format(names.size() == 1 ? one : some, listOfNames(names), more));
    };
    const auto tellReason = [&](const Reason& reason) { tell(leftOut.*reason.names, reason.one, reason.some); };
    constexpr langres::TextId kDamaged = 47701;
    for (const LeftOut::Damaged& damaged : leftOut.damaged)
        sentences.push_back(langres::format(kDamaged, damaged.block, damaged.damage));
    tellReason(kFailed);
    tellReason(kCancelled);
    tellReason(kKept);
    constexpr Reason kPassedOverHere{&LeftOut::passedOver, 46437, 46438};
    constexpr langres::TextId kSomeOfSourcesPassedOverHere = 46439;
    const Reason& passedOver = leftOut.isPassedOverCompiledHere ? kPassedOverHere : kPassedOver;
    std::vector<std::string> notHeld;
    std::ranges::copy_if(leftOut.passedOver, std::back_inserter(notHeld),
                         [&leftOut](const std::string& name) { return !holdsName(leftOut.passedOverHeld, name); });
    tell(notHeld, passedOver.one,
         leftOut.sourcesOfPassedOver.size() <= 1 ? passedOver.some
         : leftOut.isPassedOverCompiledHere      ? kSomeOfSourcesPassedOverHere
                                                 : kSomeOfSourcesPassedOver);
    // Those that the station holds as compiled are not missing from the controller, as a compile of chosen blocks
    // leaves the others: only their test, and a change of their text since, wait for a compile of the whole source.
    // They are named in the station's order, so that the window and tarvo say the same.
    // Each source is named, since the blocks may be of other sources than the downloading window's.
    constexpr langres::TextId kPassedOverHeld[] = {48155, 48156};
    for (const LeftOut::OfOtherSource& of : leftOut.passedOverHeldBySource)
        tell(inBlockOrder(of.blocks), kPassedOverHeld[0], kPassedOverHeld[1], of.source);
    for (const Reason& reason : kLaterReasons)
        tellReason(reason);
    // A compile in the window makes again only what its text declares; for the others the words name the one way.
    constexpr langres::TextId kOneCompiledElsewhereOnly = 46295;
    constexpr langres::TextId kSomeCompiledElsewhereOnly = 46296;
    // Where both sources declare the block, each window's download would send the person to the other: the words
    // name the cause instead.
    constexpr langres::TextId kCompiledElsewhereDeclaredTwice[] = {48333, 48334};
    for (const LeftOut::OfOtherSource& other : leftOut.compiledElsewhere) {
        std::vector<std::string> here;
        std::vector<std::string> notHere;
        std::vector<std::pair<std::string, std::vector<std::string>>> twiceBySource;
        for (const std::string& name : other.blocks) {
            const auto twice = std::ranges::find_if(leftOut.declaredTwice, [&name](const LeftOut::DeclaredTwice& of) {
                return host::equalsIgnoringCase(of.block, name);
            });
            if (twice != leftOut.declaredTwice.end()) {
                const auto bySource = std::ranges::find(twiceBySource, twice->here,
                                                        &std::pair<std::string, std::vector<std::string>>::first);
                (bySource == twiceBySource.end() ? twiceBySource.emplace_back(twice->here, std::vector<std::string>())
                                                 : *bySource)
                    .second.push_back(name);
            } else {
                (holdsName(leftOut.notDeclaredHere, name) ? notHere : here).push_back(name);
            }
        }
        for (const auto& [hereSource, names] : twiceBySource) {
            tell(names, kCompiledElsewhereDeclaredTwice[0], kCompiledElsewhereDeclaredTwice[1], other.source);
            sentences.back() += " " + declaredInBoth(names, other.source, hereSource);
        }
        tell(here, kOneCompiledElsewhere, kSomeCompiledElsewhere, other.source);
        tell(notHere, kOneCompiledElsewhereOnly, kSomeCompiledElsewhereOnly, other.source);
    }
    constexpr langres::TextId kOneOfUnsavedText = 46611;
    constexpr langres::TextId kSomeOfUnsavedText = 46612;
    for (const LeftOut::OfOtherSource& other : leftOut.unsavedText)
        tell(other.blocks, kOneOfUnsavedText, kSomeOfUnsavedText, other.source);
    constexpr langres::TextId kOneOfLostText = 48671;
    constexpr langres::TextId kSomeOfLostText = 48672;
    for (const LeftOut::OfOtherSource& other : leftOut.lostText)
        tell(other.blocks, kOneOfLostText, kSomeOfLostText, other.source);
    tellReason(kCompiledSince);
    constexpr langres::TextId kOneCalledCompiledSince = 46161;
    constexpr langres::TextId kSomeCalledCompiledSince = 46162;
    for (const LeftOut::OfOtherSource& other : leftOut.calledCompiledSince)
        tell(other.blocks, kOneCalledCompiledSince, kSomeCalledCompiledSince, other.source);
    constexpr langres::TextId kNeedsUnsentBy = 46236;
    std::vector<std::string> advised;
    for (const LeftOut::NeedsUnsentBy& needing : leftOut.calledNeedUnsent) {
        sentences.push_back(
            langres::format(kNeedsUnsentBy, needing.block, listOfNames(needing.needed), needing.source));
        for (std::string& advice : adviceOnNeeded(leftOut, needing.needed, advised))
            sentences.push_back(std::move(advice));
    }
    constexpr langres::TextId kOneOfOtherInterface = 44192;
    constexpr langres::TextId kSomeOfOtherInterface = 44193;
    constexpr langres::TextId kOneOfOtherInterfaceFrom = 46435;
    constexpr langres::TextId kSomeOfOtherInterfaceFrom = 46436;
    constexpr langres::TextId kOfOtherInterfaceDeclaredTwice[] = {48335, 48336};
    for (const LeftOut::OfOtherInterface& other : leftOut.ofOtherInterface) {
        if (!other.functionBlockSource.empty()) {
            sentences.push_back(langres::format(kOfOtherInterfaceDeclaredTwice[other.dataBlocks.size() == 1 ? 0 : 1],
                                                listOfNames(other.dataBlocks), other.functionBlock, other.source) +
                                " " + declaredInBoth({other.functionBlock}, other.source, other.functionBlockSource));
        } else if (other.source.empty())
            tell(other.dataBlocks, kOneOfOtherInterface, kSomeOfOtherInterface, other.functionBlock);
        else
            sentences.push_back(
                langres::format(other.dataBlocks.size() == 1 ? kOneOfOtherInterfaceFrom : kSomeOfOtherInterfaceFrom,
                                listOfNames(other.dataBlocks), other.functionBlock, other.source));
    }
    // A block that goes only in one download with blocks of other sources is told the download that sends them all,
    // below: the advice to download the others first, or with it, is one that no source's window can follow.
    const auto goesOnlyTogether = [&leftOut](const std::string& block) {
        return std::ranges::any_of(leftOut.onlyTogether,
                                   [&block](const LeftOut::OnlyTogether& together) { return together.block == block; });
    };
    const auto tellMisfit = [&](const LeftOut::FitsNoHeld& misfit, const langres::TextId(&advised)[2],
                                const langres::TextId(&reasonOnly)[2]) {
        const size_t form = misfit.held.size() == 1 ? 0 : 1;
        // Nor is a block told to download first the blocks that go only in such a download themselves.
        const bool isAdviceUnfollowable =
            goesOnlyTogether(misfit.block) || std::ranges::any_of(misfit.held, goesOnlyTogether);
        sentences.push_back(langres::format(isAdviceUnfollowable ? reasonOnly[form] : advised[form], misfit.block,
                                            listOfNames(misfit.held)));
    };
    constexpr langres::TextId kFitsNoHeld[] = {44571, 44572};
    constexpr langres::TextId kFitsNoHeldOnlyTogether[] = {46751, 46752};
    constexpr langres::TextId kFitsNoHeldNames[] = {48618, 48619};
    constexpr langres::TextId kFitsNoHeldNamesOnlyTogether[] = {48620, 48621};
    for (const LeftOut::FitsNoHeld& misfit : leftOut.fitsNoHeld) {
        const bool isOfNames = misfit.change == InterfaceChange::Names;
        tellMisfit(misfit, isOfNames ? kFitsNoHeldNames : kFitsNoHeld,
                   isOfNames ? kFitsNoHeldNamesOnlyTogether : kFitsNoHeldOnlyTogether);
    }
    constexpr langres::TextId kNeedsUnheld = 44781;
    for (const LeftOut::FitsNoHeld& needing : leftOut.needsUnheld) {
        sentences.push_back(langres::format(kNeedsUnheld, needing.block, listOfNames(needing.held)));
        for (std::string& advice : adviceOnNeeded(leftOut, needing.held, advised))
            sentences.push_back(std::move(advice));
    }
    // A new start value, or a variable renamed in its place, is no other interface in the person's eyes: the words say
    // what changed, as the question about the held block does.
    constexpr langres::TextId kFitsNoSent = 44784;
    constexpr langres::TextId kFitsNoSentStartValues = 48310;
    constexpr langres::TextId kFitsNoSentNames = 48615;
    for (const LeftOut::FitsNoHeld& misfit : leftOut.fitsNoSent)
        sentences.push_back(langres::format(misfit.change == InterfaceChange::StartValues ? kFitsNoSentStartValues
                                            : misfit.change == InterfaceChange::Names     ? kFitsNoSentNames
                                                                                          : kFitsNoSent,
                                            misfit.block, listOfNames(misfit.held)));
    struct MisfitWords {
        langres::TextId advised[2];
        langres::TextId reasonOnly[2];
    };
    constexpr MisfitWords kOfOtherInterfaceWords{{44782, 44783}, {46753, 46754}};
    constexpr MisfitWords kOfOtherStartValues{{48305, 48306}, {48307, 48308}};
    constexpr MisfitWords kOfOtherNames{{48611, 48612}, {48613, 48614}};
    constexpr langres::TextId kUsersWaitFor[] = {47201, 47202};
    for (const LeftOut::FitsNoHeld& misfit : leftOut.fitsNoHeldUser) {
        const MisfitWords& words = misfit.change == InterfaceChange::StartValues ? kOfOtherStartValues
                                   : misfit.change == InterfaceChange::Names     ? kOfOtherNames
                                                                                 : kOfOtherInterfaceWords;
        if (misfit.usersWaitFor.empty() || goesOnlyTogether(misfit.block))
            tellMisfit(misfit, words.advised, words.reasonOnly);
        else
            sentences.push_back(langres::format(kUsersWaitFor[misfit.held.size() == 1 ? 0 : 1], misfit.block,
                                                listOfNames(misfit.held), listOfNames(misfit.usersWaitFor)));
    }
    // This window does not send the others' blocks, so the words name the downloads that send both: a make file's,
    // and the others' own source's where that sends the block too. Blocks that wait for the same others, sent by the
    // same downloads, are named in one sentence.
    constexpr langres::TextId kOnlyTogetherByMake = 46576;
    constexpr langres::TextId kOnlyTogetherNoMake = 46577;
    constexpr langres::TextId kOnlyTogetherBySourceOrMake = 49018;
    constexpr langres::TextId kOnlyTogetherBySourceNoMake = 49019;
    std::vector<std::pair<std::vector<std::string>, const LeftOut::OnlyTogether*>> togetherAlike;
    for (const LeftOut::OnlyTogether& together : leftOut.onlyTogether) {
        const auto alike = std::ranges::find_if(togetherAlike, [&together](const auto& named) {
            return named.second->others == together.others && named.second->sources == together.sources &&
                   named.second->makeFile == together.makeFile && named.second->heldSource == together.heldSource;
        });
        if (alike == togetherAlike.end())
            togetherAlike.push_back({{together.block}, &together});
        else
            alike->first.push_back(together.block);
    }
    for (const auto& [blocks, together] : togetherAlike) {
        const std::string others = listOfNames(together->others);
        const std::string sources = listOfNames(together->sources);
        const std::string& held = together->heldSource;
        if (!held.empty())
            sentences.push_back(
                together->makeFile.empty()
                    ? langres::format(kOnlyTogetherBySourceNoMake, listOfNames(blocks), others, held, sources)
                    : langres::format(kOnlyTogetherBySourceOrMake, listOfNames(blocks), others, held,
                                      together->makeFile, sources));
        else
            sentences.push_back(
                together->makeFile.empty()
                    ? langres::format(kOnlyTogetherNoMake, listOfNames(blocks), others, sources)
                    : langres::format(kOnlyTogetherByMake, listOfNames(blocks), others, together->makeFile, sources));
    }
    // Those that the station holds as compiled are not missing from the controller: they stay there with their
    // function block, as it holds them.
    constexpr langres::TextId kOfLeftOutFunctionBlockHeld[] = {48157, 48158};
    std::vector<std::string> instancesNotHeld;
    std::ranges::copy_if(
        leftOut.ofLeftOutFunctionBlock, std::back_inserter(instancesNotHeld),
        [&leftOut](const std::string& name) { return !holdsName(leftOut.ofLeftOutFunctionBlockHeld, name); });
    tell(instancesNotHeld, kOfLeftOutFunctionBlock[0], kOfLeftOutFunctionBlock[1]);
    tell(leftOut.ofLeftOutFunctionBlockHeld, kOfLeftOutFunctionBlockHeld[0], kOfLeftOutFunctionBlockHeld[1]);
    return sentences;
}

std::string declaredInBoth(const std::vector<std::string>& blocks, const std::string& one, const std::string& other)
{
    constexpr langres::TextId kDeclaredInBoth[] = {48331, 48332};
    return langres::format(kDeclaredInBoth[blocks.size() == 1 ? 0 : 1], listOfNames(blocks), one, other);
}

std::string whyOlderThanSource(const CMrvQuelleDoc& document, const std::string& block, HObject source)
{
    constexpr langres::TextId kSourceChanged = 40050;
    constexpr langres::TextId kLastCompileFailed = 48153;
    constexpr langres::TextId kSavedSinceCompile = 48154;
    const BlockInfos& infos = document.blockInfos();
    const auto isNamed = [&block, source](const std::vector<std::string>& last,
                                          std::vector<std::string> (*recorded)(HObject)) {
        return holdsName(last, block) || (source && holdsName(recorded(source), block));
    };
    // A cancelled compile failed for that alone; it left the block as stored, older than the text it did not reach.
    if (isNamed(infos.failedLast(), failedBlocksOf) && !isNamed(infos.cancelledLast(), cancelledBlocksOf))
        return langres::format(kLastCompileFailed, block);
    return langres::format(document.IsModified() ? kSourceChanged : kSavedSinceCompile, block);
}

namespace {

/// A source that a window of this workbench shows: the way to one of its lines need not open it.
bool isShownInAWindow(HObject source)
{
    const objapi::Identity identity = objapi::identityOf(source);
    return std::ranges::any_of(theSourceDocuments, [&](const CMrvQuelleDoc* document) {
        return !document->IsOpenedHidden() && document->GetPath().GetIdentity() == identity;
    });
}

} // namespace

FaultWords wordsOfFault(HObject cpu, const std::string& fault)
{
    constexpr langres::TextId kFaultAtLine = 46637;
    constexpr langres::TextId kWayToTheLine = 47763;
    constexpr langres::TextId kWayToTheLineOfAnOpenSource = 47982;
    constexpr std::string_view kOffsetMark = ", offset ";
    const size_t mark = fault.find(kOffsetMark);
    const size_t colon = mark == std::string::npos ? mark : fault.find(": ", mark);
    if (colon == std::string::npos || !cpu)
        return {fault, {}};
    uint32_t offset = 0;
    const char* digits = fault.data() + mark + kOffsetMark.size();
    if (const auto read = std::from_chars(digits, fault.data() + colon, offset);
        read.ec != std::errc() || read.ptr != fault.data() + colon)
        return {fault, {}};
    const std::string block = fault.substr(0, mark);
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(block);
    if (!name)
        return {fault, {}};

    // The station's copy is what the controller ran; the program's block names the source when the copy does not.
    std::vector<HObject> candidates;
    const auto addFrom = [&](HObject folder) {
        if (const HObject found = folder ? objapi::findBlock(folder, *name) : 0)
            candidates.push_back(found);
    };
    addFrom(AUTFindObject(objapi::type::kBlockFolder, cpu, 0));
    for (HObject program : objapi::linkedObjects(AUTGetEnvObject(cpu), objapi::relation::kPrograms))
        addFrom(objapi::firstLinked(program, objapi::relation::kBlockFolder, objapi::type::kBlockFolder));
    HObject source = 0;
    for (auto each = candidates.begin(); !source && each != candidates.end(); ++each)
        source = objapi::firstLinked(*each, objapi::relation::kSourceOfBlock);
    for (HObject candidate : candidates) {
        int line = 0;
        int column = 0;
        if (source && SAZtoSource(candidate, offset, nullptr, &line, &column) == 0) {
            const std::string sourceName = objapi::nameOf(source);
            return {langres::format(kFaultAtLine, block, line, sourceName, fault.substr(colon + 2)),
                    langres::format(isShownInAWindow(source) ? kWayToTheLineOfAnOpenSource : kWayToTheLine, sourceName,
                                    line)};
        }
    }
    return {fault, {}};
}

std::string faultAtItsLine(HObject cpu, const std::string& fault)
{
    return wordsOfFault(cpu, fault).place;
}

namespace {

/// The controller runs OB100 once at its start and OB1 in every cycle; it never runs another organisation block.
bool isRunOrganisationBlock(const objapi::BlockName& name)
{
    return name.kind == objapi::BlockKind::Ob && (name.number == 1 || name.number == 100);
}

bool isNeverRun(const std::string& block)
{
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(block);
    return name && name->kind == objapi::BlockKind::Ob && !isRunOrganisationBlock(*name);
}

} // namespace

std::string neverRunBlocksText(const std::vector<std::string>& names)
{
    // For one block, then for several.
    constexpr langres::TextId kNeverRun[] = {47233, 47234};
    std::vector<std::string> never;
    std::ranges::copy_if(names, std::back_inserter(never), isNeverRun);
    if (never.empty())
        return {};
    return langres::format(kNeverRun[never.size() == 1 ? 0 : 1], langres::listOfNames(never));
}

std::string firstNeverRunBlock(const std::vector<std::string>& names)
{
    const auto found = std::ranges::find_if(names, isNeverRun);
    return found == names.end() ? std::string() : *found;
}

std::string whyNotCalled(HObject cpu, const std::string& block)
{
    constexpr langres::TextId kNoCycleBlock = 46638;
    constexpr langres::TextId kNotCalled = 46639;
    constexpr langres::TextId kCalledByNeverRun = 47235;
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(block);
    const HObject station = cpu ? AUTFindObject(objapi::type::kBlockFolder, cpu, 0) : 0;
    if (!name || !station)
        return {};
    if (name->kind == objapi::BlockKind::Ob)
        return neverRunBlocksText({block});
    const std::vector<HObject> held = objapi::linkedObjects(station, objapi::relation::kBlocks);
    if (held.empty())
        return {};
    if (!objapi::findBlock(station, {objapi::BlockKind::Ob, 1}))
        return langres::format(kNoCycleBlock, block);

    // From the organisation blocks through every block that they call, or whose instances they declare.
    const ReferenceLists lists;
    const auto reaches = [&](HObject organisationBlock) {
        std::set<std::string> reached;
        std::vector<HObject> open{organisationBlock};
        while (!open.empty()) {
            const HObject caller = open.back();
            open.pop_back();
            for (const int32_t list : {reflist::kDeclarationReferences, reflist::kStatementReferences}) {
                for (const BlockReference& reference : lists.of(caller, list)) {
                    const std::optional<objapi::BlockName> called = objapi::parseBlockName(reference.name);
                    if (called && *called == *name)
                        return true;
                    const HObject found = called ? objapi::findBlock(station, *called) : 0;
                    if (found && reached.insert(host::toUpper(reference.name)).second)
                        open.push_back(found);
                }
            }
        }
        return false;
    };
    std::vector<HObject> neverRun;
    for (HObject each : held) {
        const std::optional<objapi::BlockName> own = objapi::parseBlockName(objapi::nameOf(each));
        if (!own || own->kind != objapi::BlockKind::Ob)
            continue;
        if (!isRunOrganisationBlock(*own))
            neverRun.push_back(each);
        else if (reaches(each))
            return {};
    }
    for (HObject each : neverRun) {
        if (reaches(each))
            return langres::format(kCalledByNeverRun, block, objapi::nameOf(each));
    }
    return langres::format(kNotCalled, block);
}

std::string functionBlockOf(HObject dataBlock)
{
    constexpr size_t kTypeAndOwner = 3;
    uint8_t header[kTypeAndOwner];
    if (AUTGetLongBinaryAttribute(dataBlock, objapi::attribute::kInterfaceBytes, header, sizeof header) !=
            sizeof header ||
        header[0] != static_cast<uint8_t>(objapi::DataBlockType::OfFb))
        return {};
    return objapi::toText({objapi::BlockKind::Fb, host::loadLittle<uint16_t>(&header[1])});
}

} // namespace workbench
