// Random assignments between all the kinds of address, run on the controller under every combination of options and
// compared with the same computation done here. They reach the spills and register reuses that no one would list.
#include "controller/address_text.h"
#include "lowered_unit.h"
#include "support/message_log.h"

#include <gtest/gtest.h>
#include <random>

namespace test {
namespace {

using enum INSTR_CODE;

// Every storage is an array of five words: four INTs, and then BOOLs.
constexpr int kWords = 5;
constexpr int kCells = 4;
constexpr int kBoolsAt = kCells * 16;
constexpr int kResultsAt = 100 * 8;

struct Storage {
    Op base;
    int32_t start = 0;
    std::array<int16_t, kCells> ints{};
    std::array<int16_t, kCells> bools{};
};

struct Value {
    Op op;
    int16_t value;
};

struct Place {
    Op op;
    int16_t* cell;
};

class RandomBlock {
public:
    RandomBlock(RG_BLOCK_KIND kind, unsigned seed) : unit(kind), random_(seed)
    {
        const RGTypeRef words = unit.array(Type::Int, kWords);
        storages_.push_back({unit.parameter(PARAM_KIND::Input, unit.type(Type::BlockDb))});
        const Op actual = unit.parameter(PARAM_KIND::InOut, unit.array(Type::Int, 5000));
        storages_.push_back({actual});
        storages_.push_back({actual, 70000});
        storages_.push_back({unit.local(words)});
        storages_.push_back({unit.memory(words, 0)});
        storages_.push_back({unit.listed<BCoDBBER>(uint16_t{12}, 0, words)});
        storages_.push_back({unit.listed<BCoDBBER>(uint16_t{13}, 70000, words)});
        if (kind == RG_BLOCK_KIND::FB) {
            storages_.push_back({unit.staticVariable(words)});
            storages_.push_back({unit.staticVariable(unit.array(Type::Int, 5000)), 70000});
        }

        for (int count = 0; count < 40; ++count)
            assignment();
        for (Storage& storage : storages_)
            for (int cell = 0; cell < kCells; ++cell)
                for (Type type : {Type::Int, Type::Bool})
                    publish(fixedPlace(storage, type, cell));
    }

    LoweredUnit unit;
    std::vector<controller::Assignment> expected;

private:
    int pick(int count) { return static_cast<int>(random_() % count); }

    static int16_t* cellOf(Storage& storage, Type type, int cell)
    {
        return &(type == Type::Int ? storage.ints : storage.bools)[cell];
    }

    static int32_t offsetOf(const Storage& storage, Type type, int cell)
    {
        return storage.start + (type == Type::Int ? cell * 16 : kBoolsAt + cell);
    }

    Place fixedPlace(Storage& storage, Type type, int cell)
    {
        return {unit.reference(type, storage.base, unit.dint(offsetOf(storage, type, cell))),
                cellOf(storage, type, cell)};
    }

    Place place(Type type, int depth)
    {
        Storage& storage = storages_[pick(static_cast<int>(storages_.size()))];
        if (depth == 0 || pick(3) != 0)
            return fixedPlace(storage, type, pick(kCells));

        const Op start = fixedPlace(storage, type, 0).op;
        const Value index = intValue(depth - 1);
        const Op cell = unit.compute(Abs, Type::Int, unit.compute(Mod, Type::Int, index.op, integer(kCells)));
        const Op bits = unit.compute(Mul, Type::DInt, unit.compute(Convert, Type::DInt, cell),
                                     unit.dint(type == Type::Int ? 16 : 1));
        return {unit.reference(type, start, bits), cellOf(storage, type, std::abs(index.value % kCells))};
    }

    Value read(Type type, int depth)
    {
        const Place variable = place(type, depth);
        return {variable.op, *variable.cell};
    }

    Value result(INSTR_CODE code, Type type, const Value& left, const Value& right, int value)
    {
        return {unit.compute(code, type, left.op, right.op), static_cast<int16_t>(value)};
    }

    Value intValue(int depth)
    {
        if (depth == 0 || pick(4) == 0) {
            const auto constant = static_cast<int16_t>(pick(200) - 100);
            return pick(3) == 0 ? Value{integer(constant), constant} : read(Type::Int, depth);
        }
        const Value left = intValue(depth - 1);
        const Value right = pick(8) == 0 ? left : intValue(depth - 1);
        switch (pick(6)) {
        case 0: return result(Add, Type::Int, left, right, left.value + right.value);
        case 1: return result(Sub, Type::Int, left, right, left.value - right.value);
        case 2: return result(Mul, Type::Int, left, right, left.value * right.value);
        case 3: return result(Div, Type::Int, left, right, right.value ? left.value / right.value : 0);
        case 4: return selection(left, right, depth);
        default: return rotation(left, right);
        }
    }

    Value selection(const Value& ifTrue, const Value& ifFalse, int depth)
    {
        const Value condition = boolValue(depth - 1);
        const Op chosen = unit.compute(Move, Type::Int, ifTrue.op);
        const Op end = number(nextLabel_++);
        unit.emit(JumpIfTrue, {}, end, condition.op);
        unit.move(chosen, ifFalse.op);
        unit.emit(Label, {}, end);
        return {chosen, condition.value ? ifTrue.value : ifFalse.value};
    }

    Value rotation(const Value& bits, const Value& count)
    {
        const Op positive = unit.compute(Abs, Type::Int, unit.compute(Mod, Type::Int, count.op, integer(40)));
        const Op rotated = unit.compute(RotateLeft, Type::Word, unit.compute(Convert, Type::Word, bits.op), positive);
        return {unit.compute(Convert, Type::Int, rotated),
                static_cast<int16_t>(std::rotl(static_cast<uint16_t>(bits.value), std::abs(count.value % 40)))};
    }

    Value boolValue(int depth)
    {
        if (depth == 0 || pick(5) == 0) {
            const auto constant = static_cast<uint8_t>(pick(2));
            return pick(6) == 0 ? Value{std::make_shared<BCBoolConst>(constant), constant} : read(Type::Bool, depth);
        }
        if (pick(4) == 0) {
            const Value left = intValue(depth - 1);
            const Value right = intValue(depth - 1);
            return result(Less, Type::Bool, left, right, left.value < right.value);
        }
        const Value left = boolValue(depth - 1);
        const Value right = pick(8) == 0 ? left : boolValue(depth - 1);
        switch (pick(6)) {
        case 0: return result(And, Type::Bool, left, right, left.value & right.value);
        case 1: return result(Or, Type::Bool, left, right, left.value | right.value);
        case 2: return result(Xor, Type::Bool, left, right, left.value ^ right.value);
        case 3: return result(Equal, Type::Bool, left, right, left.value == right.value);
        case 4: return result(NotEqual, Type::Bool, left, right, left.value != right.value);
        default: return result(Not, Type::Bool, left, {}, !left.value);
        }
    }

    void assignment()
    {
        const Type type = pick(3) == 0 ? Type::Bool : Type::Int;
        unit.statement();
        const Place target = place(type, 2);
        const Value source = type == Type::Bool ? boolValue(pick(4)) : intValue(pick(4));
        unit.move(target.op, source.op);
        if (pick(2) == 0)
            unit.observe(&BCInstruction::getQ1Op);
        *target.cell = source.value;
    }

    void publish(const Place& variable)
    {
        const Type type = variable.op->getDataType();
        const size_t bit = kResultsAt + expected.size() * 16;
        unit.move(unit.memory(unit.type(type), static_cast<BC_OFFSET>(bit)), variable.op);
        const std::string address =
            type == Type::Int ? "MW" + std::to_string(bit / 8) : "M" + std::to_string(bit / 8) + ".0";
        expected.push_back({controller::parseAddress(address), static_cast<uint16_t>(*variable.cell)});
    }

    std::mt19937 random_;
    std::deque<Storage> storages_;
    uint16_t nextLabel_ = kFirstGeneratedLabel;
};

// OB1 passes DB10 by number and DB11 by pointer. The instance of a function block is DB14.
GeneratedBlock callerOf(RG_BLOCK_KIND kind)
{
    LoweredUnit unit;
    const Op block = unit.listed<BCoDB>(uint16_t{10});
    const RGTypeRef words = unit.array(Type::Int, 5000);
    const Op actual = unit.listed<BCoDBBER>(uint16_t{11}, 0, words);
    if (kind == RG_BLOCK_KIND::FB) {
        const Op instance = unit.listed<BCoDB>(uint16_t{14});
        unit.emit(FbInputParam, unit.formal<BCoSFBEP>(kind, PARAM_KIND::Input, unit.type(Type::BlockDb)), instance,
                  block);
        unit.emit(FbInputParam, unit.formal<BCoSFBDP>(kind, PARAM_KIND::InOut, words), instance, actual);
        unit.emit(Call, {}, unit.listed<BCoFB>(uint16_t{1}), instance);
    } else {
        const Op pointer = unit.compute(Reference, Type::PointerValue, actual, unit.dint(0));
        unit.emit(Call, {}, unit.listed<BCoFC>(uint16_t{1}));
        unit.emit(FcInputParam, unit.formal<BCoSFCEP>(kind, PARAM_KIND::Input, unit.type(Type::BlockDb)), block);
        unit.emit(FcInputParam, unit.formal<BCoSFCDP>(kind, PARAM_KIND::InOut, words), pointer);
    }
    return unit.generate({});
}

void runAndCompare(const GeneratedBlock& caller, const GeneratedBlock& block, const RandomBlock& program)
{
    controller::Machine machine;
    caller.loadInto(machine);
    block.loadInto(machine);
    for (uint16_t dataBlock = 10; dataBlock <= 14; ++dataBlock)
        machine.loadDataBlock(dataBlock, std::vector<uint8_t>(10100));
    machine.start();
    ASSERT_TRUE(machine.runCycles(1, 10)) << describe(*machine.fault());
    for (const auto& [address, value] : program.expected)
        ASSERT_EQ(machine.read(address), value) << controller::addressText(address);
}

TEST(RandomPrograms, ComputeTheSameUnderAllOptions)
{
    const Generating generating;
    const MessageLog log;
    for (RG_BLOCK_KIND kind : {RG_BLOCK_KIND::FB, RG_BLOCK_KIND::FC}) {
        const GeneratedBlock caller = callerOf(kind);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            RandomBlock program(kind, seed);
            for (unsigned switches = 0; switches < 8; ++switches) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << int(kind) << ", seed " << seed << ", options " << switches);
                const GeneratedBlock block =
                    program.unit.generate({bool(switches & 1), bool(switches & 2), bool(switches & 4)});
                ASSERT_EQ(block.error, CG::ERRORS::None) << log.text();
                ASSERT_NO_FATAL_FAILURE(runAndCompare(caller, block, program));
            }
        }
    }
}

} // namespace
} // namespace test
