// The block's statement list in the compiler interface, and its way into the code area.
#pragma once

#include "codegen/list/item.h"
#include "host/types.h"

#include <optional>

struct rg_d_bst_desc;

namespace codegen {

class CGAlist {
public:
    explicit CGAlist(rg_d_bst_desc& block) : block_(block) {}
    CGAlist(const CGAlist&) = delete;
    CGAlist& operator=(const CGAlist&) = delete;
    ~CGAlist() { exit(); }

    void init();
    // False when something could not be released.
    bool exit();

    ItemIndex append(const Item& item, std::optional<Label> label);
    void removeLast();

    // Assembles the list and stores the machine code.
    void generate();

private:
    uint32_t registerOperand(const Item& item);

    rg_d_bst_desc& block_;
    bool phaseStarted_ = false;
    host::Handle symbolTable_ = 0;
    host::Handle list_ = 0;
    ItemIndex lastIndex_ = 0;
};

} // namespace codegen
