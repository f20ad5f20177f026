// Encodes instructions, constants and operand records into the areas of the block source.
#include "frontend/emit/streams.h"

#include "blockstore/blockstore.h"

namespace frontend {

namespace {

// Dates, literals and strings are laid out here as little-endian bytes, and every stream goes out
// through write, the one place that touches the store. A constant is known by its byte offset and
// an operand record by its position counted from 1. Both numbers come from constantsSize_ and
// operands_, which grow even when write stores nothing.
void appendDate(std::string& bytes, CalendarDate date)
{
    host::appendLittle<uint8_t>(bytes, date.day);
    host::appendLittle<uint8_t>(bytes, date.month);
    host::appendLittle<uint16_t>(bytes, date.year);
}

} // namespace

// The converter skips the header.
void Streams::writeHeader(uint8_t option)
{
    const uint8_t header[kInstructionHeaderSize] = {option};
    write(blockstore::Area::Instructions, header, sizeof header);
}

void Streams::writeInstruction(const InstructionRecord& instruction)
{
    write(blockstore::Area::Instructions, instruction.bytes().data(), InstructionRecord::kSize);
}

uint16_t Streams::rcAddLiteralConstant(TypeCode tag, uint32_t value)
{
    std::string bytes;
    // A Char takes one byte after its tag and any other type four, so the tag decides where the
    // next constant starts.
    if (tag == TypeCode::Char)
        host::appendLittle<uint8_t>(bytes, static_cast<uint8_t>(value));
    else
        host::appendLittle<uint32_t>(bytes, value);
    return addConstant(tag, bytes);
}

uint16_t Streams::addDateConstant(CalendarDate date)
{
    std::string bytes;
    appendDate(bytes, date);
    return addConstant(TypeCode::Date, bytes);
}

uint16_t Streams::rcAddDateAndTimeConstant(CalendarDate date, uint32_t milliseconds)
{
    std::string bytes;
    host::appendLittle<uint32_t>(bytes, milliseconds);
    appendDate(bytes, date);
    return addConstant(TypeCode::DateAndTime, bytes);
}

uint16_t Streams::addStringConstant(std::string_view text)
{
    // The length goes in twice ahead of the text: "abc" becomes 3, 3, a, b, c. It has one byte, so
    // a text may have at most 255 characters. The braces build a string of two characters;
    // parentheses would repeat the length that many times.
    const auto length = static_cast<char>(text.size());
    return addConstant(TypeCode::String, std::string{length, length}.append(text));
}

uint16_t Streams::addOperand(const OperandRecord& record)
{
    if (operands_.size() == kMaxOperandRecords)
        diagnostics_.fatal(Message::TooManyOperands);
    write(blockstore::Area::Operands, record.bytes().data(), OperandRecord::kSize);
    operands_.push_back(record);
    // Taken after the push, so the first record is number 1, which operandRecord undoes by
    // subtracting 1.
    return static_cast<uint16_t>(operands_.size());
}

// Only the offset must fit 16 bits; the last constant may reach beyond.
uint16_t Streams::addConstant(TypeCode tag, std::string_view value)
{
    if (constantsSize_ >= kMaxConstantsSize)
        diagnostics_.fatal(Message::TooManyConstants);
    write(blockstore::Area::Constants, &tag, sizeof tag);
    write(blockstore::Area::Constants, value.data(), value.size());

    // Taken before the size grows, so the offset points at the tag and not at the value behind it.
    const auto offset = static_cast<uint16_t>(constantsSize_);
    constantsSize_ += sizeof tag + value.size();
    return offset;
}

void Streams::write(blockstore::Area area, const void* bytes, size_t count)
{
    if (!data_.objectCode)
        return;
    if (const int32_t status = rg_d_write(data_.blockSource, area, bytes, static_cast<uint32_t>(count)); status != 0)
        diagnostics_.fatal(status == blockstore::kNoMemory ? Message::NoStorage : Message::InternalError);
}

} // namespace frontend
