// The calling convention as tables. Each row names some actuals, and has one cell for each class of formal type:
// elementary, composite, POINTER, ANY, parameter type.
//
// A function receives one area pointer per parameter, so whatever does not lie at a fixed address is copied into the
// local data first. A composite that the block itself has received by pointer cannot be passed on by pointer.
#include "optimizer/parameters/par_dictionaries.h"

#include <array>
#include <bit>
#include <optional>

namespace {

using enum OperandClass;
using Direction = FORM_OBJ_CLASS_TYPE;

/// A set of actuals: one bit for each operand class, and above them one for each other kind of operand.
using Actuals = uint64_t;
// Bits 0 to 39 stand for operand classes, and kind k has bit 40 + k. A class numbered 40 or more
// would be read back by keyOf as a kind, and a kind above 23 would not fit into the 64 bits.
constexpr unsigned kFirstKindBit = 40;

template <typename... Classes>
constexpr Actuals operands(Classes... classes)
{
    return ((Actuals{1} << static_cast<unsigned>(classes)) | ...);
}

constexpr Actuals ofKind(InstructionOpKind kind)
{
    return Actuals{1} << (kFirstKindBit + static_cast<unsigned>(kind));
}

constexpr Actuals kTemporary = ofKind(InstructionOpKind::Temporary);
constexpr Actuals kImmediate = ofKind(InstructionOpKind::Immediate);
constexpr Actuals kConstant = ofKind(InstructionOpKind::Constant);
constexpr Actuals kAddresses = operands(Input, Output, Memory, PeripheralInput, PeripheralOutput);
constexpr Actuals kVariables = operands(LocalStatic, LocalDynamic, DataBlockArea);
constexpr Actuals kInDataBlock = operands(OwnFbInput, OwnFbOutput, LocalStatic, DataBlockArea);
constexpr Actuals kOwnInputs = operands(OwnFbInput, OwnFcInput);
constexpr Actuals kOwnOutputs = operands(OwnFbOutput, OwnFbInOut, OwnFcOutput, OwnFcInOut);
// Unlike kOwnOutputs, this leaves out OwnFbOutput, which kInDataBlock already holds. A table that
// uses both sets thus names each actual in one row only, and each key is entered once.
constexpr Actuals kOwnReferences = operands(OwnFbInOut, OwnFcOutput, OwnFcInOut);
constexpr Actuals kNumbered = operands(Timer, Counter, FB, FC, SFB, SFC, DB);

template <typename Value>
struct Row {
    Actuals actuals;
    // The index of a cell is the number of its FORM_DATA_TYPE_TYPE, from Elementary = 0 to
    // ParameterType = 4. DataBlockInOut = 5 has no cell, so no row can make it legal.
    std::array<std::optional<Value>, 5> cells;
};

// An empty cell is skipped by fill, so its key stays absent and the assignment is illegal.
constexpr std::nullopt_t kNo = std::nullopt;
constexpr ROFBParVal kYes{ROFBParVal::CONV_KIND_TYPE::Nothing};
constexpr ROFBParVal kCopyBack{ROFBParVal::CONV_KIND_TYPE::CopyBack};

constexpr Row<ROFBParVal> kFbInputs[] = {
    {kTemporary | kOwnInputs | kOwnOutputs, {kYes, kYes, kYes, kYes, kYes}},
    {kImmediate | kAddresses, {kYes, kNo, kYes, kYes, kNo}},
    {kConstant, {kYes, kYes, kNo, kNo, kNo}},
    {kVariables, {kYes, kYes, kYes, kYes, kNo}},
    {kNumbered, {kNo, kNo, kNo, kYes, kYes}},
};

// Only an elementary in-out is copied back; the other legal cells need no conversion. A constant
// and an own function input are in no row, so neither can be passed to an in-out.
constexpr Row<ROFBParVal> kFbInOuts[] = {
    {kTemporary | kInDataBlock | operands(LocalDynamic), {kCopyBack, kYes, kYes, kYes, kNo}},
    {kImmediate, {kNo, kNo, kYes, kYes, kNo}},
    {kAddresses | kOwnReferences, {kCopyBack, kNo, kYes, kYes, kNo}},
    {operands(DB), {kNo, kNo, kNo, kYes, kNo}},
};

constexpr Row<ROFBParVal> kFbOutputs[] = {
    {kTemporary | kOwnOutputs | kVariables, {kYes, kYes, kNo, kNo, kNo}},
    {kAddresses, {kYes, kNo, kNo, kNo, kNo}},
};

using Passing = ROFCParVal::TMP_KIND_TYPE;
using Copy = ROFCParVal::COPY_KIND;
constexpr ROFCParVal kDirect{Passing::Direct, Copy::Never, false};
constexpr ROFCParVal kInPlace{Passing::LocalData, Copy::Never, false};
constexpr ROFCParVal kCopyIn{Passing::Value, Copy::Always, false};
constexpr ROFCParVal kCopyOut{Passing::Value, Copy::Never, true};
constexpr ROFCParVal kCopyBoth{Passing::Value, Copy::Always, true};
constexpr ROFCParVal kPointer{Passing::Pointer, Copy::Never, false};
constexpr ROFCParVal kPointerToCopy{Passing::Pointer, Copy::Always, false};
constexpr ROFCParVal kAny{Passing::Any, Copy::Never, false};
constexpr ROFCParVal kAnyOfBlockCopy{Passing::Any, Copy::BlockTypes, false};

// For example, a variable in a data block finds kCopyIn for an elementary input, so its value goes
// through a new temporary that is filled before the call. For a composite input it finds kPointer,
// and is passed by a POINTER without a copy.
constexpr Row<ROFCParVal> kFcInputs[] = {
    {kTemporary, {kInPlace, kPointer, kPointer, kAny, kNo}},
    {kImmediate | kOwnReferences, {kCopyIn, kNo, kPointer, kAny, kNo}},
    {kConstant, {kCopyIn, kPointerToCopy, kNo, kNo, kNo}},
    {kAddresses, {kDirect, kNo, kPointer, kAny, kNo}},
    {kInDataBlock, {kCopyIn, kPointer, kPointer, kAny, kNo}},
    {operands(OwnFcInput), {kCopyIn, kNo, kPointer, kAnyOfBlockCopy, kNo}},
    {operands(LocalDynamic), {kDirect, kPointer, kPointer, kAny, kNo}},
    {kNumbered, {kNo, kNo, kNo, kAny, kDirect}},
};

/// In-outs and outputs differ only in whether a copy is filled before the call.
constexpr std::array<Row<ROFCParVal>, 7> writtenByFunction(ROFCParVal copy)
{
    // `copy` matters only for elementary formals whose actual lies in a data block or is an own
    // reference. Constants and own function inputs have no row, and an immediate serves only for
    // POINTER and ANY.
    return {{
        {kTemporary, {kInPlace, kPointer, kPointer, kAny, kNo}},
        {kImmediate, {kNo, kNo, kPointer, kAny, kNo}},
        {kAddresses, {kDirect, kNo, kPointer, kAny, kNo}},
        {kInDataBlock, {copy, kPointer, kPointer, kAny, kNo}},
        {kOwnReferences, {copy, kNo, kPointer, kAny, kNo}},
        {operands(LocalDynamic), {kDirect, kPointer, kPointer, kAny, kNo}},
        {operands(DB), {kNo, kNo, kNo, kAny, kNo}},
    }};
}

constexpr auto kFcInOuts = writtenByFunction(kCopyBoth);
constexpr auto kFcOutputs = writtenByFunction(kCopyOut);

constexpr Row<ROICParVal> kInternalInputs[] = {
    {kTemporary, {kYes, kYes, kNo, kYes, kYes}},  {kImmediate, {kYes, kNo, kNo, kNo, kNo}},
    {kConstant, {kYes, kYes, kNo, kNo, kNo}},     {kAddresses, {kYes, kNo, kNo, kYes, kNo}},
    {kOwnInputs, {kYes, kYes, kYes, kYes, kYes}}, {kOwnOutputs, {kYes, kYes, kYes, kYes, kNo}},
    {kVariables, {kYes, kYes, kNo, kYes, kNo}},   {kNumbered, {kNo, kNo, kNo, kYes, kYes}},
};

constexpr Row<ROICParVal> kInternalOutputs[] = {
    {kTemporary | kVariables, {kYes, kYes, kNo, kYes, kNo}},
    {kAddresses, {kYes, kNo, kNo, kYes, kNo}},
    {kOwnOutputs, {kYes, kYes, kYes, kYes, kNo}},
    {operands(DB), {kNo, kNo, kNo, kYes, kNo}},
};

// Undoes operands and ofKind: bit 5 gives an Operand of class 5, and bit 43 gives kind 3 with the
// class None. A lookup must use None for such kinds too, because equality compares all four fields
// of a key.
template <typename Key>
Key keyOf(Direction direction, size_t column, unsigned actualBit)
{
    const auto type = static_cast<FORM_DATA_TYPE_TYPE>(column);
    if (actualBit >= kFirstKindBit)
        return Key(direction, type, static_cast<InstructionOpKind>(actualBit - kFirstKindBit), None);
    return Key(direction, type, InstructionOpKind::Operand, static_cast<OperandClass>(actualBit));
}

// Value is deduced from the dictionary alone. Rows is left open because some tables are built-in
// arrays and others are std::array.
template <typename Key, typename Value, typename Rows>
void fill(optimizer::Dictionary<Key, Value>& dictionary, Direction direction, const Rows& rows)
{
    for (const Row<Value>& row : rows) {
        // Each round clears the lowest set bit, which is the one that countr_zero finds. With bits
        // 2 and 3 set, rest is 12, then 12 & 11 = 8, then 8 & 7 = 0, so the row is entered for the
        // actuals 2 and 3.
        for (Actuals rest = row.actuals; rest != 0; rest &= rest - 1) {
            for (size_t column = 0; column < row.cells.size(); ++column) {
                if (row.cells[column])
                    dictionary.enter(keyOf<Key>(direction, column, std::countr_zero(rest)), *row.cells[column]);
            }
        }
    }
}

} // namespace

ROFBParDict::ROFBParDict()
{
    fillWith([this] {
        fill(*this, Direction::Input, kFbInputs);
        fill(*this, Direction::InOut, kFbInOuts);
        fill(*this, Direction::Output, kFbOutputs);
    });
}

ROFCParDict::ROFCParDict()
{
    fillWith([this] {
        fill(*this, Direction::Input, kFcInputs);
        fill(*this, Direction::InOut, kFcInOuts);
        fill(*this, Direction::Output, kFcOutputs);
    });
}

// No row is entered for InOut, so a key of that direction finds nothing here and is illegal.
ROICParDict::ROICParDict()
{
    fillWith([this] {
        fill(*this, Direction::Input, kInternalInputs);
        fill(*this, Direction::Output, kInternalOutputs);
    });
}
