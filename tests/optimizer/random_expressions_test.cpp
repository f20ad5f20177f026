// Random statements must compute the same before and after all passes, and leave every temporary a proper life.
#include "optimizer/folding/value.h"
#include "optimizer_fixture.h"

#include <fmt/core.h>

#include <random>

namespace test {
namespace {

using Memory = std::map<std::string, int16_t>;

/// Writes instructions in the shapes that the front end gives to expressions, selections and the head of a loop.
class Generator {
public:
    // The same seed gives the same draws, so a failing case can be repeated from its seed.
    explicit Generator(unsigned seed) : random_(seed) {}

    // Appends to text_ and returns it whole, so one Generator serves for one call. The operands
    // are built into locals first, because building them writes their own instructions, which must
    // stand before the statement that uses them.
    std::string statements()
    {
        for (int i = 0; i < 4; ++i) {
            const std::string start = integer(3);
            const std::string bound = compute(integer(1) + " * " + pick({"1", "2"}));
            text_ += fmt::format("{} := {}; {} := {}; ", pick({"x", "y", "a"}), start, pick({"a", "b"}), bound);
            const std::string truth = condition(3);
            text_ += fmt::format("{} := {}; ", pick({"g", "h"}), truth);
        }
        return text_;
    }

private:
    std::string pick(const std::vector<std::string>& choices) { return choices[random_() % choices.size()]; }
    std::string newTemporary() { return fmt::format("t{}", ++count_); }

    std::string compute(const std::string& expression)
    {
        const std::string result = newTemporary();
        text_ += fmt::format("{} := {}; ", result, expression);
        return result;
    }

    // The depth must be at least 1, since it is a divisor here; the callers return earlier at 0.
    // At depth 3 the left side gets depth 2 and the right side 0, 1 or 2, so the recursion always
    // ends.
    std::string binary(std::string (Generator::*operand)(int), int depth, const std::vector<std::string>& operators)
    {
        const std::string left = (this->*operand)(depth - 1);
        const std::string right = (this->*operand)(static_cast<int>(random_() % depth));
        return compute(fmt::format("{} {} {}", left, pick(operators), right));
    }

    std::string selection(int depth)
    {
        // Both values are computed before the jump, so each temporary they need exists on either
        // path.
        const std::string first = integer(depth - 1), second = integer(depth - 1);
        const std::string flag = compute(condition(depth - 1) + " = TRUE");
        const std::string result = newTemporary();
        // Taken after newTemporary has raised count_, so no two selections share a label. With
        // count_ at 5 the offsets are 10 and 11, and the next selection starts at 12 or higher.
        const unsigned label = kFirstGeneratedLabel + 2 * count_;
        text_ += fmt::format("goto {0} if {2}; {3} := {4}; goto {1}; label {0}; {3} := {5}; label {1}; ", label,
                             label + 1, flag, result, first, second);
        return result;
    }

    std::string integer(int depth)
    {
        if (depth == 0)
            return pick({"x", "y", "a", "b", "0", "1", "1", "2", "-3", "7"});
        // One draw in eight gives a selection and one a division or remainder, whose divisor is a
        // constant other than zero, so execute never divides by zero.
        switch (random_() % 8) {
        case 0: return selection(depth);
        case 1: return compute(integer(depth - 1) + pick({" / 1", " / 2", " MOD 1", " MOD 3"}));
        default: return binary(&Generator::integer, depth, {"+", "+", "-", "*"});
        }
    }

    std::string condition(int depth)
    {
        if (depth == 0)
            return pick({"g", "h", "TRUE", "FALSE"});
        return random_() % 3 == 0 ? binary(&Generator::integer, depth, {"=", "<>", "<"})
                                  : binary(&Generator::condition, depth, {"AND", "OR", "XOR", "=", "<>"});
    }

    std::mt19937 random_;
    std::string text_;
    unsigned count_ = 0;
};

// The operands come from 16-bit cells or constants, and truth values are 0 or 1, which lets Xor
// share the test of NotEqual. Any code not listed is computed as less than.
int compute(INSTR_CODE code, int left, int right)
{
    switch (code) {
    case INSTR_CODE::Move: return left;
    case INSTR_CODE::Add: return left + right;
    case INSTR_CODE::Sub: return left - right;
    case INSTR_CODE::Mul: return left * right;
    case INSTR_CODE::Div: return left / right;
    case INSTR_CODE::Mod: return left % right;
    case INSTR_CODE::And: return left & right;
    case INSTR_CODE::Or: return left | right;
    case INSTR_CODE::Xor:
    case INSTR_CODE::NotEqual: return left != right;
    case INSTR_CODE::Equal: return left == right;
    default: return left < right;
    }
}

/// All jumps go forward. Reading a temporary that has no value throws.
Memory execute(const TextUnit& unit)
{
    // Only the variables have a start value. A temporary is missing until it is written, so
    // reading it too early makes at throw.
    Memory memory{{"x", 5}, {"y", -2}, {"a", 0}, {"b", 11}, {"g", 1}, {"h", 0}};
    const auto read = [&](const BCInstructionOp* operand) -> int {
        if (!operand)
            return 0;
        return optimizer::isConstant(operand) ? optimizer::valueOf(*operand)->integer
                                              : memory.at(unit.textOf(*operand));
    };
    // While a target is set, instructions are skipped until its label is reached, which works only
    // for jumps forward.
    std::optional<uint16_t> target;
    for (const BCInstruction* instruction : unit.code.getInstrList()) {
        const INSTR_CODE code = instruction->getInstrCode();
        if (instruction->isLabelDef() && target == optimizer::numberOf(*instruction->getQ1Op()))
            target.reset();
        if (target || instruction->isLabelDef())
            continue;
        if (!instruction->isAnyJump())
            memory[unit.textOf(*instruction->getZOp())] =
                static_cast<int16_t>(compute(code, read(instruction->getQ1Op()), read(instruction->getQ2Op())));
        else if (code == INSTR_CODE::Jump || read(instruction->getQ2Op()))
            target = optimizer::numberOf(*instruction->getQ1Op());
    }
    // The passes may remove temporaries, so only the variables are compared.
    std::erase_if(memory, [](const auto& cell) { return cell.first[0] == 't'; });
    return memory;
}

using RandomExpressions = OptimizerTest;

TEST_F(RandomExpressions, ComputeTheSameWithFewerInstructions)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        const std::string source = Generator(seed).statements();
        TextUnit unit(source);
        // Must run before the passes, which change the unit in place; the same holds for the
        // length.
        const Memory expected = execute(unit);
        const size_t length = unit.code.getInstrList().size();
        ROOptimizer::resetAllErrors();
        // Odd seeds run in debug mode, even ones plain.
        allPasses(seed % 2 ? kDebug : kPlain)(unit);
        ASSERT_FALSE(ROOptimizer::hasError()) << source;
        ASSERT_EQ(execute(unit), expected) << source << "\nbecame\n" << unit.listing();
        ASSERT_THAT(unit.listing(), testing::Not(testing::HasSubstr("("))) << source;
        EXPECT_LT(unit.code.getInstrList().size(), length);
    }
}

} // namespace
} // namespace test
