// The grammar of sources. Of a block it reads the keyword, the name and, for a data block, the type; the body is
// skipped up to the next keyword that starts or ends a block, outside comments, strings and quoted names.
//
// A block ends at its own END keyword. Another block's END keyword ends it with 8213, another block's keyword leaves it
// open for that block to close with 8212, and the end of the text closes it with 8215.
#include "workbench/source/preparser/shared_rules.h"
#include "workbench/source/preparser/source_pre_parser.h"

namespace workbench::grammar {
namespace {

constexpr int32_t kMaxBlockNumber = 65533;

struct BlockKeywords {
    std::u16string_view start;
    TCSRV_BLOCK_TYPE type;
    std::u16string_view prefix;
    std::u16string_view end;
};

constexpr BlockKeywords kBlocks[] = {
    {u"FUNCTION_BLOCK", TCSRV_FB, u"FB", u"END_FUNCTION_BLOCK"},
    {u"FUNCTION", TCSRV_FC, u"FC", u"END_FUNCTION"},
    {u"ORGANIZATION_BLOCK", TCSRV_OB, u"OB", u"END_ORGANIZATION_BLOCK"},
    {u"PROGRAM", TCSRV_FB, u"FB", u"END_PROGRAM"},
    {u"DATA_BLOCK", TCSRV_DB, u"DB", u"END_DATA_BLOCK"},
    {u"TYPE", TCSRV_GDT, u"UDT", u"END_TYPE"},
};

constexpr std::u16string_view kAttributeKeywords[] = {
    u"TITLE",    u"KNOW_HOW_PROTECT", u"VERSION",    u"NAME",     u"AUTHOR",    u"FAMILY",
    u"STANDARD", u"CODE_VERSION1",    u"COMM_BLOCK", u"UNLINKED", u"READ_ONLY", u"NON_RETAIN",
};

template <typename... Arguments>
Action call(bool (CMrvPreparseMrv::*action)(Arguments...), Arguments... arguments)
{
    return [=](CMrvPreParser& parser) { return (static_cast<CMrvPreparseMrv&>(parser).*action)(arguments...); };
}

Node anyBlockKeyword()
{
    Nodes words;
    for (const BlockKeywords& block : kBlocks) {
        words.push_back(word(block.start));
        words.push_back(word(block.end));
    }
    return any(std::move(words));
}

/// With a block's own END keyword left out.
Node unexpectedEnd(std::u16string_view own = {})
{
    Nodes words;
    for (const BlockKeywords& block : kBlocks) {
        if (block.end != own)
            words.push_back(word(block.end).then(call(&CMrvPreparseMrv::OnUnexpectedEnd)));
    }
    return any(std::move(words));
}

// Up to its closing apostrophe, or else to the end of its line.
Node stringLiteral()
{
    return sequence({
        keyword(u"'"),
        scan({keyword(u"$'").consuming(), keyword(u"$$").consuming(),
              sequence({keyword(u"$>"), optionalSpace(), keyword(u"$<")}).yielding(false), keyword(u"'"),
              atLineBreak()}),
        any({keyword(u"'"), lineBreak()}),
    });
}

Node quotedName()
{
    return sequence({keyword(u"\""), capture({keyword(u"\""), atLineBreak()}), any({keyword(u"\""), lineBreak()})});
}

Node numbered(std::u16string_view prefix)
{
    return sequence({keyword(prefix), number(0, kMaxBlockNumber)});
}

// A name that only starts like a number, as FBx1, is a symbol. Only a function block's name is read again from its
// start then; for the others a number that fails where the text ends leaves an empty name.
Node blockName(const BlockKeywords& block)
{
    Nodes names = {
        numbered(block.prefix).then(call(&CMrvPreparseMrv::SetBlockNumber)),
        quotedName().then(call(&CMrvPreparseMrv::SetBlockSymbol)),
        name().then(call(&CMrvPreparseMrv::SetBlockSymbol)),
    };
    return block.start == u"FUNCTION_BLOCK" ? alternative(std::move(names)) : any(std::move(names));
}

Node dataBlockAttributes()
{
    Nodes words;
    for (const std::u16string_view attribute : kAttributeKeywords)
        words.push_back(word(attribute));
    Nodes skipped = space();
    skipped.push_back(sequence({keyword(u"{"), scan({keyword(u"}"), lineBreak()}), keyword(u"}")}).consuming());
    // An attribute line is only looked at, up to its line break, which the space that follows counts. Where the line
    // ends the text no line is counted behind it.
    skipped.push_back(sequence({any(std::move(words)), skipTo({atLineBreak()})}));
    return repeat(std::move(skipped)).yielding(true);
}

Node typeReference()
{
    const auto reference = [](std::u16string_view prefix, TCSRV_BLOCK_TYPE type) {
        return numbered(prefix).then(call(&CMrvPreparseMrv::SetTypeReference, type));
    };
    return any({reference(u"FB", TCSRV_FB), reference(u"SFB", TCSRV_SFB), reference(u"UDT", TCSRV_GDT),
                quotedName().then(call(&CMrvPreparseMrv::SetTypeName)),
                name().then(call(&CMrvPreparseMrv::SetTypeName))})
        .yielding(true);
}

Node blockBody()
{
    Nodes separators = space();
    separators.push_back(oneOf(kOperators).consuming());
    return scan({stringLiteral().yielding(false), quotedName().yielding(false),
                 repeat(std::move(separators)).yielding(false), anyBlockKeyword()});
}

// When the body stops at the start of another block, this one stays open until that block begins.
Node blockEnd(const BlockKeywords& block)
{
    return any({word(block.end).then(call(&CMrvPreparseMrv::EndBlock)), unexpectedEnd(block.end)}).yielding(true);
}

Node wholeBlock(const BlockKeywords& block)
{
    Node start = word(block.start).then(call(&CMrvPreparseMrv::BeginBlock, block.type));
    if (block.type != TCSRV_DB)
        return sequence({std::move(start), repeat(space()), blockName(block), blockBody(), blockEnd(block)});
    return sequence({std::move(start), optionalSpace(), blockName(block), dataBlockAttributes(), typeReference(),
                     blockBody(), blockEnd(block)});
}

// At the end of the text the scan fails, and OnEnd closes the record.
Node textOutsideBlocks()
{
    return sequence({
        act(call(&CMrvPreparseMrv::BeginNonBlock)),
        scan({keyword(u"//"), keyword(u"(*"), anyBlockKeyword(), keyword(u"{"), lineBreak()}),
        act(call(&CMrvPreparseMrv::EndBlock)),
    });
}

Node source()
{
    Nodes choices = {repeat(space()).yielding(false)};
    for (const BlockKeywords& block : kBlocks)
        choices.push_back(wholeBlock(block));
    choices.insert(choices.end(), {unexpectedEnd(), pragma(), textOutsideBlocks()});
    return any(std::move(choices));
}

} // namespace

const Node& sourceGrammar()
{
    static const Node root = source();
    return root;
}

} // namespace workbench::grammar
