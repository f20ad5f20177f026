// The spelling of operands.
#include "controller/code/instruction_text.h"

#include "controller/code/bcd.h"
#include "controller/code/instruction_set.h"

#include <fmt/format.h>

#include <bit>
#include <chrono>

namespace controller {
namespace {

std::string_view relationText(Condition condition)
{
    switch (condition) {
    case Condition::Greater: return ">";
    case Condition::Less: return "<";
    case Condition::Equal: return "==";
    case Condition::GreaterOrEqual: return ">=";
    case Condition::LessOrEqual: return "<=";
    default: return "<>";
    }
}

std::string_view areaText(const Form& form)
{
    constexpr std::string_view kNames[] = {"",  "PI", "I", "Q", "M",  "DB", "DI",  "L",
                                           "T", "C",  "",  "",  "FC", "FB", "SFC", "SFB"};
    return form.isOutput ? "PQ" : kNames[static_cast<size_t>(form.area)];
}

std::string_view sizeText(const Form& form)
{
    switch (form.size) {
    case Size::Bit: return form.area == Area::Db || form.area == Area::Di ? "X" : "";
    case Size::Byte: return "B";
    case Size::Word: return "W";
    case Size::Dword: return "D";
    default: return "";
    }
}

std::string bitAddressText(uint32_t bits)
{
    return fmt::format("{}.{}", bits / 8, bits % 8);
}

std::string hexText(Size size, uint32_t value)
{
    return fmt::format("{}#16#{:X}", size == Size::Byte ? "B" : size == Size::Word ? "W" : "DW", value);
}

std::string integerText(Size size, uint32_t value)
{
    if (size == Size::Dword)
        return fmt::format("L#{}", static_cast<int32_t>(value));
    return fmt::to_string(static_cast<int16_t>(value));
}

/// V is the local data of the caller.
std::string pointerText(uint32_t pointer)
{
    constexpr std::string_view kAreas[] = {"P", "I", "Q", "M", "DBX", "DIX", "L", "V"};
    if (!isAreaPointer(pointer))
        return hexText(Size::Dword, pointer);
    return fmt::format("P#{}{}", kAreas[pointer >> 24 & 7], bitAddressText(pointer & kPointerAddressMask));
}

std::string offsetText(int16_t bits)
{
    return fmt::format("P#{}{}", bits < 0 ? "-" : "", bitAddressText(std::abs(bits)));
}

std::string dateText(uint16_t dayNumber)
{
    using namespace std::chrono;
    const year_month_day date = sys_days(1990y / January / 1) + days(dayNumber);
    return fmt::format("D#{}-{:02}-{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

std::string timeOfDayText(uint32_t ms)
{
    return fmt::format("TOD#{:02}:{:02}:{:02}.{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

bool isPlainCharacter(uint32_t value)
{
    return value >= ' ' && value <= '~' && value != '\'' && value != '$';
}

std::string formattedText(const Form& form, uint32_t value)
{
    switch (form.format) {
    case Format::Real: return fmt::format("{:#}", std::bit_cast<float>(value));
    case Format::Integer: return integerText(form.size, value);
    case Format::Pointer: return pointerText(value);
    case Format::Time: return fmt::format("T#{}ms", static_cast<int32_t>(value));
    case Format::Date: return dateText(value);
    case Format::TimeOfDay: return timeOfDayText(value);
    case Format::JvTime: return fmt::format("T#{}ms", timeWordMilliseconds(value));
    default: break;
    }
    if (form.format == Format::Character && isPlainCharacter(value))
        return fmt::format("'{}'", static_cast<char>(value));
    return hexText(form.size, value);
}

std::string constantText(const Instruction& instruction)
{
    const auto& [operation, form, value] = instruction;
    switch (operation) {
    case Operation::AddAr1:
    case Operation::AddAr2: return offsetText(static_cast<int16_t>(value));
    case Operation::LoadAr1:
    case Operation::LoadAr2: return pointerText(value);
    case Operation::AddConstant: return integerText(form.size, value);
    default: return isShift(operation) ? fmt::to_string(value) : formattedText(form, value);
    }
}

std::string constantAreaText(const Instruction& instruction)
{
    if (isSlot(instruction))
        return pointerText(instruction.value);
    if (instruction.form.mode == Mode::Direct)
        return constantText(instruction);
    return fmt::format("{}#{}", instruction.form.mode == Mode::Slot ? "P#" : "", instruction.value);
}

/// What stands in the brackets.
std::string indirectionText(Mode mode, uint32_t value)
{
    switch (mode) {
    case Mode::CrossingAr1:
    case Mode::InternalAr1: return "AR1,P#" + bitAddressText(value);
    case Mode::CrossingAr2:
    case Mode::InternalAr2: return "AR2,P#" + bitAddressText(value);
    case Mode::NumberInDb: return fmt::format("DBW{}", value / 8);
    case Mode::NumberInDi: return fmt::format("DIW{}", value / 8);
    case Mode::NumberInLocal: return fmt::format("LW{}", value / 8);
    default: return fmt::format("#{}", value);
    }
}

std::string addressText(const Form& form, uint32_t value)
{
    const std::string name = fmt::format("{}{}", areaText(form), sizeText(form));
    if (form.mode != Mode::Direct)
        return fmt::format("{}{}[{}]", name, name.empty() ? "" : " ", indirectionText(form.mode, value));
    if (form.size == Size::Bit)
        return name + bitAddressText(value);
    const bool isNumber = form.size == Size::None || form.size == Size::Block;
    return name + fmt::to_string(isNumber ? value : value / 8);
}

std::string operandText(const Instruction& instruction, std::string_view target)
{
    const Form& form = instruction.form;
    if (form.area == Area::Constant)
        return constantAreaText(instruction);
    if (form.area != Area::None)
        return addressText(form, instruction.value);
    switch (form.condition) {
    case Condition::Label:
        return isJump(instruction.operation) ? std::string(target) : fmt::to_string(instruction.value);
    case Condition::BinaryResult: return "BR";
    case Condition::NotEqual: return "<>0";
    default: return form.format == Format::Return ? "RETURN" : "";
    }
}

bool isComparison(Operation operation)
{
    return operation >= Operation::CompareInt && operation <= Operation::CompareDint;
}

} // namespace

std::string instructionText(const Instruction& instruction, std::string_view target)
{
    const std::string_view name = mnemonic(instruction.operation);
    if (isComparison(instruction.operation))
        return fmt::format("{}{}", relationText(instruction.form.condition), name);
    const std::string operand = operandText(instruction, target);
    return fmt::format("{}{}{}", name, operand.empty() ? "" : " ", operand);
}

} // namespace controller
