// The converter meets streams that do not fit together: it refuses them and reads nothing outside them.
#include "compile/converter/converter.h"
#include "frontend/emit/stream_format.h"
#include "icode/bcode.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using frontend::InstructionRecord;
using frontend::ObjectClass;
using frontend::OperandForm;
using frontend::OperandRecord;
using enum RG_DATA_TYPES;

template <typename Record>
std::string bytesOf(const Record& record)
{
    const auto bytes = record.bytes();
    // The length goes along with the pointer, so zero bytes inside a record do not end the string.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Every temporary built here counts as a definition; a case that reads one has to clear that flag
// itself.
CG_BC_B_OPND operand(OperandForm form, uint32_t value, RG_DATA_TYPES type = Bool)
{
    return {.type = type, .form = form, .value = value, .isDefinition = form == OperandForm::Temporary};
}

// Numbers count from 1: with the two records of the test, 1 is the input, 2 the output, and 0 and
// 3 name nothing.
CG_BC_B_OPND record(uint32_t number)
{
    return operand(OperandForm::Record, number);
}

// Each pair gives the target first, then the source, and becomes one Move behind the header.
std::string moves(std::initializer_list<std::pair<CG_BC_B_OPND, CG_BC_B_OPND>> targetsAndSources)
{
    // The header is zeros in sound and unsound cases alike, so only the records behind it decide
    // the outcome.
    std::string stream(frontend::kInstructionHeaderSize, '\0');
    for (const auto& [target, source] : targetsAndSources)
        stream += bytesOf(InstructionRecord{INSTR_CODE::Move, target, source, {}});
    return stream;
}

struct StreamCase {
    const char* what;
    std::string instructions;
    bool isSound;
};

TEST(Converter, RefusesWhatNamesNoOperandTemporaryOrConstant)
{
    const std::string operands = bytesOf(OperandRecord{.objectClass = ObjectClass::Input, .type = Bool}) +
                                 bytesOf(OperandRecord{.objectClass = ObjectClass::Output, .type = Bool});
    // One type byte and four value bytes: offset 0 starts the constant, 1 falls inside it, 900
    // lies past all five. Without the explicit 4, the literal would end at its first zero byte.
    const std::string constants = std::string{static_cast<char>(DInt)} + std::string("\x01\x00\x00\x00", 4);
    constexpr uint32_t kTemporaries = 2;
    // This operand reads temporary 1. After a move that defines the temporary it is sound; as the
    // only move's source it is refused.
    CG_BC_B_OPND lastUse = operand(OperandForm::Temporary, 1);
    lastUse.isDefinition = false;
    lastUse.isLastUse = true;
    const StreamCase cases[] = {
        {"an output set from an input", moves({{record(2), record(1)}}), true},
        {"through a temporary", moves({{operand(OperandForm::Temporary, 1), record(1)}, {record(2), lastUse}}), true},
        {"a constant", moves({{operand(OperandForm::Temporary, 1, DInt), operand(OperandForm::Constant, 0, DInt)}}),
         true},
        {"operand 0", moves({{record(2), record(0)}}), false},
        {"an operand beyond the records", moves({{record(3), record(1)}}), false},
        {"a temporary beyond the count", moves({{operand(OperandForm::Temporary, kTemporaries + 1), record(1)}}),
         false},
        {"a temporary that was never defined", moves({{record(2), lastUse}}), false},
        {"an offset inside a constant",
         moves({{operand(OperandForm::Temporary, 1, DInt), operand(OperandForm::Constant, 1, DInt)}}), false},
        {"an offset behind the constants",
         moves({{operand(OperandForm::Temporary, 1, DInt), operand(OperandForm::Constant, 900, DInt)}}), false},
    };
    for (const auto& [what, instructions, isSound] : cases) {
        // A new unit for each case keeps whatever one conversion leaves behind from the next.
        BCode code(1, RG_BLOCK_KIND::FC);
        code.initElemTypes();
        EXPECT_EQ(compile::convertStreams(code, {constants, operands, instructions}, kTemporaries), isSound) << what;
    }
}

} // namespace
} // namespace test
