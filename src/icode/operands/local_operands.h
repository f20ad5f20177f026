// Operands that stand for the block's local variables.
#pragma once

#include "icode/operands/operand.h"
#include "icode/variables/local_data.h"

namespace icode {

/// It copies the type and the offset of its variable, so the list must be placed before the operand is made.
class LocalOperand : public BCOperand {
public:
    LocalOperand() = default;
    /// A reference that does not resolve sets BadData.
    explicit LocalOperand(const BCLDRef& variable);

    const BCLDRef& variable() const { return variable_; }
    uint16_t getVarNo() const { return variable_.getVarNo(); }

    /// The bit address in the instance data or the local data area.
    BC_OFFSET getOffset() const;
    /// The same without the base offset of the list.
    BC_OFFSET getRelOffset() const { return relOffset_; }

    bool isEqual(const BCOperand& other) const override;
    bool identView(const BCOperand& other) const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    BC_OFFSET relOffset_ = 0;
    BCLDRef variable_;
};

} // namespace icode

class BCoLSD final : public icode::LocalOperand {
public:
    using LocalOperand::LocalOperand;

    const BCLDRef& getLSDRef() const { return variable(); }

    CLASS_TYPE isA() const override { return CLASS_TYPE::LocalStatic; }
    KIND kind() const override { return KIND::LocalStatic; }
    std::unique_ptr<BCOperand> newCopy() const override;
};

class BCoLDD final : public icode::LocalOperand {
public:
    using LocalOperand::LocalOperand;

    const BCLDRef& getLDDRef() const { return variable(); }

    CLASS_TYPE isA() const override { return CLASS_TYPE::LocalDynamic; }
    KIND kind() const override { return KIND::LocalDynamic; }
    std::unique_ptr<BCOperand> newCopy() const override;
};
