// Two operands overlap when they are one variable, AT views of one variable, or addresses with a bit in common. An
// element or a component counts as its whole variable, and a parameter that is passed by address as anything that the
// caller could have passed.
#include "optimizer/editing/storage.h"

#include "icode/operands/global_operands.h"
#include "optimizer/editing/searches.h"

#include <algorithm>

namespace optimizer {
namespace {

using enum OperandClass;

bool isPassedByAddress(OperandClass area)
{
    return area == OwnFbInOut || area == OwnFcInput || area == OwnFcOutput || area == OwnFcInOut;
}

uint64_t endOf(const BCGlobVar& address)
{
    const RGTypedesc* type = address.getTypeRef().ptr();
    return type ? uint64_t{address.getOffset()} + type->storageLength() : UINT64_MAX;
}

/// Of two addresses in the same area.
bool shareBits(const BCGlobVar& first, const BCGlobVar& second)
{
    if (first.isA() == DataBlockArea &&
        static_cast<const BCoDBBER&>(first).getDbNo() != static_cast<const BCoDBBER&>(second).getDbNo())
        return false;
    return first.getOffset() < endOf(second) && second.getOffset() < endOf(first);
}

} // namespace

Storage::Storage(const Cursor& at, const BCInstructionOp* operand)
{
    if (!standsForMemory(operand)) {
        variable_ = operandOf(operand);
        area_ = classOf(operand);
    } else if (const Cursor reference = searchInstrOfBaseOp(at, asTemporary(operand)->getTmpNo())) {
        takeBase(*reference->getQ1Op());
    } else {
        isUnknown_ = true;
    }
}

void Storage::takeBase(const BCInstructionOp& base)
{
    if (base.getDataType() == RG_DATA_TYPES::BlockDb) {
        area_ = DataBlockArea;
        return;
    }
    area_ = classOf(&base);
    // An absolute offset may lie beyond the declared end of its area.
    const BCOperand* variable = operandOf(&base);
    if (variable && variable->kind() != OperandKind::GlobalVariable)
        variable_ = variable;
}

bool Storage::mayBeReachedThrough(const Storage& other) const
{
    return other.isUnknown_ || (isPassedByAddress(other.area_) && area_ != LocalDynamic && area_ != MachineFlag);
}

bool Storage::mayOverlap(const Storage& other) const
{
    if (!exists() || !other.exists())
        return false;
    if (mayBeReachedThrough(other) || other.mayBeReachedThrough(*this))
        return true;
    if (area_ != other.area_)
        return false;
    if (!variable_ || !other.variable_)
        return true;
    if (variable_->kind() == OperandKind::GlobalVariable)
        return shareBits(static_cast<const BCGlobVar&>(*variable_), static_cast<const BCGlobVar&>(*other.variable_));
    return *variable_ == *other.variable_ || variable_->identView(*other.variable_);
}

bool Storage::mayBeWrittenBy(const Cursor& instruction) const
{
    // Where a temporary is born nothing is written but the temporary itself, even when it stands for memory.
    const BCInstructionOp* result = instruction->getZOp();
    return exists() && !hasStatus(result, STATUS_TYPE::Born) && mayOverlap(Storage(instruction, result));
}

bool Storage::mayBeTouchedBy(const Cursor& instruction) const
{
    return std::ranges::any_of(kPositions, [&](POS_TYPE position) {
        return mayOverlap(Storage(instruction, operandAt(*instruction, position)));
    });
}

} // namespace optimizer
