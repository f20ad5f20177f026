// The table of library functions.
#include "optimizer/lowering/library_functions.h"

#include "optimizer/editing/instructions.h"

#include <algorithm>

namespace optimizer {
namespace {

using enum RG_DATA_TYPES;
using Code = INSTR_CODE;

// The key holds the types of both sources; the Bool result is not part of it and stands only in
// the entry. One entry per comparison code is therefore enough for a pair of strings.
constexpr LibraryFunction stringComparison(Code code, const char* name, uint16_t number)
{
    return {{code, String, String}, name, number, "S1", "S2", Bool};
}

constexpr LibraryFunction momentComparison(Code code, const char* name, uint16_t number)
{
    return {{code, DateAndTime, DateAndTime}, name, number, "DT1", "DT2", Bool};
}

constexpr LibraryFunction conversion(RG_DATA_TYPES from, RG_DATA_TYPES to, const char* name, uint16_t number)
{
    // The target goes into the key before the source, because createKey reads a conversion in that
    // order. conversion(Int, String, "I_STRNG", 16) gives the key {Convert, String, Int}; swapped,
    // it would be found for String to Int instead.
    return {{Code::Convert, to, from}, name, number, "IN", nullptr, to};
}

// Each key may occur only once, since the search stops at the first match. The order of the two
// types counts: DateAndTime plus Time has an entry, Time plus DateAndTime has none.
constexpr LibraryFunction kFunctions[] = {
    {{Code::Add, String, String}, "CONCAT", 2, "IN1", "IN2", String},
    {{Code::Add, DateAndTime, Time}, "AD_DT_TM", 1, "T", "D", DateAndTime},
    {{Code::Sub, DateAndTime, DateAndTime}, "SB_DT_DT", 34, "T1", "T2", Time},
    {{Code::Sub, DateAndTime, Time}, "SB_DT_TM", 35, "T", "D", DateAndTime},
    momentComparison(Code::Equal, "EQ_DT", 9),
    momentComparison(Code::GreaterEqual, "GE_DT", 12),
    momentComparison(Code::Greater, "GT_DT", 14),
    momentComparison(Code::LessEqual, "LE_DT", 18),
    momentComparison(Code::Less, "LT_DT", 23),
    momentComparison(Code::NotEqual, "NE_DT", 28),
    stringComparison(Code::Equal, "EQ_STRNG", 10),
    stringComparison(Code::GreaterEqual, "GE_STRNG", 13),
    stringComparison(Code::Greater, "GT_STRNG", 15),
    stringComparison(Code::LessEqual, "LE_STRNG", 19),
    stringComparison(Code::Less, "LT_STRNG", 24),
    stringComparison(Code::NotEqual, "NE_STRNG", 29),
    conversion(JvTime, Time, "JVTI_TIM", 33),
    conversion(Time, JvTime, "TIM_JVTI", 40),
    conversion(Int, String, "I_STRNG", 16),
    conversion(DInt, String, "DI_STRNG", 5),
    conversion(Real, String, "R_STRNG", 30),
    conversion(String, Int, "STRNG_I", 38),
    conversion(String, DInt, "STRNG_DI", 37),
    conversion(String, Real, "STRNG_R", 39),
};

} // namespace

std::span<const LibraryFunction> libraryFunctions()
{
    return kFunctions;
}

const LibraryFunction* libraryFunctionFor(const BCInstruction& instruction)
{
    // Compares code and both types with the table's keys, one by one. Sub with DateAndTime and
    // Time passes over SB_DT_DT, whose second type differs, and ends at SB_DT_TM. The result
    // points into the constant table, so the caller must not free it.
    const auto found = std::ranges::find(kFunctions, ROInstrConvKey::createKey(instruction), &LibraryFunction::key);
    return found == std::end(kFunctions) ? nullptr : found;
}

} // namespace optimizer

ROInstrConvKey ROInstrConvKey::createKey(const BCInstruction& instruction)
{
    using optimizer::dataTypeOf;
    const INSTR_CODE code = instruction.getInstrCode();
    // A conversion has one source, so its result type has to tell the entries apart. Without it
    // STRNG_I, STRNG_DI and STRNG_R would share one key.
    if (code == INSTR_CODE::Convert)
        return {code, dataTypeOf(instruction.getZOp()), dataTypeOf(instruction.getQ1Op())};
    return {code, dataTypeOf(instruction.getQ1Op()), dataTypeOf(instruction.getQ2Op())};
}
