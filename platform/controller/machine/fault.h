// Why a program stops the controller.
#pragma once

#include "controller/machine/position.h"

#include <string>

namespace controller {

enum class FaultCause : uint8_t {
    OutsideArea,
    MissingDataBlock,
    Misaligned,
    UnknownPointerArea,
    UnknownSlot,
    MissingBlock,
    EndOfCode,
    CallDepth,
    Nesting,
    CycleTooLong,
};

struct Fault {
    FaultCause cause;
    Position position; ///< for a fault in a built-in function, its call

    bool operator==(const Fault&) const = default;
};

/// "FC12, offset 34: access outside the memory area"
std::string describe(const Fault& fault);

/// Abandons the current instruction. It never gets past Machine::run.
struct Trap {
    FaultCause cause;
};

[[noreturn, gnu::cold]] void trap(FaultCause cause);

} // namespace controller
