// An operand on its way into an instruction.
#pragma once

#include "frontend/emit/stream_format.h"
#include "frontend/messages/source_position.h"
#include "frontend/types/type_code.h"

namespace frontend {

struct Operand : CG_BC_B_OPND {
    // The emitter numbers a temporary when it is first written.
    static constexpr uint32_t kUnnumbered = UINT32_MAX;

    // What the stream does not carry.
    bool isReference = false;  // a temporary that stands for memory rather than holding a value
    uint32_t literal = 0;      // the value of an immediate or a 32-bit constant; an INT is sign-extended
    uint16_t structureKey = 0; // beside a component number, the key of the structure in the type table

    // A label, component, subscript, statement or line number.
    static Operand number(uint16_t number) { return make(OperandForm::Immediate, TypeCode::Void, number); }

    static Operand immediate(TypeCode type, int32_t value)
    {
        Operand operand = make(OperandForm::Immediate, type, static_cast<uint16_t>(value));
        operand.literal = static_cast<uint32_t>(value);
        return operand;
    }

    static Operand constant(TypeCode type, uint16_t offset, uint32_t literal)
    {
        Operand operand = make(OperandForm::Constant, type, offset);
        operand.literal = literal;
        return operand;
    }

    static Operand temporary(TypeCode type) { return make(OperandForm::Temporary, type, kUnnumbered); }

    static Operand reference(TypeCode type)
    {
        Operand operand = temporary(type);
        operand.isReference = true;
        return operand;
    }

    static Operand record(TypeCode type, uint16_t number) { return make(OperandForm::Record, type, number); }

    bool isImmediate() const { return form == OperandForm::Immediate; }
    bool isLiteral() const { return isImmediate() || form == OperandForm::Constant; }
    bool isTemporary() const { return form == OperandForm::Temporary; }
    bool isRecord() const { return form == OperandForm::Record; }
    bool isMemory() const { return isRecord() || isReference; }

    int32_t signedLiteral() const { return static_cast<int32_t>(literal); }

    SourcePosition position() const { return {line, column}; }

    Operand at(SourcePosition position) const
    {
        Operand operand = *this;
        operand.line = static_cast<uint16_t>(position.line);
        operand.column = position.column;
        return operand;
    }

private:
    static Operand make(OperandForm form, TypeCode type, uint32_t value)
    {
        Operand operand;
        operand.form = form;
        operand.type = type;
        operand.value = value;
        return operand;
    }
};

} // namespace frontend
