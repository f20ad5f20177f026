// Operands that exist outside the block: addresses in the controller's areas, timers, counters, flags and blocks.
#pragma once

#include "icode/operands/operand.h"

class BCGlobVar : public BCOperand {
public:
    BCGlobVar() = default;
    BCGlobVar(BC_OFFSET offset, const RGTypeRef& type) : BCOperand(type), offset_(offset) {}

    /// The bit address within the area.
    BC_OFFSET getOffset() const { return offset_; }

    KIND kind() const override { return KIND::GlobalVariable; }
    bool isEqual(const BCOperand& other) const override;

protected:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

private:
    BC_OFFSET offset_ = 0;
};

/// An address outside the data blocks.
class BCGlobArea : public BCGlobVar {
public:
    using BCGlobVar::BCGlobVar;
};

using BCoE = icode::TaggedOperand<BCGlobArea, OperandClass::Input>;
using BCoA = icode::TaggedOperand<BCGlobArea, OperandClass::Output>;
using BCoM = icode::TaggedOperand<BCGlobArea, OperandClass::Memory>;
using BCoPE = icode::TaggedOperand<BCGlobArea, OperandClass::PeripheralInput>;
using BCoPA = icode::TaggedOperand<BCGlobArea, OperandClass::PeripheralOutput>;

/// An address in a data block.
class BCoDBBER final : public BCGlobVar {
public:
    BCoDBBER() = default;
    BCoDBBER(uint16_t dbNo, BC_OFFSET offset, const RGTypeRef& type) : BCGlobVar(offset, type), dbNo_(dbNo) {}

    uint16_t getDbNo() const { return dbNo_; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::DataBlockArea; }
    bool isEqual(const BCOperand& other) const override;
    std::unique_ptr<BCOperand> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    uint16_t dbNo_ = 0;
};

namespace icode {

/// An operand that is nothing but its class and a number.
class NumberedOperand : public BCOperand {
public:
    NumberedOperand() = default;
    explicit NumberedOperand(uint16_t number) : number_(number) {}

    uint16_t number() const { return number_; }

    RG_DATA_TYPES getDataType() const override;
    bool isEqual(const BCOperand& other) const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, BCode& unit) override;

    uint16_t number_ = 0;
};

} // namespace icode

/// A timer or a counter.
class BCFctElem : public icode::NumberedOperand {
public:
    using NumberedOperand::NumberedOperand;

    uint16_t getFctNo() const { return number(); }
    KIND kind() const override { return KIND::TimerOrCounter; }
};

using BCoT = icode::TaggedOperand<BCFctElem, OperandClass::Timer>;
using BCoZ = icode::TaggedOperand<BCFctElem, OperandClass::Counter>;

/// A flag of the machine.
class BCoMFL final : public icode::NumberedOperand {
public:
    using NumberedOperand::NumberedOperand;

    uint16_t getMflNo() const { return number(); }

    CLASS_TYPE isA() const override { return CLASS_TYPE::MachineFlag; }
    KIND kind() const override { return KIND::MachineFlag; }
    std::unique_ptr<BCOperand> newCopy() const override;
};

/// A block, or an internal call.
class BCBlock : public icode::NumberedOperand {
public:
    using NumberedOperand::NumberedOperand;

    uint16_t getBlockNo() const { return number(); }
    KIND kind() const override { return KIND::Block; }
};

using BCoOB = icode::TaggedOperand<BCBlock, OperandClass::OB>;
using BCoFB = icode::TaggedOperand<BCBlock, OperandClass::FB>;
using BCoFC = icode::TaggedOperand<BCBlock, OperandClass::FC>;
using BCoSFB = icode::TaggedOperand<BCBlock, OperandClass::SFB>;
using BCoSFC = icode::TaggedOperand<BCBlock, OperandClass::SFC>;
using BCoDB = icode::TaggedOperand<BCBlock, OperandClass::DB>;
using BCoSDB = icode::TaggedOperand<BCBlock, OperandClass::SDB>;
using BCoICall = icode::TaggedOperand<BCBlock, OperandClass::InternalCall>;
