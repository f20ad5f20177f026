// The table of built-in functions.
#include "frontend/calls/builtin_table.h"

#include "host/ascii.h"

#include <array>
#include <map>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;
using enum BuiltinForm;

constexpr size_t kNumberedInputs = 32;
constexpr std::string_view kInputNames[] = {"IN0",  "IN1",  "IN2",  "IN3",  "IN4",  "IN5",  "IN6",  "IN7",  "IN8",
                                            "IN9",  "IN10", "IN11", "IN12", "IN13", "IN14", "IN15", "IN16", "IN17",
                                            "IN18", "IN19", "IN20", "IN21", "IN22", "IN23", "IN24", "IN25", "IN26",
                                            "IN27", "IN28", "IN29", "IN30", "IN31", "IN32"};

template <TypeCode type>
constexpr BuiltinParameter kIn[] = {{"IN", type}};

template <TypeCode type>
constexpr auto kInputsFromOne = [] {
    std::array<BuiltinParameter, kNumberedInputs> inputs;
    for (size_t i = 0; i < kNumberedInputs; ++i)
        inputs[i] = {kInputNames[i + 1], type};
    return inputs;
}();

constexpr auto kMultiplexInputs = [] {
    std::array<BuiltinParameter, kNumberedInputs + 2> inputs;
    inputs.front() = {"K", Int};
    for (size_t i = 0; i < kNumberedInputs; ++i)
        inputs[i + 1] = {kInputNames[i], AnyType};
    inputs.back() = {"INELSE", AnyType};
    return inputs;
}();

constexpr BuiltinParameter kShiftInputs[] = {{"IN", AnyBit}, {"N", Int}};
constexpr BuiltinParameter kSelectInputs[] = {{"G", Bool}, {"IN0", AnyType}, {"IN1", AnyType}};
constexpr BuiltinParameter kLimitInputs[] = {
    {"MN", AnyNumTimeString}, {"IN", AnyNumTimeString}, {"MX", AnyNumTimeString}};

constexpr BuiltinParameter kTimerInputs[] = {{"T_NO", Timer}, {"S", Bool}, {"TV", JvTime}, {"R", Bool}};
constexpr BuiltinParameter kTimerOutputs[] = {{"BI", Word}, {"Q", Bool}};
constexpr BuiltinParameter kDownInputs[] = {{"C_NO", Counter}, {"CD", Bool}, {"S", Bool}, {"PV", Word}, {"R", Bool}};
constexpr BuiltinParameter kUpInputs[] = {{"C_NO", Counter}, {"CU", Bool}, {"S", Bool}, {"PV", Word}, {"R", Bool}};
constexpr BuiltinParameter kUpDownInputs[] = {{"C_NO", Counter}, {"CU", Bool}, {"CD", Bool},
                                              {"S", Bool},       {"PV", Word}, {"R", Bool}};
constexpr BuiltinParameter kCounterOutputs[] = {{"CV", Word}, {"Q", Bool}};

template <TypeCode from, TypeCode to>
constexpr Builtin conversion(std::string_view name, std::string_view libraryFunction = {})
{
    return {name, kIn<from>, to, Instruction, INSTR_CODE::Convert, libraryFunction};
}

constexpr Builtin timer(std::string_view name, uint16_t internalCall)
{
    return {name, kTimerInputs, JvTime, TimerOrCounter, INSTR_CODE::Call, {}, kTimerOutputs, internalCall};
}

constexpr Builtin counter(std::string_view name, std::span<const BuiltinParameter> inputs, uint16_t internalCall)
{
    return {name, inputs, Word, TimerOrCounter, INSTR_CODE::Call, {}, kCounterOutputs, internalCall};
}

constexpr Builtin kBuiltins[] = {
    {"ABS", kIn<AnyNum>, AnyNum, Instruction, INSTR_CODE::Abs},
    {"SQR", kIn<Real>, Real, Square},
    {"EXPD", kIn<Real>, Real, PowerOfTen},
    {"LOG", kIn<Real>, Real, DecimalLogarithm},
    {"SQRT", kIn<Real>, Real, Instruction, INSTR_CODE::Sqrt},
    {"EXP", kIn<Real>, Real, Instruction, INSTR_CODE::Exp},
    {"LN", kIn<Real>, Real, Instruction, INSTR_CODE::Ln},
    {"SIN", kIn<Real>, Real, Instruction, INSTR_CODE::Sin},
    {"COS", kIn<Real>, Real, Instruction, INSTR_CODE::Cos},
    {"TAN", kIn<Real>, Real, Instruction, INSTR_CODE::Tan},
    {"ASIN", kIn<Real>, Real, Instruction, INSTR_CODE::ArcSin},
    {"ACOS", kIn<Real>, Real, Instruction, INSTR_CODE::ArcCos},
    {"ATAN", kIn<Real>, Real, Instruction, INSTR_CODE::ArcTan},
    {"ROUND", kIn<Real>, DInt, Instruction, INSTR_CODE::Round},
    {"TRUNC", kIn<Real>, DInt, Instruction, INSTR_CODE::Trunc},

    {"ROL", kShiftInputs, AnyBit, Instruction, INSTR_CODE::RotateLeft},
    {"ROR", kShiftInputs, AnyBit, Instruction, INSTR_CODE::RotateRight},
    {"SHL", kShiftInputs, AnyBit, Instruction, INSTR_CODE::ShiftLeft},
    {"SHR", kShiftInputs, AnyBit, Instruction, INSTR_CODE::ShiftRight},

    {"SEL", kSelectInputs, AnyType, Select},
    {"MUX", kMultiplexInputs, AnyType, Multiplex},
    {"LIMIT", kLimitInputs, AnyNumTimeString, Limit},
    {"MIN", kInputsFromOne<AnyNumTimeString>, AnyNumTimeString, Minimum},
    {"MAX", kInputsFromOne<AnyNumTimeString>, AnyNumTimeString, Maximum},
    {"CONCAT", kInputsFromOne<String>, String, Concatenate, INSTR_CODE::Add, "CONCAT"},

    conversion<Int, DInt>("INT_TO_DINT"),
    conversion<Int, Real>("INT_TO_REAL"),
    conversion<Int, Word>("INT_TO_WORD"),
    conversion<Int, Char>("INT_TO_CHAR"),
    conversion<DInt, Int>("DINT_TO_INT"),
    conversion<DInt, Real>("DINT_TO_REAL"),
    conversion<DInt, DWord>("DINT_TO_DWORD"),
    conversion<DInt, Date>("DINT_TO_DATE"),
    conversion<DInt, TimeOfDay>("DINT_TO_TOD"),
    conversion<DInt, Time>("DINT_TO_TIME"),
    conversion<Real, Int>("REAL_TO_INT"),
    conversion<Real, DInt>("REAL_TO_DINT"),
    conversion<Real, DWord>("REAL_TO_DWORD"),
    conversion<Char, Int>("CHAR_TO_INT"),
    conversion<Char, Byte>("CHAR_TO_BYTE"),
    conversion<Char, String>("CHAR_TO_STRING"),
    conversion<String, Char>("STRING_TO_CHAR"),
    conversion<Bool, Byte>("BOOL_TO_BYTE"),
    conversion<Bool, Word>("BOOL_TO_WORD"),
    conversion<Bool, DWord>("BOOL_TO_DWORD"),
    conversion<Byte, Char>("BYTE_TO_CHAR"),
    conversion<Byte, Bool>("BYTE_TO_BOOL"),
    conversion<Byte, Word>("BYTE_TO_WORD"),
    conversion<Byte, DWord>("BYTE_TO_DWORD"),
    conversion<Word, Int>("WORD_TO_INT"),
    conversion<Word, Bool>("WORD_TO_BOOL"),
    conversion<Word, Byte>("WORD_TO_BYTE"),
    conversion<Word, DWord>("WORD_TO_DWORD"),
    conversion<Word, BlockDb>("WORD_TO_BLOCK_DB"),
    conversion<DWord, DInt>("DWORD_TO_DINT"),
    conversion<DWord, Real>("DWORD_TO_REAL"),
    conversion<DWord, Bool>("DWORD_TO_BOOL"),
    conversion<DWord, Byte>("DWORD_TO_BYTE"),
    conversion<DWord, Word>("DWORD_TO_WORD"),
    conversion<Date, DInt>("DATE_TO_DINT"),
    conversion<TimeOfDay, DInt>("TOD_TO_DINT"),
    conversion<Time, DInt>("TIME_TO_DINT"),
    conversion<BlockDb, Word>("BLOCK_DB_TO_WORD"),

    conversion<Int, String>("INT_TO_STRING", "I_STRNG"),
    conversion<DInt, String>("DINT_TO_STRING", "DI_STRNG"),
    conversion<Real, String>("REAL_TO_STRING", "R_STRNG"),
    conversion<String, Int>("STRING_TO_INT", "STRNG_I"),
    conversion<String, DInt>("STRING_TO_DINT", "STRNG_DI"),
    conversion<String, Real>("STRING_TO_REAL", "STRNG_R"),
    conversion<Time, JvTime>("TIME_TO_JVTIME", "TIM_JVTI"),
    conversion<JvTime, Time>("JVTIME_TO_TIME", "JVTI_TIM"),

    {"BOOL_TO_INT", kIn<Bool>, Int, ThroughWord},
    {"BOOL_TO_DINT", kIn<Bool>, DInt, ThroughDWord},
    {"BYTE_TO_INT", kIn<Byte>, Int, ThroughWord},
    {"BYTE_TO_DINT", kIn<Byte>, DInt, ThroughDWord},
    {"DINT_TO_BOOL", kIn<DInt>, Bool, ThroughDWord},
    {"DINT_TO_BYTE", kIn<DInt>, Byte, ThroughDWord},
    {"DINT_TO_WORD", kIn<DInt>, Word, ThroughDWord},
    {"DWORD_TO_INT", kIn<DWord>, Int, ThroughWord},
    {"INT_TO_BOOL", kIn<Int>, Bool, ThroughWord},
    {"INT_TO_BYTE", kIn<Int>, Byte, ThroughWord},
    {"INT_TO_DWORD", kIn<Int>, DWord, ThroughWord},
    {"WORD_TO_DINT", kIn<Word>, DInt, ThroughDWord},

    {"DWORD_BCD_TO_DINT", kIn<DWord>, DInt, Instruction, INSTR_CODE::ConvertBcd},
    {"BCD_TO_DINT", kIn<DWord>, DInt, Instruction, INSTR_CODE::ConvertBcd},
    {"WORD_BCD_TO_INT", kIn<Word>, Int, Instruction, INSTR_CODE::ConvertBcd},
    {"BCD_TO_INT", kIn<Word>, Int, Instruction, INSTR_CODE::ConvertBcd},
    {"DINT_TO_BCD_DWORD", kIn<DInt>, DWord, Instruction, INSTR_CODE::ConvertBcd},
    {"DINT_TO_BCD", kIn<DInt>, DWord, Instruction, INSTR_CODE::ConvertBcd},
    {"INT_TO_BCD_WORD", kIn<Int>, Word, Instruction, INSTR_CODE::ConvertBcd},
    {"INT_TO_BCD", kIn<Int>, Word, Instruction, INSTR_CODE::ConvertBcd},

    counter("S_CD", kDownInputs, 10),
    counter("S_CU", kUpInputs, 11),
    counter("S_CUD", kUpDownInputs, 12),
    timer("S_ODT", 20),
    timer("S_ODTS", 21),
    timer("S_OFFDT", 22),
    timer("S_PEXT", 23),
    timer("S_PULSE", 24),
};

} // namespace

const Builtin* rcFindBuiltin(std::string_view name)
{
    static const auto index = [] {
        std::map<std::string_view, const Builtin*, host::LessIgnoringCase> byName;
        for (const Builtin& builtin : kBuiltins)
            byName.emplace(builtin.name, &builtin);
        return byName;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

} // namespace frontend
