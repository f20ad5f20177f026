// The statement list built through the suite's compiler interface, as any caller of that interface builds one: each
// operand enters the code generator's symbol table, each item the list of the block's container, and the interface
// assembles the code. It gives the same machine code as the code generator's own list; see docs/compile_driver.md.
#pragma once

#include "codegen/list/item.h"
#include "suite/compif/alist.h"

#include <cstdint>
#include <vector>

namespace codegen {

class InterfaceList {
public:
    // The container must be open. Its own symbol table is attached again at the end.
    explicit InterfaceList(uint32_t container);
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;
    ~InterfaceList();

    // An item with an area is given its operand, the operand's handle being the item's value.
    ItemIndex append(AlistItem item, const SymbolItem* operand);
    void removeLast();

    struct Code {
        std::vector<uint8_t> bytes;
        uint32_t networkCount = 0;
    };
    Code generate() const;

private:
    uint32_t container_;
    uint32_t ownSymtab_;
    uint32_t symtab_ = 0;
    uint32_t list_ = 0;
    ItemIndex count_ = 0;
};

} // namespace codegen
