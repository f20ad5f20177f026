// The KX controller, without any input or output of its own. It runs only inside run(), and its time passes only in
// advanceTime(), so whoever owns it is its clock. Whatever the program does, the worst outcome is a Fault.
#pragma once

#include "controller/machine/address.h"
#include "controller/machine/fault.h"
#include "controller/machine/observer.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace controller {

class Processor;
struct Instruction;

enum class State : uint8_t { Stopped, Running, Halted };

/// Why a run ended.
enum class Outcome : uint8_t {
    BudgetUsed,
    StartupEnded, ///< once after each start, with or without OB100
    CycleEnded,
    Halted,
    Stopped, ///< by a fault, or it was not started
};

class Machine {
public:
    static constexpr uint64_t kDefaultCycleLimit = 50'000'000;

    /// Stopped, with no blocks and all memory zero.
    Machine();
    Machine(Machine&&) noexcept;
    Machine& operator=(Machine&&) noexcept;
    ~Machine();

    /// Adds or replaces a block; a call that is open keeps the code it began with. Throws CodeError
    /// (controller/code/encoding.h) and then changes nothing.
    void loadCodeBlock(BlockId block, std::span<const uint8_t> code, uint16_t frameLength);
    /// Number 0 means "no block" in a program, and throws CodeError here.
    void loadDataBlock(uint16_t number, std::vector<uint8_t> bytes);
    bool isLoaded(BlockId block) const;

    /// Nothing, or false, when the variable does not exist. See also controller/address_text.h.
    std::optional<uint32_t> read(const Address& address) const;
    bool write(const Address& address, uint32_t value);

    /// From a stop: forgets the fault, and OB100 is next. Memory, timers and counters stay as they are.
    void start();
    /// Abandons the cycle and clears the outputs; the rest of the memory stays. A fault stops it the same way.
    void stop();
    /// From a halt.
    void resume();

    /// Executes at most `budget` items, and never goes beyond the end of a cycle.
    Outcome run(uint64_t budget = UINT64_MAX);
    /// Completes the start-up and then `count` cycles, after each of which the time passes. False when it ends
    /// stopped or halted.
    bool runCycles(uint64_t count, uint32_t cycleMilliseconds);
    /// Has no effect unless the machine is running.
    void advanceTime(uint64_t milliseconds);

    /// The number of items that one cycle may execute.
    void setCycleLimit(uint64_t items) { cycleLimit_ = items; }
    /// Null for none, which runs much faster. It is not owned.
    void setObserver(Observer* observer) { observer_ = observer; }

    State state() const { return state_; }
    const std::optional<Fault>& fault() const { return fault_; }

    /// Outermost first; empty between cycles. Between runs, the top frame's current item is the next to execute.
    std::vector<CallInfo> callStack() const;
    uint16_t dbNumber() const;
    uint16_t diNumber() const;

private:
    Outcome runCycle(uint64_t budget);
    Outcome endCycle();
    Verdict stepObserved();
    Verdict report(const Instruction* item, const std::optional<Position>& next);
    Verdict reportPendingCall();

    std::unique_ptr<Processor> processor_;
    Observer* observer_ = nullptr;
    State state_ = State::Stopped;
    std::optional<Fault> fault_;
    uint64_t cycleLimit_ = kDefaultCycleLimit;
    bool isStartingUp_ = false;

    struct Cycle {
        bool isOpen = false;
        uint64_t items = 0;
        bool hasAskedBeforeNext = false;
        const Instruction* reported = nullptr;    ///< while afterItem runs
        const Instruction* pendingCall = nullptr; ///< has returned, and is not yet reported
    } cycle_;
};

} // namespace controller
