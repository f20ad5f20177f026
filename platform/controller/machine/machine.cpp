// Loading, memory access from outside, and the order of start-up and cycles.
#include "controller/machine/machine.h"

#include "controller/machine/processor.h"

#include <algorithm>

namespace controller {
namespace {

/// Traps on access when the variable does not exist.
Location locate(Memory& memory, const Address& address)
{
    // The block is looked up by its number, so access from outside leaves the program's open DB
    // and DI as they are.
    if (address.area == Area::Db)
        return {memory.dataBlock(address.dataBlock), address.bitAddress};
    // Other areas, such as Local, get no bytes, so that the access traps and the caller sees a
    // variable that does not exist.
    const bool isGlobal = address.area >= Area::Input && address.area <= Area::Memory;
    return {isGlobal ? memory.area(address.area) : Bytes(), address.bitAddress};
}

} // namespace

Machine::Machine() : processor_(std::make_unique<Processor>()) {}
Machine::Machine(Machine&&) noexcept = default;
Machine& Machine::operator=(Machine&&) noexcept = default;
Machine::~Machine() = default;

void Machine::loadCodeBlock(BlockId block, std::span<const uint8_t> code, uint16_t frameLength)
{
    // The block is decoded before the map changes, so a CodeError leaves the old one in place.
    // Open frames share ownership of their block, so replacing the entry does not free code that
    // is still running.
    processor_->blocks.insert_or_assign(block, std::make_shared<const CodeBlock>(block, code, frameLength));
}

void Machine::loadDataBlock(uint16_t number, std::vector<uint8_t> bytes)
{
    if (number == 0)
        throw CodeError("a data block cannot have the number 0");
    processor_->memory.loadDataBlock(number, std::move(bytes));
}

bool Machine::isLoaded(BlockId block) const
{
    return processor_->blocks.contains(block);
}

std::optional<uint32_t> Machine::read(const Address& address) const
{
    const Location location = locate(processor_->memory, address);
    try {
        return address.size == Size::Bit ? location.readBit() : location.read(address.size);
    } catch (const Trap&) {
        return std::nullopt;
    }
}

bool Machine::write(const Address& address, uint32_t value)
{
    const Location location = locate(processor_->memory, address);
    try {
        if (address.size == Size::Bit)
            location.writeBit(value != 0);
        else
            location.write(address.size, value);
        return true;
    } catch (const Trap&) {
        return false;
    }
}

void Machine::start()
{
    // A halted machine is not restarted here; it needs a resume, or a stop first.
    if (state_ != State::Stopped)
        return;
    state_ = State::Running;
    fault_.reset();
    isStartingUp_ = true;
}

void Machine::stop()
{
    state_ = State::Stopped;
    // As an output stage does, the outputs go off with the stop, so that nothing the program switched on stays on.
    std::ranges::fill(processor_->memory.area(Area::Output), uint8_t{0});
    // The cycle may hold a pointer to a pending call in code that the frames keep alive, so it is
    // cleared along with them.
    cycle_ = {};
    processor_->abandon();
}

void Machine::resume()
{
    if (state_ == State::Halted)
        state_ = State::Running;
}

void Machine::advanceTime(uint64_t milliseconds)
{
    if (state_ == State::Running)
        processor_->now += milliseconds;
}

Outcome Machine::run(uint64_t budget)
{
    if (state_ != State::Running)
        return state_ == State::Halted ? Outcome::Halted : Outcome::Stopped;
    try {
        const Outcome outcome = runCycle(budget);
        if (outcome == Outcome::Halted)
            state_ = State::Halted;
        return outcome;
    } catch (const Trap& trapped) {
        // The position must be read before the stop, which drops the calls that it comes from.
        fault_ = Fault{trapped.cause, callStack().back().position};
        stop();
        return Outcome::Stopped;
    }
}

bool Machine::runCycles(uint64_t count, uint32_t cycleMilliseconds)
{
    if (isStartingUp_)
        run();
    // With a count of 2 and 10 ms, the clock moves on by 20 ms, but only by 10 if the second cycle
    // halts or faults. A cycle left open by an earlier run is finished first and counts as one.
    for (; count > 0 && run() == Outcome::CycleEnded; --count)
        advanceTime(cycleMilliseconds);
    return state_ == State::Running;
}

Outcome Machine::runCycle(uint64_t budget)
{
    // A run that halted or spent its budget leaves the cycle open, and the next run continues it
    // instead of beginning the block again.
    if (!std::exchange(cycle_.isOpen, true))
        processor_->begin(isStartingUp_ ? kStartupBlock : kCycleBlock);

    while (processor_->next()) {
        // This comes before the budget test, so a call is reported even when its callee's block
        // end used up the budget.
        if (reportPendingCall() == Verdict::Halt)
            return Outcome::Halted;
        if (budget == 0)
            return Outcome::BudgetUsed;
        // This keeps the subtraction below from wrapping around. It is reached only while an item
        // is left, so a cycle of exactly the limit still ends normally.
        if (cycle_.items >= cycleLimit_)
            trap(FaultCause::CycleTooLong);

        if (observer_) {
            --budget;
            if (stepObserved() == Verdict::Halt)
                return Outcome::Halted;
        } else {
            // The processor now moves past the item that was asked about, so an observer set later
            // must be asked afresh.
            cycle_.hasAskedBeforeNext = false;
            // With 49'999'900 items done of 50'000'000 and a budget of 1000, the processor gets
            // 100; if an item is left after them, the next pass traps.
            const uint64_t done = processor_->run(std::min(budget, cycleLimit_ - cycle_.items));
            budget -= done;
            cycle_.items += done;
        }
    }
    return endCycle();
}

Outcome Machine::endCycle()
{
    cycle_ = {};
    if (observer_)
        observer_->cycleEnded();
    return std::exchange(isStartingUp_, false) ? Outcome::StartupEnded : Outcome::CycleEnded;
}

uint16_t Machine::dbNumber() const
{
    return processor_->memory.db();
}

uint16_t Machine::diNumber() const
{
    return processor_->memory.di();
}

} // namespace controller
