// A temporary that stands for memory is followed through the casts and references that made it, back to an operand.
#include "compile/xref/data_accesses.h"

#include <unordered_map>

namespace compile {
namespace {

using enum INSTR_CODE;

// The result of these instructions stands for existing memory, so making it is not an access.
bool makesView(INSTR_CODE code)
{
    return code == Cast || code == Reference;
}

// Other marks a use that is neither a plain read nor a write, and no value means that nothing is
// recorded. Codes not listed count as Read, so a new instruction whose Q1 is not read has to be
// added here.
std::optional<AccessMode> modeOfQ1(INSTR_CODE code)
{
    if (code == Index || code == Select || code == Call || code == FcInputParam)
        return AccessMode::Other;
    const bool isIgnored = code == IndexPrologue || code == Enter || code == Exit || code == FbOutputParam ||
                           code == FbInputParam || makesView(code);
    return isIgnored ? std::nullopt : std::optional(AccessMode::Read);
}

// Q2 of a Call is left out here; callRecords looks at it for the instance data block.
std::optional<AccessMode> modeOfQ2(INSTR_CODE code)
{
    if (code == IndexPrologue || code == Call)
        return std::nullopt;
    return code == FbInputParam ? AccessMode::Other : AccessMode::Read;
}

std::optional<int32_t> constantOffset(const BCInstructionOp* op)
{
    const auto* constant = dynamic_cast<const BCDIntConst*>(constantOf(op));
    return constant ? std::optional(constant->getValue()) : std::nullopt;
}

// Walks the instructions once, so a view has to be made before it is used. An object serves for
// one search, because find moves the result out.
class AccessFinder {
public:
    std::vector<DataAccess> find(const BCode& code)
    {
        for (const BCInstruction* instruction : code.getInstrList()) {
            if (makesView(instruction->getInstrCode()))
                noteView(*instruction);
            else
                noteAccess(instruction->getZOp(), AccessMode::Write);
            // For casts and references modeOfQ1 gives no mode, but their Q2 still counts as Read:
            // an offset that is itself held in memory is an access.
            noteAccess(instruction->getQ1Op(), modeOfQ1(instruction->getInstrCode()));
            noteAccess(instruction->getQ2Op(), modeOfQ2(instruction->getInstrCode()));
        }
        return std::move(accesses_);
    }

private:
    struct Origin {
        const BCInstructionOp* base = nullptr;
        BC_OFFSET offset = 0;
        bool isOffsetKnown = true;
    };

    // A reference temporary is replaced by what it stands for; anything else is its own origin at
    // offset 0. A temporary that no view has defined gets an empty origin, which noteAccess then
    // drops.
    Origin originOf(const BCInstructionOp* op)
    {
        const BCTMP* temporary = asTemporary(op);
        return temporary && temporary->getRefrFlag() == REFR_VAL::Refr ? views_[temporary->getTmpNo()] : Origin{op};
    }

    void noteView(const BCInstruction& instruction)
    {
        // The origin is already resolved, so chains need no second walk and their offsets add up:
        // a reference at 16 followed by one at 8 gives 24. A single offset that is not constant
        // makes the whole chain unknown.
        Origin origin = originOf(instruction.getQ1Op());
        if (instruction.getInstrCode() == Reference) {
            const std::optional<int32_t> offset = constantOffset(instruction.getQ2Op());
            origin.offset += offset.value_or(0);
            origin.isOffsetKnown &= offset.has_value();
        }
        if (const BCTMP* view = asTemporary(instruction.getZOp()))
            views_[view->getTmpNo()] = origin;
    }

    // Only a global variable needs a known offset. A timer, a counter or a whole data block is
    // identified by its number.
    static bool isRecorded(const BCOperand& operand, const Origin& origin)
    {
        if (operand.kind() == OperandKind::GlobalVariable)
            return origin.isOffsetKnown;
        return operand.kind() == OperandKind::TimerOrCounter || operand.isA() == OperandClass::DB;
    }

    void noteAccess(const BCInstructionOp* op, std::optional<AccessMode> mode)
    {
        const Origin origin = originOf(op);
        const BCOperand* operand = operandOf(origin.base);
        if (!mode || !operand || !isRecorded(*operand, origin))
            return;
        // The position of the original operand is preferred, and that of the accessing temporary
        // serves when the original has none.
        const RGTextPos position = (origin.base->getTextPos().isValid() ? origin.base : op)->getTextPos();
        accesses_.push_back({operand, op, origin.offset, *mode, position});
    }

    std::unordered_map<uint32_t, Origin> views_;
    std::vector<DataAccess> accesses_;
};

} // namespace

std::vector<DataAccess> findDataAccesses(const BCode& code)
{
    return AccessFinder().find(code);
}

} // namespace compile
