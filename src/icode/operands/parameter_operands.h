// Operands that stand for formal parameters: of the block being compiled ("own"), of a block that it calls ("son"),
// or of an internal call. In the names of the classes, EP is an input, AP an output and DP an in-out parameter.
#pragma once

#include "icode/operands/operand.h"
#include "icode/variables/interface.h"

class BCParam : public BCOperand {
public:
    using SUB_KIND = ParameterFamily;

    RG_BLOCK_KIND getBlockKind() const { return blockKind_; }
    virtual SUB_KIND getParamKind() const = 0;

    KIND kind() const override { return KIND::Parameter; }
    bool isEqual(const BCOperand& other) const override;

protected:
    BCParam() = default;
    BCParam(RG_BLOCK_KIND blockKind, const RGTypeRef& type) : BCOperand(type), blockKind_(blockKind) {}

    void setBlockKind(RG_BLOCK_KIND blockKind) { blockKind_ = blockKind; }

private:
    RG_BLOCK_KIND blockKind_ = RG_BLOCK_KIND::None;
};

namespace icode {

/// A parameter that an interface describes.
class InterfaceParameter : public BCParam {
public:
    InterfaceParameter() = default;
    /// A reference that does not resolve sets BadData and leaves the operand empty.
    InterfaceParameter(RG_BLOCK_KIND blockKind, const BCSSBRef& entry);

    const BCSSBRef& getSSBRef() const { return entry_; }
    uint16_t getParNo() const { return entry_.getParNo(); }

    bool isEqual(const BCOperand& other) const override;
    bool identView(const BCOperand& other) const override;

protected:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

private:
    BCSSBRef entry_;
};

/// Adds the number of the called block to a parameter.
template <class Parameter>
class CalledParameter : public Parameter {
public:
    CalledParameter() = default;
    CalledParameter(RG_BLOCK_KIND blockKind, const BCSSBRef& entry)
        : Parameter(blockKind, entry), blockNo_(entry.getBlockNo())
    {
    }

    uint16_t getBlockNo() const { return blockNo_; }

    bool isEqual(const BCOperand& other) const override
    {
        return Parameter::isEqual(other) && blockNo_ == static_cast<const CalledParameter&>(other).blockNo_;
    }

private:
    bool saveInstance(std::ostream& out) const override
    {
        return Parameter::saveInstance(out) && writeFields(out, blockNo_);
    }
    bool loadInstance(std::istream& in, BCode& unit) override
    {
        return Parameter::loadInstance(in, unit) && readFields(in, blockNo_);
    }

    uint16_t blockNo_ = 0;
};

} // namespace icode

/// It copies the offset of its entry, so the interface must be placed before the operand is made.
class BCParFB : public icode::InterfaceParameter {
public:
    BCParFB() = default;
    BCParFB(RG_BLOCK_KIND blockKind, const BCSSBRef& entry);

    /// The bit address in the instance data.
    BC_OFFSET getOffset() const { return offset_; }

    SUB_KIND getParamKind() const override { return SUB_KIND::FB; }
    bool isEqual(const BCOperand& other) const override;

protected:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

private:
    BC_OFFSET offset_ = 0;
};

class BCParFC : public icode::InterfaceParameter {
public:
    using InterfaceParameter::InterfaceParameter;

    SUB_KIND getParamKind() const override { return SUB_KIND::FC; }
};

class BCOwnFB : public BCParFB {
public:
    using BCParFB::BCParFB;
};

class BCOwnFC : public BCParFC {
public:
    using BCParFC::BCParFC;
};

using BCSonFB = icode::CalledParameter<BCParFB>;
using BCSonFC = icode::CalledParameter<BCParFC>;

using BCoFBEP = icode::TaggedOperand<BCOwnFB, OperandClass::OwnFbInput>;
using BCoFBAP = icode::TaggedOperand<BCOwnFB, OperandClass::OwnFbOutput>;
using BCoFBDP = icode::TaggedOperand<BCOwnFB, OperandClass::OwnFbInOut>;
using BCoFCEP = icode::TaggedOperand<BCOwnFC, OperandClass::OwnFcInput>;
using BCoFCAP = icode::TaggedOperand<BCOwnFC, OperandClass::OwnFcOutput>;
using BCoFCDP = icode::TaggedOperand<BCOwnFC, OperandClass::OwnFcInOut>;
using BCoSFBEP = icode::TaggedOperand<BCSonFB, OperandClass::CalledFbInput>;
using BCoSFBAP = icode::TaggedOperand<BCSonFB, OperandClass::CalledFbOutput>;
using BCoSFBDP = icode::TaggedOperand<BCSonFB, OperandClass::CalledFbInOut>;
using BCoSFCEP = icode::TaggedOperand<BCSonFC, OperandClass::CalledFcInput>;
using BCoSFCAP = icode::TaggedOperand<BCSonFC, OperandClass::CalledFcOutput>;
using BCoSFCDP = icode::TaggedOperand<BCSonFC, OperandClass::CalledFcInOut>;

/// An internal call has no interface, so its parameters describe themselves.
class BCParICALL : public BCParam {
public:
    BCParICALL() = default;
    BCParICALL(uint16_t parNo, uint16_t callNo, const RGTypeRef& type)
        : BCParam(RG_BLOCK_KIND::InternalCall, type), parNo_(parNo), callNo_(callNo)
    {
    }

    uint16_t getParNo() const { return parNo_; }
    uint16_t getICallNo() const { return callNo_; }

    SUB_KIND getParamKind() const override { return SUB_KIND::InternalCall; }
    bool isEqual(const BCOperand& other) const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    uint16_t parNo_ = 0;
    uint16_t callNo_ = 0;
};

using BCoICEP = icode::TaggedOperand<BCParICALL, OperandClass::InternalCallInput>;
using BCoICAP = icode::TaggedOperand<BCParICALL, OperandClass::InternalCallOutput>;
