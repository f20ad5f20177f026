// The table of operations and the table of forms.
#include "controller/code/instruction_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace controller {
namespace {

enum OperandKind : uint16_t {
    kNothing = 1 << 0,
    kBit = 1 << 1,
    kStatusBit = 1 << 2,
    kVariable = 1 << 3, // a byte, word or double word in memory
    kConstant = 1 << 4,
    kSlot = 1 << 5,
    kSlotNumber = 1 << 6,
    kTimer = 1 << 7,
    kCounter = 1 << 8,
    kDataBlock = 1 << 9,
    kCodeBlock = 1 << 10,
    kRelation = 1 << 11,
    kLabel = 1 << 12,
    kCount = 1 << 13,
    kReturn = 1 << 14,
};

constexpr uint16_t kReadableBit = kBit | kStatusBit | kTimer | kCounter;
constexpr uint16_t kReadableValue = kVariable | kConstant | kSlot | kSlotNumber;
constexpr uint16_t kConstantOrAccu = kConstant | kNothing;

struct OperationEntry {
    Operation operation;
    std::string_view mnemonic;
    uint16_t operandKinds = kNothing;
};

using enum Operation;

constexpr OperationEntry kOperations[] = {
    {And, "A", kReadableBit},
    {AndNot, "AN", kReadableBit},
    {Or, "O", kReadableBit | kNothing},
    {OrNot, "ON", kReadableBit},
    {Xor, "X", kReadableBit},
    {XorNot, "XN", kReadableBit},
    {Assign, "=", kBit},
    {OpenOr, "O("},
    {CloseNesting, ")"},
    {Set, "SET"},
    {Not, "NOT"},
    {Clear, "CLR"},
    {Save, "SAVE"},
    {CompareInt, "I", kRelation},
    {CompareReal, "R", kRelation},
    {CompareDint, "D", kRelation},
    {Load, "L", kReadableValue | kTimer | kCounter},
    {Transfer, "T", kVariable},
    {LoadAr1, "LAR1", kReadableValue},
    {LoadAr2, "LAR2", kReadableValue},
    {TransferAr1, "TAR1", kVariable},
    {TransferAr2, "TAR2", kVariable},
    {Ar1ToAccu, "TAR1"},
    {Ar2ToAccu, "TAR2"},
    {AccuToAr1, "LAR1"},
    {AccuToAr2, "LAR2"},
    {AddAr1, "+AR1", kConstant},
    {AddAr2, "+AR2", kConstant},
    {SwapAccus, "TAK"},
    {Push, "PUSH"},
    {SwapArs, "CAR"},
    {Open, "OPN", kDataBlock},
    {LoadDbNumber, "L DBNO"},
    {LoadDiNumber, "L DINO"},
    {SwapDbs, "CDB"},
    {AddInt, "+I"},
    {SubInt, "-I"},
    {MulInt, "*I"},
    {DivInt, "/I"},
    {AddDint, "+D"},
    {SubDint, "-D"},
    {MulDint, "*D"},
    {DivDint, "/D"},
    {ModDint, "MOD"},
    {AddReal, "+R"},
    {SubReal, "-R"},
    {MulReal, "*R"},
    {DivReal, "/R"},
    {AndWord, "AW", kConstantOrAccu},
    {OrWord, "OW", kConstantOrAccu},
    {XorWord, "XOW", kConstantOrAccu},
    {AndDword, "AD", kConstantOrAccu},
    {OrDword, "OD", kConstantOrAccu},
    {XorDword, "XOD", kConstantOrAccu},
    {ShiftLeftDword, "SLD", kConstantOrAccu},
    {ShiftLeftWord, "SLW", kConstantOrAccu},
    {ShiftRightDword, "SRD", kConstantOrAccu},
    {ShiftRightWord, "SRW", kConstantOrAccu},
    {RotateLeft, "RLD", kConstantOrAccu},
    {RotateRight, "RRD", kConstantOrAccu},
    {AddConstant, "+", kConstant},
    {InvertInt, "INVI"},
    {NegateInt, "NEGI"},
    {InvertDint, "INVD"},
    {NegateDint, "NEGD"},
    {NegateReal, "NEGR"},
    {Abs, "ABS"},
    {Sqrt, "SQRT"},
    {Ln, "LN"},
    {Exp, "EXP"},
    {Sin, "SIN"},
    {Asin, "ASIN"},
    {Cos, "COS"},
    {Acos, "ACOS"},
    {Tan, "TAN"},
    {Atan, "ATAN"},
    {BcdToInt, "BTI"},
    {IntToBcd, "ITB"},
    {BcdToDint, "BTD"},
    {DintToBcd, "DTB"},
    {DintToReal, "DTR"},
    {Round, "RND"},
    {Truncate, "TRUNC"},
    {IntToDint, "ITD"},
    {SetCounter, "S", kCounter},
    {Reset, "R", kTimer | kCounter},
    {StartExtendedPulse, "SE", kTimer},
    {LoadBcd, "LC", kTimer | kCounter},
    {StartOffDelay, "SF", kTimer},
    {StartStoredOnDelay, "SS", kTimer},
    {StartOnDelay, "SD", kTimer},
    {StartPulse, "SP", kTimer},
    {CountDown, "CD", kCounter},
    {CountUp, "CU", kCounter},
    {Jump, "JU", kLabel},
    {JumpIfTrue, "JC", kLabel},
    {JumpIfOverflow, "JO", kLabel},
    {JumpIfZero, "JZ", kLabel},
    {JumpIfNotZero, "JN", kLabel},
    {JumpIfNegative, "JM", kLabel},
    {JumpIfFalse, "JCN", kLabel},
    {Loop, "LOOP", kLabel},
    {Call, "UC", kCodeBlock},
    {Parameter, "PAR", kCount | kSlot},
    {BlockEnd, "BE", kNothing | kReturn},
};

/// By operation code; the gaps accept nothing.
constexpr auto kOperationByCode = [] {
    std::array<OperationEntry, 256> table;
    table.fill({None, "", 0});
    for (const OperationEntry& entry : kOperations)
        table[static_cast<uint8_t>(entry.operation)] = entry;
    return table;
}();

using FormTable = std::vector<FormEntry>;

void addConditions(FormTable& table)
{
    table.push_back({{}, Payload::None, kNothing});
    table.push_back({{.format = Format::Return}, Payload::None, kReturn});
    table.push_back({{.condition = Condition::Label}, Payload::Word, kLabel | kCount});
    table.push_back({{.condition = Condition::BinaryResult}, Payload::None, kStatusBit});
    table.push_back({{.condition = Condition::NotEqual}, Payload::None, kStatusBit | kRelation});
    for (Condition relation :
         {Condition::Greater, Condition::Less, Condition::Equal, Condition::GreaterOrEqual, Condition::LessOrEqual})
        table.push_back({{.condition = relation}, Payload::None, kRelation});
}

void addVariables(FormTable& table, Size size)
{
    const uint16_t kind = size == Size::Bit ? kBit : kVariable;
    for (Mode mode : {Mode::Direct, Mode::InternalAr1, Mode::InternalAr2}) {
        const Payload address = size == Size::Bit ? Payload::Dword : Payload::ByteAddress;
        const Payload payload = mode == Mode::Direct ? address : Payload::Word;
        for (Area area : {Area::Peripheral, Area::Input, Area::Output, Area::Memory, Area::Db, Area::Di, Area::Local})
            table.push_back({{area, size, mode}, payload, kind});
        table.push_back({{.area = Area::Peripheral, .size = size, .mode = mode, .isOutput = true}, payload, kind});
    }
    for (Mode mode : {Mode::Slot, Mode::CrossingAr1, Mode::CrossingAr2})
        table.push_back({{Area::Parameter, size, mode}, Payload::Word, kind});
}

void addConstants(FormTable& table, Size size)
{
    const Payload payload = size == Size::Dword ? Payload::Dword : Payload::Word;
    for (Format format : {Format::None, Format::Real, Format::Integer, Format::Pointer, Format::Character,
                          Format::HexByte, Format::Hex, Format::Time, Format::Date, Format::TimeOfDay, Format::JvTime})
        table.push_back({{Area::Constant, size, Mode::Direct, Condition::None, format}, payload, kConstant});
}

/// Timers, counters and data blocks.
void addNumbered(FormTable& table, Area area, Size size, uint16_t kind)
{
    for (Mode mode : {Mode::Direct, Mode::SlotNumber})
        table.push_back({{area, size, mode}, Payload::Word, kind});
    for (Mode mode : {Mode::NumberInDb, Mode::NumberInDi, Mode::NumberInLocal})
        table.push_back({{area, size, mode}, Payload::ByteAddress, kind});
}

/// Compiled blocks are stored with positions in this table: a new form goes at its end.
FormTable makeForms()
{
    FormTable table;
    addConditions(table);
    for (Size size : {Size::Bit, Size::Byte, Size::Word, Size::Dword})
        addVariables(table, size);
    for (Size size : {Size::Byte, Size::Word, Size::Dword})
        addConstants(table, size);
    table.push_back({{Area::Constant, Size::Dword, Mode::Slot}, Payload::Dword, kSlot});
    table.push_back({{Area::Constant, Size::Word, Mode::SlotNumber}, Payload::Word, kSlotNumber});
    addNumbered(table, Area::Timer, Size::None, kTimer);
    addNumbered(table, Area::Counter, Size::None, kCounter);
    addNumbered(table, Area::Db, Size::Block, kDataBlock);
    addNumbered(table, Area::Di, Size::Block, kDataBlock);
    for (Area area : {Area::Fc, Area::Fb, Area::Sfc, Area::Sfb})
        table.push_back({{area, Size::Block, Mode::Direct}, Payload::Word, kCodeBlock});
    return table;
}

// Every instruction that is appended or encoded looks up its form, among the few of its area, size and mode.
constexpr size_t kAreas = 16;
constexpr size_t kSizes = 8;
constexpr size_t kModes = 16;
constexpr size_t kBuckets = kAreas * kSizes * kModes;
constexpr size_t kNoBucket = SIZE_MAX;

size_t bucketOf(const Form& form)
{
    const auto area = static_cast<size_t>(form.area);
    const auto size = static_cast<size_t>(form.size);
    const auto mode = static_cast<size_t>(form.mode);
    if (area >= kAreas || size >= kSizes || mode >= kModes)
        return kNoBucket;
    return (area * kSizes + size) * kModes + mode;
}

// A form's fields as one number, so that forms compare in one step.
uint64_t keyOf(const Form& form)
{
    static_assert(sizeof(Form) <= sizeof(uint64_t) && std::has_unique_object_representations_v<Form>);
    uint64_t key = 0;
    std::memcpy(&key, &form, sizeof form);
    return key;
}

// The table, and the positions of its forms by bucket in one array: those of bucket b stand from starts[b] to
// starts[b + 1], in the order of the table, so that of two equal forms the first one counts. Each has its key beside
// it.
struct FormSet {
    FormTable table = makeForms();
    std::vector<uint16_t> starts = std::vector<uint16_t>(kBuckets + 1);
    std::vector<uint8_t> positions = std::vector<uint8_t>(table.size());
    std::vector<uint64_t> keys = std::vector<uint64_t>(table.size());

    // Out of line, so that a lookup does not pay for the building that only the first one does.
    [[gnu::noinline]] FormSet()
    {
        std::vector<uint16_t> counts(kBuckets);
        for (const FormEntry& entry : table)
            ++counts.at(bucketOf(entry.form));
        std::partial_sum(counts.begin(), counts.end(), starts.begin() + 1);
        std::vector<uint16_t> next(starts.begin(), starts.end() - 1);
        for (size_t position = 0; position < table.size(); ++position) {
            const uint16_t place = next[bucketOf(table[position].form)]++;
            positions[place] = static_cast<uint8_t>(position);
            keys[place] = keyOf(table[position].form);
        }
    }
};

const FormSet& formSet()
{
    static const FormSet set;
    return set;
}

} // namespace

std::span<const FormEntry> forms()
{
    return formSet().table;
}

std::optional<uint8_t> findForm(const Form& form)
{
    const size_t bucket = bucketOf(form);
    if (bucket == kNoBucket)
        return std::nullopt;
    const FormSet& set = formSet();
    const uint64_t key = keyOf(form);
    for (size_t i = set.starts[bucket]; i < set.starts[bucket + 1]; ++i) {
        if (set.keys[i] == key)
            return set.positions[i];
    }
    return std::nullopt;
}

std::string_view mnemonic(Operation operation)
{
    return kOperationByCode[static_cast<uint8_t>(operation)].mnemonic;
}

bool accepts(Operation operation, const FormEntry& form)
{
    return (kOperationByCode[static_cast<uint8_t>(operation)].operandKinds & form.operandKinds) != 0;
}

} // namespace controller
