// Looks names up in the symbol tables of the project and its libraries.
#include "frontend/environment/environment.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "suite/compif/symbol_tables/symbol_lookup.h"
#include "suite/compif/symtab.h"
#include "suite/objapi/objapi.h"
#include "testinfo/symbol_map.h"

#include <algorithm>

namespace frontend {

namespace {

// One row links an area of the symbol table to the operand class used here, and to a type where
// the area alone settles it.
struct AreaRow {
    SymbolArea area;
    ObjectClass objectClass;
    std::optional<TypeCode> type; // nothing where the access size decides
};

// Peripheral stands here as input, and operandOf turns it into output by the item's sub-kind. FC
// and SFC share one block type, as do FB and SFB, so code that must tell them apart has to look at
// the object class.
constexpr AreaRow kAreas[] = {
    {SymbolArea::Input, ObjectClass::Input, std::nullopt},
    {SymbolArea::Output, ObjectClass::Output, std::nullopt},
    {SymbolArea::Flag, ObjectClass::Memory, std::nullopt},
    {SymbolArea::Peripheral, ObjectClass::PeripheralInput, std::nullopt},
    {SymbolArea::Timer, ObjectClass::Timer, TypeCode::Timer},
    {SymbolArea::Counter, ObjectClass::Counter, TypeCode::Counter},
    {SymbolArea::DataBlock, ObjectClass::DB, TypeCode::BlockDb},
    {SymbolArea::SystemDataBlock, ObjectClass::SDB, TypeCode::BlockSdb},
    {SymbolArea::Function, ObjectClass::FC, TypeCode::BlockFc},
    {SymbolArea::SystemFunction, ObjectClass::SFC, TypeCode::BlockFc},
    {SymbolArea::FunctionBlock, ObjectClass::FB, TypeCode::BlockFb},
    {SymbolArea::SystemFunctionBlock, ObjectClass::SFB, TypeCode::BlockFb},
    {SymbolArea::OrganizationBlock, ObjectClass::OB, TypeCode::Void},
    {SymbolArea::UserDataType, ObjectClass::UDT, TypeCode::Void},
};

// Any size other than these four gives nothing, and operandOf then yields no operand for the
// symbol.
std::optional<TypeCode> typeOfAccess(SymbolSize size)
{
    switch (size) {
    case SymbolSize::Bit: return TypeCode::Bool;
    case SymbolSize::Byte: return TypeCode::Byte;
    case SymbolSize::Word: return TypeCode::Word;
    case SymbolSize::DoubleWord: return TypeCode::DWord;
    default: return std::nullopt;
    }
}

// Turns a table entry into an operand in one of two ways. Where the row has a type, as for timers
// and blocks, the item's number identifies the object. Otherwise the access size gives the type,
// and the number is a byte address with a bit number beside it.
std::optional<AbsoluteOperand> operandOf(const SymbolItem& item)
{
    const AreaRow* row = std::ranges::find(kAreas, item.area, &AreaRow::area);
    // An area without a row in kAreas counts as no symbol, so the caller sees the same result as
    // for an unknown name.
    if (row == std::end(kAreas))
        return std::nullopt;
    if (row->type)
        return AbsoluteOperand{
            .objectClass = row->objectClass, .type = *row->type, .number = item.number, .symbolic = true};

    const auto type = typeOfAccess(item.size);
    if (!type)
        return std::nullopt;
    // Both directions of the peripheral area share one row, so the sub-kind has to be asked here.
    const bool isPeripheralOutput =
        item.area == SymbolArea::Peripheral && item.subKind == SymbolSubKind::PeripheralOutput;
    return AbsoluteOperand{.objectClass = isPeripheralOutput ? ObjectClass::PeripheralOutput : row->objectClass,
                           .type = *type,
                           .number = item.byteAddress(),
                           .bit = static_cast<uint8_t>(item.bitNumber()),
                           .symbolic = true};
}

// A handle has two values that mean no table: zero, which symbolTable_ holds before open, and
// kNoSymtab.
bool isTable(host::Handle table)
{
    return table != 0 && table != blockstore::kNoSymtab;
}

// Looks in one table. A missing table, an unknown name and an entry that operandOf cannot express
// all give nothing, without a message.
std::optional<AbsoluteOperand> rcLookupSymbol(host::Handle table, std::string_view name)
{
    if (!isTable(table))
        return std::nullopt;
    const objapi::CurrentSetGuard restoreSet;
    SymbolItem item;
    name.copy(item.name, kSymbolNameLength);
    uint32_t handle = 0;
    // The call fills the item and also hands out a handle. Any status but zero is taken as not
    // found.
    if (symtab_create_item(table, kSymtabLookUpName, &item, &handle) != 0)
        return std::nullopt;
    // The handle can go at once, since operandOf reads the filled item and not the handle.
    symtab_delete_handle(table, &handle);
    return operandOf(item);
}

// Elementary operands are described by a bit address, others by their number with the address left
// at zero. Byte 10, bit 3 becomes 10 * 8 + 3 = 83, while data block 7 becomes address 0 and number
// 7.
RGOpAbsInfo absoluteInfoOf(const AbsoluteOperand& operand)
{
    const OperandClass operandClass = operandClassOf(operand.objectClass);
    if (isElementary(operand.type))
        return {operandClass, operand.type, operand.number * 8 + operand.bit, 0};
    return {operandClass, operand.type, 0, static_cast<uint16_t>(operand.number)};
}

} // namespace

void Environment::open()
{
    // A status other than zero is itself a message number. It is reported first for the cause, and
    // then the fatal message ends the compile.
    if (const int32_t status = rg_d_get_symtab_handle(&symbolTable_, blockstore::Phase::FrontEnd); status != 0) {
        context_.diagnostics.error(static_cast<Message>(status));
        context_.diagnostics.fatal(Message::SymbolTableNotOpened);
    }
}

bool Environment::hasSymbolTable() const
{
    return isTable(symbolTable_);
}

std::optional<AbsoluteOperand> Environment::rcResolveSymbol(std::string_view name) const
{
    const rg_d_base_desc& database = *context_.data.database;
    // The order is the precedence, and the index is kept in the operand's library field: 0 for the
    // project, 1 for the system library, 2 for the standard library. Reordering the tables would
    // change what that field means.
    const host::Handle tables[] = {symbolTable_, database.systemLibrary.symtab, database.standardLibrary.symtab};
    for (uint8_t index = 0; index < std::size(tables); ++index) {
        if (auto operand = rcLookupSymbol(tables[index], name)) {
            operand->library = index;
            return operand;
        }
        // A name that the program's table holds in several other cases is theirs, though it finds none of them: a
        // library's symbol of that name would be a block that the source does not mean.
        if (index == 0 && hasNamesakes(name))
            return std::nullopt;
    }
    return std::nullopt;
}

// Without a project table there can be no namesakes, so the symbol list is then not consulted.
bool Environment::hasNamesakes(std::string_view name) const
{
    return hasSymbolTable() && !objapi::namesakesOfSymbol(context_.data.database->symbolList, name).empty();
}

// The project's table is left out on purpose, so this also answers for a name that the project
// gives to something else.
bool Environment::isLibrarySymbol(std::string_view name) const
{
    const rg_d_base_desc& database = *context_.data.database;
    return rcLookupSymbol(database.systemLibrary.symtab, name) || rcLookupSymbol(database.standardLibrary.symtab, name);
}

std::optional<AbsoluteOperand> Environment::rcSymbolicAddress(std::string_view name)
{
    const auto operand = rcResolveSymbol(name);
    // A user data type is returned like other symbols but stays out of the symbol map.
    if (operand && operand->objectClass != ObjectClass::UDT)
        enterIntoSymbolMap(name, *operand);
    return operand;
}

// Fills two structures: the map holds the operand's address information, and the dictionary finds
// the map's item by name.
void Environment::enterIntoSymbolMap(std::string_view name, const AbsoluteOperand& operand)
{
    const RG_GLOBAL_DATA& data = context_.data;
    const RGString symbol(name);
    // A name used again in the block is already there, so the first entry stays and no duplicate
    // is made.
    if (data.symbolDictionary->findMember(symbol))
        return;
    // The map comes first because the dictionary item is built from the reference that this
    // returns.
    const RGMapRef item = data.symbolMap->add(std::make_unique<RGMapItem>(symbol, absoluteInfoOf(operand)));
    // The error state is taken directly after the add, before the reference is put to use.
    if (RGRefTable<RGMapItem*>::takeError())
        context_.diagnostics.fatal(Message::NoStorage);
    data.symbolDictionary->add(std::make_unique<RGMapSymDictItem>(item));
}

// What the block declares; a built-in name, such as the type COUNTER, does not hide a symbol of the same name.
bool Environment::isDeclared(std::string_view name)
{
    return context_.identifiers.rcFindIdentifier(name, Scope::Block) != nullptr;
}

// A lookup that fails is told in one of two ways, depending on whether the name is missing from a
// table or there is no table to search.
std::optional<AbsoluteOperand> Environment::quotedSymbol(std::string_view name, SourcePosition position)
{
    const auto operand = rcSymbolicAddress(name);
    if (operand)
        return operand;
    if (hasSymbolTable())
        context_.diagnostics.error(Message::SymbolNotFound, position, name, whyNoSymbol(name));
    else
        context_.diagnostics.error(Message::NoSymbolTable, position, name);
    return std::nullopt;
}

std::string Environment::whyNoSymbol(std::string_view name) const
{
    return compif::whyNoSymbol(context_.data.database->symbolList, name);
}

// Accepts function blocks and, since they share the type, system function blocks. A symbol of
// another kind, such as an FC, is reported as not declared.
std::optional<AbsoluteOperand> Environment::calledBlockSymbol(std::string_view name, SourcePosition position)
{
    const auto operand = rcSymbolicAddress(name);
    if (operand && operand->type == TypeCode::BlockFb)
        return operand;
    // A name that no symbol stands for is the missing block, told once with the way on.
    if (!operand)
        context_.diagnostics.error(Message::BlockNotFound, position, name, kBlockNowhere);
    else
        context_.diagnostics.error(Message::NotDeclared, position, name);
    return std::nullopt;
}

// The test is on the object class, so a system data block is refused too. A missing name and a
// symbol of the wrong kind get the same message.
std::optional<AbsoluteOperand> Environment::instanceSymbol(std::string_view name, SourcePosition position)
{
    const auto operand = rcSymbolicAddress(name);
    if (operand && operand->objectClass == ObjectClass::DB)
        return operand;
    context_.diagnostics.error(Message::NotDeclared, position, name);
    return std::nullopt;
}

void Environment::lineStarted(int32_t line)
{
    // Lines outside the statement part, such as those of declarations, leave no mark in the
    // emitted code.
    if (context_.block.inStatementPart)
        context_.emitter.markLine(line);
}

} // namespace frontend
