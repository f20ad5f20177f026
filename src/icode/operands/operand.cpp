// The stream form that all operands share.
#include "icode/operands/operand.h"

#include "icode/bcode.h"

namespace {

using Maker = std::unique_ptr<BCOperand> (*)();

template <class... Classes>
constexpr std::array<Maker, sizeof...(Classes)> makersOf()
{
    return {[]() -> std::unique_ptr<BCOperand> { return std::make_unique<Classes>(); }...};
}

// In the order of the class tags, which begin with 1.
constexpr auto kMakers =
    makersOf<BCoE, BCoA, BCoM, BCoPE, BCoPA, BCoMFL, BCoFBEP, BCoFBAP, BCoFBDP, BCoFCEP, BCoFCAP, BCoFCDP, BCoSFBEP,
             BCoSFBAP, BCoSFBDP, BCoSFCEP, BCoSFCAP, BCoSFCDP, BCoLSD, BCoLDD, BCoDBBER, BCoT, BCoZ, BCoOB, BCoFB,
             BCoFC, BCoSFB, BCoSFC, BCoDB, BCoSDB, BCoICall, BCoICEP, BCoICAP>();

std::unique_ptr<BCOperand> makeEmpty(uint8_t tag)
{
    return tag >= 1 && tag <= kMakers.size() ? kMakers[tag - 1]() : nullptr;
}

} // namespace

void BCOperand::save(std::ostream& out) const
{
    if (!icode::writeFields(out, isA()) || !saveInstance(out))
        setError(OperandError::BadData);
}

std::unique_ptr<BCOperand> BCOperand::iload(std::istream& in, BCode* unit)
{
    uint8_t tag = 0;
    std::unique_ptr<BCOperand> operand = icode::readFields(in, tag) ? makeEmpty(tag) : nullptr;
    if (!operand || !operand->loadInstance(in, *unit))
        setError(OperandError::BadData);
    return hasError() ? nullptr : std::move(operand);
}

bool BCOperand::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, type_.key());
}

bool BCOperand::loadInstance(std::istream& in, BCode& unit)
{
    return icode::readReference(in, unit.getTypeTab(), type_);
}

std::unique_ptr<BCOperandList> BCOperandList::iload(std::istream& in, BCode* unit)
{
    return icode::loadNew<BCOperandList>(in, unit, [] { setError(RefTableError::NoMemory); });
}
