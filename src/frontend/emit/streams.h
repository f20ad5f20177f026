// Writes the three streams of a block. Without the object-code option it numbers all the same, but writes nothing.
// A stream that is full or cannot be written ends the compile.
#pragma once

#include "compile/global_data.h"
#include "frontend/emit/stream_format.h"
#include "frontend/messages/diagnostics.h"
#include "frontend/scanner/token.h"

#include <span>
#include <vector>

namespace frontend {

class Streams {
public:
    Streams(const RG_GLOBAL_DATA& data, Diagnostics& diagnostics) : data_(data), diagnostics_(diagnostics) {}

    void writeHeader(uint8_t option);
    void writeInstruction(const InstructionRecord& instruction);

    // Each gives the offset of the constant.
    uint16_t rcAddLiteralConstant(TypeCode tag, uint32_t value);
    uint16_t addDateConstant(CalendarDate date);
    uint16_t rcAddDateAndTimeConstant(CalendarDate date, uint32_t milliseconds);
    uint16_t addStringConstant(std::string_view text);

    // Gives the operand number.
    uint16_t addOperand(const OperandRecord& record);
    OperandRecord operandRecord(uint32_t number) const { return operands_.at(number - 1); }

private:
    uint16_t addConstant(TypeCode tag, std::string_view value);
    void write(blockstore::Area area, const void* bytes, size_t count);

    const RG_GLOBAL_DATA& data_;
    Diagnostics& diagnostics_;
    size_t constantsSize_ = 0;
    std::vector<OperandRecord> operands_;
};

} // namespace frontend
