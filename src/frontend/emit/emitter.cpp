// Turns operands into instruction records.
#include "frontend/emit/emitter.h"

#include "frontend/emit/test_operands.h"
#include "testinfo/test_statement.h"

namespace frontend {

namespace {

// The code generator numbers its own labels from here on.
constexpr uint16_t kLabelLimit = 32767;

bool keeps(Keep keep, Keep position)
{
    return (static_cast<int>(keep) & static_cast<int>(position)) != 0;
}

void markUse(Operand* operand, bool keep)
{
    if (!operand || !operand->isTemporary())
        return;
    operand->isDefinition = false;
    operand->isLastUse = !keep;
}

bool isUntypedLiteral(const Operand* operand)
{
    return operand && operand->form == OperandForm::Constant && operand->type == TypeCode::Void;
}

// The later phases take a test flag as the promise that a test operand follows.
CG_BC_B_OPND takeField(Operand* operand, std::optional<uint16_t> testOperand)
{
    if (!operand)
        return {};
    operand->testFlag = false;
    CG_BC_B_OPND field = *operand;
    field.testFlag = testOperand.has_value();
    return field;
}

Operand numberOf(std::optional<uint16_t> testOperand)
{
    return Operand::number(testOperand.value_or(kNoTestOperand));
}

} // namespace

Emitter::Emitter(RG_GLOBAL_DATA& data, Diagnostics& diagnostics, Streams& streams)
    : data_(data), diagnostics_(diagnostics), streams_(streams),
      testOperands_(data.debugInfo ? std::make_unique<RCTOPInstrGen>(data, diagnostics, streams) : nullptr)
{
}

Emitter::~Emitter() = default;

void Emitter::rcEmit(INSTR_CODE code, Operand* z, Operand* q1, Operand* q2, Keep keep)
{
    if (diagnostics_.hasErrors())
        return;
    if (isUntypedLiteral(q1) || isUntypedLiteral(q2))
        diagnostics_.fatal(Message::InternalError);

    markUse(q1, keeps(keep, Keep::Q1));
    markUse(q2, keeps(keep, Keep::Q2));
    if (z)
        markResult(*z, keeps(keep, Keep::Z));

    const TestOperandIndexes observed = testOperands_ ? testOperands_->observe(code, z, q1, q2) : TestOperandIndexes{};
    streams_.writeInstruction({code, takeField(z, observed.z), takeField(q1, observed.q1), takeField(q2, observed.q2)});
    if (observed.z || observed.q1 || observed.q2)
        streams_.writeInstruction(
            {INSTR_CODE::TestOperands, numberOf(observed.z), numberOf(observed.q1), numberOf(observed.q2)});
}

void Emitter::markResult(Operand& z, bool keep)
{
    if (!z.isTemporary() || z.value != Operand::kUnnumbered)
        return markUse(&z, keep);
    z.isDefinition = true;
    z.isLastUse = false;
    z.value = temporaryCount_++;
    if (temporaryCount_ == Operand::kUnnumbered) {
        temporaryCount_ = 1;
        diagnostics_.error(Message::TooManyTemporaries);
    }
}

Operand Emitter::rcEmitUnary(INSTR_CODE code, TypeCode type, Operand& operand, Keep keep)
{
    Operand result = Operand::temporary(type).at(operand.position());
    rcEmit(code, &result, &operand, nullptr, keep);
    return result;
}

Operand Emitter::emitBinary(INSTR_CODE code, TypeCode type, Operand& left, Operand& right, Keep keep)
{
    Operand result = Operand::temporary(type).at(left.position());
    rcEmit(code, &result, &left, &right, keep);
    return result;
}

void Emitter::release(Operand operand)
{
    operand.testFlag = false;
    if (operand.isTemporary())
        rcEmit(INSTR_CODE::TmpDied, nullptr, &operand);
}

Label Emitter::newLabel()
{
    if (nextLabel_ == kLabelLimit)
        diagnostics_.fatal(Message::TooManyLabels);
    return Label{nextLabel_++};
}

void Emitter::placeLabel(Label label)
{
    emitNumbered(INSTR_CODE::Label, static_cast<uint16_t>(label));
}

void Emitter::jump(Label target, SourcePosition position)
{
    emitNumbered(INSTR_CODE::Jump, static_cast<uint16_t>(target), nullptr, Keep::None, position);
}

void Emitter::jumpIfTrue(Label target, Operand condition, Keep keep)
{
    emitNumbered(INSTR_CODE::JumpIfTrue, static_cast<uint16_t>(target), &condition, keep);
}

void Emitter::jumpIfFalse(Label target, Operand condition, Keep keep, SourcePosition position)
{
    emitNumbered(INSTR_CODE::JumpIfFalse, static_cast<uint16_t>(target), &condition, keep, position);
}

void Emitter::rcStatementRecord(SourcePosition position)
{
    if (!data_.debugInfo)
        return;
    auto statement = std::make_unique<TITestStmt>();
    statement->writeTestStmt(static_cast<uint16_t>(position.line), testColumn(position.column));
    const int32_t index = data_.testStatements->append(std::move(statement));
    emitNumbered(INSTR_CODE::TestStatement, static_cast<uint16_t>(index));
}

void Emitter::markLine(int32_t line)
{
    if (data_.lineMarkers)
        emitNumbered(INSTR_CODE::LineMarker, static_cast<uint16_t>(line));
}

void Emitter::emitNumbered(INSTR_CODE code, uint16_t number, Operand* q2, Keep keep, SourcePosition position)
{
    Operand q1 = Operand::number(number).at(position);
    rcEmit(code, nullptr, &q1, q2, keep);
}

} // namespace frontend
