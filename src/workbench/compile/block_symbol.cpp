// The number of a block that the source only names: found through the program's symbol table, or given with a new
// symbol.
#include "blockstore/blockstore.h"
#include "langres/langres.h"
#include "suite/compif/symtab.h"
#include "suite/symbols/symbols.h"
#include "workbench/compile/block.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <charconv>
#include <fmt/format.h>

using namespace workbench;
namespace attribute = objapi::attribute;

namespace {

/// Of a symbol table: not 0 while no symbol may be added.
constexpr objapi::Attribute kSymbolCreationBarred = 0xFFF008;

/// What 8194 says after "has no number".
constexpr langres::TextId kEnterTheSymbol = 48970;
constexpr langres::TextId kWriteOneOfTheNamesakes = 48971;

/// An organization block's number is its meaning, so none is chosen for it.
bool canBeNumbered(TCSRV_BLOCK_TYPE type)
{
    return type == TCSRV_FB || type == TCSRV_FC || type == TCSRV_DB || type == TCSRV_GDT;
}

bool canHaveInstances(TCSRV_BLOCK_TYPE type)
{
    return type == TCSRV_FB || type == TCSRV_SFB || type == TCSRV_GDT;
}

/// The number that the folder would give a new block of that type. The value that a message shows is 0 for a type
/// that gets none, and the object type where the folder cannot tell.
struct FreeNumber {
    int32_t value = 0;
    bool isKnown = false;
};

FreeNumber freeNumberFor(TCSRV_BLOCK_TYPE type, HObject folder)
{
    if (!canBeNumbered(type))
        return {};
    FreeNumber free{objapi::blockType(blockKindOf(type))};
    free.isKnown = AUTGetLongAttribute(folder, attribute::kFreeBlockNumber, &free.value) == objapi::kOk;
    return free;
}

/// A name that the table holds only in several other cases of its letters finds none of them, and a new symbol of it
/// would be a third spelling beside them: the words name them, so that one is written as it is spelt.
std::string whyNoNumber(HObject table, std::string_view symbol)
{
    const std::vector<HObject> namesakes = table ? objapi::namesakesOfSymbol(table, symbol) : std::vector<HObject>();
    if (namesakes.empty())
        return langres::text(kEnterTheSymbol);
    std::vector<std::string> spellings;
    for (HObject namesake : namesakes)
        spellings.push_back(fmt::format("\"{}\" for {}", objapi::nameOf(namesake),
                                        objapi::textAttribute(namesake, attribute::kSymbolAddress)));
    return langres::format(kWriteOneOfTheNamesakes, namesakes.size(), langres::listOfNames(spellings));
}

/// The number of an absolute name that begins with the prefix, as written: from its first digit to the next non-digit.
std::optional<int32_t> numberAfter(std::string_view prefix, std::string_view name)
{
    if (!name.starts_with(prefix))
        return std::nullopt;
    const size_t first = name.find_first_of("0123456789", prefix.size());
    if (first == std::string_view::npos)
        return std::nullopt;
    int32_t number = 0;
    std::from_chars(name.data() + first, name.data() + name.size(), number);
    return number;
}

TCSRV_BLOCK_TYPE blockTypeOf(SymbolArea area)
{
    switch (area) {
    case SymbolArea::DataBlock: return TCSRV_DB;
    case SymbolArea::Function: return TCSRV_FC;
    case SymbolArea::FunctionBlock: return TCSRV_FB;
    case SymbolArea::OrganizationBlock: return TCSRV_OB;
    case SymbolArea::UserDataType: return TCSRV_GDT;
    default: return TCSRV_UNDEF;
    }
}

bool setBlockAttribute(HObject symbol, objapi::Attribute which, TCSRV_BLOCK_TYPE type, int32_t number)
{
    return objapi::setTextAttribute(symbol, which, fmt::format("{}{:05}", prefixOf(type), number)) == objapi::kOk;
}

} // namespace

bool CMrvBaustein::hasSymbolMessage() const
{
    return ErrorNo == block_message::kSymbolCreationRefused || ErrorNo == block_message::kUnknownSymbol ||
           ErrorNo == block_message::kUnfitSymbol;
}

bool CMrvBaustein::CheckSymbol(bool create)
{
    const HObject table = Symbol.empty() ? 0 : Document->GetPath().GetProgramLink24Object();
    if (!table)
        return false;
    if (create && !SymbolCreationRefused)
        SymbolCreationRefused = objapi::longAttribute(table, kSymbolCreationBarred) != 0;
    if (SymbolCreationRefused) {
        ErrorNo = block_message::kSymbolCreationRefused;
        return false;
    }

    const HObject folder = Document->GetPath().GetProgramLink30Object();
    if (!folder)
        return false;
    if (const HObject symbol = AUTSymToAbs(table, Symbol.c_str()))
        return takeNumberFrom(symbol, folder);
    return create && createSymbol(table, folder);
}

// A symbol of a system function block, or of a block whose kind is unknown, gives no number and no message.
bool CMrvBaustein::takeNumberFrom(HObject symbol, HObject folder)
{
    Name = objapi::textAttribute(symbol, attribute::kSymbolAddress);
    const std::string prefix = prefixOf(BlockType);
    if (BlockType == TCSRV_SFB || prefix.empty())
        return false;
    if (!Name.starts_with(prefix))
        return refuseSymbol(prefix, freeNumberFor(BlockType, folder).value);
    const std::optional<int32_t> number = numberAfter(prefix, Name);
    if (!number)
        return false;
    Number = *number;
    return true;
}

void CMrvBaustein::RefuseUnknownSymbol()
{
    ErrorNo = block_message::kUnknownSymbol;
    ErrorText = Symbol;
    ErrorText2 = whyNoNumber(Symbol.empty() ? 0 : Document->GetPath().GetProgramLink24Object(), Symbol);
}

bool CMrvBaustein::createSymbol(HObject table, HObject folder)
{
    if (!GetOptions().AutoSymbol || !objapi::namesakesOfSymbol(table, Symbol).empty()) {
        RefuseUnknownSymbol();
        return false;
    }
    if (!canBeNumbered(BlockType))
        return false;

    // A folder that cannot name the next number gives no symbol: the object type is no block number.
    const FreeNumber number = freeNumberFor(BlockType, folder);
    const HObject symbol = number.isKnown ? AUTCreateObject(objapi::type::kSymbol, table) : 0;
    if (!symbol || !describeSymbol(symbol, number.value)) {
        if (symbol)
            AUTDeleteObject(symbol);
        return refuseSymbol(Name, number.value);
    }
    Number = number.value;
    Name = prefixOf(BlockType) + std::to_string(Number);
    ObjectCreated = true;
    ErrorNo = block_message::kNone;
    Document->compiler().needsReparse = true;
    return true;
}

bool CMrvBaustein::describeSymbol(HObject symbol, int32_t number)
{
    const bool isInstance = !TypeSymbol.empty() && GetTypeFromSymbolTable() && canHaveInstances(TypeBlockType);
    if (objapi::setTextAttribute(symbol, attribute::kSymbolName, Symbol) != objapi::kOk ||
        (isInstance && !setBlockAttribute(symbol, attribute::kSymbolType, TypeBlockType, TypeNumber)) ||
        !setBlockAttribute(symbol, attribute::kSymbolAddress, BlockType, number))
        return false;
    const auto faults = objapi::longAttribute(symbol, attribute::kSymbolFaults);
    return faults && (*faults & (objapi::kSymbolDuplicate | objapi::kSymbolMalformed)) == 0;
}

bool CMrvBaustein::refuseSymbol(std::string_view expected, int32_t number)
{
    ErrorNo = block_message::kUnfitSymbol;
    ErrorText = fmt::format("({} - {}{})", Symbol, expected, number);
    ErrorText2.clear();
    return false;
}

void CMrvBaustein::CheckSaveSymbol()
{
    if (!Junk && Number == kUnknownNumber && CheckSymbol(true) && ObjectCreated)
        AUTSaveObjectSet(objapi::set_mode::kWrite);
}

void CMrvBaustein::DeleteCreatedSymbol()
{
    const HObject symbol =
        ObjectCreated ? AUTSymToAbs(Document->GetPath().GetProgramLink24Object(), Symbol.c_str()) : 0;
    if (!symbol)
        return;
    AUTDeleteObject(symbol);
    AUTSaveObjectSet(objapi::set_mode::kWrite);
    ObjectCreated = false;
    Number = kUnknownNumber;
    Name.clear();
}

bool CMrvBaustein::GetTypeFromSymbolTable()
{
    host::Handle table = 0;
    if (rg_d_get_symtab_handle(&table, blockstore::Phase::Session) != 0 || TypeSymbol.size() > kSymbolNameLength)
        return false;

    const objapi::CurrentSetGuard currentSet;
    SymbolItem item;
    TypeSymbol.copy(item.name, kSymbolNameLength);
    uint32_t handle = 0;
    if (symtab_create_item(table, kSymtabLookUpName, &item, &handle) != 0)
        return false;
    symtab_delete_handle(table, &handle);

    const TCSRV_BLOCK_TYPE type = blockTypeOf(item.area);
    if (type == TCSRV_UNDEF)
        return false;
    TypeBlockType = type;
    TypeNumber = static_cast<int32_t>(item.number);
    return true;
}
