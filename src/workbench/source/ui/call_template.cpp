// The call template.
#include "workbench/source/ui/call_template.h"
#include "workbench/source/ui/reserved_words.h"

#include "frontend/scanner/characters.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "host/system_string.h"
#include "langres/langres.h"
#include "suite/browser/browsers.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <algorithm>

namespace workbench {
namespace {

using namespace objapi;

constexpr langres::TextId kBrowserTitle = 32819;

/// Words longer than this are cut, as the stored form never holds them.
constexpr size_t kLongestWord = 127;
constexpr int32_t kQuietCapacity = 20;

bool isWordStart(char c)
{
    return host::isLetter(c) || c == '_' || c == ';';
}

bool isWordPart(char c)
{
    return host::isLetter(c) || host::isDigit(c) || c == '_';
}

bool isFunctionBlock(ObjectType type)
{
    return type == blockType(BlockKind::Fb) || type == blockType(BlockKind::Sfb);
}

bool isFunction(ObjectType type)
{
    return type == blockType(BlockKind::Fc) || type == blockType(BlockKind::Sfc);
}

/// Skips to the END_STRUCT of the structure, nested ones included. The end of the text ends it too.
void SkipStruct(InterfaceScanner& scanner)
{
    for (std::string_view word = scanner.nextWord(); !word.empty() && word != "END_STRUCT"; word = scanner.nextWord()) {
        if (word == "STRUCT")
            SkipStruct(scanner);
    }
}

std::string interfaceTextOf(HObject block)
{
    const int32_t length = longAttribute(block, attribute::kInterfaceTextLength).value_or(0);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    const int32_t read = AUTGetLongBinaryAttribute(block, attribute::kInterfaceText, text.data(), length);
    text.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return text;
}

/// The block alone: its symbol, which means something else in the folder's program, stays behind.
bool copyWithoutSymbol(HObject block, HObject folder)
{
    ObjectArray blocks;
    blocks.add(block);
    int32_t mode = copy_mode::kAsk;
    return AUTCopyManyObjects(blocks.handle(), 0, &mode, folder) == kOk;
}

/// A copy keeps the code stamp of the block that it was copied from; a block compiled of its own has another.
bool isCopyOf(HObject block, HObject original)
{
    const std::optional<host::TimeStamp> stamp = stampAttribute(block, attribute::kCodeStamp);
    return stamp && stamp == stampAttribute(original, attribute::kCodeStamp);
}

bool isOfLibrary(HObject block)
{
    const HObject program = programObjectsOf(block).program;
    return program && AUTGetObjectType(parentOf(program)) == type::kLibrary;
}

/// Bare stands only a symbol that the compiler reads as a name: 1Motor, A__B or x_ would not compile. A name that MRV
/// spells as its own word, as Limit, would call the standard function or not compile; a library's own block of that
/// name, as CONCAT, is that function.
std::string callNameOf(const std::string& symbol, bool isLibrarySymbol)
{
    const bool isPlain = frontend::isBareName(symbol) && (isLibrarySymbol || !isReservedWord(symbol));
    return isPlain ? symbol : "\"" + symbol + "\"";
}

} // namespace

std::string_view InterfaceScanner::nextWord()
{
    while (position_ < text_.size() && text_[position_] != '\0' && !isWordStart(text_[position_])) {
        if (text_.substr(position_, 2) == "//") {
            skipLine();
            continue;
        }
        if (text_[position_] == '{') {
            const size_t close = text_.find('}', position_);
            position_ = close == std::string_view::npos ? text_.size() : close + 1;
            continue;
        }
        ++position_;
    }
    if (position_ >= text_.size() || text_[position_] == '\0')
        return {};
    const size_t start = position_++;
    if (text_[start] != ';')
        while (position_ < text_.size() && isWordPart(text_[position_]))
            ++position_;
    return text_.substr(start, std::min(position_ - start, kLongestWord));
}

void InterfaceScanner::skipLine()
{
    const size_t lineEnd = text_.find('\n', position_);
    position_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
}

Parameter ClassifyDeclarationSection(InterfaceScanner& scanner, int32_t& sectionKind, std::string& prefix)
{
    struct Section {
        std::string_view word;
        int32_t kind;
        std::string_view prefix;
    };
    static constexpr Section kSections[] = {{"VAR_INPUT", 1, "IN: "},     {"VAR_OUTPUT", 2, "OUT: "},
                                            {"VAR_IN_OUT", 3, "INOUT: "}, {"VAR", 0, " "},
                                            {"VAR_TEMP", 0, " "},         {"END_VAR", 0, " "}};
    for (std::string_view word = scanner.nextWord(); !word.empty(); word = scanner.nextWord()) {
        const auto section = std::ranges::find(kSections, word, &Section::word);
        if (section != std::end(kSections)) {
            sectionKind = section->kind;
            prefix = std::string(section->prefix);
            continue;
        }
        Parameter parameter{static_cast<ParameterKind>(sectionKind), std::string(word), std::string(scanner.nextWord()),
                            prefix};
        if (parameter.type == "STRUCT")
            SkipStruct(scanner);
        else if (parameter.type == "ARRAY") {
            // The words up to the declaration's end; an interface that is cut off ends here too.
            for (std::string_view part = scanner.nextWord(); !part.empty() && part != ";"; part = scanner.nextWord()) {
                if (part == "STRUCT")
                    SkipStruct(scanner);
            }
        }
        scanner.skipLine();
        if (parameter.kind == ParameterKind::Output && parameter.name == "RET_VAL")
            parameter.kind = ParameterKind::Result;
        return parameter;
    }
    return {};
}

std::string GetSymbolicBlockName(HObject block)
{
    const std::string absolute = nameOf(block);
    const HObject symbols = programObjectsOf(block).symbols;
    const HObject symbol = symbols ? findSymbolByAddress(symbols, absolute) : 0;
    if (!symbol)
        return absolute;
    const std::string name = nameOf(symbol);
    if (name.empty())
        return absolute;
    return callNameOf(name, isOfLibrary(block));
}

std::string FormatCallTemplate(HObject block, std::string_view indent, std::string_view name)
{
    const ObjectType type = AUTGetObjectType(block);
    std::string callName = name.empty() ? GetSymbolicBlockName(block) : std::string(name);
    if (isFunctionBlock(type))
        callName += ".DBxxx";
    const std::string continuation = std::string(indent) + std::string(callName.size(), ' ');
    std::string text = callName + "(";
    std::string outputs;
    std::string result = "// VOID";

    const std::string interfaceText = interfaceTextOf(block);
    InterfaceScanner scanner(interfaceText);
    int32_t sectionKind = 0;
    std::string prefix;
    bool hasParameters = false;
    for (Parameter parameter = ClassifyDeclarationSection(scanner, sectionKind, prefix);
         parameter.kind != ParameterKind::End; parameter = ClassifyDeclarationSection(scanner, sectionKind, prefix)) {
        if (parameter.kind == ParameterKind::Output && isFunctionBlock(type)) {
            outputs += "\n" + std::string(indent) + "  := DBxxx." + parameter.name + "; // " + parameter.prefix +
                       parameter.type;
            continue;
        }
        if (parameter.kind == ParameterKind::Result) {
            result = "// " + parameter.type;
            continue;
        }
        if (hasParameters)
            text += "\n" + continuation + ",";
        text += parameter.name + " :=  // " + parameter.prefix + parameter.type;
        hasParameters = true;
    }
    text += hasParameters ? "\n" + continuation + "); " : "); ";
    text += isFunction(type) ? result : outputs;
    return text + "\n" + std::string(indent);
}

std::string indentBefore(std::u16string_view line, int32_t column)
{
    const std::u16string_view before =
        line.substr(0, std::min(line.size(), static_cast<size_t>(std::max(column - 1, 0))));
    std::string indent;
    for (const char16_t character : before)
        indent += character == u'\t' ? '\t' : ' ';
    return indent;
}

std::optional<std::string> BuildCallTemplate(CMrvQuelleDoc& document, std::string_view indent)
{
    const CurrentSetGuard previous;
    const ScopedSet browsing(set_mode::kRead);
    if (!browsing.handle())
        return std::nullopt;
    const host::Handle typeArray = AUTTypeArrayCreate();
    for (BlockKind kind : {BlockKind::Fb, BlockKind::Fc, BlockKind::Sfc, BlockKind::Sfb})
        AUTTypeArrayAdd(typeArray, blockType(kind));
    // The document's first call starts at the standard library, each later one at the block chosen before.
    ChosenBlock& last = document.lastChosenBlock();
    const HObject start = last.block.ObjType != 0 ? last.block.GetObject()
                                                  : objectOf(document.compiler().ResolveStandardLibraries().library);
    const host::SystemString title(langres::text(kBrowserTitle));
    const browser::Request request{
        .title = title.get(), .types = typeArray, .start = start, .startPathId = last.pathId};
    const ObjectArray chosenArray;
    const host::Handle pathIds = AUTPathIDArrayCreate();
    browser::Result result{chosenArray.handle(), pathIds};
    const int32_t status = AUTObjectBrowser(browser::Purpose::Choose, &request, &result);
    AUTTypeArrayDelete(typeArray);
    const int32_t pathId = AUTPathIDArraySize(pathIds) > 0 ? AUTPathIDArrayGetAt(pathIds, 0) : 0;
    if (AUTPathIDArrayDelete(pathIds) < 0)
        AUTLogError("MRV", 8448, 8448, 3, nullptr);
    const std::vector<HObject> chosen = chosenArray.objects();
    // A cancel changes nothing: neither the text nor the program.
    if (status < 0 || chosen.empty())
        return std::nullopt;
    const HObject block = chosen.front();
    last.block.FromObject(block);
    last.pathId = static_cast<uint32_t>(pathId);

    // The program gets its own copy of a block from elsewhere, once; one that it holds stays as it is. Whether it holds
    // it is read in a set of its own, and the copy made in a further one.
    CPath& path = document.GetPath();
    const ScopedSet checking(set_mode::kRead);
    const HObject source = checking.enter(block);
    const HObject folder = checking.enter(path.GetProgramLink30Object() ? path.GetProgramLink30Object() : 0);
    const HObject symbols = path.GetProgramLink24Object() ? checking.enter(path.GetProgramLink24Object()) : 0;
    const std::string symbol = nameOf(findSymbolByAddress(programObjectsOf(source).symbols, nameOf(source)));
    const HObject program = programObjectsOf(source).program;
    const bool isOfOtherProject = program && path.GetProgramObject() &&
                                  identityOf(program) != identityOf(path.GetProgramObject()) &&
                                  AUTGetObjectType(parentOf(program)) != type::kLibrary;
    // Here the symbol means something else, an address or another block: by it the call would not compile, or would
    // call that. A library's block is called by its number then, and comes without the symbol.
    const HObject namesake = symbols && !symbol.empty() ? findSymbolByName(symbols, symbol) : 0;
    const bool isCalledByNumber =
        !isOfOtherProject && namesake &&
        !host::equalsIgnoringCase(textAttribute(namesake, attribute::kSymbolAddress), nameOf(source));
    const HObject ofItsNumber = folder && blockNameOf(source) ? findBlock(folder, *blockNameOf(source)) : 0;
    // A library's block that the program's symbols do not name as the library does: the compiler takes the library's
    // symbol for the library's block only while the program holds none of its number, and copies it in only with that
    // symbol. So the call names the block by the program's own symbol of its number, or by the number, and the block
    // comes in without its symbol. A block of that number of the program's own is another block, which either name
    // would call.
    const std::string ownSymbol = symbols ? nameOf(findSymbolByAddress(symbols, nameOf(source))) : std::string();
    const bool isNamedOtherwise = isOfLibrary(source) && !host::equalsIgnoringLetterCase(ownSymbol, symbol);
    if (isNamedOtherwise && ofItsNumber && !isCopyOf(ofItsNumber, source)) {
        constexpr langres::TextId kNeitherNameCalls = 48549;
        constexpr langres::TextId kOwnBlockOfItsNumber = 48641;
        user().tell(langres::text(kBrowserTitle),
                    isCalledByNumber
                        ? langres::format(kNeitherNameCalls, symbol, textAttribute(namesake, attribute::kSymbolAddress),
                                          nameOf(source), nameOf(parentOf(program)))
                        : langres::format(kOwnBlockOfItsNumber, symbol, nameOf(source), nameOf(parentOf(program))));
        return std::nullopt;
    }
    std::string callName;
    if (isNamedOtherwise && !ownSymbol.empty())
        callName = callNameOf(ownSymbol, false);
    else if (isCalledByNumber || (isNamedOtherwise && ofItsNumber))
        callName = nameOf(source);
    const std::string text = FormatCallTemplate(block, indent, callName);
    // A library's block that the program names as the library does comes in with the compile that calls it. Another
    // project's block is held where the program's symbol table knows its symbol or gives its number a symbol.
    const bool isHeldBySymbol = symbols && !symbol.empty() && !isCalledByNumber && (namesake || !ownSymbol.empty());
    const bool isHeld = isNamedOtherwise ? ofItsNumber != 0 : isHeldBySymbol || ofItsNumber;
    if (folder && !isHeld) {
        // The copy's own messages stay out of a trace file that automation set.
        const ScopedTraceBuffer quiet(kQuietCapacity, kTraceBufferSilent);
        const ScopedSet copying(set_mode::kWrite);
        const bool isWithoutSymbol = isCalledByNumber || (isNamedOtherwise && !ownSymbol.empty());
        if (isWithoutSymbol ? copyWithoutSymbol(copying.enter(source), copying.enter(folder))
                            : AUTCopyObject(copying.enter(source), 0, copying.enter(folder)) != 0)
            (void)copying.save();
    }
    // The call names a block of another project by its symbol there. Where this program holds a block of that number
    // or that symbol of its own, nothing came with the call, and the symbol may name another block here or none:
    // then nothing goes in, and the user is told why.
    const bool isKnownHere =
        symbols && host::equalsIgnoringLetterCase(nameOf(findSymbolByAddress(symbols, nameOf(source))), symbol);
    if (isOfOtherProject && !symbol.empty() && !isKnownHere) {
        constexpr langres::TextId kNotKnownHere = 46294;
        user().tell(langres::text(kBrowserTitle),
                    langres::format(kNotKnownHere, symbol, nameOf(source), nameOf(parentOf(program))));
        return std::nullopt;
    }
    return text;
}

} // namespace workbench
