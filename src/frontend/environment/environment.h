// What a block refers to outside itself: the project's symbols, the blocks that it calls, and data blocks.
#pragma once

#include "compile/global_data.h"
#include "frontend/scanner/scanner.h"
#include "frontend/symbols/identifier.h"

#include <map>
#include <set>

namespace frontend {

struct Context;

/// What a call of a block that neither the program nor its libraries hold is told, after the block's name.
inline constexpr std::string_view kBlockNowhere =
    "neither the program nor its libraries hold it; write it, or compile its source, before the blocks that call it";

/// What a library function that a symbol of the program hides is told, after the function's name.
inline constexpr std::string_view kLibraryFunctionHidden =
    "a library holds it, but the program gives its name to a symbol that is no function; give that symbol another name";

class Environment final : public ScannerHost {
public:
    explicit Environment(Context& context) : context_(context) {}

    // Without the project's symbol table the compile ends.
    void open();

    // Symbols (symbols.cpp)

    bool hasSymbolTable() const;

    // In the project's table, then in those of the libraries, which a name that the project's table holds in several
    // other cases of its letters never reaches. It reports nothing.
    std::optional<AbsoluteOperand> rcResolveSymbol(std::string_view name) const;

    // The same, and a symbol that is found is entered into the block's symbol map.
    std::optional<AbsoluteOperand> rcSymbolicAddress(std::string_view name);

    bool isDeclared(std::string_view name) override;
    std::optional<AbsoluteOperand> quotedSymbol(std::string_view name, SourcePosition position) override;
    std::optional<AbsoluteOperand> calledBlockSymbol(std::string_view name, SourcePosition position) override;
    std::optional<AbsoluteOperand> instanceSymbol(std::string_view name, SourcePosition position) override;
    void lineStarted(int32_t line) override;

    // Blocks (blocks.cpp)

    // An FB, SFB, FC or SFC with its interface, which is read on first use. A block that only a library has is copied
    // into the program. Null after a message, in which the block has the given name.
    Identifier* rcCalledBlockEntry(const AbsoluteOperand& block, std::string_view name);

    // Null after a message.
    const Type* userDataType(uint16_t number);

    // A later phase turns some operations into calls of a library function, which must then be in the program.
    void requireLibraryFunction(std::string_view name);

    void rcAddToLoadList(TCSRV_BLOCK_TYPE type, uint16_t number);

    // Data blocks (data_blocks.cpp)

    // A structure or an instance type. Null, without a message, for a data block that does not exist.
    const Type* rcTypeOfDataBlock(uint16_t number);

    // Generates the instance data block of a call if it is missing, and offers to replace one that does not fit.
    void rcInstanceBlock(const Identifier& functionBlock, uint16_t dataBlock);

    // What the symbol server supplies for a parameter that the call leaves out (symbol_server.cpp).
    std::optional<uint32_t> rcServerParameter(const Identifier& functionBlock, uint16_t dataBlock,
                                              const Identifier& parameter);

    /// A data block that its compile in this work refused only because a block that it needs had failed: the error
    /// of that block is reported in its place. False for any other.
    bool reportRefusedDataBlock(uint16_t number);

private:
    void enterIntoSymbolMap(std::string_view name, const AbsoluteOperand& operand);
    /// Whether a library's table has the name, whatever the project's table gives it.
    bool isLibrarySymbol(std::string_view name) const;
    /// Whether the program's table holds the name only in several other cases of its letters, so that it finds none.
    bool hasNamesakes(std::string_view name) const;
    /// What SymbolNotFound says of the name behind "is not in the symbol table".
    std::string whyNoSymbol(std::string_view name) const;

    bool isUsable(const AbsoluteOperand& block, std::string_view name);
    bool isForeign(const AbsoluteOperand& block) const;
    bool fetchBlock(objapi::BlockName block);
    /// Why a block that a library holds was not copied into the program; nothing where that is not the reason.
    std::optional<std::string> copyRefusal(objapi::BlockName block) const;
    /// Its last compile in this work failed, so it is missing for that, not for the order of the blocks.
    bool hasFailed(objapi::BlockName block) const;
    /// What a block that uses a failed one is told: that it has errors, or that the project did not take it.
    Message failureOf(objapi::BlockName block) const;
    HObject findBlock(objapi::BlockName block) const;
    void recordReference(objapi::BlockName block);

    std::optional<objapi::BlockName> ownerOf(uint16_t dataBlock) const;
    bool rcTimestampsAgree(uint16_t dataBlock, objapi::BlockName owner) const;
    bool mayOverwrite(uint16_t dataBlock) const;
    bool rcMakeInstanceDataBlock(uint16_t dataBlock, objapi::BlockName owner);

    Context& context_;
    host::Handle symbolTable_ = 0;
    std::map<objapi::BlockName, Identifier*> calledBlocks_;
    std::set<objapi::BlockName> copiedBlocks_;
    std::set<objapi::BlockName> blocksBeingRead_;
    std::set<std::string, std::less<>> libraryFunctions_;
    std::set<std::pair<uint16_t, objapi::BlockName>> checkedInstances_;
};

} // namespace frontend
