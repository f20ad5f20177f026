// The primitives of the emitter, called as a handler calls them: what each emits, and what each refuses.
#include "codegen/handlers/moves.h"
#include "lowered_unit.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using codegen::CGCodegen;
using codegen::CGREGISTER;
using codegen::CodegenError;
using codegen::Operand;
using codegen::Region;

// Calls single methods of the emitter through emitDirectly, with no instruction list in between,
// and checks the listing, the message of a refusal and the error state left behind. Simple calls
// stand in tables of cases that expectEmitted runs without optimizing. Tests of register knowledge
// either enter a value into the register administration or bring it there by real loads, and then
// see which instruction the next access chooses. Each listing ends in BE because emitDirectly
// appends it even after a refusal, so a refused case also shows what had been emitted before it.
constexpr codegen::Options kOptimized{.optimize = true};

// The offset counts bits from the start of the memory area: 0 is M0.0 and 16 is M2.0.
Operand memoryBit(BC_OFFSET bit)
{
    return codegen::variableAt({Region::Memory, bit}, Type::Bool);
}

// Takes the offset in bits as well, so a double word at bit 64 is listed as LD8.
Operand localVariable(Type type, BC_OFFSET bit)
{
    return codegen::variableAt({Region::Local, bit}, type);
}

Operand constant(Type type, uint32_t value)
{
    return {.kind = Operand::Kind::Constant, .type = type, .value = value};
}

// A call sequence and what it must leave behind. A case without message and state is one that must
// succeed. emit is a plain function pointer, so the lambdas in the tables cannot capture; they
// build their operands themselves.
struct Case {
    const char* name;
    void (*emit)(CGCodegen&);
    const char* listing;
    int32_t message = 0;
    CodegenError state = CodegenError::None;
};

// The default options do not optimize, so the tables show the instructions of the call itself
// rather than what register knowledge would save.
void expectEmitted(const Case& c, codegen::Options options = {})
{
    const Emitted emitted = emitDirectly(options, c.emit);
    EXPECT_EQ(emitted.listing, c.listing) << c.name;
    EXPECT_EQ(emitted.message, c.message) << c.name;
    EXPECT_EQ(emitted.state, c.state) << c.name;
}

// Keeps the session open, as emitDirectly creates its block in that session's database.
class Emitter : public testing::Test {
    Generating generating;
};

TEST_F(Emitter, EmitsTheRegisterMovesAndConstantsAndRefusesWhatTheyCannotTake)
{
    using enum CGREGISTER;
    constexpr int32_t kBadRegister = 20485;
    // No instruction here reaches AKKU2 from an address register directly, so the value goes
    // through AKKU1 and TAK. In the other direction a second TAK puts both accumulators back in
    // place after LAR1 or LAR2. A register moved to itself and the RLO are refused. Two exchanges
    // of AR1 and AR2 in a row cancel out and leave no instruction, even without optimizing.
    const Case cases[] = {
        {"AKKU1 from AKKU2", [](CGCodegen& cg) { cg.loadAKKU1(Akku2); }, "TAK; BE"},
        {"AKKU1 from AR1", [](CGCodegen& cg) { cg.loadAKKU1(Ar1); }, "TAR1; BE"},
        {"AKKU1 from AR2", [](CGCodegen& cg) { cg.loadAKKU1(Ar2); }, "TAR2; BE"},
        {"AKKU1 from itself", [](CGCodegen& cg) { cg.loadAKKU1(Akku1); }, "BE", kBadRegister, CodegenError::Registers},
        {"AKKU1 from the RLO", [](CGCodegen& cg) { cg.loadAKKU1(Rlo); }, "BE", kBadRegister, CodegenError::Registers},
        {"AKKU2 from AKKU1", [](CGCodegen& cg) { cg.loadAKKU2(Akku1); }, "TAK; BE"},
        {"AKKU2 from AR1", [](CGCodegen& cg) { cg.loadAKKU2(Ar1); }, "TAR1; TAK; BE"},
        {"AKKU2 from AR2", [](CGCodegen& cg) { cg.loadAKKU2(Ar2); }, "TAR2; TAK; BE"},
        {"AKKU2 from itself", [](CGCodegen& cg) { cg.loadAKKU2(Akku2); }, "BE", kBadRegister, CodegenError::Registers},
        {"AKKU1 into AKKU2", [](CGCodegen& cg) { cg.transferAKKU1(Akku2); }, "TAK; BE"},
        {"AKKU1 into AR1", [](CGCodegen& cg) { cg.transferAKKU1(Ar1); }, "LAR1; BE"},
        {"AKKU1 into AR2", [](CGCodegen& cg) { cg.transferAKKU1(Ar2); }, "LAR2; BE"},
        {"AKKU1 into itself", [](CGCodegen& cg) { cg.transferAKKU1(Akku1); }, "BE", kBadRegister,
         CodegenError::Registers},
        {"AKKU1 into the RLO", [](CGCodegen& cg) { cg.transferAKKU1(Rlo); }, "BE", kBadRegister,
         CodegenError::Registers},
        {"AKKU2 into AKKU1", [](CGCodegen& cg) { cg.transferAKKU2(Akku1); }, "TAK; BE"},
        {"AKKU2 into AR1", [](CGCodegen& cg) { cg.transferAKKU2(Ar1); }, "TAK; LAR1; TAK; BE"},
        {"AKKU2 into AR2", [](CGCodegen& cg) { cg.transferAKKU2(Ar2); }, "TAK; LAR2; TAK; BE"},
        {"AKKU2 into itself", [](CGCodegen& cg) { cg.transferAKKU2(Akku2); }, "BE", kBadRegister,
         CodegenError::Registers},
        {"a data block opened in DI and found there",
         [](CGCodegen& cg) {
             // The answer is checked inside the lambda because the knowledge of open data blocks
             // ends with the emitter that emitDirectly builds.
             cg.openDb(Di, 10);
             EXPECT_EQ(cg.getDbRegister(10), Di);
         },
         "OPN DI10; BE"},
        {"a data block opened in AKKU1", [](CGCodegen& cg) { cg.openDb(Akku1, 10); }, "BE", kBadRegister,
         CodegenError::Registers},
        {"AR1 and AR2 exchanged", [](CGCodegen& cg) { cg.swapAR1AR2(); }, "CAR; BE"},
        {"exchanged back", [](CGCodegen& cg) { cg.swapAR1AR2(), cg.swapAR1AR2(); }, "BE"},
        {"AKKU1 copied", [](CGCodegen& cg) { cg.duplicateAKKU1(); }, "PUSH; BE"},
        {"a DWORD ORed", [](CGCodegen& cg) { cg.orCst(Type::DWord, 0x84000000); }, "OD DW#16#84000000; BE"},
        {"a WORD ORed", [](CGCodegen& cg) { cg.orCst(Type::Word, 1); }, "BE", 20512, CodegenError::NotAppended},
    };
    for (const Case& c : cases)
        expectEmitted(c);
}

TEST_F(Emitter, LoadsTheRloOnceInAnOperationBeforeCombiningIt)
{
    using enum codegen::Operation;
    // An operation starts its logic with one loadVKE, and concatVKE adds further bits to it. A
    // second load, or combining with nothing loaded, is refused as Inconsistent; the instruction
    // already emitted stays in the listing, as A M0.0 does in the first case.
    const Case cases[] = {
        {"twice", [](CGCodegen& cg) { cg.loadVKE(memoryBit(0)), cg.loadVKE(memoryBit(1)); }, "A M0.0; BE", 20482,
         CodegenError::Inconsistent},
        {"once in each of two",
         [](CGCodegen& cg) {
             cg.loadVKE(memoryBit(0));
             cg.transferVKE(memoryBit(16));
             // Begins a new operation, in which no RLO counts as loaded yet; without it the next
             // loadVKE would be refused as in the case above.
             cg.beginOperation();
             cg.loadVKE(memoryBit(1));
         },
         "A M0.0; = M2.0; A M0.1; BE"},
        {"a WORD", [](CGCodegen& cg) { cg.loadVKE(localVariable(Type::Word, 0)); }, "BE", 20505,
         CodegenError::OperandNotLoadable},
        {"combined with a bit", [](CGCodegen& cg) { cg.loadVKE(memoryBit(0)), cg.concatVKE(memoryBit(1), Or); },
         "A M0.0; O M0.1; BE"},
        {"combined without one", [](CGCodegen& cg) { cg.concatVKE(memoryBit(1), Or); }, "BE", 20482,
         CodegenError::Inconsistent},
        {"combined with a WORD",
         [](CGCodegen& cg) { cg.loadVKE(memoryBit(0)), cg.concatVKE(localVariable(Type::Word, 0), And); }, "A M0.0; BE",
         20505, CodegenError::OperandNotLoadable},
    };
    for (const Case& c : cases)
        expectEmitted(c);
}

TEST_F(Emitter, LoadsWhatFitsAnAccumulatorAndTheHeadOfAString)
{
    // Of a STRING the first double word is loaded: bit 32 becomes LD4. The refusals differ by
    // their cause: a constant BOOL or a bare number gives 20505, while a variable whose type no
    // accumulator takes, a BOOL or a STRUCT, gives 20484.
    const Case cases[] = {
        {"a STRING", [](CGCodegen& cg) { cg.loadAKKU1(localVariable(Type::String, 32)); }, "L LD4; BE"},
        {"a BOOL constant", [](CGCodegen& cg) { cg.loadAKKU1(constant(Type::Bool, 1)); }, "BE", 20505,
         CodegenError::OperandNotLoadable},
        {"a number", [](CGCodegen& cg) { cg.loadAKKU1(Operand{.kind = Operand::Kind::Number, .value = 3}); }, "BE",
         20505, CodegenError::OperandNotLoadable},
        {"a BOOL", [](CGCodegen& cg) { cg.loadAKKU1(memoryBit(0)); }, "BE", 20484, CodegenError::TypeNotLoadable},
        {"a STRUCT", [](CGCodegen& cg) { cg.loadAKKU1(localVariable(Type::Struct, 0)); }, "BE", 20484,
         CodegenError::TypeNotLoadable},
    };
    for (const Case& c : cases)
        expectEmitted(c);
}

// A value that registers hold is taken from the nearest: AKKU1 itself, then AKKU2, then AR1, then AR2.
TEST_F(Emitter, TakesAValueFromTheRegisterThatHoldsIt)
{
    using enum CGREGISTER;
    // Loads one value twice after it was entered as held by the given registers. The entries emit
    // nothing, so the listing shows purely what the two loads chose.
    const auto loadHeldIn = [](std::initializer_list<CGREGISTER> holders) {
        return emitDirectly(kOptimized,
                            [&](CGCodegen& cg) {
                                // Has to name the same area, type and bit as the operand loaded
                                // below, or the value would not be recognized.
                                const codegen::CGRegMem entry{codegen::CGRegMem::Kind::Local, Type::DWord, 64};
                                for (CGREGISTER holder : holders)
                                    cg.registers().add(holder, entry);
                                cg.loadAKKU1(localVariable(Type::DWord, 64));
                                // The value is in AKKU1 by now. Since Keep asks for AKKU1 to be
                                // preserved, PUSH copies it to AKKU2 and both accumulators count
                                // as loaded.
                                cg.loadAKKU1(localVariable(Type::DWord, 64), codegen::Keep::Akku1);
                                EXPECT_TRUE(cg.loaded().akku1 && cg.loaded().akku2);
                            })
            .listing;
    };
    EXPECT_EQ(loadHeldIn({}), "L LD8; PUSH; BE");
    // The order in which the holders were entered plays no part: AR1 came first here, yet AKKU2 is
    // taken.
    EXPECT_EQ(loadHeldIn({Ar1, Akku2}), "TAK; PUSH; BE");
    EXPECT_EQ(loadHeldIn({Ar1}), "TAR1; PUSH; BE");
    EXPECT_EQ(loadHeldIn({Ar2, Ar1}), "TAR1; PUSH; BE");
    // The entry says that AKKU1 holds the value already, and still the load appears.
    EXPECT_EQ(emitDirectly({},
                           [](CGCodegen& cg) {
                               cg.registers().add(Akku1, {codegen::CGRegMem::Kind::Local, Type::DWord, 64});
                               cg.loadAKKU1(localVariable(Type::DWord, 64));
                           })
                  .listing,
              "L LD8; BE")
        << "without optimizing, every load is emitted";
}

// TAR1 and TAR2 store a double word that neither has to reach, and otherwise AKKU1 carries the value and gets back what
// it held.
TEST_F(Emitter, StoresAnAddressRegisterDirectlyOrThroughAkku1)
{
    using enum CGREGISTER;
    const Operand memoryDword = codegen::variableAt({Region::Memory, 32}, Type::DWord);
    const Case cases[] = {
        {"AR1 into a double word", [](CGCodegen& cg) { cg.transferAR(Ar1, localVariable(Type::DWord, 64)); },
         "TAR1 LD8; BE"},
        {"AR2 into a double word", [](CGCodegen& cg) { cg.transferAR(Ar2, localVariable(Type::DInt, 64)); },
         "TAR2 LD8; BE"},
        {"AR1 into a word", [](CGCodegen& cg) { cg.transferAR(Ar1, localVariable(Type::Word, 64)); },
         "TAR1; T LW8; BE"},
        {"AR2 into a word while both accumulators are loaded",
         [](CGCodegen& cg) {
             // AKKU1 ends up with MW2 and AKKU2 with MW0. TAR2 would destroy AKKU1, so both are
             // saved, MW2 in LD2 and MW0 in LD6. They are loaded back in the order LD6, LD2,
             // because the second load pushes the first value into AKKU2, where it was before.
             cg.loadAKKU1(codegen::variableAt({Region::Memory, 0}, Type::Int));
             cg.loadAKKU1(codegen::variableAt({Region::Memory, 16}, Type::Int));
             cg.transferAR(Ar2, codegen::variableAt({Region::Memory, 32}, Type::Word));
             EXPECT_TRUE(cg.loaded().akku1 && cg.loaded().akku2);
         },
         "L MW0; L MW2; T LD2; TAK; T LD6; TAR2; T MW4; L LD6; L LD2; BE"},
        {"AKKU1 as the source", [](CGCodegen& cg) { cg.transferAR(Akku1, localVariable(Type::DWord, 64)); }, "BE",
         20485, CodegenError::Registers},
        {"into a constant", [](CGCodegen& cg) { cg.transferAR(Ar1, constant(Type::DWord, 1)); }, "BE", 20505,
         CodegenError::OperandNotLoadable},
    };
    for (const Case& c : cases)
        expectEmitted(c);

    // The move finds the value in AR1 only, once two loads have pushed it out of the accumulators.
    const Emitted moved = emitDirectly(kOptimized, [&](CGCodegen& cg) {
        // LD8 is now in AKKU1 and, after the transfer, also in AR1. The loads of LW12 and LW14
        // fill both accumulators with other values, which leaves AR1 as the last holder.
        cg.loadAKKU1(localVariable(Type::DWord, 64));
        cg.transferAKKU1(Ar1);
        cg.loadAKKU1(localVariable(Type::Int, 96));
        cg.loadAKKU1(localVariable(Type::Int, 112));
        // Ends the claim of the two loads on the accumulators; otherwise the move would count them
        // as values still in use.
        cg.beginOperation();
        codegen::move(cg, memoryDword, localVariable(Type::DWord, 64));
    });
    EXPECT_EQ(moved.listing, "L LD8; LAR1; L LW12; L LW14; TAR1 MD4; BE");
}

// load leaves an operand where a register holds it, says which, and marks that register as loaded for the operation.
TEST_F(Emitter, LoadAnswersTheRegisterThatHoldsTheOperand)
{
    using enum CGREGISTER;
    using Flag = bool CGCodegen::Loaded::*;
    // flag is a pointer to a member, so that each row can name the mark that load must set. Where
    // an accumulator already holds the value the listing is just BE; the rows with an address
    // register show the store made below instead.
    const struct {
        std::initializer_list<CGREGISTER> holders;
        CGREGISTER answer;
        Flag flag;
        const char* listing;
    } cases[] = {
        {{}, Akku1, &CGCodegen::Loaded::akku1, "L LD8; BE"},
        {{Ar2, Akku1}, Akku1, &CGCodegen::Loaded::akku1, "BE"},
        {{Ar1, Akku2}, Akku2, &CGCodegen::Loaded::akku2, "BE"},
        {{Ar2, Ar1}, Ar1, &CGCodegen::Loaded::ar1, "TAR1 LD12; BE"},
        {{Ar2}, Ar2, &CGCodegen::Loaded::ar2, "TAR2 LD12; BE"},
    };
    for (const auto& c : cases) {
        const Emitted emitted = emitDirectly(kOptimized, [&](CGCodegen& cg) {
            for (CGREGISTER holder : c.holders)
                cg.registers().add(holder, {codegen::CGRegMem::Kind::Local, Type::DWord, 64});
            EXPECT_EQ(cg.load(localVariable(Type::DWord, 64)), c.answer);
            EXPECT_TRUE(cg.loaded().*c.flag);
            if (c.answer == Ar1 || c.answer == Ar2) {
                // load emitted nothing for an address register, so its use is made visible by a
                // store to bit 96, LD12.
                cg.transferAR(c.answer, localVariable(Type::DWord, 96));
                EXPECT_FALSE(cg.loaded().*c.flag) << "a store of the address register uses up what load found";
            }
        });
        EXPECT_EQ(emitted.listing, c.listing);
    }
    // A bit belongs in the RLO and not in an accumulator, so load refuses it by its type.
    EXPECT_EQ(emitDirectly(kOptimized, [](CGCodegen& cg) { cg.load(memoryBit(0)); }).message, 20484);
}

// AR2 holds what LAR2 copies into it from AKKU1 until something changes AR2; CAR hands it to AR1.
TEST_F(Emitter, KnowsWhatAr2WasGivenFromAkku1)
{
    using enum CGREGISTER;
    const Operand value = localVariable(Type::DWord, 0);
    // Replaces the contents of both accumulators by LD4 and LD8. The first beginOperation releases
    // the earlier loads, so nothing has to be saved; the second releases these two. What comes
    // next can find the old value in an address register at best.
    const auto pushOut = [](CGCodegen& cg) {
        cg.beginOperation();
        cg.loadAKKU1(localVariable(Type::DWord, 32));
        cg.loadAKKU1(localVariable(Type::DWord, 64));
        cg.beginOperation();
    };
    const Case cases[] = {
        {"taken back from AR2",
         [](CGCodegen& cg) {
             cg.loadAKKU1(localVariable(Type::DWord, 0));
             cg.transferAKKU1(Ar2);
         },
         "L LD0; LAR2; L LD4; L LD8; TAR2; BE"},
        {"taken from AR1 after CAR",
         [](CGCodegen& cg) {
             cg.loadAKKU1(localVariable(Type::DWord, 0));
             cg.transferAKKU1(Ar2);
             // The exchange moves the knowledge along with the contents: the value is now expected
             // in AR1, and the final load becomes TAR1.
             cg.swapAR1AR2();
         },
         "L LD0; LAR2; CAR; L LD4; L LD8; TAR1; BE"},
        {"lost when AR2 is stepped",
         [](CGCodegen& cg) {
             cg.loadAKKU1(localVariable(Type::DWord, 0));
             cg.transferAKKU1(Ar2);
             // Steps AR2 by 2 bits, P#0.2. It no longer equals LD0, so the final load has to go
             // back to local data.
             cg.awl(codegen::Operation::AddAr2, codegen::integer(2));
         },
         "L LD0; LAR2; +AR2 P#0.2; L LD4; L LD8; L LD0; BE"},
    };
    for (const Case& c : cases) {
        const Emitted emitted = emitDirectly(kOptimized, [&](CGCodegen& cg) {
            c.emit(cg);
            // Runs between the case and the final load, which accounts for the L LD4; L LD8 in
            // each listing.
            pushOut(cg);
            cg.loadAKKU1(value);
        });
        EXPECT_EQ(emitted.listing, c.listing) << c.name;
    }
}

} // namespace
} // namespace test
