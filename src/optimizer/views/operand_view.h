// An instruction operand seen by its type. A view holds a copy without test flag and source position.
#pragma once

#include "base/error_state.h"
#include "icode/instructions/immediates.h"

enum class ROInstructionOpErrors {
    None = 0,
    NoView = 2,
    Refused = 3, ///< a view was asked for its class tag or for a copy
};

class ROInstructionOp : public RGErrorState<ROInstructionOp, ROInstructionOpErrors> {
public:
    ROInstructionOp(const ROInstructionOp& other) : operand_(other.operand_->newCopy()) {}
    ROInstructionOp(ROInstructionOp&&) = default;
    virtual ~ROInstructionOp() = default;

    /// Null, and the error NoView, for NIL.
    static std::unique_ptr<ROInstructionOp> newROInstructionOp(const BCInstructionOp& operand);

    InstructionOpKind kind() const { return operand_->kind(); }
    RG_DATA_TYPES getDataType() const { return operand_->getDataType(); }
    bool isAnyBit() const;
    bool isAnyNum() const;
    bool isElementary() const;

    REFR_VAL getRefrFlag() const { return operand_->getRefrFlag(); }
    void setRefrFlag(REFR_VAL flag) { operand_->setRefrFlag(flag); }
    bool getTestFlag() const { return operand_->getTestFlag(); }
    void setTestFlag(bool flag) { operand_->setTestFlag(flag); }
    uint16_t getLineNo() const { return operand_->getTextPos().getLineNo(); }
    uint16_t getColumnNo() const { return operand_->getTextPos().getColumNo(); }

    bool isEqual(const BCInstructionOp& other) const { return *operand_ == other; }
    bool identView(const BCInstructionOp& other) const { return operand_->identView(other); }
    void printOn(std::ostream& out) const { operand_->printOn(out); }

    // A view cannot stand in an instruction, so both are refused.
    InstructionOpClass isA() const;
    std::unique_ptr<BCInstructionOp> newCopy() const;

protected:
    explicit ROInstructionOp(const BCInstructionOp& operand) : operand_(operand.newCopy()) {}

    template <typename Operand>
    Operand& viewed() const
    {
        return static_cast<Operand&>(*operand_);
    }

private:
    std::unique_ptr<BCInstructionOp> operand_;
};

class ROTMP final : public ROInstructionOp {
public:
    ROTMP(RG_DATA_TYPES dataType, uint32_t tmpNo, STATUS_TYPE status, AREA_TYPE area, const RGTypeRef& type = {})
        : ROInstructionOp(BCTMP(dataType, tmpNo, status, area, type))
    {
    }

    uint32_t getTmpNo() const { return viewed<BCTMP>().getTmpNo(); }
    STATUS_TYPE getStatus() const { return viewed<BCTMP>().getStatus(); }
    AREA_TYPE getLAreaFlag() const { return viewed<BCTMP>().getLAreaFlag(); }
    RGTypeRef getTypeRef() const { return viewed<BCTMP>().getTypeRef(); }
};

class RONUM final : public ROInstructionOp {
public:
    explicit RONUM(uint16_t value) : ROInstructionOp(BCNUM(value)) {}

    uint16_t getValue() const { return viewed<BCNUM>().getValue(); }
    void setValue(uint16_t value) { viewed<BCNUM>().setValue(value); }
};

class ROCST final : public ROInstructionOp {
public:
    explicit ROCST(const BCConstRef& constant) : ROInstructionOp(BCCST(constant)) {}

    const BCConstRef& getConstRef() const { return viewed<BCCST>().getConstRef(); }
};

class ROOPD final : public ROInstructionOp {
public:
    explicit ROOPD(const BCOpRef& operand) : ROInstructionOp(BCOPD(operand)) {}

    const BCOpRef& getOpRef() const { return viewed<BCOPD>().getOpRef(); }
};

class ROIMM : public ROInstructionOp {
public:
    static std::unique_ptr<ROIMM> newROIMM(const BCIMM& immediate);

protected:
    using ROInstructionOp::ROInstructionOp;
};

namespace optimizer {

template <typename Immediate>
class ImmediateView final : public ROIMM {
public:
    using Number = decltype(Immediate().getValue());

    explicit ImmediateView(Number value) : ROIMM(Immediate(value)) {}

    Number getValue() const { return viewed<Immediate>().getValue(); }
};

} // namespace optimizer

using ROBoolConst = optimizer::ImmediateView<BCBoolConst>;
using ROByteConst = optimizer::ImmediateView<BCByteConst>;
using ROCharConst = optimizer::ImmediateView<BCCharConst>;
using ROWordConst = optimizer::ImmediateView<BCWordConst>;
using ROIntConst = optimizer::ImmediateView<BCIntConst>;
