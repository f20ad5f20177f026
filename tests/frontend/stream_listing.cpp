#include "stream_listing.h"

#include "frontend/emit/stream_format.h"
#include "frontend/scanner/address.h"
#include "frontend/types/type_table.h"
#include "icode/bcode.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <map>
#include <set>

using namespace frontend;

namespace test {

namespace {

#define NAMED(code)                                                                                                    \
    {                                                                                                                  \
        INSTR_CODE::code, #code                                                                                        \
    }
const std::map<INSTR_CODE, std::string> kInstructionNames = {
    NAMED(And),
    NAMED(Or),
    NAMED(Xor),
    NAMED(RotateLeft),
    NAMED(RotateRight),
    NAMED(ShiftLeft),
    NAMED(ShiftRight),
    NAMED(Mod),
    NAMED(Add),
    NAMED(Sub),
    NAMED(Mul),
    NAMED(Div),
    NAMED(Index),
    NAMED(IndexPrologue),
    NAMED(Select),
    NAMED(Neg),
    NAMED(Not),
    NAMED(Round),
    NAMED(Trunc),
    NAMED(Abs),
    NAMED(Move),
    NAMED(MoveBlock),
    NAMED(Convert),
    NAMED(ConvertBcd),
    NAMED(Equal),
    NAMED(NotEqual),
    NAMED(GreaterEqual),
    NAMED(Greater),
    NAMED(LessEqual),
    NAMED(Less),
    NAMED(Enter),
    NAMED(Exit),
    NAMED(Label),
    NAMED(Return),
    NAMED(Jump),
    NAMED(Call),
    NAMED(FcInputParam),
    NAMED(FcOutputParam),
    NAMED(FbOutputParam),
    NAMED(FbInputParam),
    NAMED(JumpIfTrue),
    NAMED(JumpIfFalse),
    NAMED(ArcCos),
    NAMED(ArcSin),
    NAMED(ArcTan),
    NAMED(Cast),
    NAMED(Cos),
    NAMED(Exp),
    NAMED(Ln),
    NAMED(Reference),
    NAMED(Sin),
    NAMED(Sqrt),
    NAMED(Tan),
    NAMED(TmpBorn),
    NAMED(TestOperands),
    NAMED(TestStatement),
    NAMED(LineMarker),
    NAMED(TmpDied),
};
#undef NAMED

const uint8_t* bytesAt(const std::string& stream, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&stream.at(offset));
}

std::string_view nameOf(TypeCode type)
{
    const auto names = builtinTypeNames();
    const auto found = std::ranges::find(names, type, &BuiltinTypeName::code);
    return found == names.end() ? "?" : found->name;
}

class Lister {
public:
    Lister(const Streams& streams, const BCode& code) : streams_(streams), code_(code) {}

    std::string line(const InstructionRecord& instruction)
    {
        checkLives(instruction);
        const bool hasNumbers = instruction.code == INSTR_CODE::TestOperands;
        const bool isNumbered =
            isOneOf(instruction.code, INSTR_CODE::Label, INSTR_CODE::Jump, INSTR_CODE::TestStatement);
        std::string text = kInstructionNames.at(instruction.code);
        if (hasNumbers || !isAbsent(instruction.z))
            text = operand(instruction.z) + " := " + text;
        if (hasNumbers || isNumbered || !isAbsent(instruction.q1))
            text += " " + operand(instruction.q1);
        if (hasNumbers || !isAbsent(instruction.q2))
            text += ", " + operand(instruction.q2);
        return text;
    }

    const std::set<uint32_t>& liveTemporaries() const { return live_; }

private:
    static bool isAbsent(const CG_BC_B_OPND& field)
    {
        return field.form == OperandForm::Immediate && field.type == TypeCode::Void && field.value == 0;
    }

    void checkLives(const InstructionRecord& instruction)
    {
        for (const CG_BC_B_OPND* field : {&instruction.q1, &instruction.q2, &instruction.z}) {
            if (field->form == OperandForm::Temporary) {
                EXPECT_EQ(live_.insert(field->value).second, field->isDefinition) << "t" << field->value;
            }
        }
        for (const CG_BC_B_OPND* field : {&instruction.q1, &instruction.q2, &instruction.z}) {
            if (field->form == OperandForm::Temporary && field->isLastUse)
                live_.erase(field->value);
        }
        // The optimizer ends the life of a computed block number.
        if (instruction.code == INSTR_CODE::Reference && instruction.q1.form == OperandForm::Temporary &&
            instruction.q1.type == TypeCode::BlockDb && instruction.z.type != TypeCode::AnyValue)
            live_.erase(instruction.q1.value);
    }

    std::string operand(const CG_BC_B_OPND& field) const
    {
        switch (field.form) {
        case OperandForm::Temporary: return fmt::format("t{}", field.value);
        case OperandForm::Constant: return constant(field.value);
        case OperandForm::Record: return record(field.value);
        default: break;
        }
        if (field.type == TypeCode::Void)
            return std::to_string(field.value);
        const int32_t value = field.type == TypeCode::Int ? static_cast<int16_t>(field.value) : int32_t(field.value);
        return fmt::format("{}#{}", nameOf(field.type), value);
    }

    std::string constant(size_t offset) const
    {
        const uint8_t* bytes = bytesAt(streams_.constants, offset);
        const auto type = static_cast<TypeCode>(*bytes++);
        const auto date = [](const uint8_t* at) {
            return fmt::format("{}-{}-{}", host::loadLittle<uint16_t>(at + 2), at[1], at[0]);
        };
        switch (type) {
        case TypeCode::Char: return fmt::format("CHAR#{}", bytes[0]);
        case TypeCode::String: return "'" + streams_.constants.substr(offset + 3, bytes[1]) + "'";
        case TypeCode::Real: return fmt::format("REAL#{}", host::loadLittle<float>(bytes));
        case TypeCode::DWord: return fmt::format("DWORD#{}", host::loadLittle<uint32_t>(bytes));
        case TypeCode::Date: return "DATE#" + date(bytes);
        case TypeCode::DateAndTime: return fmt::format("DT#{}+{}", date(bytes + 4), host::loadLittle<int32_t>(bytes));
        default: return fmt::format("{}#{}", nameOf(type), host::loadLittle<int32_t>(bytes));
        }
    }

    std::string record(size_t number) const
    {
        const auto record = OperandRecord::load(bytesAt(streams_.operands, (number - 1) * OperandRecord::kSize));
        const auto key = static_cast<uint16_t>(record.address);
        switch (record.objectClass) {
        case ObjectClass::LocalStatic: return text(BCLDRef(key, &code_.getLSDList()).ptr()->getName());
        case ObjectClass::LocalDynamic: return text(BCLDRef(key, &code_.getLDDList()).ptr()->getName());
        case ObjectClass::MachineFlag: return "ENO";
        case ObjectClass::DataBlockArea: return fmt::format("DB{}@{}", record.number, record.address);
        case ObjectClass::InternalCall: return fmt::format("internal{}", record.number);
        case ObjectClass::InternalCallInput:
        case ObjectClass::InternalCallOutput: return fmt::format("p{}", record.address);
        default: break;
        }

        const OperandClass operandClass = operandClassOf(record.objectClass);
        if (operandClass >= OperandClass::OwnFbInput && operandClass <= OperandClass::CalledFcInOut) {
            const auto kind = static_cast<RG_BLOCK_KIND>(record.typeKey);
            return text(BCSSBRef(record.number, kind, key, &code_.getSSBList()).ptr()->getName());
        }
        if (operandClass > OperandClass::PeripheralOutput)
            return rcAbsoluteText({record.objectClass, record.type, record.number}, MnemonicSet::International);
        const bool isBit = record.type == TypeCode::Bool;
        const AbsoluteOperand address{record.objectClass, record.type, isBit ? record.address / 8 : record.address,
                                      static_cast<uint8_t>(record.address % 8)};
        const std::string name = rcAbsoluteText(address, MnemonicSet::International);
        return name.empty() ? "area" : name;
    }

    static std::string text(const RGString& name) { return std::string(name.view()); }

    const Streams& streams_;
    const BCode& code_;
    std::set<uint32_t> live_;
};

} // namespace

std::vector<std::string> listingOf(const Streams& streams, const BCode& code)
{
    Lister lister(streams, code);
    std::vector<std::string> lines;
    for (size_t at = kInstructionHeaderSize; at < streams.instructions.size(); at += InstructionRecord::kSize)
        lines.push_back(lister.line(InstructionRecord::load(bytesAt(streams.instructions, at))));
    EXPECT_THAT(lister.liveTemporaries(), testing::IsEmpty()) << testing::PrintToString(lines);

    const auto entryEnd = std::ranges::find(lines, "OK := Move BOOL#1");
    if (entryEnd == lines.end() || !lines.back().starts_with("Exit") || lines.end()[-2] != "ENO := Move OK")
        return lines;
    return {entryEnd + 1, lines.end() - 2};
}

} // namespace test
