// The hooks from which status jobs, breakpoints and steps are made.
#pragma once

#include "controller/code/operation.h"
#include "controller/machine/position.h"

#include <optional>

namespace controller {

/// One open call.
struct CallInfo {
    Position position;       ///< of its current item; in a caller, that is the call
    uint64_t invocation = 0; ///< tells this call from all others
    uint16_t dbOnEntry = 0;
    uint16_t diOnEntry = 0;
};

/// Which parameter a slot item passed.
struct SlotInfo {
    BlockId callee;
    uint16_t position = 0; ///< from 1
};

/// What an item left behind.
struct Sample {
    Position position;
    uint64_t invocation = 0;
    Operation operation = Operation::None;
    /// Where control goes; in the caller after a block end, and nowhere when that ends the cycle.
    std::optional<Position> next;

    /// The operand bit as it was read or written, never negated. For a slot, the bit that it addresses.
    bool statusBit = false;
    /// A1. For a slot, the four bytes that it addresses, the first one highest and 0 for those outside the area; the
    /// number of a timer, counter or block stands in the high word.
    uint32_t value = 0;
    /// For an item on a timer or counter, its value as LC loads it.
    uint16_t elementWord = 0;
    std::optional<SlotInfo> slot;
};

enum class Verdict : uint8_t { Continue, Halt };

/// The hooks may read the machine but not change it. In both item hooks the item's frame is the top of the call stack.
class Observer {
public:
    virtual ~Observer() = default;

    /// After a halt the item has had no effect, and resuming executes it without asking again.
    virtual Verdict beforeItem(const Position&) { return Verdict::Continue; }

    /// A call completes after its callee's block end; its parameter items follow. A built-in function has no items.
    virtual Verdict afterItem(const Sample&) { return Verdict::Continue; }

    /// Also after the start-up, and after a cycle without a block to run.
    virtual void cycleEnded() {}
};

} // namespace controller
