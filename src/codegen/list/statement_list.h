// The block's statement list, built through the suite's compiler interface as any caller of it builds one: each
// operand enters the code generator's symbol table, each item the list of the block's container, and the interface
// assembles the list into the machine code that goes into the code area.
#pragma once

#include "codegen/list/item.h"

#include <cstdint>
#include <optional>

struct rg_d_bst_desc;

namespace codegen {

class CGAlist {
public:
    explicit CGAlist(rg_d_bst_desc& block);
    CGAlist(const CGAlist&) = delete;
    CGAlist& operator=(const CGAlist&) = delete;
    ~CGAlist();

    // The block's container must be open. Its own symbol table is attached again by exit().
    void init();
    // False when something could not be released.
    bool exit();

    // Indices count from 1.
    ItemIndex append(const Item& item, std::optional<Label> label);
    void removeLast();

    // Encodes the list and stores the machine code.
    void generate();

private:
    // The handle becomes the item's value.
    void enterOperand(SymbolItem operand, uint32_t& handle);

    rg_d_bst_desc& block_;
    bool phaseStarted_ = false;
    uint32_t ownSymtab_ = 0; // the container's, while the code generator's is attached
    uint32_t symtab_ = 0;
    bool isAttached_ = false;
    uint32_t list_ = 0;
    ItemIndex count_ = 0;
};

} // namespace codegen
