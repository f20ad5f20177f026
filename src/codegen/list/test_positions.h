// Tells the test information at which item a statement begins, and after which item an operand can be read.
#pragma once

#include "codegen/list/item.h"

#include <vector>

struct RG_GLOBAL_DATA;

namespace codegen {

class TestPositions {
public:
    explicit TestPositions(RG_GLOBAL_DATA& data) : data_(data) {}

    // The statement begins with the next item.
    void announceStatement(uint16_t number) { pendingStatements_.push_back(number); }
    void bindStatements(ItemIndex index);

    // Ignores kNoTestOperand.
    void setTestOpdPosition(uint16_t number, ItemIndex index);

private:
    RG_GLOBAL_DATA& data_;
    std::vector<uint16_t> pendingStatements_;
};

} // namespace codegen
