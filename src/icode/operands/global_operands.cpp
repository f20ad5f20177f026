// Equality and stream form of the operands that exist outside the block.
#include "icode/operands/global_operands.h"

bool BCGlobVar::isEqual(const BCOperand& other) const
{
    return BCOperand::isEqual(other) && offset_ == static_cast<const BCGlobVar&>(other).offset_;
}

bool BCGlobVar::saveInstance(std::ostream& out) const
{
    return BCOperand::saveInstance(out) && icode::writeFields(out, offset_);
}

bool BCGlobVar::loadInstance(std::istream& in, BCode& unit)
{
    return BCOperand::loadInstance(in, unit) && icode::readFields(in, offset_);
}

bool BCoDBBER::isEqual(const BCOperand& other) const
{
    return BCGlobVar::isEqual(other) && dbNo_ == static_cast<const BCoDBBER&>(other).dbNo_;
}

std::unique_ptr<BCOperand> BCoDBBER::newCopy() const
{
    return newCopyOf<BCOperand>(*this);
}

bool BCoDBBER::saveInstance(std::ostream& out) const
{
    return BCGlobVar::saveInstance(out) && icode::writeFields(out, dbNo_);
}

bool BCoDBBER::loadInstance(std::istream& in, BCode& unit)
{
    return BCGlobVar::loadInstance(in, unit) && icode::readFields(in, dbNo_);
}

std::unique_ptr<BCOperand> BCoMFL::newCopy() const
{
    return newCopyOf<BCOperand>(*this);
}

namespace icode {

RG_DATA_TYPES NumberedOperand::getDataType() const
{
    switch (isA()) {
    case OperandClass::MachineFlag: return RG_DATA_TYPES::Bool;
    case OperandClass::Timer: return RG_DATA_TYPES::Timer;
    case OperandClass::Counter: return RG_DATA_TYPES::Counter;
    case OperandClass::FB:
    case OperandClass::SFB: return RG_DATA_TYPES::BlockFb;
    case OperandClass::FC:
    case OperandClass::SFC: return RG_DATA_TYPES::BlockFc;
    case OperandClass::DB: return RG_DATA_TYPES::BlockDb;
    case OperandClass::SDB: return RG_DATA_TYPES::BlockSdb;
    default: return RG_DATA_TYPES::Void;
    }
}

bool NumberedOperand::isEqual(const BCOperand& other) const
{
    return number_ == static_cast<const NumberedOperand&>(other).number_;
}

bool NumberedOperand::saveInstance(std::ostream& out) const
{
    return writeFields(out, number_);
}

bool NumberedOperand::loadInstance(std::istream& in, BCode&)
{
    return readFields(in, number_);
}

} // namespace icode
