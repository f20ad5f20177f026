// Executes instructions. When to do so, and for how long, is the machine's business.
#pragma once

#include "controller/machine/accumulators.h"
#include "controller/machine/call_stack.h"
#include "controller/machine/counter.h"
#include "controller/machine/timer.h"

#include <map>

namespace controller {

class Processor {
public:
    Memory memory;
    std::map<BlockId, std::shared_ptr<const CodeBlock>> blocks;
    Moment now = 0;

    /// Opens the outermost frame, when the block is loaded.
    void begin(BlockId organizationBlock);
    /// Drops all open calls.
    void abandon();

    /// Executes `count` instructions, or fewer when the outermost block ends, and says how many. After a Trap,
    /// next() is the instruction that raised it.
    uint64_t run(uint64_t count);

    /// In the block of the top frame; null when no call is open.
    const Instruction* next() const { return next_; }
    const CallStack& calls() const { return calls_; }
    uint32_t accumulator() const { return accus_.a1; }
    bool statusBit() const { return logic_.status; }

    /// The timer or counter of an instruction, as LC loads it.
    uint16_t elementWord(const Instruction& instruction) const;

private:
    static constexpr size_t kElementCount = 0x10000;

    // The steps return the instruction to go on with.
    const Instruction* execute(const Instruction& instruction);
    const Instruction* jumpIf(bool condition, const Instruction& jump) const;
    const Instruction* call(const Instruction& instruction);
    const Instruction* endBlock();
    void enter(Frame frame);
    void selectTopFrame();

    Location locate(const Instruction& instruction, Access access) const;
    uint16_t number(const Instruction& instruction) const;
    bool readBit(const Instruction& instruction) const;
    uint32_t readValue(const Instruction& instruction) const;
    uint32_t readNonVariable(const Instruction& instruction) const;
    uint32_t constantOrA2(const Instruction& instruction) const;
    void writeValue(const Instruction& instruction, uint32_t value) const;
    void driveElement(const Instruction& instruction);

    Accumulators accus_;
    BitLogic logic_;
    uint32_t ar1_ = 0;
    uint32_t ar2_ = 0;
    const Instruction* next_ = nullptr;
    const Instruction* blockBegin_ = nullptr;
    CallStack calls_;
    std::vector<Timer> timers_{kElementCount};
    std::vector<Counter> counters_{kElementCount};
};

} // namespace controller
