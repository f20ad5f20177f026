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

enum class Types { Numbers, Integers, BitStrings, OnlyBool };

constexpr int64_t kAllOnes = -1;

struct NeutralRule {
    Code code;
    Types types; ///< of the constant
    int64_t constant;
    std::optional<RES_TYPE> asQ1, asQ2;
};

constexpr NeutralRule kNeutralRules[] = {
    {Code::Add, Types::Numbers, 0, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Sub, Types::Numbers, 0, {}, RES_TYPE::Q1},
    {Code::Mul, Types::Numbers, 0, RES_TYPE::Zero, RES_TYPE::Zero},
    {Code::Mul, Types::Numbers, 1, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Div, Types::Numbers, 0, RES_TYPE::Zero, {}},
    {Code::Div, Types::Numbers, 1, {}, RES_TYPE::Q1},
    {Code::Mod, Types::Integers, 0, RES_TYPE::Zero, {}},
    {Code::Mod, Types::Integers, 1, {}, RES_TYPE::Zero},
    {Code::And, Types::BitStrings, 0, RES_TYPE::Zero, RES_TYPE::Zero},
    {Code::And, Types::BitStrings, kAllOnes, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Or, Types::BitStrings, 0, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Or, Types::BitStrings, kAllOnes, RES_TYPE::Q1, RES_TYPE::Q2},
    {Code::Xor, Types::BitStrings, 0, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::Equal, Types::OnlyBool, kAllOnes, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::NotEqual, Types::OnlyBool, 0, RES_TYPE::Q2, RES_TYPE::Q1},
    {Code::RotateLeft, Types::Integers, 0, {}, RES_TYPE::Q1},
    {Code::RotateRight, Types::Integers, 0, {}, RES_TYPE::Q1},
    {Code::ShiftLeft, Types::Integers, 0, {}, RES_TYPE::Q1},
    {Code::ShiftRight, Types::Integers, 0, {}, RES_TYPE::Q1},
};

constexpr std::pair<Code, RES_TYPE> kEqualOperandRules[] = {
    {Code::And, RES_TYPE::Q1},    {Code::Or, RES_TYPE::Q1},         {Code::Xor, RES_TYPE::Zero},
    {Code::Mod, RES_TYPE::Zero},  {Code::Sub, RES_TYPE::Zero},      {Code::Div, RES_TYPE::One},
    {Code::Equal, RES_TYPE::One}, {Code::NotEqual, RES_TYPE::Zero},
};

constexpr RG_DATA_TYPES kKeyTypes[] = {Bool, Byte, Word, Int, DWord, DInt, Real};

bool isOneOf(Types types, RG_DATA_TYPES type)
{
    switch (types) {
    case Types::Numbers: return isNumber(type);
    case Types::Integers: return isInteger(type);
    case Types::BitStrings: return isBitString(type);
    default: return type == Bool;
    }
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
    return code_ == code && occurrence_ == occurrence && *constant_ == constant;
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
    for (const int64_t number : {int64_t{0}, isBitString(type) ? kAllOnes : 1}) {
        const OwnedOp constant = makeConstant(code_, Value::ofNumber(type, number));
        if (constant->kind() == InstructionOpKind::Constant)
            constants_.push_back(static_cast<const BCCST&>(*constant).getConstRef());
        for (const NeutralRule& rule : kNeutralRules) {
            if (rule.constant != number || !isOneOf(rule.types, type))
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

std::optional<RES_TYPE> EliminationRules::equalOperandsResult(INSTR_CODE code)
{
    static constexpr std::array<std::optional<RES_TYPE>, kCodes> kByCode = [] {
        std::array<std::optional<RES_TYPE>, kCodes> byCode{};
        for (const auto& [instruction, result] : kEqualOperandRules)
            byCode[static_cast<size_t>(instruction)] = result;
        return byCode;
    }();
    return kByCode[static_cast<size_t>(code)];
}

EliminationRules::Rules& EliminationRules::rulesAt(INSTR_CODE code, OCC_TYPE occurrence)
{
    return neutral_[static_cast<size_t>(code) * 2 + static_cast<size_t>(occurrence)];
}

const EliminationRules::Rules& EliminationRules::rulesAt(INSTR_CODE code, OCC_TYPE occurrence) const
{
    return neutral_[static_cast<size_t>(code) * 2 + static_cast<size_t>(occurrence)];
}
