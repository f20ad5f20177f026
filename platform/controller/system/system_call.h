// The functions that are built into the controller, and how they reach their parameters.
#pragma once

#include "controller/machine/code_block.h"
#include "controller/machine/memory.h"

#include <string_view>

namespace controller {

class SystemCall {
public:
    SystemCall(Memory& memory, Slots slots) : memory_(memory), slots_(slots) {}

    /// An elementary parameter, or the ten bytes of an ANY.
    Location parameter(uint32_t slot, Access access) const { return memory_.follow(slots_.at(slot), 0, access); }
    /// A parameter that is passed through a POINTER.
    Location structuredParameter(uint32_t slot, Access access) const;
    /// Where the six bytes of a POINTER lead.
    Location follow(const uint8_t* pointer, Access access) const;

private:
    Memory& memory_;
    Slots slots_;
};

/// The characters of a STRING. Its maximum length, which may be unset, does not matter.
std::string_view readString(const Location& string);
/// Cuts the text to the STRING's maximum length. The two may overlap.
void writeString(const Location& string, std::string_view text);

/// The result goes into BR.
using SystemFunction = bool (*)(const SystemCall& call);

/// Null when the block is not built in.
SystemFunction findSystemFunction(BlockId block);

bool blockMove(const SystemCall& call);
bool realToText(const SystemCall& call);
bool textToReal(const SystemCall& call);

} // namespace controller
