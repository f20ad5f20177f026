// The dump and the listing of instructions and their operands.
#include "icode/instructions/immediates.h"
#include "icode/instructions/instruction.h"
#include "icode/printing/listing_line.h"

#include <algorithm>

using namespace icode;

namespace {

// The order of the caller's table of mnemonics.
size_t mnemonicIndex(INSTR_CODE code)
{
    using enum INSTR_CODE;
    constexpr INSTR_CODE kListed[] = {
        Abs,           ArcCos,        Add,           And,          ArcSin,
        ArcTan,        Call,          Cast,          Convert,      Cos,
        IndexPrologue, Div,           Label,         Enter,        Equal,
        Exit,          Exp,           GreaterEqual,  Greater,      Index,
        Jump,          JumpIfFalse,   JumpIfTrue,    LessEqual,    Ln,
        Less,          Mod,           Move,          Mul,          MoveBlock,
        Neg,           NotEqual,      Nop,           Not,          Or,
        FcInputParam,  FcOutputParam, FbOutputParam, FbInputParam, Reference,
        Return,        Round,         RotateLeft,    RotateRight,  Select,
        ShiftLeft,     ShiftRight,    Sin,           Sqrt,         Sub,
        Tan,           TmpBorn,       TmpDied,       Trunc,        TestStatement,
        TestOperands,  Xor,
    };
    const INSTR_CODE* found = std::ranges::find(kListed, code);
    return found == std::end(kListed) ? SIZE_MAX : found - kListed;
}

std::string_view statusName(const BCTMP& temporary, std::string_view otherwise)
{
    switch (temporary.getStatus()) {
    case STATUS_TYPE::Born: return "TMG";
    case STATUS_TYPE::Live: return "TML";
    case STATUS_TYPE::LastUse: return "TMT";
    default: return otherwise;
    }
}

std::string_view testMark(const BCInstructionOp& op)
{
    return op.getTestFlag() ? "t" : "n";
}

bool isNilClass(const BCIMM& immediate)
{
    return immediate.isA() == InstructionOpClass::PointerConst || immediate.isA() == InstructionOpClass::AnyConst;
}

std::string plainValue(const BCIMM& immediate)
{
    if (isNilClass(immediate))
        return std::string(immediate.numericValue() != 0 ? "NIL" : kUnknown);
    if (immediate.isA() == InstructionOpClass::CharConst)
        return std::string(1, static_cast<char>(immediate.numericValue()));
    return fmt::to_string(immediate.numericValue());
}

std::string listedValue(const BCIMM& immediate)
{
    switch (immediate.isA()) {
    case InstructionOpClass::ByteConst: return fmt::format("0x{:02x}", immediate.numericValue());
    case InstructionOpClass::WordConst: return fmt::format("0x{:04x}", immediate.numericValue());
    default: return plainValue(immediate);
    }
}

std::string dumpedFlags(std::string_view label, const BCInstructionOp& op)
{
    return fmt::format("   {}  {}  {:2}", label, testMark(op), numberOf(op.getDataType()));
}

void dumpTemporary(std::ostream& out, const BCTMP& temporary)
{
    out << fmt::format("{:7}{}  {}", temporary.getTmpNo(), dumpedFlags(statusName(temporary, ""), temporary),
                       temporary.getLAreaFlag() == AREA_TYPE::LocalData ? 'L' : ' ');
    if (const RGTypedesc* type = temporary.getTypeRef().ptr())
        type->printOn(out, 3);
    else
        out << '\n';
}

void dumpImmediate(std::ostream& out, const BCIMM& immediate)
{
    const std::string value = plainValue(immediate);
    const size_t padding = isNilClass(immediate) ? 0 : 7 - value.size();
    out << std::string(padding, ' ') << value << dumpedFlags("IMM", immediate) << '\n';
}

template <class Target>
void dumpReference(std::ostream& out, const BCInstructionOp& op, const RGReference<Target*>& reference,
                   std::string_view label, std::string_view referenceName)
{
    out << fmt::format("{:7}{}      ", reference.key(), dumpedFlags(label, op));
    if (const Target* target = reference.ptr())
        target->printOn(out);
    else
        out << fmt::format("*** Error: illegal {} !\n", referenceName);
}

// The columns of an operand's listing, up to its type.
struct Row {
    std::string kind;
    std::string number{kNone};
    std::string refr{kNone};
    std::string status{kNone};
    std::string test{kNone};
    std::string area{kNone};
    std::string typeKey{kNone};
};

constexpr size_t kTypeColumn = 49;
constexpr size_t kValueColumn = 59;
constexpr size_t kOperandColumn = 7;

Row referringRow(std::string kind, uint32_t number, const BCInstructionOp& op)
{
    return {.kind = std::move(kind),
            .number = fmt::to_string(number),
            .refr = op.getRefrFlag() == REFR_VAL::Refr ? "REFR" : "NO_REFR",
            .test = std::string(testMark(op))};
}

Row temporaryRow(const BCTMP& temporary)
{
    Row row = referringRow("TMP", temporary.getTmpNo(), temporary);
    row.status = statusName(temporary, kUnknown);
    row.area = temporary.getLAreaFlag() == AREA_TYPE::LocalData ? "L" : "G";
    if (!temporary.getTypeRef().isNull())
        row.typeKey = fmt::to_string(temporary.getTypeRef().key());
    return row;
}

Row rowOf(const BCInstructionOp& op)
{
    switch (op.kind()) {
    case InstructionOpKind::Temporary: return temporaryRow(static_cast<const BCTMP&>(op));
    case InstructionOpKind::Constant: return referringRow("CST", static_cast<const BCCST&>(op).getConstRef().key(), op);
    case InstructionOpKind::Operand: return referringRow("OPD", static_cast<const BCOPD&>(op).getOpRef().key(), op);
    case InstructionOpKind::Number:
        return {.kind = "NUM", .number = fmt::to_string(static_cast<const BCNUM&>(op).getValue())};
    case InstructionOpKind::Immediate: break;
    }
    return {.kind = "IMM", .test = std::string(testMark(op))};
}

void listOperand(ListingLine line, std::ostream& out, char* buffer, const BCInstructionOp* op, NameTable typeNames)
{
    if (op)
        op->printOn(out, line.address(kOperandColumn), buffer, typeNames);
    else
        line.put(kOperandColumn, "-       -        -        -      -    -   -      -         -").store();
}

} // namespace

void BCInstructionOp::printOn(std::ostream& out) const
{
    switch (kind()) {
    case OP_KIND::Temporary: return dumpTemporary(out, static_cast<const BCTMP&>(*this));
    case OP_KIND::Immediate: return dumpImmediate(out, static_cast<const BCIMM&>(*this));
    case OP_KIND::Constant:
        return dumpReference(out, *this, static_cast<const BCCST*>(this)->getConstRef(), "CST", "constRef");
    case OP_KIND::Operand:
        return dumpReference(out, *this, static_cast<const BCOPD*>(this)->getOpRef(), "OPD", "opRef");
    case OP_KIND::Number: out << fmt::format("{:7}   NUM\n", static_cast<const BCNUM*>(this)->getValue());
    }
}

void BCInstructionOp::printOn(std::ostream& out, char* at, char* buffer, NameTable typeNames) const
{
    constexpr std::pair<size_t, std::string Row::*> kColumns[] = {
        {0, &Row::kind},  {8, &Row::number}, {17, &Row::refr},    {26, &Row::status},
        {33, &Row::test}, {38, &Row::area},  {42, &Row::typeKey},
    };
    const Row row = rowOf(*this);
    ListingLine line(out, at, buffer);
    for (const auto& [column, text] : kColumns)
        line.put(column, row.*text);

    if (const BCConstant* constant = constantOf(this))
        return constant->printOn(out, line.address(kTypeColumn), buffer);
    line.put(kTypeColumn, kind() == OP_KIND::Number ? kNone : dataTypeName(typeNames, dataType_))
        .put(kValueColumn, kind() == OP_KIND::Immediate ? listedValue(static_cast<const BCIMM&>(*this)) : kNone)
        .store();
}

void BCInstructionOp::store(std::ostream& out, char* stop, char* line)
{
    storeListingLine(out, stop, line, kListingLineSize);
}

void BCInstruction::printOn(std::ostream& out) const
{
    out << fmt::format("{}\n", numberOf(code_));
    for (const auto& [label, op] : {std::pair(" z:  ", getZOp()), {" q1: ", getQ1Op()}, {" q2: ", getQ2Op()}}) {
        if (op)
            op->printOn(out << label);
    }
}

void BCInstruction::printOn(std::ostream& out, char* at, char* buffer, NameTable mnemonics, NameTable typeNames) const
{
    const std::string_view mnemonic = nameAt(mnemonics, mnemonicIndex(code_));
    listOperand(ListingLine(out, at, buffer).put(0, mnemonic), out, buffer, getZOp(), typeNames);
    for (const BCInstructionOp* source : {getQ1Op(), getQ2Op()})
        listOperand(ListingLine(out, buffer, buffer).put(0, kNone), out, buffer, source, typeNames);
    out << " \n";
}
