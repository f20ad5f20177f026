// One rule for each pair of types. With the OK option, a conversion that can lose value is checked at run time.
// Between STRING and the numbers, and between TIME and JVTIME, the standard library converts.
#include "codegen/handlers/conversions.h"

#include "codegen/emitter/ok_check.h"
#include "codegen/handlers/moves.h"

namespace codegen {
namespace {

using enum Operation;

// The bits of a DINT that are all equal when it fits an INT.
constexpr Constant kBeyondInt = dword(0xFFFF'8000);

// The word form changes only the low half of AKKU1. stringToChar relies on that, while the
// widening conversions need the double word form to clear everything above the value.
void andWith(CGCodegen& cg, Constant mask)
{
    cg.awl(mask.type == Type::Word ? AndWord : AndDword, mask);
}

// Clears OK when AKKU1 has a bit of the mask.
void checkNoneOf(CGCodegen& cg, Constant mask)
{
    if (!cg.options().okFlag)
        return;
    OkCheck check(cg);
    cg.awl(Push);
    andWith(cg, mask);
    // The swap brings the unmasked value back before the paths part. It leaves the condition codes
    // alone, so the jump still sees the result of the AND.
    cg.awl(SwapAccus);
    check.passIf(JumpIfZero);
    check.fail();
}

// The DINT to check is in both accumulators; the one in AKKU2 comes back on every path.
void checkFitsInt(CGCodegen& cg, OkCheck& check)
{
    // Zero here means 0 to 32767. A negative INT has all these bits set, so the XOR gives zero for
    // it: -5 passes there. 40000 is 16#9C40, keeps only 16#8000 after the AND, is not zero after
    // the XOR either, and fails.
    cg.awl(AndDword, kBeyondInt);
    check.passIf(JumpIfZero);
    cg.awl(XorDword, kBeyondInt);
    check.passIf(JumpIfZero);
    check.fail();
    cg.awl(SwapAccus);
}

void bitZeroToRlo(CGCodegen& cg, Constant otherBits)
{
    if (cg.options().okFlag) {
        OkCheck check(cg);
        cg.awl(Push);
        andWith(cg, otherBits);
        check.passIf(JumpIfZero);
        check.fail();
        cg.awl(SwapAccus);
    }
    // The last bit shifted out sets the condition codes, so they show the old bit 0 and not what
    // remains in AKKU1: 2 gives FALSE although 1 is left. A word shift is enough for a DWORD too,
    // since bit 0 lies in the low half.
    cg.awl(ShiftRightWord, byte(1));
    // Ends the previous logic string, so that the AND takes over the condition alone instead of
    // combining it with an older RLO.
    cg.awl(Clear);
    cg.appender().add({.operation = And, .conditionCode = Condition::NotEqual});
}

void wordToBool(CGCodegen& cg)
{
    bitZeroToRlo(cg, word(0xFFFE));
}

void dwordToBool(CGCodegen& cg)
{
    bitZeroToRlo(cg, dword(0xFFFF'FFFE));
}

// 0 and 1 have the same bits in BYTE, WORD and DWORD, so one constant type serves all three
// targets.
void boolToBits(CGCodegen& cg)
{
    rloToAKKU1(cg, Type::Word);
}

void widenByte(CGCodegen& cg)
{
    andWith(cg, dword(0xFF));
}

// A WORD in AKKU1 may have leftovers above it, because dwordToWord checks the high half but does
// not clear it.
void widenWord(CGCodegen& cg)
{
    andWith(cg, dword(0xFFFF));
}

void wordToByte(CGCodegen& cg)
{
    // Checked before masking, which removes the evidence. INT to CHAR comes here as well: 300 is
    // 16#012C, clears OK and becomes 16#2C.
    checkNoneOf(cg, word(0xFF00));
    andWith(cg, word(0xFF));
}

void dwordToByte(CGCodegen& cg)
{
    checkNoneOf(cg, dword(0xFFFF'FF00));
    andWith(cg, dword(0xFF));
}

void dwordToWord(CGCodegen& cg)
{
    checkNoneOf(cg, dword(0xFFFF'0000));
}

// Dates are subtracted and compared in 32 bits.
void dintToDate(CGCodegen& cg)
{
    // The check has to see the high half before widenWord clears it: 70000 clears OK and leaves
    // 4464.
    dwordToWord(cg);
    widenWord(cg);
}

void intToDint(CGCodegen& cg)
{
    cg.awl(IntToDint);
}

void intToReal(CGCodegen& cg)
{
    // DTR reads all 32 bits. Without the sign extension, an INT of -1 could be taken for 65535.
    cg.awl({IntToDint, DintToReal});
}

void dintToReal(CGCodegen& cg)
{
    cg.awl(DintToReal);
}

void dintToInt(CGCodegen& cg)
{
    if (!cg.options().okFlag)
        return;
    OkCheck check(cg);
    // Puts the DINT into both accumulators, as checkFitsInt expects. Its low half already is the
    // INT, so nothing is emitted without the OK option.
    cg.awl(Push);
    checkFitsInt(cg, check);
}

void dintToTimeOfDay(CGCodegen& cg)
{
    if (!cg.options().okFlag)
        return;
    OkCheck check(cg);
    cg.awl(Push);
    // The sign is tested separately because the comparison below is signed and would let -1 pass
    // as less than a day.
    andWith(cg, dword(0x8000'0000));
    cg.awl(SwapAccus);
    check.failIf(JumpIfNotZero);
    cg.compareWith(dword(kMillisecondsPerDay - 1), Condition::LessOrEqual, CompareDint);
    cg.awl(SwapAccus);
    check.passIf(JumpIfTrue);
    check.fail();
}

void realToInt(CGCodegen& cg)
{
    cg.awl(Round);
    if (!cg.options().okFlag)
        return;
    OkCheck check(cg);
    // Pushed before the jump on overflow, so that the TAK at the end brings back what RND left on that path too.
    cg.awl(Push);
    // Catches what does not fit a DINT, such as 1.0E10. A value like 40000.0 rounds without
    // overflow and is only found by the INT check that follows.
    check.failIf(JumpIfOverflow);
    checkFitsInt(cg, check);
}

void realToDint(CGCodegen& cg)
{
    cg.awl(Round);
    checkOverflow(cg);
}

struct Conversion {
    Type source;
    Type target;
    void (*emit)(CGCodegen&) = nullptr; // none when AKKU1 already holds the result
};

// A pair that is not listed is refused, BOOL to INT for example. DWORD to REAL keeps the bits,
// DINT to REAL converts the number: 16#3F800000 becomes 1.0 in the first case and 1065353216.0 in
// the second.
constexpr Conversion kConversions[] = {
    {Type::Bool, Type::Byte, boolToBits},
    {Type::Bool, Type::Word, boolToBits},
    {Type::Bool, Type::DWord, boolToBits},
    {Type::Byte, Type::Bool, wordToBool},
    {Type::Byte, Type::Char, widenByte},
    {Type::Byte, Type::Word, widenByte},
    {Type::Byte, Type::DWord, widenByte},
    {Type::Char, Type::Byte},
    {Type::Char, Type::Int},
    {Type::Word, Type::Bool, wordToBool},
    {Type::Word, Type::Byte, wordToByte},
    {Type::Word, Type::DWord, widenWord},
    {Type::Word, Type::Int},
    {Type::Word, Type::BlockDb},
    {Type::Int, Type::Char, wordToByte},
    {Type::Int, Type::Word},
    {Type::Int, Type::DInt, intToDint},
    {Type::Int, Type::Real, intToReal},
    {Type::Int, Type::Counter},
    {Type::Int, Type::Timer},
    {Type::DWord, Type::Bool, dwordToBool},
    {Type::DWord, Type::Byte, dwordToByte},
    {Type::DWord, Type::Word, dwordToWord},
    {Type::DWord, Type::DInt},
    {Type::DWord, Type::Real},
    {Type::DInt, Type::Int, dintToInt},
    {Type::DInt, Type::DWord},
    {Type::DInt, Type::Real, dintToReal},
    {Type::DInt, Type::Date, dintToDate},
    {Type::DInt, Type::TimeOfDay, dintToTimeOfDay},
    {Type::DInt, Type::Time},
    {Type::Real, Type::Int, realToInt},
    {Type::Real, Type::DInt, realToDint},
    {Type::Real, Type::DWord},
    {Type::Date, Type::DInt},
    {Type::TimeOfDay, Type::DInt},
    {Type::Time, Type::DInt},
    {Type::BlockDb, Type::Word},
};

const Conversion& conversionFor(Type source, Type target)
{
    for (const Conversion& conversion : kConversions)
        if (conversion.source == source && conversion.target == target)
            return conversion;
    refuse(Message::TypeNotSupported, "conv_Instr()");
}

// Both conversions of a STRING work on its first double word: maximum length, current length and two characters.
void charToString(CGCodegen& cg, const Operand& string, Operand& character)
{
    // The merge below keeps the maximum length found in memory, so it has to be there first.
    if (string.isBorn)
        initialiseString(cg, string);
    if (character.kind == Operand::Kind::Constant) {
        cg.loadAKKU1(word(character.value << kByteBits));
    } else {
        cg.loadAKKU1(character);
        character.release();
        widenByte(cg);
        cg.awl(ShiftLeftWord, byte(kByteBits));
    }
    const Operand head = string.part(Type::DWord, 0);
    cg.loadAKKU1(head, Keep::Akku1);
    // Keeps the maximum length and the second character; length 1 and the new character, waiting
    // in AKKU2, are then ORed in. Storing 'A' over 16#0A035859 gives 16#0A000059, 16#0A010059 and
    // at last 16#0A014159.
    cg.awl(AndDword, dword(0xFF00'00FF));
    cg.orCst(Type::DWord, 0x0001'0000);
    cg.awl(OrDword);
    cg.transferAKKU1(head);
}

void stringToChar(CGCodegen& cg, const Operand& character, const Operand& string)
{
    cg.loadAKKU1(inMemory(cg, string).part(Type::DWord, 0));
    cg.awl(ShiftRightWord, byte(kByteBits));
    // The shift and this mask work on the low half only, so the two lengths stay in the high half
    // for the check below.
    andWith(cg, word(0xFF));
    if (cg.options().okFlag) {
        // The check uses up AKKU1, so the character waits here. It is stored even when the length
        // is not 1 and OK is cleared.
        const Operand parked = cg.scratch(Type::Word);
        cg.transferAKKU1(parked);
        cg.awl(ShiftRightDword, byte(kWordBits));
        andWith(cg, word(0xFF));
        cg.compareWith(word(1), Condition::Equal, CompareInt);
        cg.andOkFlag();
        cg.transferVKE(cg.okFlag());
        cg.loadAKKU1(parked);
    }
    cg.transferAKKU1(character);
}

} // namespace

void conv_Instr(CGCodegen& cg, const Operand& target, Operand& source)
{
    if (source.type == target.type)
        return move(cg, target, source);
    if (source.type == Type::Char && target.type == Type::String)
        return charToString(cg, target, source);
    if (source.type == Type::String && target.type == Type::Char)
        return stringToChar(cg, target, source);

    // Looked up before anything is loaded, so an unsupported pair is refused before code for it is
    // emitted.
    const Conversion& conversion = conversionFor(source.type, target.type);
    cg.loadAKKU1OrVKE(source);
    // Released before the conversion changes AKKU1, so that a value nobody reads again need not be
    // saved.
    source.release();
    if (conversion.emit)
        conversion.emit(cg);
    cg.transfer(target);
}

void rloToAKKU1(CGCodegen& cg, Type type)
{
    const Label isTrue = cg.newLabel();
    const Label end = cg.newLabel();
    cg.jumpLabel(isTrue, JumpIfTrue);
    cg.loadAKKU1(Constant{type, 0});
    cg.jumpLabel(end, Jump);
    cg.label(isTrue);
    cg.loadAKKU1(Constant{type, 1});
    cg.label(end);
}

} // namespace codegen
