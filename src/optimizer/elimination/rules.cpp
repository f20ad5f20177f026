// The tables from which the elimination rules are filled.
#include "optimizer/elimination/rules.h"

#include "icode/bcode.h"
#include "optimizer/folding/value.h"

#include <algorithm>
#include <bit>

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
    return code_ == other.code_ && occurrence_ == other.occurrence_ && *constant_ == *other.constant_;
}

uint16_t RONeutralInstrKey::hashValue() const
{
    const unsigned place = (static_cast<unsigned>(code_) << 2 | static_cast<unsigned>(occurrence_)) << 2;
    const std::optional<Value> value = isCandidate(constant_.get()) ? valueOf(*constant_) : std::nullopt;
    if (!value) {
        setError(ERRORS::NotHashable);
        return static_cast<uint16_t>(place);
    }
    const auto bits =
        value->type == Real ? std::bit_cast<uint32_t>(value->real) : static_cast<uint32_t>(value->integer);
    return static_cast<uint16_t>(place | (constant_->kind() == InstructionOpKind::Constant ? bits & 3 : bits));
}

EliminationRules::EliminationRules(BCode& code) : code_(code)
{
    for (const RG_DATA_TYPES type : kKeyTypes)
        enterNeutralRules(type);
    for (const auto& [instruction, result] : kEqualOperandRules)
        equalOperands.enter(ROEqualOpdKey(instruction), ROEqualOpdValue(result));
}

EliminationRules::~EliminationRules()
{
    for (const BCConstRef& constant : constants_)
        code_.getConstList().detach(constant);
}

void EliminationRules::enterNeutralRules(RG_DATA_TYPES type)
{
    using OCC_TYPE = RONeutralInstrKey::OCC_TYPE;
    for (const int64_t number : {int64_t{0}, isBitString(type) ? kAllOnes : 1}) {
        const OwnedOp constant = makeConstant(code_, Value::ofNumber(type, number));
        if (constant->kind() == InstructionOpKind::Constant)
            constants_.push_back(static_cast<const BCCST&>(*constant).getConstRef());
        for (const NeutralRule& rule : kNeutralRules) {
            if (rule.constant != number || !isOneOf(rule.types, type))
                continue;
            if (rule.asQ1)
                neutral.enter({rule.code, OCC_TYPE::Q1, *constant}, RONeutralInstrValue(*rule.asQ1));
            if (rule.asQ2)
                neutral.enter({rule.code, OCC_TYPE::Q2, *constant}, RONeutralInstrValue(*rule.asQ2));
        }
    }
}
