// Preparing decoded code for execution.
#include "controller/machine/code_block.h"

#include <algorithm>

namespace controller {

// Turns a block's bytes into the instruction list that the processor steps through, and finds a
// call's callee and slot items in that list. The constructor replaces the peripheral areas once
// and appends an end item, which lets slotsOf look one item past a call at the end of the code.
CodeBlock::CodeBlock(BlockId id, std::span<const uint8_t> bytes, uint16_t frameLength)
    : id_(id), frameLength_(frameLength), code_(decode(bytes))
{
    // There is no process image: the periphery is the inputs and the outputs themselves.
    for (Instruction& instruction : code_.instructions) {
        if (instruction.form.area == Area::Peripheral)
            instruction.form.area = instruction.form.isOutput ? Area::Output : Area::Input;
    }
    code_.instructions.emplace_back();
}

Slots CodeBlock::slotsOf(const Instruction* call) const
{
    const Instruction& count = call[1];
    if (!isParameterCount(count))
        return {};
    const auto rest = std::span(code_.instructions).subspan(call + 2 - begin());
    // The count comes from the code, so it is cut to the items that are there.
    return Slots(rest.first(std::min<size_t>(count.value, rest.size())));
}

BlockId calleeOf(const Instruction& call)
{
    const auto number = static_cast<uint16_t>(call.value);
    switch (call.form.area) {
    case Area::Fc: return {BlockKind::Fc, number};
    case Area::Fb: return {BlockKind::Fb, number};
    case Area::Sfc: return {BlockKind::Sfc, number};
    default: return {BlockKind::Sfb, number};
    }
}

} // namespace controller
