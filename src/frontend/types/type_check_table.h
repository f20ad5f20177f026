// Which operand types each operator takes, and the type of its result. The table is a file beside the compiler.
#pragma once

#include "frontend/messages/diagnostics.h"
#include "frontend/scanner/token.h"
#include "frontend/types/type.h"
#include "frontend/types/type_check_layout.h"

namespace frontend {

// The operator of a token; the unary minus has none of its own. A token that is no operator ends the compile.
Operator rcOperatorIndex(TokenCode token, Diagnostics& diagnostics);

class TypeCheckTable {
public:
    explicit TypeCheckTable(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    // A file that is missing or unusable ends the compile.
    void rcReadTypeCheckTable(std::string_view moduleDirectory);

    // The type of the result; Void if the operator does not take these types. The left of an assignment is its target.
    // A type that the table does not know is reported, and looked up as a BOOL.
    TypeCode binaryResult(Operator op, TypeCode left, TypeCode right) const;
    TypeCode unaryResult(Operator op, TypeCode operand) const;
    // The same for the operands of an expression, whose report names their types in full, as a person writes them;
    // the one operand of NOT or a sign is named twice.
    TypeCode binaryResult(Operator op, const Type& left, const Type& right) const;
    TypeCode unaryResult(Operator op, const Type& operand) const;

    bool allowsAssignment(TypeCode target, TypeCode source) const;

private:
    // The operands as the report of a type that the table does not know names them; without their types, by code.
    struct Named {
        TypeCode left;
        TypeCode right;
        const Type* leftType = nullptr;
        const Type* rightType = nullptr;
    };
    TypeCode result(Operator op, const Named& operands) const;
    // The row or column of the type, one of those of an operation on the operands.
    size_t typeIndex(TypeCode type, const Named& operands) const;

    Diagnostics& diagnostics_;
    TypeCheckEntries entries_{};
};

} // namespace frontend
