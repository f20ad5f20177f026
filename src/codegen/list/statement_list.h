// The block's statement list: the generator's own array of instructions, and its way into the code area. The same
// items can go through the suite's compiler interface instead, which gives the same code more slowly.
#pragma once

#include "codegen/list/item.h"
#include "controller/code/instruction.h"

#include <memory>
#include <optional>
#include <vector>

struct rg_d_bst_desc;

namespace codegen {

class InterfaceList;

enum class ListRoad { Direct, Interface };

// For the lists that are made from now on in this process.
void setListRoad(ListRoad road);

class CGAlist {
public:
    explicit CGAlist(rg_d_bst_desc& block);
    CGAlist(const CGAlist&) = delete;
    CGAlist& operator=(const CGAlist&) = delete;
    ~CGAlist();

    void init();
    // False when something could not be released.
    bool exit();

    // Indices count from 1.
    ItemIndex append(const Item& item, std::optional<Label> label);
    void removeLast();

    // Resolves the jumps, encodes the list and stores the machine code.
    void generate();

private:
    struct LabelledItem {
        Label label;
        uint32_t position; // from 0
    };

    // The room of the arrays, handed on from one block's list to the next.
    struct Arrays {
        std::vector<controller::Instruction> instructions;
        std::vector<uint8_t> formPositions;
        std::vector<LabelledItem> labels;
    };
    static Arrays& spareArrays();

    void resolveJumps();
    ItemIndex appendThroughInterface(const Item& item, std::optional<Label> label);

    rg_d_bst_desc& block_;
    bool phaseStarted_ = false;
    std::unique_ptr<InterfaceList> interface_; // on the other road
    // Until the list is generated, a jump holds the number of its label in place of its target's position.
    std::vector<controller::Instruction> instructions_;
    std::vector<uint8_t> formPositions_; // of each instruction, found as it is appended
    std::vector<LabelledItem> labels_;
};

} // namespace codegen
