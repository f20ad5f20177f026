// Single items, labels and jumps.
#include "codegen/emitter/emitter.h"

namespace codegen {

CGCodegen::CGCodegen(CGAlistRegister& appender, CGRegAdmin& registers, CGTmpAdmin& temporaries, Options options,
                     BC_OFFSET okFlagAddress)
    : appender_(appender), registers_(registers), temporaries_(temporaries), options_(options),
      okFlag_(variableAt({Region::Local, okFlagAddress}, Type::Bool)),
      addressDummy_(temporaries.create({0, Type::Address, kDwordBits}))
{
    resetError();
}

void CGCodegen::beginOperation()
{
    loaded_ = {};
    resetError();
}

void CGCodegen::loadAKKU1(CGREGISTER source)
{
    switch (source) {
    case CGREGISTER::Akku2: return awl(Operation::SwapAccus);
    case CGREGISTER::Ar1: return awl(Operation::Ar1ToAccu);
    case CGREGISTER::Ar2: return awl(Operation::Ar2ToAccu);
    default: refuse(Message::BadRegister, "loadAKKU1( const enum CGREGISTER )");
    }
}

void CGCodegen::orCst(Type type, uint32_t value)
{
    if (type != Type::DWord)
        refuse(Message::Unexpected, "orCst( RG_DATA_TYPES actDataType, ULONG actCst )");
    awl(Operation::OrDword, {type, value});
}

void CGCodegen::loadAKKU2(CGREGISTER source)
{
    if (source == CGREGISTER::Akku1)
        return swapAKKU1AKKU2();
    if (source != CGREGISTER::Ar1 && source != CGREGISTER::Ar2)
        refuse(Message::BadRegister, "loadAKKU2( const enum CGREGISTER )");
    loadAKKU1(source);
    swapAKKU1AKKU2();
}

void CGCodegen::transferAKKU1(CGREGISTER target)
{
    switch (target) {
    case CGREGISTER::Akku2: return awl(Operation::SwapAccus);
    case CGREGISTER::Ar1: return awl(Operation::AccuToAr1);
    case CGREGISTER::Ar2: return awl(Operation::AccuToAr2);
    default: refuse(Message::BadRegister, "transferAKKU1( const enum CGREGISTER )");
    }
}

// AKKU2 reaches an address register only through AKKU1, which gets its value back.
void CGCodegen::transferAKKU2(CGREGISTER target)
{
    if (target == CGREGISTER::Akku1)
        return swapAKKU1AKKU2();
    if (target != CGREGISTER::Ar1 && target != CGREGISTER::Ar2)
        refuse(Message::BadRegister, "transferAKKU2( const enum CGREGISTER )");
    swapAKKU1AKKU2();
    transferAKKU1(target);
    swapAKKU1AKKU2();
}

void CGCodegen::awl(std::initializer_list<Operation> operations)
{
    for (Operation operation : operations)
        awl(operation);
}

void CGCodegen::awl(Operation operation, Constant constant)
{
    appender_.add(numberItem(operation, constant.type, Area::Constant, constant.value));
}

void CGCodegen::cmpAKKU2AKKU1(Condition condition, Operation comparison)
{
    appender_.add({.operation = comparison, .conditionCode = condition});
}

void CGCodegen::compareWith(Constant constant, Condition condition, Operation comparison)
{
    loadAKKU1(constant);
    cmpAKKU2AKKU1(condition, comparison);
}

// Control reaches a label from several sides, so no temporary may be in a register only, here or at a jump.
void CGCodegen::label(Label label)
{
    appender_.saveRegister();
    appender_.setLabelNumber(label);
}

void CGCodegen::jumpLabel(Label label, Operation jump)
{
    appender_.saveRegister();
    appender_.add({.operation = jump, .conditionCode = Condition::Label, .labelNumber = label});
}

void CGCodegen::resetOkFlag()
{
    awl(Operation::Clear);
    transferVKE(okFlag_);
}

Temporary CGCodegen::takeOffset()
{
    Temporary offset = temporaries_.createScratch(Type::Address, kDwordBits, true);
    transferAKKU1(valueOf(offset));
    return offset;
}

void CGCodegen::saveAR2()
{
    appender_.add(localItem(Operation::TransferAr2, Type::Address, temporaries_.address(*addressDummy_)));
}

void CGCodegen::restoreAR2()
{
    appender_.add(localItem(Operation::LoadAr2, Type::Address, temporaries_.address(*addressDummy_)));
}

} // namespace codegen
