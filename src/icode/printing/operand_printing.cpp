// The dump and the listing of the operands of the operand list.
#include "icode/operands/global_operands.h"
#include "icode/operands/local_operands.h"
#include "icode/operands/parameter_operands.h"
#include "icode/printing/listing_line.h"

#include <iostream>

using namespace icode;

namespace {

std::string_view dumpName(OperandClass operandClass)
{
    constexpr std::string_view kNames[] = {
        "",      "E    ", "A    ", "M    ", "PE   ",  "PA   ", "MFL  ",  "FBEP ", "FBAP ", "FBDP ", "FCEP ", "FCAP ",
        "FCDP ", "SFBEP", "SFBAP", "SFBDP", "SFCEP",  "SFCAP", "SFCDP",  "LSD  ", "LDD  ", "DBBER", "T    ", "Z    ",
        "OB   ", "FB   ", "FC   ", "SFB  ", "SFC   ", "DB   ", "SDB   ", "ICall", "ICEP ", "ICAP ",
    };
    return kNames[numberOf(operandClass)];
}

std::string_view bareName(OperandClass operandClass)
{
    const std::string_view name = dumpName(operandClass);
    return name.substr(0, name.find(' '));
}

std::string_view blockKindName(RG_BLOCK_KIND kind)
{
    constexpr std::string_view kNames[] = {"UNDEF", "OB", "FB", "SFB", "FC", "SFC", "DB", "SDB"};
    return kNames[numberOf(kind) < std::size(kNames) ? numberOf(kind) : 0];
}

std::optional<uint16_t> calledBlockNo(const BCParam& parameter)
{
    if (const auto* ofFb = dynamic_cast<const BCSonFB*>(&parameter))
        return ofFb->getBlockNo();
    if (const auto* ofFc = dynamic_cast<const BCSonFC*>(&parameter))
        return ofFc->getBlockNo();
    return std::nullopt;
}

void dumpGlobal(std::ostream& out, const BCGlobVar& variable)
{
    out << fmt::format("{:6}", static_cast<int32_t>(variable.getOffset()));
    if (variable.isA() == OperandClass::DataBlockArea)
        out << fmt::format("{:5}", static_cast<const BCoDBBER&>(variable).getDbNo());
    dumpType(out, variable.getTypeRef(), 3);
}

void dumpLocal(std::ostream& out, const LocalOperand& local)
{
    out << fmt::format("{:6} {:6}  ", local.getOffset(), local.getVarNo());
    if (const BCLDEntry* entry = local.variable().ptr())
        entry->printOn(out);
    else
        std::cout << "*** error: illegal " << bareName(local.isA()) << " reference \n";
}

void dumpParameter(std::ostream& out, const BCParam& parameter)
{
    const std::optional<uint16_t> blockNo = calledBlockNo(parameter);
    out << fmt::format("{:>6} {:2}   ", blockNo ? fmt::to_string(*blockNo) : "", numberOf(parameter.getBlockKind()));

    if (const auto* internal = dynamic_cast<const BCParICALL*>(&parameter))
        out << fmt::format(" {:6} {:6}\n", internal->getParNo(), internal->getICallNo());
    else if (const BCSSBEntry* entry = static_cast<const InterfaceParameter&>(parameter).getSSBRef().ptr())
        entry->printOn(out);
    else
        std::cout << "*** error: illegal SSB reference \n";
}

// The columns of the listing. One without a text is left out.
struct Row {
    std::string className;
    std::string typeName{kNone};
    std::string typeKey{kNone};
    std::string number{kNone};
    std::string blockKind{kNone};
    std::string varNo{kNone};
    std::string parNo{kNone};
    std::string offset{kNone};
};

void fillGlobal(Row& row, const BCGlobVar& variable)
{
    if (variable.isA() == OperandClass::DataBlockArea)
        row.number = fmt::to_string(static_cast<const BCoDBBER&>(variable).getDbNo());
    row.offset = fmt::to_string(variable.getOffset());
}

void fillLocal(Row& row, const LocalOperand& local)
{
    row.varNo = local.variable().ptr() ? fmt::to_string(local.getVarNo()) : kUnknown;
    row.offset = fmt::to_string(local.getOffset());
}

void fillNumbered(Row& row, const NumberedOperand& operand)
{
    row.typeName = operand.kind() == OperandKind::MachineFlag ? "BOOL" : kNone;
    row.typeKey = kNone;
    row.number = fmt::to_string(operand.number());
}

void fillInternalParameter(Row& row, const BCParICALL& parameter)
{
    row.className = bareName(parameter.isA());
    row.number = fmt::to_string(parameter.getICallNo());
    row.blockKind = "ICallP";
    row.parNo = fmt::to_string(parameter.getParNo());
}

void fillParameter(Row& row, const BCParam& parameter)
{
    if (parameter.getParamKind() == ParameterFamily::InternalCall)
        return fillInternalParameter(row, static_cast<const BCParICALL&>(parameter));

    const BCSSBRef& entry = static_cast<const InterfaceParameter&>(parameter).getSSBRef();
    if (const std::optional<uint16_t> blockNo = calledBlockNo(parameter))
        row.number = fmt::to_string(*blockNo);
    row.blockKind = blockKindName(parameter.getBlockKind());
    row.parNo = entry.ptr() ? fmt::to_string(entry.getParNo()) : kUnknown;
    if (parameter.getParamKind() == ParameterFamily::FB)
        row.offset = entry.ptr() ? fmt::to_string(static_cast<const BCParFB&>(parameter).getOffset()) : "";
}

Row rowOf(const BCOperand& operand, NameTable classNames, NameTable typeNames)
{
    Row row{.className = std::string(nameAt(classNames, numberOf(operand.isA()))),
            .typeName = std::string(typeName(typeNames, operand.getTypeRef())),
            .typeKey = fmt::to_string(operand.getTypeRef().key())};
    switch (operand.kind()) {
    case OperandKind::GlobalVariable: fillGlobal(row, static_cast<const BCGlobVar&>(operand)); break;
    case OperandKind::Parameter: fillParameter(row, static_cast<const BCParam&>(operand)); break;
    case OperandKind::LocalStatic:
    case OperandKind::LocalDynamic: fillLocal(row, static_cast<const LocalOperand&>(operand)); break;
    case OperandKind::TimerOrCounter:
    case OperandKind::MachineFlag:
    case OperandKind::Block: fillNumbered(row, static_cast<const NumberedOperand&>(operand)); break;
    }
    return row;
}

} // namespace

void BCOperand::printOn(std::ostream& out) const
{
    out << dumpName(isA());
    switch (kind()) {
    case KIND::GlobalVariable: return dumpGlobal(out, static_cast<const BCGlobVar&>(*this));
    case KIND::Parameter: return dumpParameter(out, static_cast<const BCParam&>(*this));
    case KIND::LocalStatic:
    case KIND::LocalDynamic: return dumpLocal(out, static_cast<const LocalOperand&>(*this));
    case KIND::TimerOrCounter:
    case KIND::MachineFlag:
    case KIND::Block: out << fmt::format("{:6}\n", static_cast<const NumberedOperand*>(this)->number());
    }
}

void BCOperand::printOn(std::ostream& out, char* at, char* buffer, NameTable classNames, NameTable typeNames) const
{
    constexpr std::pair<size_t, std::string Row::*> kColumns[] = {
        {0, &Row::className},  {8, &Row::typeName}, {18, &Row::typeKey}, {26, &Row::number},
        {39, &Row::blockKind}, {48, &Row::varNo},   {56, &Row::parNo},   {64, &Row::offset},
    };
    const Row row = rowOf(*this, classNames, typeNames);
    ListingLine line(out, at, buffer);
    for (const auto& [column, text] : kColumns) {
        if (!(row.*text).empty())
            line.put(column, row.*text);
    }
    line.store();
}
