// Every instruction passes through the emitter. It numbers the temporaries, marks their last use, and with debug
// information lets the test operands be made. After the first error it emits nothing.
#pragma once

#include "frontend/emit/operand.h"
#include "frontend/emit/streams.h"

#include <memory>

namespace frontend {

class RCTOPInstrGen;

// The positions whose temporary is used again later. In any other position a temporary dies, unless it is born there.
enum class Keep : uint8_t { None = 0, Z = 1, Q1 = 2, Q2 = 4, Sources = Q1 | Q2, All = Z | Sources };

constexpr Keep operator|(Keep left, Keep right)
{
    return static_cast<Keep>(static_cast<int>(left) | static_cast<int>(right));
}

enum class Label : uint16_t {};

// The operands are updated in place: a new temporary gets its number, and an operand loses its test flag, so that
// the debugger sees it only where it is first used.
class Emitter {
public:
    Emitter(RG_GLOBAL_DATA& data, Diagnostics& diagnostics, Streams& streams);
    ~Emitter();

    // An operand that is absent is null.
    void rcEmit(INSTR_CODE code, Operand* z, Operand* q1, Operand* q2 = nullptr, Keep keep = Keep::None);

    // These give the new temporary that takes the result.
    Operand rcEmitUnary(INSTR_CODE code, TypeCode type, Operand& operand, Keep keep = Keep::None);
    Operand emitBinary(INSTR_CODE code, TypeCode type, Operand& left, Operand& right, Keep keep = Keep::None);

    // Ends the life of a temporary that was kept. Any other operand is ignored.
    void release(Operand operand);

    Label newLabel();
    void placeLabel(Label label);
    // A jump that a statement of the source makes carries its position, for the messages about the control flow.
    void jump(Label target, SourcePosition position = {});
    void jumpIfTrue(Label target, Operand condition, Keep keep = Keep::None);
    void jumpIfFalse(Label target, Operand condition, Keep keep = Keep::None, SourcePosition position = {});

    // With debug information, marks a place where a breakpoint can be set.
    void rcStatementRecord(SourcePosition position);

    // With the line-marker option, marks the start of a source line.
    void markLine(int32_t line);

    uint32_t temporaryCount() const { return temporaryCount_; }

private:
    void emitNumbered(INSTR_CODE code, uint16_t number, Operand* q2 = nullptr, Keep keep = Keep::None,
                      SourcePosition position = {});
    void markResult(Operand& z, bool keep);

    RG_GLOBAL_DATA& data_;
    Diagnostics& diagnostics_;
    Streams& streams_;
    std::unique_ptr<RCTOPInstrGen> testOperands_; // null without debug information
    uint32_t temporaryCount_ = 0;
    uint16_t nextLabel_ = kFirstGeneratedLabel;
};

} // namespace frontend
