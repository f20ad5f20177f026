// What can stand in the three places of an instruction: a temporary, a number, or a reference to a constant or to an
// operand of the unit. The immediates are in immediates.h.
#pragma once

#include "base/text_pos.h"
#include "icode/constants/constant.h"
#include "icode/operands/operand.h"

enum class InstructionOpError : uint8_t {
    None = 0,
    BadData = 1, // a stream failed, a reference does not resolve, or there is no memory for the operand
};

class BCInstructionOp : public RGErrorState<BCInstructionOp, InstructionOpError>, public rg::SmallObject {
public:
    using CLASS_TYPE = InstructionOpClass;
    using OP_KIND = InstructionOpKind;

    BCInstructionOp& operator=(const BCInstructionOp&) = delete;
    virtual ~BCInstructionOp() = default;

    virtual CLASS_TYPE isA() const = 0;
    virtual OP_KIND kind() const = 0;
    bool isTMP() const { return kind() == OP_KIND::Temporary; }
    bool isLeaf() const { return !isTMP(); }
    bool isLValue() const { return kind() == OP_KIND::Operand; }

    RG_DATA_TYPES getDataType() const { return dataType_; }
    REFR_VAL getRefrFlag() const { return refrFlag_; }
    void setRefrFlag(REFR_VAL flag) { refrFlag_ = flag; }

    /// Whether the test view observes this operand.
    bool getTestFlag() const { return testFlag_; }
    void setTestFlag(bool flag) { testFlag_ = flag; }

    /// The position is not streamed.
    const RGTextPos& getTextPos() const { return textPos_; }
    void setTextPos(const RGTextPos& position) { textPos_ = position; }

    /// The other operand must be of the same class.
    virtual bool isEqual(const BCInstructionOp& other) const;
    bool operator==(const BCInstructionOp& other) const { return isA() == other.isA() && isEqual(other); }

    /// Whether one is a view (AT) of the other, or both are views of the same variable.
    virtual bool identView(const BCInstructionOp&) const { return false; }

    virtual std::unique_ptr<BCInstructionOp> newCopy() const = 0;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCInstructionOp> iload(std::istream& in, BCode* unit);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable typeNames) const;
    /// Finishes a line of the listing.
    static void store(std::ostream& out, char* stop, char* line);

protected:
    explicit BCInstructionOp(RG_DATA_TYPES dataType = RG_DATA_TYPES::Void) : dataType_(dataType) {}
    BCInstructionOp(const BCInstructionOp&) = default;

    /// These transfer the fields of the derived class, and tell whether that went well.
    virtual bool saveInstance(std::ostream& out) const = 0;
    virtual bool loadInstance(std::istream& in, BCode& unit) = 0;

    /// In both, a reference that does not resolve sets BadData.
    template <class Target>
    static bool expectResolved(const RGReference<Target*>& reference);
    template <class Target>
    static bool haveEqualTargets(const RGReference<Target*>& left, const RGReference<Target*>& right);

private:
    RG_DATA_TYPES dataType_;
    REFR_VAL refrFlag_ = REFR_VAL::NoRefr;
    bool testFlag_ = false;
    RGTextPos textPos_;
};

/// One occurrence of a temporary.
class BCTMP final : public BCInstructionOp {
public:
    BCTMP() = default;
    BCTMP(RG_DATA_TYPES dataType, uint32_t tmpNo, STATUS_TYPE status, AREA_TYPE area, const RGTypeRef& type = {})
        : BCInstructionOp(dataType), tmpNo_(tmpNo), status_(status), area_(area), type_(type)
    {
    }

    uint32_t getTmpNo() const { return tmpNo_; }
    STATUS_TYPE getStatus() const { return status_; }
    void setStatus(STATUS_TYPE status) { status_ = status; }
    AREA_TYPE getLAreaFlag() const { return area_; }
    void setLAreaFlag(AREA_TYPE area) { area_ = area; }
    RGTypeRef getTypeRef() const { return type_; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::Temporary; }
    OP_KIND kind() const override { return OP_KIND::Temporary; }
    /// The status counts too, so two occurrences of one temporary need not be equal.
    bool isEqual(const BCInstructionOp& other) const override;
    std::unique_ptr<BCInstructionOp> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    uint32_t tmpNo_ = 0;
    STATUS_TYPE status_ = STATUS_TYPE::Born;
    AREA_TYPE area_ = AREA_TYPE::LocalData;
    RGTypeRef type_;
};

/// The number of a label, a component, a test operand and the like.
class BCNUM final : public BCInstructionOp {
public:
    explicit BCNUM(uint16_t value = 0) : value_(value) {}

    uint16_t getValue() const { return value_; }
    void setValue(uint16_t value) { value_ = value; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::Number; }
    OP_KIND kind() const override { return OP_KIND::Number; }
    /// Compares the values alone.
    bool isEqual(const BCInstructionOp& other) const override;
    std::unique_ptr<BCInstructionOp> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    uint16_t value_;
};

class BCCST final : public BCInstructionOp {
public:
    BCCST() = default;
    /// Takes the data type of the constant. A reference that does not resolve sets BadData.
    explicit BCCST(const BCConstRef& constant);

    const BCConstRef& getConstRef() const { return constant_; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::Constant; }
    OP_KIND kind() const override { return OP_KIND::Constant; }
    bool isEqual(const BCInstructionOp& other) const override;
    std::unique_ptr<BCInstructionOp> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    BCConstRef constant_;
};

class BCOPD final : public BCInstructionOp {
public:
    BCOPD() = default;
    /// Takes the data type of the operand. A reference that does not resolve sets BadData.
    explicit BCOPD(const BCOpRef& operand);

    const BCOpRef& getOpRef() const { return operand_; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::Operand; }
    OP_KIND kind() const override { return OP_KIND::Operand; }
    bool isEqual(const BCInstructionOp& other) const override;
    bool identView(const BCInstructionOp& other) const override;
    std::unique_ptr<BCInstructionOp> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    BCOpRef operand_;
};

/// Each gives null for null and for an operand of another kind.
inline const BCTMP* asTemporary(const BCInstructionOp* op)
{
    return op && op->isTMP() ? static_cast<const BCTMP*>(op) : nullptr;
}

inline BCTMP* asTemporary(BCInstructionOp* op)
{
    return op && op->isTMP() ? static_cast<BCTMP*>(op) : nullptr;
}

inline const BCNUM* asNumber(const BCInstructionOp* op)
{
    return op && op->kind() == InstructionOpKind::Number ? static_cast<const BCNUM*>(op) : nullptr;
}

inline BCConstant* constantOf(const BCInstructionOp* op)
{
    const bool isConstant = op && op->kind() == InstructionOpKind::Constant;
    return isConstant ? static_cast<const BCCST*>(op)->getConstRef().ptr() : nullptr;
}

inline BCOperand* operandOf(const BCInstructionOp* op)
{
    return op && op->isLValue() ? static_cast<const BCOPD*>(op)->getOpRef().ptr() : nullptr;
}
