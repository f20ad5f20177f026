#include "test_operand_listing.h"

#include "compile/global_data.h"
#include "frontend/emit/stream_format.h"
#include "icode/bcode.h"
#include "icode/types/struct_desc.h"
#include "icode/types/type_table.h"
#include "testinfo/test_admin.h"
#include "testinfo/test_operand.h"
#include "testinfo/test_variable.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>

using frontend::InstructionRecord;

namespace test {

namespace {

std::set<int32_t> announcedIn(const std::string& instructions)
{
    std::set<int32_t> announced;
    InstructionRecord previous;
    for (size_t at = frontend::kInstructionHeaderSize; at < instructions.size(); at += InstructionRecord::kSize) {
        const auto instruction = InstructionRecord::load(reinterpret_cast<const uint8_t*>(&instructions[at]));
        for (auto field : {&InstructionRecord::z, &InstructionRecord::q1, &InstructionRecord::q2}) {
            const uint32_t index = (instruction.*field).value;
            const bool announces = instruction.code == INSTR_CODE::TestOperands && index != kNoTestOperand;
            EXPECT_EQ(announces, (previous.*field).testFlag);
            if (announces)
                announced.insert(static_cast<int32_t>(index));
        }
        previous = instruction;
    }
    return announced;
}

class ChainReader {
public:
    ChainReader(const RG_GLOBAL_DATA& data, const std::string& instructions)
        : data_(data), code_(*data.code), announced_(announcedIn(instructions)),
          admin_(code_.getBlockKind(), code_.getBlockNo(), &code_.getLDDList(), &code_.getLSDList(),
                 &code_.getSSBList(), &code_.getTypeTab())
    {
    }

    // A part whose value the code generator is never told about is followed by an exclamation mark.
    std::string path(int32_t index) const
    {
        const TITestOpd& operand = *data_.testOperands->find(index);
        std::string text = nameOf(operand);
        if (operand.isA() == TI_CLASSES::ArrayOperand)
            text += "[" + subscripts(operand.readArrIndex()) + "]";
        const int32_t next = operand.readStrIndex();
        return text + (next != kNoTestIndex ? "." + path(next) : markIfSilent(index));
    }

private:
    std::string markIfSilent(int32_t index) const { return announced_.contains(index) ? "" : "!"; }

    std::string nameOf(const TITestOpd& operand) const
    {
        if (operand.readUse() != TOP_USES::Component)
            return data_.testVariables->find(operand.readVarIndex())->readSymbol(&admin_);
        const TICompInfo& info = *operand.readCompInfo();
        const RGStructuredDesc& structure = *asStructured({info.readTypeDescr(), &code_.getTypeTab()});
        return std::string(structure.getStructuredComp(info.readCompNo())->getName().view());
    }

    std::string subscripts(int32_t index) const
    {
        const TITestOpd& subscript = *data_.testOperands->find(index);
        std::string text;
        if (subscript.isA() == TI_CLASSES::ConstantOperand)
            text = std::to_string(static_cast<const TICstOpd&>(subscript).readValue());
        else
            text = (subscript.isA() == TI_CLASSES::TemporaryOperand ? "?" : nameOf(subscript)) + markIfSilent(index);
        const int32_t next = subscript.readArrIndex();
        return next != kNoTestIndex ? text + "," + subscripts(next) : text;
    }

    const RG_GLOBAL_DATA& data_;
    BCode& code_;
    std::set<int32_t> announced_;
    TIAdmin admin_;
};

} // namespace

std::vector<std::string> observedOperands(const RG_GLOBAL_DATA& data, const std::string& instructions)
{
    const ChainReader reader(data, instructions);
    std::vector<std::string> lines;
    for (int32_t index = 0; index < data.testOperands->count(); ++index) {
        const TITestOpd& root = *data.testOperands->find(index);
        if (root.readLine() != 0 && root.readUse() != TOP_USES::Index)
            lines.push_back(fmt::format("{}:{} {}", root.readLine(), root.readColumn(), reader.path(index)));
    }
    return lines;
}

} // namespace test
