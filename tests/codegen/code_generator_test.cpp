// The sequences that the code generator promises, what it refuses, and what it tells the debugger.
// What its code computes is tested in random_programs_test.cpp and by the programs in tests/programs.
#include "codegen/error_log.h"
#include "codegen/operands/layout.h"
#include "controller/code/encoding.h"
#include "lowered_unit.h"
#include "support/message_log.h"

#include <gmock/gmock.h>
#include <map>

namespace test {
namespace {

using enum INSTR_CODE;
using testing::ElementsAre;
using testing::HasSubstr;

// Builds small blocks from intermediate instructions, runs the code generator on them and compares
// the decoded listing, the local data length, the error code and the logged message numbers with
// fixed expectations. The fixture holds one open session, one log and one unit for the length of a
// test; tests that need another kind of block or several blocks build their own units inside that
// session. Listings made with kOptimized show values kept in registers, and runs with empty
// options show the plain sequence. The last test goes further: it runs the generated code on a
// machine and looks at what the debugger would see behind single items.
constexpr codegen::Options kOptimized{.optimize = true};

class CodeGenerator : public testing::Test {
protected:
    // Offsets in memory are counted in bits, so a byte address is multiplied by 8: word(10) lies
    // at bit 80 and is listed as MW10, or as MD10 with a type of 32 bits.
    Op word(int byte, Type type = Type::Int) { return unit.memory(unit.type(type), byte * 8); }

    // Declared first, so it is built first and destroyed last: its constructor opens the database
    // in which each generate call creates its block.
    Generating generating;
    MessageLog log;
    LoweredUnit unit;
};

TEST_F(CodeGenerator, KeepsTemporariesInRegistersOnlyWhenOptimizing)
{
    // Together the instructions compute MW10 = MW8 - (MW0 + MW2) * (MW4 - MW6). The operands are
    // chosen so that two results are alive at once, which two accumulators cannot hold while the
    // second one is computed.
    const Op sum = unit.compute(Add, Type::Int, word(0), word(2));
    const Op difference = unit.compute(Sub, Type::Int, word(4), word(6));
    unit.emit(Sub, word(10), word(8), unit.compute(Mul, Type::Int, sum, difference));

    const GeneratedBlock optimized = unit.generate(kOptimized);
    // The sum is the one value that goes to local data, because the subtraction needs both
    // accumulators. The product stays in a register: after L MW8 it is in AKKU2, and TAK brings it
    // to AKKU1, since -I subtracts AKKU1 from AKKU2.
    EXPECT_EQ(optimized.listing(),
              "L MW0; L MW2; +I; L MW4; TAK; T LW2; TAK; L MW6; -I; L LW2; *I; L MW8; TAK; -I; T MW10; BE");
    // Bytes 0 and 1 belong to the OK flag that every unit gets when it is closed; the saved sum
    // takes LW2, which ends at byte 4.
    EXPECT_EQ(optimized.localLength, 4);
    // Each temporary is now stored and loaded again. The product gets LW2 a second time, because
    // the sum that lay there had its last use in the multiplication.
    EXPECT_EQ(unit.generate({}).listing(), "L MW0; L MW2; +I; T LW2; L MW4; L MW6; -I; T LW4; L LW2; L LW4; *I; T LW2; "
                                           "L MW8; L LW2; -I; T MW10; BE");
}

TEST_F(CodeGenerator, ChecksResultsWithTheOkOption)
{
    unit.emit(Sqrt, word(4, Type::Real), word(0, Type::Real));
    // Jump targets count items from 1. An overflow jumps to item 5, CLR, and writes 0 to the OK
    // flag at L0.0; without one, JU skips to item 7, the store. The result is stored on both ways.
    EXPECT_EQ(unit.generate({.okFlag = true}).listing(), "L MD0; SQRT; JO @5; JU @7; CLR; = L0.0; T MD4; BE");
    EXPECT_EQ(unit.generate({}).listing(), "L MD0; SQRT; T MD4; BE");
}

TEST_F(CodeGenerator, StepsAr2ToReachFarStatics)
{
    LoweredUnit block(RG_BLOCK_KIND::FB);
    // The array has 4375 elements of 16 bits, so the variable behind it starts at bit 70000. One
    // step of AR2 covers 32767 bits, P#4095.7, and the remaining 37233 bits are P#4654.1. AR2 is
    // saved in LD2 before the step and restored after the store.
    block.staticVariable(block.array(Type::Int, 70000 / 16));
    block.move(block.staticVariable(block.type(Type::Int)), integer(1));
    EXPECT_EQ(block.generate(kOptimized).listing(), "L 1; TAR2 LD2; +AR2 P#4095.7; T DIW [AR2,P#4654.1]; LAR2 LD2; BE");
}

// The last bit that an item reaches is 65535 through AR2 and 65534 through AR1; beyond, AR2 is stepped and AR1 is
// given the sum.
TEST_F(CodeGenerator, ReachesFarOffsetsThroughAr2AndAr1)
{
    const auto staticAfter = [](int32_t intCount) {
        LoweredUnit block(RG_BLOCK_KIND::FB);
        block.staticVariable(block.array(Type::Int, intCount));
        block.move(block.staticVariable(block.type(Type::Int)), integer(1));
        return block.generate(kOptimized).listing();
    };
    // 4095 elements end at bit 65520, so the last bit of the Int behind them is 65535 and P#8190.0
    // still reaches it. One element more moves it to bit 65536: AR2 takes 32767 of that and leaves
    // 32769, P#4096.1.
    EXPECT_EQ(staticAfter(4095), "L 1; T DIW [AR2,P#8190.0]; BE");
    EXPECT_EQ(staticAfter(4096), "L 1; TAR2 LD2; +AR2 P#4095.7; T DIW [AR2,P#4096.1]; LAR2 LD2; BE");

    // Reads an array element whose offset in bits is only known at run time, from MD0, and stores
    // it at bit 64, which is MW8. Only the base of the array changes between the two calls.
    const auto elementAt = [](BC_OFFSET base) {
        LoweredUnit block;
        const Op element = block.reference(Type::Int, block.memory(block.array(Type::Int, 4), base),
                                           block.memory(block.type(Type::DInt), 0));
        block.move(block.memory(block.type(Type::Int), 64), element);
        return block.generate(kOptimized).listing();
    };
    // A base of 65520 fits into the instruction as P#8190.0, so AR1 gets the index alone.
    EXPECT_EQ(elementAt(65520), "L MD0; LAR1; L MW [AR1,P#8190.0]; T MW8; BE");
    // A base of 65536 no longer fits. It is added to the index before LAR1, and the instruction is
    // left with P#0.0.
    EXPECT_EQ(elementAt(65536), "L MD0; T LD2; + L#65536; LAR1; L MW [AR1,P#0.0]; T MW8; BE");
}

TEST_F(CodeGenerator, FetchesThePointerOfAParameterOnce)
{
    // The second element lies 16 bits behind the first, which becomes P#2.0 in the second store.
    // That store has no L P##1 and no OPN, because AR1 and the open data block still describe the
    // same parameter. The constant 1 stays in the accumulators all through the fetch; the TAKs
    // keep it from being pushed out by the two loads through AR1.
    LoweredUnit block(RG_BLOCK_KIND::FC);
    const Op table = block.parameter(PARAM_KIND::InOut, block.array(Type::Int, 2));
    block.move(block.reference(Type::Int, table, block.dint(0)), integer(1));
    block.move(block.reference(Type::Int, table, block.dint(16)), integer(2));
    EXPECT_EQ(block.generate(kOptimized).listing(),
              "L 1; L P##1; LAR1; TAK; L W [AR1,P#0.0]; T LW2; TAK; OPN DB [LW2]; L D [AR1,P#2.0]; LAR1; TAK; "
              "T W [AR1,P#0.0]; L 2; T W [AR1,P#2.0]; BE");
}

// The sum is parked while the pointer is added to the offset; it dies in the move and is not saved a second time.
TEST_F(CodeGenerator, SavesNoValueThatDiesInTheMove)
{
    LoweredUnit block(RG_BLOCK_KIND::FC);
    const Op table = block.parameter(PARAM_KIND::InOut, block.array(Type::Int, 4));
    const Op element = block.reference(Type::Int, table, block.memory(block.type(Type::DInt), 32));
    const Op sum =
        block.compute(Add, Type::Int, block.memory(block.type(Type::Int), 0), block.memory(block.type(Type::Int), 16));
    block.move(element, sum);
    // The offset in MD4 is loaded first and goes to LD2 when the addition needs both accumulators.
    // It comes back for +D, where the address from the parameter's pointer is waiting in AKKU1.
    EXPECT_EQ(block.generate(kOptimized).listing(),
              "L MD4; L MW0; TAK; T LD2; TAK; L MW2; +I; T LD6; L P##1; LAR1; L W [AR1,P#0.0]; T LW10; OPN DB [LW10]; "
              "L D [AR1,P#2.0]; L LD2; +D; LAR1; L LD6; T W [AR1,P#0.0]; BE");
}

// The maximum length of a local STRING is written before a pointer to it is made, unless it is in place already.
TEST_F(CodeGenerator, WritesTheMaximumLengthOfALocalStringOnce)
{
    // Optionally assigns "ab" to a local STRING of four characters, optionally puts a label behind
    // that, and then makes a pointer to the string. The label matters because control could arrive
    // there without having passed the assignment.
    const auto describeAfter = [](bool isAssigned, codegen::Options options, bool isJumpTarget = false) {
        LoweredUnit block;
        const Op text = block.local(block.string(4));
        if (isAssigned)
            block.move(text, block.text("ab"));
        if (isJumpTarget)
            block.emit(Label, {}, number(1));
        const Op pointer = block.temporary(Type::PointerValue);
        block.move(pointer, text);
        block.move(block.local(block.type(Type::Pointer)), pointer);
        return block.generate(options).listing();
    };
    // The first word holds the maximum length 4 in its high byte and the current length 2 in its
    // low byte; 61 and 62 are the characters a and b. The assignment therefore writes the maximum
    // length as well.
    const std::string assigned = "L W#16#402; T LW0; L B#16#61; T LB2; L B#16#62; T LB3; ";
    const std::string maximum = "L B#16#4; T LB0; ";
    // The string takes 6 bytes, two lengths and four characters, so the pointer variable occupies
    // bytes 6 to 11. The OK flag follows at byte 12 and the temporary pointer at byte 14, from
    // where it is copied as a double word and a word.
    const std::string pointer = "L W#16#0; T LW14; L DW#16#87000000; T LD16; L LD14; T LD6; L LW18; T LW10; BE";
    EXPECT_EQ(describeAfter(true, kOptimized), assigned + pointer);
    EXPECT_EQ(describeAfter(true, {}), assigned + maximum + pointer);
    EXPECT_EQ(describeAfter(false, kOptimized), maximum + pointer);
    // Even when optimizing, the label discards what was known of the string, so its maximum length
    // is written again.
    EXPECT_EQ(describeAfter(true, kOptimized, true), assigned + maximum + pointer);
}

TEST_F(CodeGenerator, CopiesUpToFortyBytesInline)
{
    // The source starts at byte 0 and the destination at bit 800, byte 100. Twenty Ints are 40
    // bytes, ten double words, of which the last goes from MD36 to MD136.
    const auto copyOf = [](int32_t intCount) {
        LoweredUnit block;
        const RGTypeRef table = block.array(Type::Int, intCount);
        block.emit(MoveBlock, block.memory(table, 800), block.memory(table, 0));
        return block.generate(kOptimized).listing();
    };
    EXPECT_THAT(copyOf(20), testing::EndsWith("L MD32; T MD132; L MD36; T MD136; BE"));
    // With 42 bytes the copy becomes a call of SFC20 that describes the block by an ANY: the low
    // word of its header is the element count, 16#15 = 21.
    EXPECT_THAT(copyOf(21), testing::AllOf(HasSubstr("L DW#16#10050015"), HasSubstr("UC SFC20")));
}

// An ANY names a type by its code where it has one for it, and by 0 where not.
TEST(AnyHeader, NamesTheTypesThatAnAnyKnows)
{
    // Each header describes a single variable, so its low word is 1. The second byte carries the
    // type: 05 for Int, and 00 for the last three types.
    const std::pair<Type, uint32_t> cases[] = {
        {Type::Int, 0x10050001},      {Type::DateAndTime, 0x100E0001}, {Type::Pointer, 0x10140001},
        {Type::Timer, 0x101D0001},    {Type::BlockSdb, 0x101A0001},    {Type::PointerValue, 0x10000001},
        {Type::AnyValue, 0x10000001}, {Type::Address, 0x10000001},
    };
    for (const auto& [type, header] : cases)
        EXPECT_EQ(codegen::anyHeaderOf(codegen::variableAt({}, type), codegen::AnyPurpose::Parameter), header)
            << static_cast<int>(type);
}

TEST_F(CodeGenerator, RefusesWhatItCannotTranslateWithOneMessage)
{
    using Unit = LoweredUnit;
    using enum codegen::CodegenError;
    // The builders below are stored as plain function pointers and cannot capture; they can call
    // this helper because it is static.
    static constexpr auto variable = [](Unit& u, Type type) { return u.memory(u.type(type), 0); };
    const struct {
        void (*build)(Unit&);
        CG::ERRORS error;
        int32_t message;
        // Stays None for the refusals that leave no error behind in the emitter.
        codegen::CodegenError state = codegen::CodegenError::None; // of the emitter
    } cases[] = {
        {[](Unit& u) { u.emit(LineMarker, {}, number(1)); }, CG::ERRORS::Unsupported, 20512},
        {[](Unit& u) { u.emit(JumpReserved, {}, number(1)); }, CG::ERRORS::Unsupported, 20512},
        {[](Unit& u) { u.emit(JumpIfTrue, {}, number(1), integer(1)); }, CG::ERRORS::Unsupported, 20512},
        {[](Unit& u) { u.emit(Jump, {}, number(1)); }, CG::ERRORS::GenerateFailed, 20513},
        {[](Unit& u) { u.compute(Add, Type::Word, integer(1), integer(1)); }, CG::ERRORS::Internal, 20484,
         TypeNotLoadable},
        {[](Unit& u) { u.compute(Abs, Type::Word, variable(u, Type::Word)); }, CG::ERRORS::Internal, 20484,
         TypeNotLoadable},
        {[](Unit& u) { u.compute(Convert, Type::JvTime, variable(u, Type::Time)); }, CG::ERRORS::Internal, 20484,
         TypeNotLoadable},
        {[](Unit& u) { u.compute(Less, Type::Bool, variable(u, Type::JvTime), variable(u, Type::JvTime)); },
         CG::ERRORS::Internal, 20482, Inconsistent},
        {[](Unit& u) { u.move(variable(u, Type::Int), u.temporary(Type::Int)); }, CG::ERRORS::Internal, 20482,
         Inconsistent},
        {[](Unit& u) { u.move(variable(u, Type::Bool), u.listed<BCoPE>(0, u.type(Type::Bool))); }, CG::ERRORS::Internal,
         20505, OperandNotLoadable},
        {[](Unit& u) { u.move(u.memory(u.type(Type::Int), 0x10000 * 8), integer(1)); }, CG::ERRORS::Internal, 20505,
         OperandNotLoadable},
        {[](Unit& u) { u.local(u.array(Type::Int, 0x7FFF)); }, CG::ERRORS::LocalDataTooLarge, 20515},
        {[](Unit& u) {
             // observe would set this flag and also append the TestOperands instruction that
             // carries the operand's number. Here the flag stands alone, and a run with debug
             // information refuses the block.
             const Op flagged = variable(u, Type::Int);
             flagged->setTestFlag(true);
             u.move(flagged, integer(1));
         },
         CG::ERRORS::Unsupported, 20512},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(&refused - cases);
        // A new log for each case, so that the expectation sees the one message of this block.
        const MessageLog messages;
        Unit block;
        refused.build(block);
        EXPECT_EQ(block.generate({.debugInfo = true}).error, refused.error);
        EXPECT_THAT(messages.numbers(), ElementsAre(refused.message));
        // getError is static and outlives the generator, so it is read before the next case runs
        // and changes it.
        EXPECT_EQ(codegen::CGCodegen::getError(), refused.state);
    }
}

TEST_F(CodeGenerator, RefusesAStringConstantThatIsTooLongAndWarnsOfANegativeShift)
{
    LoweredUnit strings;
    // Four characters just fit the STRING of maximum length 4 and pass; the five below are
    // refused.
    strings.move(strings.memory(strings.string(4), 0), strings.text("ABCD"));
    EXPECT_EQ(strings.generate(kOptimized).error, CG::ERRORS::None);
    LoweredUnit tooLong;
    tooLong.move(tooLong.memory(tooLong.string(4), 0), tooLong.text("ABCDE"));
    EXPECT_EQ(tooLong.generate(kOptimized).error, CG::ERRORS::Unsupported);

    // The shift is the one without the OK flag, which the flag only clears.
    unit.emit(ShiftLeft, word(4, Type::DWord), word(0, Type::DWord), integer(-1));
    const GeneratedBlock shifted = unit.generate({.okFlag = true});
    EXPECT_EQ(shifted.error, CG::ERRORS::None);
    // The count -1 is listed as 65535, its low 16 bits. CLR and the store to L0.0 run without a
    // condition, as the count is known to be wrong when the code is generated.
    EXPECT_EQ(shifted.listing(), "L MD0; SLD 65535; CLR; = L0.0; T MD4; BE");
    // One log collects the messages of all three blocks in order: the refused string first, then
    // the warning about the shift.
    EXPECT_THAT(log.numbers(), ElementsAre(20488, 20530));
}

// The OK flag comes last, one bit behind the variables; the length is counted in whole words.
// The log keeps the block's handles while a generator lives, and a message logged beside a failure leaves the failure
// that the dump shows as it was.
TEST_F(CodeGenerator, KeepsTheBlocksHandlesAndLogsBesideTheLastFailure)
{
    // The test only compares these two pointers with what comes back, so distinct addresses of any
    // objects will do as handles.
    auto* const base = reinterpret_cast<rg_d_base_desc*>(&log);
    auto* const source = reinterpret_cast<rg_d_bst_desc*>(&unit);
    CGError::init(base, source);
    EXPECT_EQ(CGError::base(), base);
    EXPECT_EQ(CGError::blockSource(), source);

    CGError::setCgError(CGError::classes::CGCodegen, "load( BCInstructionOp* )", CGError::status::Error, 20485, false);
    EXPECT_EQ(CGError::addError(20502, CGError::status::Warning, nullptr), 1);
    // The failure set above was recorded without being logged, so the warning stands here alone.
    EXPECT_THAT(log.numbers(), ElementsAre(20502));
    testing::internal::CaptureStderr();
    CGError::putCgErrors();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("Methode < load( BCInstructionOp* ) > Error   < 20485 >"));

    unit.move(word(0), integer(1));
    unit.generate({});
    // Generating a block ends with both handles cleared, including those that the test had set by
    // hand.
    EXPECT_EQ(CGError::base(), nullptr);
    EXPECT_EQ(CGError::blockSource(), nullptr);
}

TEST_F(CodeGenerator, GivesTheLocalDataAnEvenLengthUpToTheLimit)
{
    // Declares one local variable of the chosen type; closing the unit then adds the OK flag
    // behind it, and the returned length covers both.
    const auto lengthBehind = [](RGTypeRef (*variable)(const LoweredUnit&)) {
        LoweredUnit block;
        block.local(variable(block));
        return block.generate(kOptimized).localLength;
    };
    // The Byte leaves bit 1.0 for the flag, which makes 2 bytes. Behind an Int the flag is at 2.0,
    // and the 3 bytes are rounded up to 4.
    EXPECT_EQ(lengthBehind([](const LoweredUnit& u) { return u.type(Type::Byte); }), 2);
    EXPECT_EQ(lengthBehind([](const LoweredUnit& u) { return u.type(Type::Int); }), 4);
    // The array takes 65532 bytes and the flag one more word, which gives 65534. One more Int is
    // the case refused with LocalDataTooLarge above.
    EXPECT_EQ(lengthBehind([](const LoweredUnit& u) { return u.array(Type::Int, 0x7FFE); }), 0xFFFE);
}

TEST_F(CodeGenerator, RefusesCodeOf64Kilobytes)
{
    const auto blockOf = [](int moveCount) {
        LoweredUnit block;
        const Op variable = block.memory(block.type(Type::Int), 0);
        // Each move loads a different constant, so no load can be dropped because a register
        // already holds the value.
        for (int count = 0; count < moveCount; ++count)
            block.move(variable, integer(count));
        return block.generate(kOptimized);
    };
    // A move takes 8 bytes and BE takes 2, so 8191 moves make 65530 bytes. With 8192 moves it
    // would be 65538, beyond 64 kilobytes.
    EXPECT_EQ(blockOf(8191).code.size(), 8191 * 8 + 2);
    EXPECT_EQ(blockOf(8192).error, CG::ERRORS::GenerateFailed);
    // Far beyond the limit the error code is a different one, but the logged message is the same.
    EXPECT_EQ(blockOf(40000).error, CG::ERRORS::Internal);
    EXPECT_THAT(log.numbers(), ElementsAre(20532, 20532));
}

// Keeps the newest sample for each code offset while a machine runs. An item that is executed
// again overwrites its entry, so after several cycles the map shows the last time each item ran.
class Sampler : public controller::Observer {
public:
    controller::Verdict afterItem(const controller::Sample& sample) override
    {
        byOffset[sample.position.offset] = sample;
        return controller::Verdict::Continue;
    }

    std::map<uint32_t, controller::Sample> byOffset;
};

TEST_F(CodeGenerator, GivesEachObservedOperandAnItemThatShowsIt)
{
    // With flag starting at 0, the program sets first = 7, second = 10 - 7 = 3, compares -3 < 7,
    // and assigns the exclusive OR of that result and flag to flag.
    const Op first = unit.local(unit.type(Type::Int));
    const Op second = unit.local(unit.type(Type::Int));
    const Op flag = unit.local(unit.type(Type::Bool));
    const TITestStmt& firstStatement = unit.statement();
    unit.move(first, integer(7));
    const TITestStmt& secondStatement = unit.statement();
    unit.emit(Sub, second, integer(10), first);
    // observe refers to the instruction emitted last, so each call has to follow its instruction
    // directly, before anything else is emitted.
    const TITestOpd& reused = unit.observe(&BCInstruction::getQ2Op);
    const TITestOpd& stored = unit.observe(&BCInstruction::getZOp);
    const Op less = unit.compute(Less, Type::Bool, unit.compute(Neg, Type::Int, second), first);
    const TITestOpd& intermediate = unit.observe(&BCInstruction::getQ1Op);
    unit.emit(NotEqual, flag, less, flag);
    const TITestOpd& negated = unit.observe(&BCInstruction::getQ2Op);
    const TITestOpd& assigned = unit.observe(&BCInstruction::getZOp);

    // Optimizing together with debug information is the hard case: an operand found in a register
    // has no load of its own, and still needs an item behind which its value can be seen.
    const GeneratedBlock block = unit.generate({.optimize = true, .debugInfo = true});
    controller::Machine machine;
    Sampler sampler;
    block.loadInto(machine);
    machine.setObserver(&sampler);
    machine.start();
    ASSERT_TRUE(machine.runCycles(1, 10));

    const controller::Code code = controller::decode(block.code);
    // readAList gives the item's position counted from 1, while code.offsets is indexed from 0 and
    // yields the byte offset under which the sampler filed the item. at throws if that item was
    // never executed.
    const auto shown = [&](const TITestOpd& operand) {
        return sampler.byOffset.at(code.offsets.at(operand.readAList() - 1));
    };
    EXPECT_EQ(firstStatement.readAList(), 1);
    // The first statement consists of a load and a store, items 1 and 2, so the second begins at
    // item 3.
    EXPECT_EQ(secondStatement.readAList(), 3);
    EXPECT_EQ(shown(reused).value, 7);
    EXPECT_EQ(shown(stored).value, 3);
    // The left side of the comparison is -3, which is FFFD in 16 bits.
    EXPECT_EQ(shown(intermediate).value, 0xFFFD);
    // The right operand of NotEqual is flag before the assignment, still 0; the result, true
    // against false, is 1.
    EXPECT_FALSE(shown(negated).statusBit);
    EXPECT_TRUE(shown(assigned).statusBit);
}

} // namespace
} // namespace test
