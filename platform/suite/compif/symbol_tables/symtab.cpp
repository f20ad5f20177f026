// Symbol tables. A table copies nothing from the project: every lookup asks the program's symbol table anew.
#include "suite/compif/symtab.h"

#include "host/handle_table.h"
#include "suite/compif/declarations/item_values.h"
#include "suite/compif/status.h"
#include "suite/compif/symbol_tables/operands.h"
#include "suite/compif/symbol_tables/symbol_lookup.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/call.h"

#include <optional>
#include <vector>

using namespace compif;

namespace {

constexpr Status kNoSuchSymbol = host::statusCode(0xFFDE0030);

// A code generator enters every operand of a block, so an item is a place in an array, and its handle that place
// counted from 1. A released item leaves its place empty: handles are never reused.
class Items {
public:
    uint32_t add(const SymbolItem& item)
    {
        if (items_.size() == kLastHandle)
            throw std::bad_alloc();
        items_.emplace_back(Operand{item.dataBlock, item.subKind, item.area, item.size, item.number});
        return static_cast<uint32_t>(items_.size());
    }

    const Operand* find(uint32_t handle) const
    {
        const bool isPlace = handle != 0 && handle <= items_.size();
        return isPlace && items_[handle - 1] ? &*items_[handle - 1] : nullptr;
    }

    bool remove(uint32_t handle)
    {
        if (!find(handle))
            return false;
        items_[handle - 1].reset();
        return true;
    }

private:
    // Handles stay positive for callers that keep them in signed variables.
    static constexpr size_t kLastHandle = INT32_MAX;

    std::vector<std::optional<Operand>> items_;
};

struct SymbolTable {
    HObject symbolList = 0;
    HObjectSet set = 0;
    Items items = {};

    HObject liveSymbolList() const
    {
        uint16_t mode = 0;
        const bool isOpen = set != 0 && AUTGetObjectSetMode(set, &mode) == objapi::kOk;
        return isOpen ? AUTOSEnterObjectSet(set, symbolList) : AUTEnterObjectSet(symbolList);
    }
};

// At namespace scope, so that the lookup of every operand asks no guard of a first use.
host::HandleTable<SymbolTable> symbolTables;

host::HandleTable<SymbolTable>& tables()
{
    return symbolTables;
}

SymbolArea areaOf(objapi::BlockKind kind)
{
    using enum objapi::BlockKind;
    switch (kind) {
    case Fb: return SymbolArea::FunctionBlock;
    case Fc: return SymbolArea::Function;
    case Db: return SymbolArea::DataBlock;
    case Ob: return SymbolArea::OrganizationBlock;
    case Sdb: return SymbolArea::SystemDataBlock;
    case Udt: return SymbolArea::UserDataType;
    case Sfc: return SymbolArea::SystemFunction;
    case Sfb: return SymbolArea::SystemFunctionBlock;
    default: return SymbolArea::None;
    }
}

// None for the component of a data block, which has no symbol.
SymbolArea areaOf(const objapi::Address& address)
{
    using enum objapi::AddressArea;
    switch (address.area) {
    case Input: return SymbolArea::Input;
    case Output: return SymbolArea::Output;
    case Memory: return SymbolArea::Flag;
    case PeripheralInput:
    case PeripheralOutput: return SymbolArea::Peripheral;
    case Timer: return SymbolArea::Timer;
    case Counter: return SymbolArea::Counter;
    case Block: return areaOf(address.blockKind);
    default: return SymbolArea::None;
    }
}

SymbolSubKind subKindOf(const objapi::Address& address)
{
    switch (address.area) {
    case objapi::AddressArea::PeripheralInput: return SymbolSubKind::PeripheralInput;
    case objapi::AddressArea::PeripheralOutput: return SymbolSubKind::PeripheralOutput;
    default: return SymbolSubKind::None;
    }
}

SymbolSize sizeOf(const objapi::Address& address)
{
    switch (address.size) {
    case objapi::AddressSize::Bit: return SymbolSize::Bit;
    case objapi::AddressSize::Byte: return SymbolSize::Byte;
    case objapi::AddressSize::Word: return SymbolSize::Word;
    case objapi::AddressSize::DoubleWord: return SymbolSize::DoubleWord;
    default: return address.area == objapi::AddressArea::Block ? SymbolSize::Block : SymbolSize::None;
    }
}

bool lookUp(const SymbolTable& table, SymbolItem& item)
{
    // As one call, the lookup asks only once whether another process has saved.
    const objapi::CallFrame frame;
    const auto address = table.symbolList ? addressOfSymbol(table.liveSymbolList(), textOf(item.name)) : std::nullopt;
    if (!address || areaOf(*address) == SymbolArea::None)
        return false;
    item.dataBlock = 0;
    item.area = areaOf(*address);
    item.subKind = subKindOf(*address);
    item.size = sizeOf(*address);
    item.setAddress(address->number, address->bit);
    return true;
}

} // namespace

int32_t symtab_init()
{
    return kOk;
}

int32_t symtab_exit()
{
    return kOk;
}

int32_t symtab_create(uint32_t* table, uint32_t symbolList)
{
    return symtab_create_oset(table, symbolList, 0);
}

int32_t symtab_create_oset(uint32_t* table, uint32_t symbolList, uint32_t objectSet)
{
    if (!table)
        return kBadArgument;
    *table = 0;
    if (symbolList != 0 && AUTGetObjectType(symbolList) != objapi::type::kSymbolTable)
        return kBadHandle;
    return suite::guarded(kNoMemory, [&] {
        *table = tables().add(SymbolTable{symbolList, objectSet});
        return kOk;
    });
}

int32_t symtab_delete(uint32_t* table)
{
    return table && tables().remove(std::exchange(*table, 0)) ? kOk : kBadHandle;
}

int32_t symtab_create_item(uint32_t table, uint8_t mode, SymbolItem* item, uint32_t* handle)
{
    if (!item || !handle || mode > kSymtabLookUpName)
        return kBadArgument;
    *handle = 0;
    SymbolTable* found = tables().find(table);
    if (!found)
        return kBadHandle;
    return suite::guarded(kNoMemory, [&] {
        if (mode == kSymtabLookUpName && !lookUp(*found, *item))
            return kNoSuchSymbol;
        *handle = found->items.add(*item);
        return kOk;
    });
}

const Operand* compif::operandOf(uint32_t table, uint32_t handle)
{
    const SymbolTable* found = tables().find(table);
    return found ? found->items.find(handle) : nullptr;
}

int32_t symtab_info_item(uint32_t table, uint32_t handle, SymbolItem* item)
{
    const Operand* kept = operandOf(table, handle);
    if (!kept)
        return kBadHandle;
    if (!item)
        return kBadArgument;
    *item = {kept->dataBlock, kept->subKind, kept->area, kept->size, kept->number};
    return kOk;
}

int32_t symtab_delete_handle(uint32_t table, uint32_t* handle)
{
    SymbolTable* found = tables().find(table);
    return found && handle && found->items.remove(std::exchange(*handle, 0)) ? kOk : kBadHandle;
}
