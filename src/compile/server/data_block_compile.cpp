// Hands a data block or user data type to the suite's parser, and records in the block where it came from.
#include "compile/server/block_compile.h"

#include "blockstore/blockstore.h"
#include "blockstore/reference_lists.h"
#include "compile/messages.h"
#include "compile/server/caller.h"
#include "host/ascii.h"
#include "host/scope_guard.h"
#include "suite/compif/parser.h"
#include "suite/compif/symbol_tables/symbol_lookup.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

namespace compile {
namespace {

constexpr uint8_t kParserFlags = 0x03;
constexpr uint8_t kParserFlagCrossReferences = 0x10;
constexpr uint8_t kParserFlagSymbolServer = 0x20;

int32_t placeMessage(void*, const ParserMessage* message)
{
    rgPutAddMsgInfo(RG_MRV_COMPONENTS::Driver, message->line, message->column);
    return 0;
}

/// Makes the block in the current set, or gives 0.
HObject parse(const RG_GLOBAL_DATA& data, const std::string& text)
{
    const uint8_t mode =
        data.mnemonicSet == MnemonicSetting::Quillon ? kParserModeFirstMnemonics : kParserModeSecondMnemonics;
    uint32_t parser = 0;
    if (parser_new(&parser, mode, 0, placeMessage, nullptr, AUTGetActiveTraceBuffer(), nullptr) != 0)
        return 0;
    const host::ScopeGuard deleteParser([&] { parser_delete(&parser); });

    const objapi::ObjectArray made;
    ParserResult result{.blocks = made.handle()};
    const auto flags = static_cast<uint8_t>(kParserFlags | (data.xrefData ? kParserFlagCrossReferences : 0) |
                                            (data.symbolServer ? kParserFlagSymbolServer : 0));
    parser_start_line(parser, static_cast<uint32_t>(data.sourcePlace.startLine));
    const int32_t status = parser_buffer(parser, text.c_str(), static_cast<uint16_t>(text.size()),
                                         AUTEnterObjectSet(rg_d_get_progoff_handle(data.database)),
                                         AUTEnterObjectSet(rg_d_get_sigli_handle(data.database)), flags, &result);
    return status == 0 ? AUTObjectArrayGetAt(made.handle(), 0) : 0;
}

bool saveWorkSet(RG_GLOBAL_DATA& data)
{
    data.objectSetChanged = AUTOSSaveObjectSet(data.database->workSet, objapi::set_mode::kWrite) != objapi::kOk;
    if (data.objectSetChanged)
        logBlockNotWritten();
    return !data.objectSetChanged;
}

constexpr int32_t kCalledBlockFailed = 4633;
constexpr int32_t kCalledBlockNotStored = 8460;

/// A line or column as a message's place insert: five digits at least.
std::string placeInsert(uint32_t number)
{
    std::string digits = std::to_string(number);
    constexpr size_t kDigits = 5;
    return std::string(kDigits - std::min(digits.size(), kDigits), '0') + digits;
}

/// A word of a text with where it begins, the line counted from the text's first.
struct Word {
    std::string text;
    uint32_t line = 0;
    uint16_t column = 0;
    /// The last punctuation between the word before and this one, or 0.
    char behind = 0;
};

/// Reads the words of a block's header as the parser's scanner would, passing over blanks, comments (which nest),
/// strings and `{ }` groups; a symbol in double quotes is one word.
class HeaderWords {
public:
    explicit HeaderWords(std::string_view text) : text_(text) {}

    std::optional<Word> next()
    {
        for (skipBlanksAndComments(); at_ < text_.size(); skipBlanksAndComments()) {
            const std::string_view rest = text_.substr(at_);
            std::optional<Word> word;
            if (rest[0] == '\'')
                skipString();
            else if (rest[0] == '"')
                word = take(1, rest.find_first_of("\"\n", 1), 1);
            else if (isWordChar(rest[0]))
                word = take(0, std::ranges::find_if_not(rest, isWordChar) - rest.begin(), 0);
            else
                passPunctuation(rest[0]);
            if (word && !isInGroup_)
                return word;
        }
        return std::nullopt;
    }

private:
    static bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    void skipBlanksAndComments()
    {
        while (at_ < text_.size()) {
            const std::string_view rest = text_.substr(at_);
            if (std::isspace(static_cast<unsigned char>(rest[0])))
                advance(1);
            else if (rest.starts_with("//"))
                advance(std::min(rest.find('\n'), rest.size()));
            else if (rest.starts_with("(*"))
                skipComment();
            else
                return;
        }
    }

    /// A string ends at its quote or at the end of its line; `$` takes the character behind it, and `$>` ... `$<`
    /// carries it on over blanks and comments.
    void skipString()
    {
        advance(1);
        while (at_ < text_.size() && !isLineEnd(text_[at_])) {
            const std::string_view rest = text_.substr(at_);
            if (rest[0] == '\'') {
                advance(1);
                return;
            }
            const bool escapes = rest[0] == '$' && rest.size() > 1 && !isLineEnd(rest[1]);
            advance(escapes ? 2 : 1);
            if (escapes && rest[1] == '>') {
                skipBlanksAndComments();
                if (text_.substr(at_).starts_with("$<"))
                    advance(2);
            }
        }
    }

    /// The words of a `{ }` group are attribute names; its values are strings.
    void passPunctuation(char c)
    {
        if (c == '{' || c == '}')
            isInGroup_ = c == '{';
        else if (!isInGroup_)
            punctuation_ = c;
        advance(1);
    }

    void advance(size_t count)
    {
        for (const size_t end = std::min(at_ + count, text_.size()); at_ < end; ++at_) {
            if (text_[at_] == '\n') {
                ++line_;
                lineStart_ = at_ + 1;
            }
        }
    }

    void skipComment()
    {
        int depth = 0;
        do {
            const std::string_view rest = text_.substr(at_);
            const int step = rest.starts_with("(*") ? 1 : rest.starts_with("*)") ? -1 : 0;
            depth += step;
            advance(step == 0 ? 1 : 2);
        } while (depth > 0 && at_ < text_.size());
    }

    /// The word behind `open` characters, up to `end` within the rest, and then `close` characters.
    Word take(size_t open, size_t end, size_t close)
    {
        end = std::min(end, text_.size() - at_);
        Word word{std::string(text_.substr(at_ + open, end - open)), line_, static_cast<uint16_t>(at_ - lineStart_ + 1),
                  std::exchange(punctuation_, 0)};
        advance(end + close);
        return word;
    }

    std::string_view text_;
    size_t at_ = 0;
    uint32_t line_ = 0;
    size_t lineStart_ = 0;
    char punctuation_ = 0;
    bool isInGroup_ = false;
};

bool isAmong(std::string_view word, std::initializer_list<std::string_view> keywords)
{
    return std::ranges::any_of(keywords,
                               [word](std::string_view keyword) { return host::equalsIgnoringCase(word, keyword); });
}

/// The words of a data block's or data type's declarations that may name a block: the one that a data block is of
/// ("DATA_BLOCK DB17 TITLE = 'Pump' FB16 BEGIN", the last word before its values), and the type of each member (behind
/// a colon or OF). The values that follow BEGIN name none.
std::vector<Word> typeWordsOf(std::string_view text)
{
    constexpr size_t kNameWords = 2;
    HeaderWords words(text);
    const std::optional<Word> keyword = words.next();
    const bool isDataBlock = keyword && host::equalsIgnoringCase(keyword->text, "DATA_BLOCK");
    if (!isDataBlock && !(keyword && host::equalsIgnoringCase(keyword->text, "TYPE")))
        return {};
    std::vector<Word> found;
    std::optional<Word> last;
    bool hasStructure = false;
    size_t count = 1;
    for (std::optional<Word> word; (word = words.next()); last = word, ++count) {
        if (isAmong(word->text, {"BEGIN", "END_DATA_BLOCK", "END_TYPE"})) {
            if (isDataBlock && !hasStructure && count > kNameWords)
                found.push_back(*last);
            break;
        }
        hasStructure = hasStructure || host::equalsIgnoringCase(word->text, "STRUCT");
        // The attributes come before the structure, so a colon within it is a member's.
        if (hasStructure && (word->behind == ':' || (last && isAmong(last->text, {"OF"}))))
            found.push_back(*word);
    }
    return found;
}

/// The function block or data type that the word names, as a block name or a symbol.
std::optional<objapi::BlockName> blockOf(const Word& word, HObject symbolList)
{
    std::optional<objapi::BlockName> name = objapi::parseBlockName(word.text);
    if (!name) {
        const std::optional<objapi::Address> address = compif::addressOfSymbol(symbolList, word.text);
        if (address && address->area == objapi::AddressArea::Block)
            name = objapi::BlockName{address->blockKind, address->number};
    }
    const bool isType = name && (name->kind == objapi::BlockKind::Fb || name->kind == objapi::BlockKind::Udt);
    return isType ? name : std::nullopt;
}

bool holdsBlock(const std::set<std::pair<TCSRV_BLOCK_TYPE, uint16_t>>& blocks, objapi::BlockName block)
{
    return std::ranges::any_of(blocks, [block](const auto& failed) {
        return objapi::BlockName{blockKindOf(failed.first), failed.second} == block;
    });
}

/// A data block or data type that needs a function block or data type whose compile failed in this work, and that is
/// not stored, is told so where it names it, as a call of that block is; the parser would only find no such block.
/// The first such block, if any, named as the text writes it.
std::optional<RG_GLOBAL_DATA::NeededBlock> needsFailedBlock(const RG_GLOBAL_DATA& data, const std::string& text)
{
    const HObject symbolList = AUTEnterObjectSet(rg_d_get_sigli_handle(data.database));
    const HObject folder = AUTEnterObjectSet(rg_d_get_progoff_handle(data.database));
    std::optional<RG_GLOBAL_DATA::NeededBlock> needed;
    for (const Word& word : typeWordsOf(text)) {
        const std::optional<objapi::BlockName> block = blockOf(word, symbolList);
        if (!block || !holdsBlock(data.failedBlocks, *block) || objapi::findBlock(folder, *block))
            continue;
        // With the place as its first inserts, as the parser's messages have it, so that it is told with the text.
        const uint32_t line = static_cast<uint32_t>(data.sourcePlace.startLine) + word.line;
        const int32_t message = holdsBlock(data.unstoredBlocks, *block) ? kCalledBlockNotStored : kCalledBlockFailed;
        rgLogMRVMessage(message, RG_MRV_COMPONENTS::Driver, placeInsert(line).c_str(), placeInsert(word.column).c_str(),
                        word.text.c_str(), line, word.column);
        if (!needed)
            needed = RG_GLOBAL_DATA::NeededBlock{*block, word.text};
    }
    return needed;
}

} // namespace

bool savePendingChanges(RG_GLOBAL_DATA& data)
{
    return !data.objectSetChanged || saveWorkSet(data);
}

namespace {

// A check parses into the set of the checks, which is never saved.
HRESULT parseDataBlock(RG_GLOBAL_DATA& data, const std::string& text, BlockOutcome& outcome)
{
    objapi::forgetLastFailure();
    const HObject block = parse(data, text);
    if (!block)
        return E_FAIL;
    outcome = BlockOutcome::Passed;
    if (!data.objectCode)
        return S_FALSE;

    blockstore::copySymbolTableStamp(*data.database, block);
    // A reference list is saved at once, also for a caller who does the other saves himself.
    const bool hasReferenceList = blockstore::writeSourceReference(rg_d_get_referenz_liste(data.database), block,
                                                                   objapi::objectOf(data.sourceId));
    const bool mustSave = hasReferenceList || !data.noSaveInObjectSet;
    if (!mustSave || saveWorkSet(data))
        return S_OK;
    outcome = BlockOutcome::NotStored;
    return E_FAIL;
}

} // namespace

HRESULT compileDataBlock(RG_GLOBAL_DATA& data, const std::string& text)
{
    BlockOutcome outcome = BlockOutcome::HasErrors;
    const std::optional<RG_GLOBAL_DATA::NeededBlock> needed = needsFailedBlock(data, text);
    const HRESULT result = needed ? E_FAIL : parseDataBlock(data, text, outcome);
    noteOutcome(data, outcome);
    const std::pair block(data.blockType, data.blockNumber);
    if (needed)
        data.refusedFor[block] = *needed;
    else
        data.refusedFor.erase(block);
    return result;
}

} // namespace compile
