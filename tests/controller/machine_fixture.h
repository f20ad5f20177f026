// A machine that tests load with listings and look into by address texts.
#pragma once

#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "support/assembler.h"

#include <gtest/gtest.h>

#include <sstream>

namespace test {

class TestMachine : public controller::Machine {
public:
    static constexpr uint16_t kFrameLength = 64;

    TestMachine() { start(); }
    /// With the program as OB1.
    explicit TestMachine(std::string_view program) : TestMachine() { load(controller::kCycleBlock, program); }

    /// Adds the block end.
    void load(controller::BlockId block, std::string_view program)
    {
        loadCodeBlock(block, assemble(std::string(program) + "; BE"), kFrameLength);
    }

    /// "MW0=5 I0.0=TRUE"
    void set(std::string_view assignments)
    {
        std::istringstream words{std::string(assignments)};
        for (std::string word; words >> word;)
            writeVariable(*this, controller::parseAssignment(word));
    }

    uint32_t get(std::string_view address) const { return readVariable(*this, controller::parseAddress(address)); }

    void expect(std::string_view assignments) const
    {
        std::istringstream words{std::string(assignments)};
        for (std::string word; words >> word;) {
            const auto [address, value] = controller::parseAssignment(word);
            EXPECT_EQ(readVariable(*this, address), value) << word << ", but " << variableText(*this, address);
        }
    }

    void cycle(uint32_t milliseconds = 10) { ASSERT_TRUE(runCycles(1, milliseconds)) << describe(fault().value()); }
};

constexpr controller::BlockId fc(uint16_t number)
{
    return {controller::BlockKind::Fc, number};
}

constexpr controller::BlockId fb(uint16_t number)
{
    return {controller::BlockKind::Fb, number};
}

} // namespace test
