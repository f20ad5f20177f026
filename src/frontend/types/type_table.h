// Owns the types of a compile and knows those that have a name. A table that is full ends the compile.
#pragma once

#include "frontend/expressions/value.h"
#include "frontend/messages/diagnostics.h"
#include "frontend/symbols/identifier.h"
#include "frontend/symbols/name_map.h"
#include "frontend/types/type.h"

#include <array>
#include <deque>
#include <span>
#include <string>
#include <string_view>

namespace frontend {

class TypeTable {
public:
    // Starts with the built-in types.
    explicit TypeTable(Diagnostics& diagnostics);

    // A built-in type, a literal class, a generic type or the error type. STRING has 254 characters.
    const Type* rcTypeOfCode(TypeCode code) const;

    Type* rcNewDescriptor(TypeCode code);
    Type* rcNewStructType() { return rcNewDescriptor(TypeCode::Struct); }

    // An array of arrays becomes one array with the dimensions of both.
    const Type* rcNewArrayType(std::vector<Bounds> dimensions, const Type* element);

    // What one subscript selects: an array of the remaining dimensions, or the element.
    const Type* rowType(const Type& array);

    // There is one type for each length.
    const Type* rcNewStringType(uint8_t maxLength);

    void rcDeclareType(std::string_view name, const Type* type);
    const Type* rcLookupType(std::string_view name) const;

private:
    Diagnostics& diagnostics_;
    std::deque<Type> types_;
    std::array<const Type*, UINT8_MAX + 1> byCode_{};
    std::array<const Type*, UINT8_MAX + 1> stringsByLength_{};
    std::unordered_map<const Type*, const Type*> rows_;
    NameMap<const Type*> byName_;
};

struct BuiltinTypeName {
    std::string_view name;
    TypeCode code;
};

// The names by which a source knows the built-in types.
std::span<const BuiltinTypeName> builtinTypeNames();

// A type as a message names it: by its name in the source where it has one ("INT", "STRING[20]", "ARRAY", an
// instance by its function block), a literal by what it is ("a number", "a character").
std::string typeNameOf(TypeCode code);
std::string typeNameOf(const Type& type);

// A value refused for a place, with the cause that a message of several causes names (a place that cannot be
// written, a value that cannot be read).
struct Refusal {
    Refusal(Message message, std::string cause = {}) : message(message), cause(std::move(cause)) {}

    Message message;
    std::string cause;
};

// Why a value cannot be read: a peripheral output is only written.
std::string unreadableCause(Access access, std::string_view what);

// Why an operator refuses its operands by their types, which it names.
std::string refusedTypes(const Type& left, const Type& right);

// Why two types do not go together, naming them: the place's, or the left operand's, first.
std::string incompatibleTypes(std::string_view needed, std::string_view given);

// Why an integer constant does not go into a place of the given type, with its value and the type's range; empty
// when the type has no range or the value lies within it, so that its type is the cause.
std::string outOfRange(TypeCode place, TypeCode valueType, uint32_t bits);

// Reports the refusal of a value for a place; a refusal of incompatible types names the two, or the range that a
// constant lies outside of, any other its cause.
void reportRefusal(Diagnostics& diagnostics, const Refusal& refusal, const Type& needed, const Value& given);

} // namespace frontend
