// Values that are small enough to stand in the instruction itself. They compare by value alone.
#pragma once

#include "icode/instructions/instruction_op.h"

class BCIMM : public BCInstructionOp {
public:
    OP_KIND kind() const override { return OP_KIND::Immediate; }

    /// The value, whatever its class; for POINTER and ANY, 1 means NIL.
    virtual int32_t numericValue() const = 0;

    bool isEqual(const BCInstructionOp& other) const override
    {
        return numericValue() == static_cast<const BCIMM&>(other).numericValue();
    }

protected:
    using BCInstructionOp::BCInstructionOp;
};

namespace icode {

template <class Derived, class Value, InstructionOpClass kClass, RG_DATA_TYPES kDataType>
class Immediate : public BCIMM {
public:
    explicit Immediate(Value value = 0) : BCIMM(kDataType), value_(value) {}

    Value getValue() const { return value_; }

    CLASS_TYPE isA() const override { return kClass; }
    int32_t numericValue() const override { return value_; }
    std::unique_ptr<BCInstructionOp> newCopy() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

private:
    bool saveInstance(std::ostream& out) const override { return writeFields(out, value_); }
    bool loadInstance(std::istream& in, BCode&) override { return readFields(in, value_); }

    Value value_;
};

/// NIL is the only immediate of the types POINTER and ANY.
template <InstructionOpClass kClass, RG_DATA_TYPES kDataType>
class NilImmediate final : public Immediate<NilImmediate<kClass, kDataType>, uint8_t, kClass, kDataType> {
public:
    NilImmediate() : NilImmediate::Immediate(1) {}

    bool isNil() const { return this->getValue() != 0; }
};

} // namespace icode

class BCBoolConst final
    : public icode::Immediate<BCBoolConst, uint8_t, InstructionOpClass::BoolConst, RG_DATA_TYPES::Bool> {
public:
    using Immediate::Immediate;
};

class BCByteConst final
    : public icode::Immediate<BCByteConst, uint8_t, InstructionOpClass::ByteConst, RG_DATA_TYPES::Byte> {
public:
    using Immediate::Immediate;
};

class BCCharConst final
    : public icode::Immediate<BCCharConst, uint8_t, InstructionOpClass::CharConst, RG_DATA_TYPES::Char> {
public:
    using Immediate::Immediate;
};

class BCWordConst final
    : public icode::Immediate<BCWordConst, uint16_t, InstructionOpClass::WordConst, RG_DATA_TYPES::Word> {
public:
    using Immediate::Immediate;
};

class BCIntConst final
    : public icode::Immediate<BCIntConst, int16_t, InstructionOpClass::IntConst, RG_DATA_TYPES::Int> {
public:
    using Immediate::Immediate;
};

using BCPtrConst = icode::NilImmediate<InstructionOpClass::PointerConst, RG_DATA_TYPES::Pointer>;
using BCAnyConst = icode::NilImmediate<InstructionOpClass::AnyConst, RG_DATA_TYPES::Any>;
