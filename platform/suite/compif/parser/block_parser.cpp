// type       = TYPE name header STRUCT members [";"] END_TYPE
// data block = DATA_BLOCK name header (STRUCT members [";"] | block type) [BEGIN {assignment}] END_DATA_BLOCK
#include "suite/compif/parser/block_parser.h"

#include "host/byte_order.h"
#include "suite/compif/declarations/fingerprint.h"
#include "suite/compif/parser/assignments.h"
#include "suite/compif/parser/interface_printer.h"
#include "suite/compif/parser/stored_interfaces.h"
#include "suite/compif/symbol_tables/symbol_lookup.h"

namespace compif {
namespace {

using objapi::BlockKind;
using objapi::DataBlockType;

// A data block declared with its own STRUCT never gets an owner set, and so falls to the default,
// Shared.
DataBlockType dataBlockTypeOf(BlockType owner)
{
    switch (owner.type) {
    case VarsType::FbInstance: return DataBlockType::OfFb;
    case VarsType::SfbInstance: return DataBlockType::OfSfb;
    case VarsType::UserDataType: return DataBlockType::OfUdt;
    default: return DataBlockType::Shared;
    }
}

// What a data block's interface bytes begin with.
std::string ownerBytes(const TranslatedBlock& block)
{
    const DataBlockType type = dataBlockTypeOf(block.owner);
    std::string bytes(1, static_cast<char>(type));
    // The number is the block's own when it is shared, else its owner's, low byte first: shared
    // DB10 gives 0A 00, and a data block of FB300 gives 2C 01.
    host::appendLittle<uint16_t>(bytes, type == DataBlockType::Shared ? block.name.number : block.owner.number);
    return bytes;
}

// Translates one source, once, since translate() moves the result out. It hands itself to the
// declaration parser as the context, through which types are looked up and faults are reported
// while the members are read. The source and the reporter are held by reference and must outlive
// it.
class BlockParser final : SourceContext {
public:
    BlockParser(const BlockSource& source, const Reporter& report)
        : source_(source), report_(report), scanner_(source.text, source.firstLine), parser_(scanner_, this)
    {
    }

    std::optional<TranslatedBlock> translate()
    {
        try {
            block();
        } catch (const SourceError& error) {
            report(error);
        }
        // Faults reported along the way do not reach the catch above, so the flag decides whether
        // there is a result: a block with an error is never handed out in part.
        return hasErrors_ ? std::nullopt : std::optional(std::move(block_));
    }

private:
    bool isDataBlock() const { return block_.name.kind == BlockKind::Db; }

    void block()
    {
        const bool isType = scanner_.accept("TYPE");
        if (!isType)
            scanner_.expect("DATA_BLOCK", Fault::WrongBlockFrame);
        block_.name = blockName(isType ? BlockKind::Udt : BlockKind::Db);
        // This needs the block's name, and must come before the declarations are read, because
        // checkUse() dereferences `layout_`.
        layout_.emplace(layoutInFolder(source_.folder, block_.name));
        block_.header = readBlockHeader(scanner_, parser_, *this);
        contents();
        // Assignments to members that were left out would only repeat the faults.
        if (hasErrors_)
            return;

        const Record& record = layOut();
        block_.interfaceText = printInterface(interface_).value();
        // The parentheses matter: without them the sum would belong to the second branch alone,
        // and a data block would get its owner bytes without its interface.
        block_.interfaceBytes = (isDataBlock() ? ownerBytes(block_) : "") + interfaceBytesOf(record);
        // The scanner now stands behind the declarations, where only a data block may have BEGIN.
        // In a type that word fails as a wrong frame below.
        if (isDataBlock())
            block_.image = assignments(record);
        scanner_.expect(isType ? "END_TYPE" : "END_DATA_BLOCK", Fault::WrongBlockFrame);
        if (!scanner_.atEnd())
            scanner_.fail(Fault::WrongBlockFrame);
    }

    // Accepts the absolute name or a symbol for it. The token is taken last, so that it is still
    // the current one when a number is refused. Number 0 is refused for data blocks only.
    objapi::BlockName blockName(BlockKind kind)
    {
        std::optional<uint16_t> number = blockNumberOf(scanner_.token(), objapi::prefixOf(kind), Dialect::Source);
        if (!number)
            number = numberOfSymbol(kind);
        if (*number > kMaxBlockNumber)
            scanner_.fail(Fault::BlockNumberTooLarge);
        if (kind == BlockKind::Db && *number == 0)
            scanner_.fail(Fault::DataBlockZero);
        scanner_.take();
        return {kind, *number};
    }

    uint16_t numberOfSymbol(BlockKind kind) const
    {
        const Token& token = scanner_.token();
        // A bare word that is a keyword or a block name is not looked up as a symbol: FB5 behind
        // DATA_BLOCK is a wrong frame, not an unknown symbol.
        const bool isBareSymbol =
            token.kind == Token::Kind::Word && !isKeyword(token.text) && !objapi::parseBlockName(token.text);
        if (token.kind != Token::Kind::Symbol && !isBareSymbol)
            scanner_.fail(Fault::WrongBlockFrame);
        const auto address = addressOfSymbol(source_.symbolList, token.text);
        if (!address)
            scanner_.fail(Fault::SymbolNotFound);
        if (address->blockKind != kind)
            scanner_.fail(Fault::WrongBlockFrame);
        return address->number;
    }

    // The interface is one static variable, named like the block.
    void contents()
    {
        Declaration& whole = interface_.emplace_back();
        whole.name = objapi::toText(block_.name);
        whole.position = scanner_.token().position;
        if (scanner_.accept("STRUCT")) {
            whole.type = VarsType::Struct;
            whole.members = parser_.members();
            if (isDataBlock())
                checkArrayNames(whole.members);
            scanner_.accept(";");
        } else if (isDataBlock()) {
            // The owner is kept twice: in the result, for the owner bytes, and in the declaration,
            // for the printed interface.
            block_.owner = parser_.blockType();
            whole.type = block_.owner.type;
            whole.blockNumber = block_.owner.number;
        } else {
            scanner_.fail(Fault::InvalidType);
        }
    }

    // DB10.DW[i] is always an address.
    void checkArrayNames(const Declarations& members)
    {
        // Only the outermost members are looked at, as only they can stand directly behind the
        // block's name. Reporting instead of throwing tells of each such array.
        for (const Declaration& member : members) {
            if (member.isArray && objapi::isDataBlockAreaWord(member.name))
                report({Fault::ArrayNamedLikeAddress, member.position});
        }
    }

    const Record& layOut()
    {
        const Declaration& whole = interface_.front();
        const bool isOwnStructure = whole.type == VarsType::Struct;
        const Record& record =
            isOwnStructure ? layout_->ofStructure(whole.members) : layout_->ofBlock(block_.owner, whole.position);
        // In a structure of its own the fault points at the member that goes too far. Members of
        // an owner are not in this source, so there it points at the type's name.
        if (const Declaration* excess = record.firstBeyondLimit())
            throw SourceError{Fault::DataTooLarge, isOwnStructure ? excess->position : whole.position};
        if (countItems(interface_) > kMaxItems)
            throw SourceError{Fault::DataTooLarge, whole.position};
        return record;
    }

    std::string assignments(const Record& record)
    {
        Image image(record);
        if (scanner_.accept("BEGIN")) {
            // Each assignment recovers by itself, so one bad line does not hide faults in later
            // ones. The end word is left for block() to check.
            while (!parser_.atEndOfList())
                parser_.recovering([&] { readAssignment(scanner_, parser_, record, image); });
        }
        return image.bytes();
    }

    // Every open structure stumbles over the same token, and one error there is enough.
    void report(const SourceError& error) override
    {
        if (!isWarning(error.fault)) {
            // The exchange stands first so that the position is remembered each time. `hasErrors_`
            // lets the first error through even if its position equals the initial value of
            // `lastError_`.
            if (std::exchange(lastError_, error.position) == error.position && hasErrors_)
                return;
            hasErrors_ = true;
        }
        report_(error);
    }

    std::optional<BlockType> findType(std::string_view symbol) override
    {
        const auto address = addressOfSymbol(source_.symbolList, symbol);
        return address ? std::optional(blockTypeOf({address->blockKind, address->number})) : std::nullopt;
    }

    std::string whyNoType(std::string_view symbol) override { return whyNoSymbol(source_.symbolList, symbol); }

    void checkUse(BlockType type, Position position) override { layout_->ofBlock(type, position); }

    const BlockSource& source_;
    const Reporter& report_;
    // Must stay declared before `parser_`, which is constructed with a reference to it.
    Scanner scanner_;
    DeclarationParser parser_;
    // Empty until block() has read the name.
    std::optional<Layout> layout_;
    Declarations interface_;
    TranslatedBlock block_;
    bool hasErrors_ = false;
    Position lastError_;
};

} // namespace

// Each call gets a fresh parser, so no error state carries over from one source to the next.
std::optional<TranslatedBlock> translateBlock(const BlockSource& source, const Reporter& report)
{
    return BlockParser(source, report).translate();
}

} // namespace compif
