// The instruction loop: operands, the dispatch, and calls. They share a file so that the loop is compiled as one piece.
#include "controller/machine/processor.h"

#include "controller/system/system_call.h"

#include <functional>

namespace controller {
namespace {

// Steps through code blocks one instruction at a time: run hands each instruction to execute,
// which does the work and returns the one to go on with, or null at the end of the outermost
// block. Operands are resolved on the way, by locate to a place in memory and by number to a
// timer, counter or data block. Calls push a frame and block ends pop it. The start of the current
// block and the local data that memory sees are copies of what the top frame says, so
// selectTopFrame has to follow a change of the top frame before the next instruction runs.
uint32_t addToPointer(uint32_t pointer, uint32_t offset)
{
    // Only the low word of the offset counts, as a signed number: 0xFFF8 is -8 and takes address
    // 0x20 to 0x18. The sum is masked, so a carry or borrow cannot reach the bits outside the
    // address, which come from the old pointer.
    const auto bits = static_cast<uint32_t>(static_cast<int16_t>(offset));
    return (pointer & ~kPointerAddressMask) | ((pointer + bits) & kPointerAddressMask);
}

// A constant shorter than a Dword is widened with its sign, so a word of 0xFFFF adds -1 to the
// whole accumulator and not 65535.
uint32_t signExtendedConstant(const Instruction& instruction)
{
    const uint32_t value = instruction.value;
    return instruction.form.size == Size::Dword ? value : static_cast<uint32_t>(static_cast<int16_t>(value));
}

} // namespace

// Direct operands are tested first, ahead of the switch, to keep the common path short. The access
// is passed on only where a pointer picks the area at run time.
inline Location Processor::locate(const Instruction& instruction, Access access) const
{
    const auto& [operation, form, value] = instruction;
    if (form.mode == Mode::Direct) [[likely]]
        return {memory.area(form.area), value};
    switch (form.mode) {
    // The instruction names the area here, so area bits in the register are masked off. In the
    // crossing modes below, the register goes to follow whole, because it names the area itself.
    case Mode::InternalAr1: return {memory.area(form.area), (ar1_ + value) & kPointerAddressMask};
    case Mode::InternalAr2: return {memory.area(form.area), (ar2_ + value) & kPointerAddressMask};
    case Mode::CrossingAr1: return memory.follow(ar1_, value, access);
    case Mode::CrossingAr2: return memory.follow(ar2_, value, access);
    // Every remaining mode ends here and takes the value as the index of a parameter slot in the
    // top frame. The slot's content is the complete pointer, hence the offset of 0.
    default: return memory.follow(calls_.top().slots.at(value), 0, access);
    }
}

/// Of a timer, a counter or a data block.
uint16_t Processor::number(const Instruction& instruction) const
{
    // In the three modes that use this, the instruction's value is the address of a word, and that
    // word holds the number.
    const auto wordIn = [&](Area area) { return Location{memory.area(area), instruction.value}.read(Size::Word); };
    switch (instruction.form.mode) {
    case Mode::SlotNumber: return calls_.top().slots.at(instruction.value);
    case Mode::NumberInDb: return wordIn(Area::Db);
    case Mode::NumberInDi: return wordIn(Area::Di);
    case Mode::NumberInLocal: return wordIn(Area::Local);
    // The result has 16 bits, so it cannot exceed 65535 and fits the 0x10000 timers and counters
    // without a further check.
    default: return instruction.value;
    }
}

inline bool Processor::readBit(const Instruction& instruction) const
{
    if (instruction.form.size == Size::Bit) [[likely]]
        return locate(instruction, Access::Read).readBit();
    if (instruction.form.area == Area::Timer)
        return timers_[number(instruction)].output(now);
    if (instruction.form.area == Area::Counter)
        return counters_[number(instruction)].value() != 0;
    // What is left is a status operand: BinaryResult reads the saved bit, and another condition is
    // true when the accumulator sign is not Zero.
    return instruction.form.condition == Condition::BinaryResult ? logic_.binaryResult : accus_.sign != Sign::Zero;
}

inline uint32_t Processor::readValue(const Instruction& instruction) const
{
    const Form& form = instruction.form;
    // Relies on the order of Area: everything up to Local is memory that locate can reach. An area
    // added to the enum has to be placed with this comparison in mind.
    if (form.area <= Area::Local)
        return locate(instruction, Access::Read).read(form.size);
    // A constant in any other mode is a parameter, and its value has to be fetched from a slot by
    // readNonVariable.
    if (form.area == Area::Constant && form.mode == Mode::Direct)
        return instruction.value;
    return readNonVariable(instruction);
}

/// Timers, counters, and whatever is reached through a slot or an area-crossing pointer.
[[gnu::noinline]] uint32_t Processor::readNonVariable(const Instruction& instruction) const
{
    const Form& form = instruction.form;
    if (form.area == Area::Timer)
        return timers_[number(instruction)].remaining(now);
    if (form.area == Area::Counter)
        return counters_[number(instruction)].value();
    if (form.mode == Mode::SlotNumber)
        return number(instruction);
    // A slot can hold the value itself or a pointer to it. For a constant it is the value.
    // Otherwise, content that is no area pointer is a plain number of 16 bits, and a real pointer
    // drops through to locate, which reads the same slot again and follows it.
    if (form.mode == Mode::Slot) {
        const uint32_t slot = calls_.top().slots.at(instruction.value);
        if (form.area == Area::Constant)
            return slot;
        if (!isAreaPointer(slot))
            return static_cast<uint16_t>(slot);
    }
    return locate(instruction, Access::Read).read(form.size);
}

// Word logic, shifts and rotations have a form with a constant and one without; the latter takes
// its second operand from accumulator 2.
inline uint32_t Processor::constantOrA2(const Instruction& instruction) const
{
    return instruction.form.area == Area::Constant ? instruction.value : accus_.a2;
}

inline void Processor::writeValue(const Instruction& instruction, uint32_t value) const
{
    locate(instruction, Access::Write).write(instruction.form.size, value);
}

// Gives the BCD form, with the time base in it for a timer, whereas readNonVariable returns the
// plain binary number.
uint16_t Processor::elementWord(const Instruction& instruction) const
{
    const uint16_t element = number(instruction);
    return instruction.form.area == Area::Timer ? timers_[element].remainingTimeWord(now)
                                                : counters_[element].bcdValue();
}

[[gnu::noinline]] void Processor::driveElement(const Instruction& instruction)
{
    const uint16_t element = number(instruction);
    const auto preset = accus_.right<uint16_t>();
    // Taken exactly once, whatever the operation, so even a Reset that does nothing uses up the
    // RLO. Counters and timers are also driven when it is 0, since a timer has to remember that to
    // notice the next rising edge.
    const bool rlo = logic_.take();
    switch (instruction.operation) {
    case Operation::CountUp: counters_[element].countUp(rlo); break;
    case Operation::CountDown: counters_[element].countDown(rlo); break;
    case Operation::SetCounter: counters_[element].set(rlo, preset); break;
    case Operation::Reset:
        if (rlo && instruction.form.area == Area::Timer)
            timers_[element].reset();
        else if (rlo)
            counters_[element].reset();
        break;
    // All other operations count as timer starts, so a new counter operation needs a case of its
    // own above.
    default: timers_[element].drive(instruction.operation, rlo, preset, now);
    }
}

// The jump's value is an index from the start of the block, not a distance: 12 leads to the
// thirteenth instruction, wherever the jump stands. It is valid only while blockBegin_ belongs to
// the block that contains the jump.
inline const Instruction* Processor::jumpIf(bool condition, const Instruction& jump) const
{
    return condition ? blockBegin_ + jump.value : &jump + 1;
}

// Needs an open frame. It runs after a push, after a pop that leaves a caller, and after a
// built-in function has borrowed the memory frames.
void Processor::selectTopFrame()
{
    blockBegin_ = calls_.top().block->begin();
    memory.setFrames(calls_.top().local, calls_.callerLocal());
}

// The frame is pushed first because selectTopFrame reads it from the stack. The nesting is emptied
// so that the callee cannot close the caller's brackets; the caller's own nesting must already be
// in the frame.
void Processor::enter(Frame frame)
{
    calls_.push(std::move(frame));
    selectTopFrame();
    logic_.nesting = {};
    logic_.close();
}

[[gnu::noinline]] const Instruction* Processor::call(const Instruction& instruction)
{
    const BlockId callee = calleeOf(instruction);
    // Looked up before anything is pushed, while the top frame is still that of the calling block.
    const Slots slots = calls_.top().block->slotsOf(&instruction);
    // Built-in functions are found first, so a loaded block with the same number is never called.
    if (const SystemFunction function = findSystemFunction(callee)) {
        // A built-in function gets no frame on the stack. Memory is set as if it had one, with
        // empty local data of its own and the current block's local data as its caller's, so that
        // parameters pointing there resolve. selectTopFrame undoes this afterwards.
        const Bytes local = calls_.top().local;
        memory.setFrames(local.first(0), local);
        logic_.binaryResult = function(SystemCall(memory, slots));
        logic_.close();
        selectTopFrame();
        return &instruction + 1;
    }
    const auto found = blocks.find(callee);
    if (found == blocks.end())
        trap(FaultCause::MissingBlock);
    // The open data blocks and the nesting are saved as they are before the callee can change
    // them, along with the call instruction itself. endBlock restores the former and resumes
    // behind the latter.
    enter({found->second, slots, &instruction, memory.db(), memory.di(), logic_.nesting});
    return blockBegin_;
}

[[gnu::noinline]] const Instruction* Processor::endBlock()
{
    // A reference into the stack, so all that is needed from the frame is read before the pop.
    const Frame& frame = calls_.top();
    const Instruction* const call = frame.call;
    memory.open(Area::Db, frame.db);
    memory.open(Area::Di, frame.di);
    logic_.nesting = frame.nesting;
    logic_.close();
    calls_.pop();
    // Only the frame that begin opens has no call. Null ends the loop in run, and there is no
    // caller to select.
    if (!call)
        return nullptr;
    selectTopFrame();
    return call + 1;
}

// A case that breaks goes on with the following instruction; jumps, calls and block ends return
// their own target.
inline const Instruction* Processor::execute(const Instruction& instruction)
{
    using enum Operation;
    switch (instruction.operation) {
    case None: trap(FaultCause::EndOfCode);

    case And:
    case AndNot: logic_.combineAnd(readBit(instruction), instruction.operation == AndNot); break;
    case Or:
    case OrNot:
        // An Or without an operand has an empty form. It ends a group of And operations instead of
        // reading a bit.
        if (instruction.form == Form{})
            logic_.endGroup();
        else
            logic_.combineOr(readBit(instruction), instruction.operation == OrNot);
        break;
    case Xor:
    case XorNot: logic_.combineXor(readBit(instruction), instruction.operation == XorNot); break;
    case Assign: locate(instruction, Access::Write).writeBit(logic_.take()); break;
    case OpenOr: logic_.openBracket(); break;
    case CloseNesting: logic_.closeBracket(); break;
    case Set: logic_.set(true); break;
    case Clear: logic_.set(false); break;
    case Not: logic_.invert(); break;
    case Save: logic_.save(); break;
    case CompareInt: logic_.begin(accus_.compare<int16_t>(instruction.form.condition)); break;
    case CompareDint: logic_.begin(accus_.compare<int32_t>(instruction.form.condition)); break;
    case CompareReal: logic_.begin(accus_.compare<float>(instruction.form.condition)); break;

    case Load: accus_.load(readValue(instruction)); break;
    case Transfer: writeValue(instruction, accus_.a1); break;
    case LoadAr1: ar1_ = readValue(instruction); break;
    case LoadAr2: ar2_ = readValue(instruction); break;
    case TransferAr1: writeValue(instruction, ar1_); break;
    case TransferAr2: writeValue(instruction, ar2_); break;
    case Ar1ToAccu: accus_.load(ar1_); break;
    case Ar2ToAccu: accus_.load(ar2_); break;
    case AccuToAr1: ar1_ = accus_.a1; break;
    case AccuToAr2: ar2_ = accus_.a1; break;
    case AddAr1: ar1_ = addToPointer(ar1_, instruction.value); break;
    case AddAr2: ar2_ = addToPointer(ar2_, instruction.value); break;
    case SwapAccus: accus_.load(accus_.a2); break;
    case Push: accus_.load(accus_.a1); break;
    case SwapArs: std::swap(ar1_, ar2_); break;
    case Open: memory.open(instruction.form.area, number(instruction)); break;
    case LoadDbNumber: accus_.load(memory.db()); break;
    case LoadDiNumber: accus_.load(memory.di()); break;
    case SwapDbs: memory.swapDataBlocks(); break;

    case AddInt: accus_.calculate<int16_t>(std::plus()); break;
    case SubInt: accus_.calculate<int16_t>(std::minus()); break;
    case MulInt: accus_.calculate<int16_t>(std::multiplies()); break;
    case DivInt: accus_.divideInt(); break;
    case AddDint: accus_.calculate<int32_t>(std::plus()); break;
    case SubDint: accus_.calculate<int32_t>(std::minus()); break;
    case MulDint: accus_.calculate<int32_t>(std::multiplies()); break;
    case DivDint: accus_.divideDint(); break;
    case ModDint: accus_.moduloDint(); break;
    case AddReal: accus_.calculateReal(std::plus()); break;
    case SubReal: accus_.calculateReal(std::minus()); break;
    case MulReal: accus_.calculateReal(std::multiplies()); break;
    case DivReal: accus_.calculateReal(std::divides()); break;
    // Adds to the accumulator directly, bypassing calculate, so the sign and overflow that
    // conditional jumps test stay as they were. The sum wraps at 32 bits.
    case AddConstant: accus_.a1 += signExtendedConstant(instruction); break;

    case AndWord: accus_.combineBits<uint16_t>(std::bit_and(), constantOrA2(instruction)); break;
    case OrWord: accus_.combineBits<uint16_t>(std::bit_or(), constantOrA2(instruction)); break;
    case XorWord: accus_.combineBits<uint16_t>(std::bit_xor(), constantOrA2(instruction)); break;
    case AndDword: accus_.combineBits<uint32_t>(std::bit_and(), constantOrA2(instruction)); break;
    case OrDword: accus_.combineBits<uint32_t>(std::bit_or(), constantOrA2(instruction)); break;
    case XorDword: accus_.combineBits<uint32_t>(std::bit_xor(), constantOrA2(instruction)); break;
    case ShiftLeftWord: accus_.shiftLeft<uint16_t>(constantOrA2(instruction)); break;
    case ShiftLeftDword: accus_.shiftLeft<uint32_t>(constantOrA2(instruction)); break;
    case ShiftRightWord: accus_.shiftRight<uint16_t>(constantOrA2(instruction)); break;
    case ShiftRightDword: accus_.shiftRight<uint32_t>(constantOrA2(instruction)); break;
    case RotateLeft: accus_.rotateLeft(constantOrA2(instruction)); break;
    case RotateRight: accus_.rotateRight(constantOrA2(instruction)); break;

    case LoadBcd: accus_.load(elementWord(instruction)); break;
    case StartPulse:
    case StartExtendedPulse:
    case StartOnDelay:
    case StartStoredOnDelay:
    case StartOffDelay:
    case CountUp:
    case CountDown:
    case SetCounter:
    case Reset: driveElement(instruction); break;

    case Jump: return jumpIf(true, instruction);
    // This jump and the next take the RLO whether or not they jump. The unconditional one leaves
    // it alone, and those on overflow and sign only look at the accumulator flags.
    case JumpIfTrue: return jumpIf(logic_.take(), instruction);
    case JumpIfFalse: return jumpIf(!logic_.take(), instruction);
    case JumpIfOverflow: return jumpIf(accus_.overflow, instruction);
    case JumpIfZero: return jumpIf(accus_.sign == Sign::Zero, instruction);
    case JumpIfNotZero: return jumpIf(accus_.sign != Sign::Zero, instruction);
    case JumpIfNegative: return jumpIf(accus_.sign == Sign::Negative, instruction);
    case Loop: return jumpIf(accus_.countDown(), instruction);
    case Call: return call(instruction);
    case BlockEnd: return endBlock();
    // Has no effect when reached, but still counts as one instruction in run.
    case Parameter: break;

    // Operations without a case are left to the accumulators, so a new one that needs memory or
    // logic must be listed above.
    default: accus_.transform(instruction.operation);
    }
    return &instruction + 1;
}

[[gnu::flatten]] uint64_t Processor::run(uint64_t count)
{
    uint64_t done = 0;
    // next_ moves on only after execute has returned, so a trap leaves it at the instruction at
    // fault. It also lets the next run resume where this one stopped: with a count of 1000 and an
    // end after 300 instructions, 300 is returned, the final block end included.
    for (const Instruction* instruction = next_; instruction && done < count; ++done)
        next_ = instruction = execute(*instruction);
    return done;
}

void Processor::begin(BlockId organizationBlock)
{
    // A missing organization block is no fault here, unlike in call: nothing is opened and next_
    // stays as it is.
    const auto found = blocks.find(organizationBlock);
    if (found == blocks.end())
        return;
    memory.open(Area::Db, 0);
    memory.open(Area::Di, 0);
    // No call instruction is given, which is how endBlock recognizes the outermost frame.
    enter({found->second});
    next_ = blockBegin_;
}

void Processor::abandon()
{
    calls_.clear();
    // It points into the block of a dropped frame, and null makes run return 0.
    next_ = nullptr;
}

} // namespace controller
