// The built-in types, and the making of further ones.
#include "frontend/types/type_table.h"

#include "frontend/symbols/identifier.h"

#include <fmt/format.h>

#include <algorithm>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Makes and keeps the data types of a compile, finds them by code or by name, and words the
// messages about them. The constructor enters the built-in types; arrays and strings are made on
// request, and all descriptors come from rcNewDescriptor, which enforces one limit. Strings of
// equal length share a descriptor, and the row type of an array is made once, so repeated requests
// give the same pointer. The list of built-in names feeds both the declarations and the messages.
constexpr size_t kMaxTypes = 10000;

// The order matters where a type has two names: messages use the first, so TIME_OF_DAY must stand
// before TOD and DATE_AND_TIME before DT.
constexpr BuiltinTypeName kBuiltinTypeNames[] = {
    {"VOID", Void},
    {"BOOL", Bool},
    {"BYTE", Byte},
    {"CHAR", Char},
    {"WORD", Word},
    {"INT", Int},
    {"DWORD", DWord},
    {"DINT", DInt},
    {"REAL", Real},
    {"DATE", Date},
    {"TIME_OF_DAY", TimeOfDay},
    {"TOD", TimeOfDay},
    {"TIME", Time},
    {"JVTIME", JvTime},
    {"DATE_AND_TIME", DateAndTime},
    {"DT", DateAndTime},
    {"STRING", String},
    {"POINTER", Pointer},
    {"ANY", Any},
    {"BLOCK_FB", BlockFb},
    {"BLOCK_FC", BlockFc},
    {"BLOCK_DB", BlockDb},
    {"BLOCK_SDB", BlockSdb},
    {"COUNTER", Counter},
    {"TIMER", Timer},
};

// These have descriptors but are not declared under a name. A code in neither list, such as Array
// or Struct, has no descriptor by code, and rcTypeOfCode ends the compile for it.
constexpr TypeCode kNamelessTypes[] = {
    BitNumber, ByteNumber, WordNumber, WordDigits, DWordDigits, CharString,       PeripheralWord, PeripheralDWord,
    Erroneous, AnyInt,     AnyNum,     AnyBit,     AnyPointer,  AnyNumTimeString, AnyElementary,  AnyType};

} // namespace

std::span<const BuiltinTypeName> builtinTypeNames()
{
    return kBuiltinTypeNames;
}

std::string typeNameOf(TypeCode code)
{
    if (const auto named = std::ranges::find(kBuiltinTypeNames, code, &BuiltinTypeName::code);
        named != std::end(kBuiltinTypeNames))
        return std::string(named->name);
    switch (code) {
    case BitNumber:
    case ByteNumber:
    case WordNumber:
    case WordDigits:
    case DWordDigits: return "a number";
    case CharString: return "a character";
    case PeripheralWord: return "WORD";
    case PeripheralDWord: return "DWORD";
    case Array: return "ARRAY";
    case Struct: return "STRUCT";
    case Instance: return "an instance";
    case AnyInt: return "ANY_INT";
    case AnyNum: return "ANY_NUM";
    case AnyBit: return "ANY_BIT";
    case AnyPointer: return "NIL";
    case AnyElementary: return "ANY_ELEMENTARY";
    // Erroneous and the remaining generic types end up here too.
    default: return "ANY";
    }
}

std::string typeNameOf(const Type& type)
{
    // A string of the full 254 characters is named plain STRING, one of 20 STRING[20].
    if (type.code == String && type.maxLength != kMaxStringLength)
        return fmt::format("STRING[{}]", type.maxLength);
    if (type.code == Instance && type.block)
        return type.block->name;
    if (type.code == Struct && type.userTypeNumber)
        return fmt::format("UDT{}", *type.userTypeNumber);
    // Two dimensions of INT read as "ARRAY[1..2, 0..3] OF INT". The call for the element goes no
    // deeper, since an element is never an array itself.
    if (type.code == Array && type.element) {
        std::string bounds;
        for (const Bounds& dimension : type.dimensions)
            bounds += fmt::format("{}{}..{}", bounds.empty() ? "" : ", ", dimension.low, dimension.high);
        return fmt::format("ARRAY[{}] OF {}", bounds, typeNameOf(*type.element));
    }
    return typeNameOf(type.code);
}

std::string unreadableCause(Access access, std::string_view what)
{
    if (access == Access::WriteOnly)
        return fmt::format("{} is a peripheral output, which can only be written", what);
    return fmt::format("{} cannot be read", what);
}

std::string refusedTypes(const Type& left, const Type& right)
{
    return fmt::format("it takes no operands of these types ({} and {})", typeNameOf(left), typeNameOf(right));
}

std::string incompatibleTypes(std::string_view needed, std::string_view given)
{
    return fmt::format("the types are not compatible ({} and {}); use a conversion function", needed, given);
}

// Returns an empty text if the range is not the problem: the place has no integer range, the value
// is no integer constant, or the number fits. The caller then needs another explanation.
std::string outOfRange(TypeCode place, TypeCode valueType, uint32_t bits)
{
    struct Range {
        TypeCode type;
        int64_t low;
        int64_t high;
    };
    // The bounds are 64 bits wide so that the top of DWORD and the negative end of DINT can be
    // compared in one signed type.
    constexpr Range kRanges[] = {
        {Byte, 0, UINT8_MAX},        {Word, 0, UINT16_MAX},        {DWord, 0, UINT32_MAX},
        {Int, INT16_MIN, INT16_MAX}, {DInt, INT32_MIN, INT32_MAX},
    };
    const auto range = std::ranges::find(kRanges, place, &Range::type);
    const bool isIntegerConstant = isIntegerLiteralClass(valueType) || isOneOf(valueType, Byte, Word, DWord, Int, DInt);
    if (range == std::end(kRanges) || !isIntegerConstant)
        return {};
    // A typed INT or DINT is signed; every other integer constant counts up from 0.
    const int64_t value = isOneOf(valueType, Int, DInt) ? int64_t{static_cast<int32_t>(bits)} : int64_t{bits};
    // The bits FFFFFFFF are -1 as a DINT and miss the range of WORD at its low end. As a DWORD
    // they are 4294967295 and miss that of DINT at its high end. A negative INT must arrive
    // sign-extended to 32 bits to be read as negative.
    if (value >= range->low && value <= range->high)
        return {};
    return fmt::format("the number {} does not fit into {} ({} to {})", value, typeNameOf(place), range->low,
                       range->high);
}

void reportRefusal(Diagnostics& diagnostics, const Refusal& refusal, const Type& needed, const Value& given)
{
    // Other refusals bring their own cause; only incompatible types are explained from the types
    // here.
    if (refusal.message != Message::IncompatibleTypes)
        return diagnostics.error(refusal.message, refusal.cause);
    // A literal's value is known, so the report can be more exact: 300 for a BYTE is said not to
    // fit into 0 to 255, instead of being sent to a conversion function.
    if (given.isLiteral())
        if (const std::string range = outOfRange(needed.code, given.code(), given.operand.literal); !range.empty())
            return diagnostics.error(refusal.message, range);
    diagnostics.error(refusal.message, incompatibleTypes(typeNameOf(needed), typeNameOf(*given.type)));
}

TypeTable::TypeTable(Diagnostics& diagnostics) : diagnostics_(diagnostics)
{
    for (const auto& [name, code] : kBuiltinTypeNames) {
        const Type*& type = byCode_[static_cast<size_t>(code)];
        // A second name for a code reuses the descriptor of the first, so TOD and TIME_OF_DAY are
        // one type. STRING goes through rcNewStringType, so that a later STRING[254] gets this
        // same descriptor.
        if (!type)
            type = code == String ? rcNewStringType(kMaxStringLength) : rcNewDescriptor(code);
        rcDeclareType(name, type);
    }
    for (TypeCode code : kNamelessTypes)
        byCode_[static_cast<size_t>(code)] = rcNewDescriptor(code);
}

const Type* TypeTable::rcTypeOfCode(TypeCode code) const
{
    const Type* type = byCode_[static_cast<size_t>(code)];
    if (!type)
        diagnostics_.fatal(Message::UnknownTypeCode);
    return type;
}

Type* TypeTable::rcNewDescriptor(TypeCode code)
{
    if (types_.size() == kMaxTypes)
        diagnostics_.fatal(Message::TooManyTypes);
    return &types_.emplace_back(Type{.code = code});
}

const Type* TypeTable::rcNewArrayType(std::vector<Bounds> dimensions, const Type* element)
{
    // An array of arrays becomes one array with more dimensions: 1..2 over an element ARRAY[0..3]
    // OF INT gives the dimensions 1..2, 0..3 and the element INT. One step is enough, because the
    // element was flattened when it was made.
    if (element->code == Array) {
        dimensions.insert(dimensions.end(), element->dimensions.begin(), element->dimensions.end());
        // This must follow the insertion, which still reads the dimensions of the inner array.
        element = element->element;
    }
    Type* array = rcNewDescriptor(Array);
    array->dimensions = std::move(dimensions);
    array->element = element;
    return array;
}

const Type* TypeTable::rowType(const Type& array)
{
    // With one dimension left, a row is the element itself. For ARRAY[1..2, 0..3] OF INT it is
    // ARRAY[0..3] OF INT. The array must have at least one dimension.
    if (array.dimensions.size() == 1)
        return array.element;
    // Rows are kept by the address of the array, so the array must be a lasting descriptor and not
    // a temporary copy. Making the row does not touch rows_, so this reference can be assigned
    // afterwards.
    const Type*& row = rows_[&array];
    if (!row)
        row = rcNewArrayType({array.dimensions.begin() + 1, array.dimensions.end()}, array.element);
    return row;
}

const Type* TypeTable::rcNewStringType(uint8_t maxLength)
{
    if (!stringsByLength_[maxLength]) {
        Type* string = rcNewDescriptor(String);
        string->maxLength = maxLength;
        stringsByLength_[maxLength] = string;
    }
    return stringsByLength_[maxLength];
}

void TypeTable::rcDeclareType(std::string_view name, const Type* type)
{
    // Names are counted apart from types, as two names may share one descriptor.
    if (byName_.size() == kMaxTypes)
        diagnostics_.fatal(Message::TooManyTypeNames);
    byName_.emplace(name, type);
}

const Type* TypeTable::rcLookupType(std::string_view name) const
{
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

} // namespace frontend
