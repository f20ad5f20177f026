// Between the immediates and constants of the intermediate code and the values that the folds compute with.
#include "optimizer/folding/value.h"

#include "base/dates.h"
#include "icode/bcode.h"

namespace optimizer {
namespace {

using enum RG_DATA_TYPES;

// The cast is unchecked: the caller must have matched `Constant` to the data type of the constant.
template <typename Constant>
auto valueAs(const BCConstant& constant)
{
    return static_cast<const Constant&>(constant).getValue();
}

int64_t dayNumberOf(const BCDateConst& date)
{
    return static_cast<int32_t>(rgDateToDunmarDate(date.getDay(), date.getMonth(), date.getYear()));
}

// The time of day counts on from midnight of its day: day 1 at 00:00:01 gives 86'401'000.
// listEntryFor splits the number again by the same divisor.
int64_t millisecondsOf(const BCDTConst& moment)
{
    return dayNumberOf(moment.getDate()) * kMillisecondsPerDay + moment.getTOD().getValue();
}

Value valueOf(const BCConstant& constant)
{
    const RG_DATA_TYPES type = constant.getDataType();
    switch (type) {
    case DWord: return {type, valueAs<BCDWordConst>(constant)};
    case DInt: return {type, valueAs<BCDIntConst>(constant)};
    case Real: return Value::ofReal(valueAs<BCRealConst>(constant));
    case Time: return {type, valueAs<BCTimeConst>(constant)};
    case JvTime: return {type, valueAs<BCJVTimeConst>(constant)};
    case TimeOfDay: return {type, valueAs<BCTODConst>(constant)};
    case Date: return {type, dayNumberOf(static_cast<const BCDateConst&>(constant))};
    case DateAndTime: return {type, millisecondsOf(static_cast<const BCDTConst&>(constant))};
    // Every type without a case above is read as a string constant, so another kind of list
    // constant needs its own case first.
    default: return Value::ofString(std::string(valueAs<BCStringConst>(constant).view()));
    }
}

std::unique_ptr<BCConstant> listEntryFor(const Value& value)
{
    // Keeps the low 32 bits, so a number that came in unsigned regains its sign: 4294967284
    // becomes DINT -12. For a DWORD the cast back to unsigned restores the same bits.
    const auto low32 = static_cast<int32_t>(value.integer);
    switch (value.type) {
    case DWord: return std::make_unique<BCDWordConst>(static_cast<uint32_t>(low32));
    case DInt: return std::make_unique<BCDIntConst>(low32);
    case Real: return std::make_unique<BCRealConst>(value.real);
    case Time: return std::make_unique<BCTimeConst>(low32);
    case JvTime: return std::make_unique<BCJVTimeConst>(low32);
    case TimeOfDay: return std::make_unique<BCTODConst>(low32);
    case Date: return std::make_unique<BCDateConst>(static_cast<uint16_t>(low32));
    case DateAndTime:
        // Must divide the 64-bit number and not low32, since milliseconds since 1990 outgrow 32
        // bits after less than 50 days.
        return std::make_unique<BCDTConst>(BCDateConst(static_cast<uint16_t>(value.integer / kMillisecondsPerDay)),
                                           BCTODConst(static_cast<int32_t>(value.integer % kMillisecondsPerDay)));
    case String: return std::make_unique<BCStringConst>(RGString(std::string_view(value.text)));
    default: return nullptr;
    }
}

} // namespace

std::optional<Value> valueOf(const BCInstructionOp& operand)
{
    // Constants are asked for first; what remains can only be an immediate that carries its number
    // itself.
    if (const BCConstant* constant = constantOf(&operand))
        return valueOf(*constant);
    const RG_DATA_TYPES type = operand.getDataType();
    if (operand.kind() != InstructionOpKind::Immediate || type == Pointer || type == Any)
        return std::nullopt;
    return Value{type, static_cast<const BCIMM&>(operand).numericValue()};
}

std::unique_ptr<BCInstructionOp> makeConstant(BCode& code, const Value& value)
{
    switch (value.type) {
    // Only the lowest bit counts for a BOOL, whatever else the integer holds.
    case Bool: return std::make_unique<BCBoolConst>(static_cast<uint8_t>(value.integer & 1));
    case Byte: return std::make_unique<BCByteConst>(static_cast<uint8_t>(value.integer));
    case Char: return std::make_unique<BCCharConst>(static_cast<uint8_t>(value.integer));
    case Word: return std::make_unique<BCWordConst>(static_cast<uint16_t>(value.integer));
    // The cut gives the bits their signed meaning: 65535 becomes -1.
    case Int: return std::make_unique<BCIntConst>(static_cast<int16_t>(value.integer));
    default: break;
    }
    std::unique_ptr<BCConstant> entry = listEntryFor(value);
    // The constant list takes over the entry, and the operand is built from what `add` returns.
    // Without an entry the list stays untouched and the caller gets null.
    return entry ? std::make_unique<BCCST>(code.getConstList().add(std::move(entry))) : nullptr;
}

} // namespace optimizer
