// The tables from which the elimination rules are filled.
#include "optimizer/elimination/rules.h"

#include "icode/bcode.h"
#include "optimizer/folding/value.h"

#include <algorithm>
#include <bit>
#include <ranges>

using namespace optimizer;

namespace {

using enum RG_DATA_TYPES;
using Code = INSTR_CODE;

enum class Types { Integers, Real, Numbers, BitStrings, OnlyBool };

/// Zero and one are of the constant's type; all ones means TRUE, 255, 16#FFFF or 16#FFFFFFFF.
enum class Constant { Zero, MinusZero, One, AllOnes };

struct NeutralRule {
    Code code;
    Types types; ///< of the constant
    Constant constant;
    std::optional<RES_TYPE> asQ1, asQ2;
};

// A rule must hold for every value that the other operand can have on the controller. A REAL may be -0.0, infinite or
// not a number: 0.0 + -0.0 is 0.0, and infinity times 0.0 is not a number. Not even x * 1.0 holds for every REAL: a
// signalling NaN comes out of any arithmetic quiet, so no rule has a REAL. The controller's quotient by zero is 0.
constexpr NeutralRule kNeutralRules[] = {
    {Code::Add, Types::Integers, Constant::Zero, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Sub, Types::Integers, Constant::Zero, {}, RES_TYPE::Q1},
    {Code::Mul, Types::Integers, Constant::Zero, RES_TYPE::Zero, RES_TYPE::Zero},
    {Code::Mul, Types::Integers, Constant::One, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Div, Types::Integers, Constant::Zero, RES_TYPE::Zero, {}},
    {Code::Div, Types::Integers, Constant::One, {}, RES_TYPE::Q1},
    {Code::Mod, Types::Integers, Constant::Zero, RES_TYPE::Zero, {}},
    {Code::Mod, Types::Integers, Constant::One, {}, RES_TYPE::Zero},
    {Code::And, Types::BitStrings, Constant::Zero, RES_TYPE::Zero, RES_TYPE::Zero},
    {Code::And, Types::BitStrings, Constant::AllOnes, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Or, Types::BitStrings, Constant::Zero, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Or, Types::BitStrings, Constant::AllOnes, RES_TYPE::Q1, RES_TYPE::Q2},
    {Code::Xor, Types::BitStrings, Constant::Zero, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Equal, Types::OnlyBool, Constant::AllOnes, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::NotEqual, Types::OnlyBool, Constant::Zero, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::RotateLeft, Types::Integers, Constant::Zero, {}, RES_TYPE::Q1},
    {Code::RotateRight, Types::Integers, Constant::Zero, {}, RES_TYPE::Q1},
    {Code::ShiftLeft, Types::Integers, Constant::Zero, {}, RES_TYPE::Q1},
    {Code::ShiftRight, Types::Integers, Constant::Zero, {}, RES_TYPE::Q1},
};

struct EqualOperandRule {
    Code code;
    RES_TYPE result;
    /// x - x, x = x and x <> x do not hold for infinity and for what is not a number.
    bool holdsForReal;
};

// The controller's remainder by zero is 0, and so is its quotient, which is why x / x is not 1.
constexpr EqualOperandRule kEqualOperandRules[] = {
    {Code::And, RES_TYPE::Q1, true},         {Code::Or, RES_TYPE::Q1, true},     {Code::Xor, RES_TYPE::Zero, true},
    {Code::Mod, RES_TYPE::Zero, true},       {Code::Sub, RES_TYPE::Zero, false}, {Code::Equal, RES_TYPE::One, false},
    {Code::NotEqual, RES_TYPE::Zero, false},
};

constexpr RG_DATA_TYPES kKeyTypes[] = {Bool, Byte, Word, Int, DWord, DInt, Real};

bool isOneOf(Types types, RG_DATA_TYPES type)
{
    switch (types) {
    case Types::Integers: return isInteger(type);
    case Types::Real: return type == Real;
    case Types::Numbers: return isNumber(type);
    case Types::BitStrings: return isBitString(type);
    default: return type == Bool;
    }
}

std::vector<Constant> keyConstantsOf(RG_DATA_TYPES type)
{
    if (isBitString(type))
        return {Constant::Zero, Constant::AllOnes};
    if (type == Real)
        return {Constant::Zero, Constant::MinusZero, Constant::One};
    return {Constant::Zero, Constant::One};
}

int64_t allOnesOf(RG_DATA_TYPES type)
{
    switch (type) {
    case Bool: return 1;
    case Byte: return 0xFF;
    case Word: return 0xFFFF;
    default: return 0xFFFF'FFFF;
    }
}

Value valueOfConstant(Constant constant, RG_DATA_TYPES type)
{
    switch (constant) {
    case Constant::Zero: return Value::ofNumber(type, 0);
    case Constant::MinusZero: return Value::ofReal(-0.0F);
    case Constant::One: return Value::ofNumber(type, 1);
    default: return Value::ofNumber(type, allOnesOf(type));
    }
}

/// Also tells 0.0 from -0.0, which compare equal.
bool isExactly(const Value& value, const Value& constant)
{
    if (value.type != constant.type)
        return false;
    return value.type == Real ? std::bit_cast<uint32_t>(value.real) == std::bit_cast<uint32_t>(constant.real)
                              : value.integer == constant.integer;
}

bool haveSameBits(const BCInstructionOp& left, const BCInstructionOp& right)
{
    const std::optional<Value> leftValue = valueOf(left);
    const std::optional<Value> rightValue = valueOf(right);
    return leftValue && rightValue && isExactly(*leftValue, *rightValue);
}

} // namespace

RONeutralInstrKey::RONeutralInstrKey(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant)
    : code_(code), occurrence_(occurrence), constant_(constant.newCopy())
{
}

RONeutralInstrKey::RONeutralInstrKey(const RONeutralInstrKey& other)
    : RONeutralInstrKey(other.code_, other.occurrence_, *other.constant_)
{
}

bool RONeutralInstrKey::isCandidate(const BCInstructionOp* operand)
{
    return isConstant(operand) && (isBitString(operand->getDataType()) || isNumber(operand->getDataType()));
}

bool RONeutralInstrKey::operator==(const RONeutralInstrKey& other) const
{
    return matches(other.code_, other.occurrence_, *other.constant_);
}

bool RONeutralInstrKey::matches(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant) const
{
    return code_ == code && occurrence_ == occurrence && *constant_ == constant && haveSameBits(*constant_, constant);
}

uint16_t RONeutralInstrKey::hashValue() const
{
    return hashOf(code_, occurrence_, *constant_);
}

uint16_t RONeutralInstrKey::hashOf(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant)
{
    const unsigned place = (static_cast<unsigned>(code) << 2 | static_cast<unsigned>(occurrence)) << 2;
    const std::optional<Value> value = isCandidate(&constant) ? valueOf(constant) : std::nullopt;
    if (!value) {
        setError(ERRORS::NotHashable);
        return static_cast<uint16_t>(place);
    }
    const auto bits =
        value->type == Real ? std::bit_cast<uint32_t>(value->real) : static_cast<uint32_t>(value->integer);
    return static_cast<uint16_t>(place | (constant.kind() == InstructionOpKind::Constant ? bits & 3 : bits));
}

namespace {

constexpr uint16_t kBuckets = 101;

} // namespace

EliminationRules::EliminationRules(BCode& code) : code_(code)
{
    for (const RG_DATA_TYPES type : kKeyTypes)
        enterNeutralRules(type);
}

EliminationRules::~EliminationRules()
{
    for (const BCConstRef& constant : constants_)
        code_.getConstList().detach(constant);
}

void EliminationRules::enterNeutralRules(RG_DATA_TYPES type)
{
    for (const Constant kind : keyConstantsOf(type)) {
        const OwnedOp constant = makeConstant(code_, valueOfConstant(kind, type));
        if (constant->kind() == InstructionOpKind::Constant)
            constants_.push_back(static_cast<const BCCST&>(*constant).getConstRef());
        for (const NeutralRule& rule : kNeutralRules) {
            if (rule.constant != kind || !isOneOf(rule.types, type))
                continue;
            if (rule.asQ1)
                enter(rule.code, OCC_TYPE::Q1, *constant, *rule.asQ1);
            if (rule.asQ2)
                enter(rule.code, OCC_TYPE::Q2, *constant, *rule.asQ2);
        }
    }
}

// A key that is present keeps its result.
void EliminationRules::enter(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant, RES_TYPE result)
{
    if (neutralResult(code, occurrence, constant))
        return;
    const uint16_t bucket = RONeutralInstrKey::hashOf(code, occurrence, constant) % kBuckets;
    rulesAt(code, occurrence).push_back({{code, occurrence, constant}, constant.getDataType(), bucket, result});
}

// A rule's constant can only equal an operand of its own type, and a comparison of other types has no effect. Equal
// constants have equal hashes, so the bucket only matters for a constant whose reference does not resolve: comparing
// that with a key of another bucket would make an error of the unit.
std::optional<RES_TYPE> EliminationRules::neutralResult(INSTR_CODE code, OCC_TYPE occurrence,
                                                        const BCInstructionOp& constant) const
{
    const bool resolves = constant.kind() != InstructionOpKind::Constant || constantOf(&constant);
    std::optional<uint16_t> bucket;
    for (const Entry& rule : rulesAt(code, occurrence) | std::views::reverse) {
        if (rule.type != constant.getDataType())
            continue;
        if (!resolves && !bucket)
            bucket = RONeutralInstrKey::hashOf(code, occurrence, constant) % kBuckets;
        if ((resolves || rule.bucket == *bucket) && rule.key.matches(code, occurrence, constant))
            return rule.result;
    }
    return std::nullopt;
}

std::optional<RES_TYPE> EliminationRules::neutralResultOf(INSTR_CODE code, OCC_TYPE occurrence, const Value& constant)
{
    for (const NeutralRule& rule : kNeutralRules) {
        const std::optional<RES_TYPE> result = occurrence == OCC_TYPE::Q1 ? rule.asQ1 : rule.asQ2;
        if (rule.code == code && result && isOneOf(rule.types, constant.type) &&
            isExactly(constant, valueOfConstant(rule.constant, constant.type)))
            return result;
    }
    return std::nullopt;
}

std::optional<RES_TYPE> EliminationRules::equalOperandsResult(INSTR_CODE code, RG_DATA_TYPES type)
{
    for (const EqualOperandRule& rule : kEqualOperandRules) {
        if (rule.code == code && (rule.holdsForReal || type != Real))
            return rule.result;
    }
    return std::nullopt;
}

bool EliminationRules::mayHideAFault(INSTR_CODE code, RG_DATA_TYPES type, bool isDivisorConstant)
{
    return type == Real || ((code == Code::Div || code == Code::Mod) && !isDivisorConstant);
}

EliminationRules::Rules& EliminationRules::rulesAt(INSTR_CODE code, OCC_TYPE occurrence)
{
    return neutral_[static_cast<size_t>(code) * 2 + static_cast<size_t>(occurrence)];
}

const EliminationRules::Rules& EliminationRules::rulesAt(INSTR_CODE code, OCC_TYPE occurrence) const
{
    return neutral_[static_cast<size_t>(code) * 2 + static_cast<size_t>(occurrence)];
}
