// What the instructions of the front end refer to: its constants by their offset, its operands by their number.
#pragma once

#include "icode/bcode.h"

#include <utility>
#include <vector>

namespace compile {

/// Ends the conversion.
struct MalformedStream {};

class ConstantTable {
public:
    /// Adds the constants of the stream to the unit.
    ConstantTable(BCode& code, std::string_view stream);

    BCConstRef constantAt(uint32_t offset) const;
    /// A CHAR makes no constant of the unit; it becomes an immediate.
    uint8_t characterAt(uint32_t offset) const;

private:
    // By offset, which grows along the stream.
    std::vector<std::pair<uint32_t, BCConstRef>> constants_;
    std::vector<std::pair<uint32_t, uint8_t>> characters_;
};

class OperandTable {
public:
    /// Adds the operands of the stream to the unit. A record that names nothing leaves an empty slot.
    OperandTable(BCode& code, std::string_view stream);

    /// Numbers count from 1.
    BCOpRef operand(uint32_t number) const;

private:
    std::vector<BCOpRef> operands_;
};

} // namespace compile
