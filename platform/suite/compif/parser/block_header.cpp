// The attributes come in any order, each at most once and with or without a semicolon.
#include "suite/compif/parser/block_header.h"

#include <algorithm>

namespace compif {
namespace {

constexpr size_t kHeaderTextLength = 8;
// Each part of a version has four bits of the version byte.
constexpr uint32_t kMaxVersionPart = 15;

// What has to follow the keyword: "=" and a text for Title, ":" and a value for Version and Text,
// nothing for Flag.
enum class Form { Title, Version, Text, Flag };

// `text` counts only for Form::Text and `flags` only for Form::Flag. The pointer to member lets
// one case of the switch fill the name, the author or the family.
struct Keyword {
    std::string_view word;
    Form form;
    std::string BlockHeader::*text = nullptr;
    uint32_t flags = 0;
};

// A row of Form::Text must name its member, because the switch dereferences it unchecked. Flags
// are combined: STANDARD with READ_ONLY gives 0x04 | 0x40 = 0x44.
constexpr Keyword kKeywords[] = {
    {"TITLE", Form::Title},
    {"VERSION", Form::Version},
    {"NAME", Form::Text, &BlockHeader::name},
    {"AUTHOR", Form::Text, &BlockHeader::author},
    {"FAMILY", Form::Text, &BlockHeader::family},
    {"KNOW_HOW_PROTECT", Form::Flag, nullptr, 0x03},
    {"STANDARD", Form::Flag, nullptr, 0x04},
    {"CODE_VERSION1", Form::Flag, nullptr, 0x08},
    {"COMM_BLOCK", Form::Flag, nullptr, 0x10},
    {"UNLINKED", Form::Flag, nullptr, 0x20},
    {"READ_ONLY", Form::Flag, nullptr, 0x40},
    {"NON_RETAIN", Form::Flag, nullptr, 0x80},
};

Token takeText(Scanner& scanner)
{
    if (!scanner.token().isText())
        scanner.fail(Fault::HeaderStringExpected);
    return scanner.take();
}

void readTitle(Scanner& scanner, BlockHeader& header)
{
    scanner.expect("=", Fault::TitleEqualsExpected);
    const Token title = takeText(scanner);
    header.title = title.literal.bytes;
    // The comments hang on the token after them, so an optional semicolon has to be out of the way
    // before they are looked at.
    scanner.accept(";");
    for (const LineComment& comment : scanner.token().commentsBefore) {
        if (comment.line > title.position.line)
            header.comment.append(host::trim(comment.text)).push_back('\n');
    }
    if (!header.comment.empty())
        header.comment.pop_back();
}

uint8_t readVersion(Scanner& scanner)
{
    scanner.expect(":", Fault::HeaderColonExpected);
    const Token token = takeText(scanner);
    const std::string_view text = token.literal.bytes;
    const size_t period = text.find('.');
    // A part that is no number becomes UINT32_MAX, so the range check below refuses it too.
    const uint32_t major = numberBehind("", text.substr(0, period)).value_or(UINT32_MAX);
    const uint32_t minor = numberBehind("", text.substr(period + 1)).value_or(UINT32_MAX);
    // Without a period, `period + 1` wraps to 0 and both parts are read from the whole text: "5"
    // would pass as 5.5 but for the first test. "2.1" gives 0x21.
    if (period == text.npos || major > kMaxVersionPart || minor > kMaxVersionPart)
        throw SourceError{Fault::InvalidVersion, token.position};
    return static_cast<uint8_t>(major << 4 | minor);
}

std::string readShortText(Scanner& scanner, SourceContext& context)
{
    scanner.expect(":", Fault::HeaderColonExpected);
    if (!scanner.token().isName() && !scanner.token().isText())
        scanner.fail(Fault::HeaderValueExpected);
    const Token token = scanner.take();
    const std::string text = token.isText() ? token.literal.bytes : std::string(token.text);
    // A long text is reported, not thrown, so the header is read on with its first eight
    // characters.
    if (text.size() > kHeaderTextLength)
        context.report({Fault::NameCut, token.position, text});
    return text.substr(0, kHeaderTextLength);
}

} // namespace

// Reads attributes until a token that starts none, and leaves that token to the caller. The loop's
// step takes the optional semicolon, also after `continue`. Lists in braces may come repeatedly
// and add up; only the keywords are held to one use.
BlockHeader readBlockHeader(Scanner& scanner, DeclarationParser& parser, SourceContext& context)
{
    BlockHeader header;
    std::set<const Keyword*> given;
    for (;; scanner.accept(";")) {
        if (scanner.token().is("{")) {
            std::ranges::move(parser.attributes(), std::back_inserter(header.attributes));
            continue;
        }
        const Keyword* keyword =
            std::ranges::find_if(kKeywords, [&](const Keyword& row) { return scanner.token().is(row.word); });
        if (keyword == std::end(kKeywords))
            return header;
        // The row's address stands for the attribute. The check precedes take(), while the
        // repeated keyword is still the current token.
        if (!given.insert(keyword).second)
            scanner.fail(Fault::HeaderRepeated);
        scanner.take();

        switch (keyword->form) {
        case Form::Title: readTitle(scanner, header); break;
        case Form::Version: header.version = readVersion(scanner); break;
        case Form::Text: header.*keyword->text = readShortText(scanner, context); break;
        case Form::Flag: header.flags |= keyword->flags; break;
        }
    }
}

} // namespace compif
