// Symbol tables: they look names up in a program's symbol table, and hold the operands of a statement list.
// Every function returns 0 or a code of status.h.
#pragma once

#include <cstdint>

// What a symbol or an operand stands for.
enum class SymbolArea : uint8_t {
    None = 0,
    Peripheral = 1,
    Input = 2,
    Output = 3,
    Flag = 4,
    DataBlock = 5,
    InstanceDataBlock = 6,
    Local = 7,
    Timer = 8,
    Counter = 9,
    Constant = 10,
    SystemDataBlock = 11, // in a symbol
    Parameter = 11,       // in an operand
    Function = 12,
    FunctionBlock = 13,
    SystemFunction = 14,
    SystemFunctionBlock = 15,
    OrganizationBlock = 18,
    UserDataType = 19,
};

// The direction of a peripheral address.
enum class SymbolSubKind : uint8_t { None = 0, PeripheralInput = 1, PeripheralOutput = 2 };

// The width of an access. Timers and counters have none.
enum class SymbolSize : uint8_t {
    None = 0,
    Bit = 1,
    Byte = 2,
    Word = 3,
    DoubleWord = 4,
    Block = 5,
    EightBytes = 6,
    SixBytes = 7,
};

inline constexpr uint32_t kSymbolNameLength = 80;

struct SymbolItem {
    uint16_t dataBlock = 0; // the block that an operand of the DB or DI register names
    SymbolSubKind subKind = SymbolSubKind::None;
    SymbolArea area = SymbolArea::None;
    SymbolSize size = SymbolSize::None;
    // A constant, the number of a block, timer or counter, or an address as setAddress packs it.
    uint32_t number = 0;
    char name[kSymbolNameLength + 1] = {};

    // A register-indirect operand has its offset in bits in place of the byte, and bit 0.
    void setAddress(uint16_t byte, uint16_t bit) { number = byte | uint32_t{bit} << 16; }
    uint16_t byteAddress() const { return static_cast<uint16_t>(number); }
    uint16_t bitNumber() const { return static_cast<uint16_t>(number >> 16); }
};

// The modes of symtab_create_item.
inline constexpr uint8_t kSymtabEnterOperand = 0; // keeps the item as it is, unchecked and without its name
inline constexpr uint8_t kSymtabLookUpName = 1;   // finds the item's name, ignoring case, and fills the other fields

extern "C" {

int32_t symtab_init();
int32_t symtab_exit();

// Binds a table to a program's symbol table; a symbol list of 0 gives an empty table. The table outlives the set that
// it was made in. Lookups are live: they go through `objectSet` while that is open, else through the current set.
int32_t symtab_create(uint32_t* table, uint32_t symbolList);
int32_t symtab_create_oset(uint32_t* table, uint32_t symbolList, uint32_t objectSet);
// Releases the table with all its items, and sets the handle to 0.
int32_t symtab_delete(uint32_t* table);

// Gives a handle that is not 0. A name that is not found gives a code and the handle 0.
int32_t symtab_create_item(uint32_t table, uint8_t mode, SymbolItem* item, uint32_t* handle);
// Gives back the item behind a handle, with an empty name.
int32_t symtab_info_item(uint32_t table, uint32_t handle, SymbolItem* item);
// Releases one item, and sets the handle to 0.
int32_t symtab_delete_handle(uint32_t table, uint32_t* handle);
}
