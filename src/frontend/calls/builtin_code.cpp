// Emits the built-in functions in place. A selection writes its result once on each path, so every write keeps it.
#include "frontend/calls/builtin_code.h"

#include "frontend/context.h"
#include "frontend/statements/statement_part.h"

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

class BuiltinEmitter {
public:
    BuiltinEmitter(Context& context, const Call& call, Operand& result)
        : context_(context), emitter_(context.emitter), builtin_(*call.builtin), position_(call.position),
          result_(result)
    {
        for (const Parameter& parameter : call.parameters) {
            if (parameter.given)
                inputs_.push_back(parameter.actual.operand);
        }
        hasLastInput_ = call.parameters.back().given;
    }

    void emit()
    {
        switch (builtin_.form) {
        case BuiltinForm::ThroughWord: return convertThrough(Word);
        case BuiltinForm::ThroughDWord: return convertThrough(DWord);
        case BuiltinForm::Square: return square();
        case BuiltinForm::PowerOfTen: return powerOfTen();
        case BuiltinForm::DecimalLogarithm: return decimalLogarithm();
        case BuiltinForm::Select: return select();
        case BuiltinForm::Limit: return limit();
        case BuiltinForm::Minimum: return extreme(INSTR_CODE::LessEqual);
        case BuiltinForm::Maximum: return extreme(INSTR_CODE::GreaterEqual);
        case BuiltinForm::Multiplex: return multiplex();
        case BuiltinForm::Concatenate: return concatenate();
        default: return setResult(builtin_.instruction, inputs_[0], inputs_.size() > 1 ? &inputs_[1] : nullptr);
        }
    }

private:
    void setResult(INSTR_CODE code, Operand& first, Operand* second = nullptr, Keep keep = Keep::None)
    {
        emitter_.rcEmit(code, &result_, &first, second, Keep::Z | keep);
    }

    void choose(Operand& value)
    {
        setResult(isAnyElementary(result_.type) ? INSTR_CODE::Move : INSTR_CODE::MoveBlock, value);
    }

    Operand literal(TypeCode type, int32_t value) const { return Operand::immediate(type, value).at(position_); }

    void jumpIf(Operand& left, INSTR_CODE comparison, Operand& right, Label target, Keep keep = Keep::Sources)
    {
        emitter_.jumpIfTrue(target, emitter_.emitBinary(comparison, Bool, left, right, keep));
    }

    void convertThrough(TypeCode type)
    {
        Operand bits = emitter_.rcEmitUnary(INSTR_CODE::Convert, type, inputs_[0]);
        setResult(INSTR_CODE::Convert, bits);
    }

    void square()
    {
        Operand copy = emitter_.rcEmitUnary(INSTR_CODE::Move, Real, inputs_[0], Keep::Q1);
        setResult(INSTR_CODE::Mul, inputs_[0], &copy);
    }

    Operand logarithmOfTen()
    {
        Operand ten = literal(Int, 10);
        Operand real = emitter_.rcEmitUnary(INSTR_CODE::Convert, Real, ten);
        return emitter_.rcEmitUnary(INSTR_CODE::Ln, Real, real);
    }

    void powerOfTen()
    {
        Operand factor = logarithmOfTen();
        Operand exponent = emitter_.emitBinary(INSTR_CODE::Mul, Real, inputs_[0], factor);
        setResult(INSTR_CODE::Exp, exponent);
    }

    void decimalLogarithm()
    {
        Operand divisor = logarithmOfTen();
        Operand logarithm = emitter_.rcEmitUnary(INSTR_CODE::Ln, Real, inputs_[0]);
        setResult(INSTR_CODE::Div, logarithm, &divisor);
    }

    void select()
    {
        const Label second = emitter_.newLabel();
        const Label end = emitter_.newLabel();
        Operand isTrue = literal(Bool, 1);
        jumpIf(inputs_[0], INSTR_CODE::Equal, isTrue, second, Keep::None);
        choose(inputs_[1]);
        emitter_.jump(end);
        emitter_.placeLabel(second);
        choose(inputs_[2]);
        emitter_.placeLabel(end);
    }

    void limit()
    {
        requireComparisons();
        Operand& least = inputs_[0];
        Operand& largest = inputs_[2];
        const Label notBelow = emitter_.newLabel();
        const Label end = emitter_.newLabel();
        choose(inputs_[1]);
        jumpIf(result_, INSTR_CODE::GreaterEqual, least, notBelow);
        choose(least);
        emitter_.jump(end);
        emitter_.placeLabel(notBelow);
        jumpIf(result_, INSTR_CODE::LessEqual, largest, end);
        choose(largest);
        emitter_.placeLabel(end);
    }

    void extreme(INSTR_CODE staysIf)
    {
        requireComparisons();
        choose(inputs_[0]);
        for (Operand& input : std::span(inputs_).subspan(1)) {
            const Label next = emitter_.newLabel();
            jumpIf(result_, staysIf, input, next);
            choose(input);
            emitter_.placeLabel(next);
        }
    }

    // The inputs are K, IN0, IN1 and so on, and perhaps INELSE.
    void multiplex()
    {
        Operand& selector = inputs_[0];
        const auto numbered = std::span(inputs_).subspan(1, inputs_.size() - (hasLastInput_ ? 2 : 1));
        const Label end = emitter_.newLabel();
        Operand zero = literal(Int, 0);
        choose(numbered[0]);
        jumpIf(selector, INSTR_CODE::Equal, zero, end);
        for (size_t k = 1; k < numbered.size(); ++k) {
            const Label next = emitter_.newLabel();
            Operand number = literal(Int, static_cast<int32_t>(k));
            jumpIf(selector, INSTR_CODE::NotEqual, number, next, k + 1 < numbered.size() ? Keep::Q1 : Keep::None);
            choose(numbered[k]);
            emitter_.jump(end);
            emitter_.placeLabel(next);
        }
        if (hasLastInput_)
            choose(inputs_.back());
        emitter_.placeLabel(end);
    }

    void concatenate()
    {
        setResult(INSTR_CODE::Add, inputs_[0], &inputs_[1]);
        for (Operand& input : std::span(inputs_).subspan(2)) {
            Operand joined = result_;
            setResult(INSTR_CODE::Add, joined, &input, Keep::Q1);
        }
    }

    void requireComparisons()
    {
        if (!isOneOf(result_.type, DateAndTime, String))
            return;
        const bool isText = result_.type == String;
        context_.environment.requireLibraryFunction(isText ? "LE_STRNG" : "LE_DT");
        context_.environment.requireLibraryFunction(isText ? "GE_STRNG" : "GE_DT");
    }

    Context& context_;
    Emitter& emitter_;
    const Builtin& builtin_;
    SourcePosition position_;
    Operand& result_;
    std::vector<Operand> inputs_;
    bool hasLastInput_ = false;
};

// The selections cannot fail, and the library's string functions set ENO themselves.
bool reportsThroughOk(const Builtin& builtin)
{
    const bool isSelection = builtin.isVariadic() || isOneOf(builtin.form, BuiltinForm::Select, BuiltinForm::Limit);
    const bool hasString = builtin.result == String || builtin.inputs.front().type == String;
    return !isSelection && !(hasString && !builtin.libraryFunction.empty());
}

} // namespace

void rcEmitBuiltin(Context& context, Call& call, Operand& result)
{
    BuiltinEmitter(context, call, result).emit();
    if (context.data.okFlag && reportsThroughOk(*call.builtin))
        emitEnoFromOk(context);
}

} // namespace frontend
