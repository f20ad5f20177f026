// The texts of the faults.
#include "controller/machine/fault.h"

#include <fmt/format.h>

namespace controller {
namespace {

// Raises faults and puts them into words. A trap carries only its cause; Machine::run adds the
// position and keeps both as a Fault, which describe turns into text.
std::string_view causeText(FaultCause cause)
{
    switch (cause) {
    case FaultCause::OutsideArea: return "access outside the memory area or data block";
    case FaultCause::MissingDataBlock: return "access to a data block that is not loaded";
    case FaultCause::Misaligned: return "access to a byte, word or double word that does not begin at bit 0";
    case FaultCause::UnknownPointerArea: return "access through a pointer that names no memory area";
    case FaultCause::UnknownSlot: return "access to a parameter that the caller did not pass";
    case FaultCause::MissingBlock: return "call of a block that is not loaded";
    case FaultCause::EndOfCode: return "the code ends without a block end";
    case FaultCause::CallDepth: return "calls are nested too deeply";
    case FaultCause::Nesting: return "brackets of bit logic are unbalanced or nested too deeply";
    case FaultCause::CycleTooLong: return "the cycle is too long";
    }
    // Reached only by a value outside the enumeration, since the switch has a case for each cause.
    return {};
}

} // namespace

std::string describe(const Fault& fault)
{
    return fmt::format("{}, offset {}: {}", blockName(fault.position.block), fault.position.offset,
                       causeText(fault.cause));
}

void trap(FaultCause cause)
{
    // The code that detects a fault, such as a memory access, does not know which item is running,
    // so the position is left to the catcher.
    throw Trap{cause};
}

} // namespace controller
