// The machine under observation: one item at a time, with a question before it and a sample after it.
#include "controller/machine/machine.h"

#include "controller/machine/processor.h"

namespace controller {
namespace {

// Runs the program item by item for an observer and describes what each item left behind. Normally
// stepObserved asks, executes and then reports, but it reports a block end before executing it. A
// call that enters a callee is held back until that block end, and runCycle then has it reported
// with the caller on top again. Reports take position and invocation from the top frame, so the
// order of executing and reporting matters.
Position positionInTopFrame(const Processor& processor, const Instruction* item)
{
    return processor.calls().top().block->positionOf(item);
}

/// Where the end of the current block leads.
std::optional<Position> returnPosition(const CallStack& calls)
{
    const Instruction* const call = calls.top().call;
    if (!call)
        return std::nullopt;
    // A frame with a call has its caller directly below it, so the second frame from the end
    // exists.
    return calls.frames().end()[-2].block->positionOf(call + 1);
}

/// Nothing for a slot that follows no call.
std::optional<SlotInfo> findCallOf(const Instruction* slot, const CodeBlock& block)
{
    const Instruction* count = slot;
    while (count != block.begin() && isSlot(*count))
        --count;
    if (count == block.begin() || count[-1].operation != Operation::Call)
        return std::nullopt;
    // In the sequence call, count, slot, slot, the walk back from the last slot stops at the count
    // two items earlier, which gives position 2.
    return SlotInfo{calleeOf(count[-1]), static_cast<uint16_t>(slot - count)};
}

/// The slot was made for the callee, whose caller is the frame that is current again.
void sampleSlot(Sample& sample, uint32_t slot, const Memory& memory)
{
    sample.statusBit = false;
    sample.value = slot << 16;
    if (!isAreaPointer(slot))
        return;
    if (static_cast<PointerArea>(slot >> 24) == PointerArea::CallerLocal)
        slot = areaPointer(PointerArea::Local, slot);

    const auto [area, bitAddress] = memory.follow(slot, 0, Access::Read);
    sample.value = 0;
    // Bit address 83 means byte 10, bit 3: bytes 10 to 13 fill the value, and the status is bit 3
    // of its highest byte. Each byte is tested by itself, so that a short operand at the end of an
    // area does not trap.
    for (size_t byte = bitAddress / 8; byte < bitAddress / 8 + sizeof sample.value; ++byte)
        sample.value = sample.value << 8 | (byte < area.size() ? area[byte] : 0);
    sample.statusBit = (sample.value >> 24 >> bitAddress % 8 & 1) != 0;
}

} // namespace

Verdict Machine::stepObserved()
{
    Processor& processor = *processor_;
    const Instruction* const item = processor.next();
    // A halt returns with the flag still set, so after a resume the same item executes without a
    // second question.
    if (!std::exchange(cycle_.hasAskedBeforeNext, true) &&
        observer_->beforeItem(positionInTopFrame(processor, item)) == Verdict::Halt)
        return Verdict::Halt;
    cycle_.hasAskedBeforeNext = false;
    ++cycle_.items;

    // A block end changes nothing that a sample shows, so it is reported while its frame is still there.
    if (item->operation == Operation::BlockEnd) {
        const Verdict verdict = report(item, returnPosition(processor.calls()));
        // Noted before the block end runs, because the frame that holds it goes away. It is null
        // for an organization block, which leaves nothing to report.
        cycle_.pendingCall = processor.calls().top().call;
        processor.run(1);
        return verdict;
    }

    const size_t depth = processor.calls().frames().size();
    processor.run(1);
    const bool hasEnteredCallee = processor.calls().frames().size() > depth;
    // A deeper stack means that the call completes later. A call that adds no frame is reported at
    // once, like other items.
    return hasEnteredCallee ? Verdict::Continue : report(item, positionInTopFrame(processor, processor.next()));
}

Verdict Machine::reportPendingCall()
{
    const Instruction* const call = std::exchange(cycle_.pendingCall, nullptr);
    // The pending call is cleared even if the observer has been removed since, so it cannot turn
    // up in a later report.
    return call && observer_ ? report(call, positionInTopFrame(*processor_, call + 1)) : Verdict::Continue;
}

Verdict Machine::report(const Instruction* item, const std::optional<Position>& next)
{
    const Frame& frame = processor_->calls().top();
    Sample sample{.position = frame.block->positionOf(item),
                  .invocation = frame.invocation,
                  .operation = item->operation,
                  .next = next,
                  .statusBit = processor_->statusBit(),
                  .value = processor_->accumulator()};
    if (item->form.area == Area::Timer || item->form.area == Area::Counter)
        sample.elementWord = processor_->elementWord(*item);
    if (isSlot(*item)) {
        sampleSlot(sample, item->value, processor_->memory);
        sample.slot = findCallOf(item, *frame.block);
    }

    // The processor has usually moved on by now, so callStack needs this to show the reported item
    // as the current one.
    cycle_.reported = item;
    const Verdict verdict = observer_->afterItem(sample);
    cycle_.reported = nullptr;
    return verdict;
}

std::vector<CallInfo> Machine::callStack() const
{
    const auto frames = processor_->calls().frames();
    const Instruction* const topItem = cycle_.reported ? cycle_.reported : processor_->next();
    std::vector<CallInfo> calls;
    for (size_t i = 0; i < frames.size(); ++i) {
        // With three frames, the first two show the calls that opened the second and the third,
        // and the third shows the top item.
        const Instruction* const item = i + 1 < frames.size() ? frames[i + 1].call : topItem;
        calls.push_back({frames[i].block->positionOf(item), frames[i].invocation, frames[i].db, frames[i].di});
    }
    return calls;
}

} // namespace controller
