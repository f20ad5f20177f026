// Limits the length, then copies the characters in two loops: first by double words, then the remaining bytes.
// AR1 walks the source and the destination in turn.
#include "codegen/handlers/string_copy.h"

#include "codegen/emitter/pointers.h"

namespace codegen {
namespace {

using enum Operation;

// A position in one of the two strings.
class Cursor {
public:
    Cursor(CGCodegen& cg, const Operand& string) : cg_(cg), pointer_(cg.scratch(Type::DWord))
    {
        const bool isLocal = getAreaReference(cg, string);
        cg.transferAKKU1(pointer_);
        // A pointer to the own local data names them as a callee would; here only its address counts.
        if (isLocal)
            return;
        dbNumber_ = cg.scratch(Type::Word);
        getDbNumber(cg, string);
        cg.transferAKKU1(*dbNumber_);
    }

    // Loads or transfers the next piece, and moves on.
    void step(Operation operation, Type piece)
    {
        CGAlistRegister& appender = cg_.appender();
        const BC_OFFSET pointerAt = appender.save(*pointer_.address.storage);
        appender.add(localItem(LoadAr1, Type::DWord, pointerAt));
        if (dbNumber_) {
            appender.add(cg_.itemForNumber(Open, Area::Db, *dbNumber_));
            appender.add({operation, piece, Area::Parameter, Mode::CrossingAr1, kStringTextAt});
        } else {
            appender.add({operation, piece, Area::Local, Mode::InternalAr1, kStringTextAt});
        }
        cg_.awl(AddAr1, integer(static_cast<int32_t>(bitsOf(piece))));
        appender.add(localItem(TransferAr1, Type::DWord, pointerAt));
    }

private:
    CGCodegen& cg_;
    Operand pointer_;
    std::optional<Operand> dbNumber_;
};

void limitLength(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    const Label fits = cg.newLabel();
    cg.loadAKKU1(source.part(Type::Byte, kStringLengthAt), Keep::Akku1);
    cg.cmpAKKU2AKKU1(Condition::GreaterOrEqual, CompareInt);
    cg.jumpLabel(fits, JumpIfTrue);
    cg.awl(SwapAccus);
    cg.label(fits);
    cg.transferAKKU1(destination.part(Type::Byte, kStringLengthAt));
}

// The label at its end makes the registers forget whatever the loop has overwritten.
void copyLoop(CGCodegen& cg, Cursor& to, Cursor& from, const Operand& count, Type piece)
{
    const Label top = cg.newLabel();
    const Label end = cg.newLabel();
    cg.loadAKKU1(byte(0));
    cg.loadAKKU1(count, Keep::Akku1);
    cg.cmpAKKU2AKKU1(Condition::Equal, CompareInt);
    cg.jumpLabel(end, JumpIfTrue);

    cg.label(top);
    cg.transferAKKU1(count);
    from.step(Load, piece);
    to.step(Transfer, piece);
    cg.loadAKKU1(count);
    cg.jumpLabel(top, Loop);
    cg.label(end);
}

} // namespace

void moveString(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    limitLength(cg, destination, source);

    // The division leaves its quotient in the low word and its remainder in the high one.
    const Operand dwordCount = cg.scratch(Type::Word);
    const Operand byteCount = cg.scratch(Type::Word);
    cg.loadAKKU1(byte(kDwordBits / kByteBits));
    cg.awl(DivInt);
    cg.transferAKKU1(dwordCount);
    cg.awl(RotateRight, byte(kWordBits));
    cg.transferAKKU1(byteCount);

    Cursor to(cg, destination);
    Cursor from(cg, source);
    copyLoop(cg, to, from, dwordCount, Type::DWord);
    copyLoop(cg, to, from, byteCount, Type::Byte);
}

} // namespace codegen
