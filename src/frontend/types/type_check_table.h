// Which operand types each operator takes, and the type of its result. The table is a file beside the compiler.
#pragma once

#include "frontend/messages/diagnostics.h"
#include "frontend/scanner/token.h"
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

    bool allowsAssignment(TypeCode target, TypeCode source) const;

private:
    // The row or column of the type, one of those of an operation on `left` and `right`.
    size_t typeIndex(TypeCode type, TypeCode left, TypeCode right) const;

    Diagnostics& diagnostics_;
    TypeCheckEntries entries_{};
};

} // namespace frontend
