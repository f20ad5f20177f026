// The grammar of sources. Of a block it reads the keyword, the name and, for a data block, the type; the body is
// skipped up to the next keyword that starts or ends a block, outside comments, strings and quoted names.
//
// What the compiler's front end translates is cut as it reads it: such a block ends at the END keyword of any such
// block, with the semicolons behind it, so that a wrong END keyword, a second semicolon and a name of another kind of
// block get the front end's own message.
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
    bool isCode = true; // translated by the front end
};

constexpr BlockKeywords kBlocks[] = {
    {u"FUNCTION_BLOCK", TCSRV_FB, u"FB", u"END_FUNCTION_BLOCK"},
    {u"FUNCTION", TCSRV_FC, u"FC", u"END_FUNCTION"},
    {u"ORGANIZATION_BLOCK", TCSRV_OB, u"OB", u"END_ORGANIZATION_BLOCK"},
    {u"PROGRAM", TCSRV_FB, u"FB", u"END_PROGRAM"},
    {u"DATA_BLOCK", TCSRV_DB, u"DB", u"END_DATA_BLOCK", false},
    {u"TYPE", TCSRV_GDT, u"UDT", u"END_TYPE", false},
};

/// The block addresses that the front end reads in a block's header.
constexpr std::u16string_view kBlockPrefixes[] = {u"FB", u"FC", u"OB", u"DB", u"UDT", u"SFB", u"SFC"};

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

Node endOfCode()
{
    Nodes words;
    for (const BlockKeywords& block : kBlocks) {
        if (block.isCode)
            words.push_back(word(block.end));
    }
    return any(std::move(words));
}

Node unexpectedEnd(bool afterCode = false)
{
    Nodes words;
    for (const BlockKeywords& block : kBlocks) {
        if (!afterCode || !block.isCode)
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

// The front end refuses the address of another kind of block in the header, with the block's number.
Node blockName(const BlockKeywords& block)
{
    Nodes names = {numbered(block.prefix).then(call(&CMrvPreparseMrv::SetBlockNumber))};
    for (const std::u16string_view prefix : kBlockPrefixes) {
        if (block.isCode && prefix != block.prefix)
            names.push_back(numbered(prefix).then(call(&CMrvPreparseMrv::SetBlockNumber)));
    }
    names.push_back(quotedName().then(call(&CMrvPreparseMrv::SetBlockSymbol)));
    names.push_back(name().then(call(&CMrvPreparseMrv::SetBlockSymbol)));
    return alternative(std::move(names));
}

Node dataBlockAttributes()
{
    Nodes words;
    for (const std::u16string_view attribute : kAttributeKeywords)
        words.push_back(word(attribute));
    Nodes skipped = space();
    skipped.push_back(sequence({keyword(u"{"), scan({keyword(u"}"), lineBreak()}), keyword(u"}")}).consuming());
    skipped.push_back(sequence({any(std::move(words)), skipTo({lineBreak()})}).consuming());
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
    return any({word(block.end).then(call(&CMrvPreparseMrv::EndBlock)), unexpectedEnd()}).yielding(true);
}

bool refuse(CMrvPreParser&)
{
    return false;
}

// One semicolon may follow; the front end has the message for a further one. Where none follows, the place stays
// behind the END keyword, also at the end of the text.
Node trailingSemicolons()
{
    Node semicolon = sequence({repeat(spaceOnLines()).yielding(true), keyword(u";")});
    return repeat({alternative({std::move(semicolon), act(refuse)}).consuming()}).yielding(true);
}

Node codeBlockEnd()
{
    constexpr bool kAfterCode = true;
    return any({sequence({endOfCode(), trailingSemicolons()}).then(call(&CMrvPreparseMrv::EndBlock)),
                unexpectedEnd(kAfterCode)})
        .yielding(true);
}

Node wholeBlock(const BlockKeywords& block)
{
    Node start = word(block.start).then(call(&CMrvPreparseMrv::BeginBlock, block.type));
    if (block.type != TCSRV_DB)
        return sequence({std::move(start), repeat(space()), blockName(block), blockBody(),
                         block.isCode ? codeBlockEnd() : blockEnd(block)});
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
