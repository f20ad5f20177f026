// Looks every parameter instruction up in its dictionary and does what the entry asks for.
//
// A function gets one area pointer per parameter. What has no fixed address is copied into a temporary in the local
// data, and copied back if the function writes it; a composite is passed as a temporary that holds a POINTER to it.
// A function block gets its parameters through its instance, and only its elementary in-outs need a copy back.
#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/messages.h"
#include "optimizer/parameters/par_dictionaries.h"
#include "optimizer/parameters/par_walk.h"

using namespace optimizer;
using Passing = ROFCParVal::TMP_KIND_TYPE;
using Copy = ROFCParVal::COPY_KIND;

namespace {

bool isBlockType(const BCInstructionOp& operand)
{
    const RG_DATA_TYPES type = operand.getDataType();
    return type >= RG_DATA_TYPES::BlockFb && type <= RG_DATA_TYPES::Timer && type != RG_DATA_TYPES::Instance;
}

RG_DATA_TYPES referenceTypeFor(const ROFCParVal& rule)
{
    return rule.getTmpKind() == Passing::Any ? RG_DATA_TYPES::AnyValue : RG_DATA_TYPES::PointerValue;
}

/// Whether a parameter's area pointer can reach into a variable of this class. Nothing for what is no variable.
std::optional<bool> hasFixedAddress(OperandClass variable)
{
    using enum OperandClass;
    if ((variable >= OwnFbInput && variable <= OwnFcInOut) || variable == LocalStatic || variable == DataBlockArea)
        return false;
    if ((variable >= Input && variable <= PeripheralOutput) ||
        (variable >= LocalDynamic && variable <= DB && variable != OB))
        return true;
    return std::nullopt;
}

} // namespace

bool ROParConverter::convParams() const
{
    return guarded(setError, [&] { return Walk(*this).run(); });
}

ROParConverter::Walk::Walk(const ROParConverter& converter)
    : converter_(converter), code_(*converter.code_), at_(Cursor::first(code_.getInstrList()))
{
}

bool ROParConverter::Walk::run()
{
    for (bool goesOn = true; at_ && goesOn; ++at_) {
        if (at_.is(INSTR_CODE::Call))
            call_ = at_;
        else if (at_.is(INSTR_CODE::FbInputParam))
            goesOn = convertFunctionBlockInput();
        else if (isFunctionParameter(*at_))
            goesOn = call_ ? convertFunctionParameter() : inconsistent();
    }
    return hasCopiedBack_;
}

bool ROParConverter::Walk::convertFunctionBlockInput()
{
    const BCInstructionOp* given = at_->getQ2Op();
    Actual key{given->kind(), classOf(given)};
    if (standsForMemory(given)) {
        const Cursor reference = searchInstrOfBaseOp(at_, asTemporary(given)->getTmpNo());
        if (!reference)
            return inconsistent();
        key = baseActualAt(reference);
    }
    const auto entry =
        converter_.createFBDictKey(classOf(&formal()), formal().getDataType(), key.kind, key.operandClass);
    if (!entry)
        return false;
    const ROFBParVal* rule = converter_.dictionaries_->functionBlocks.find(*entry);
    if (!rule)
        reportIllegalHere();
    else if (rule->getConvKind() == ROFBParVal::CONV_KIND_TYPE::CopyBack)
        return addPARS();
    return true;
}

bool ROParConverter::Walk::convertFunctionParameter()
{
    const OperandClass formalClass = classOf(&formal());
    const auto key =
        converter_.createFCDictKey(formalClass, formal().getDataType(), actual().kind(), classOf(&actual()));
    if (!key)
        return false;
    if (converter_.chkFCParAssign(formalClass, formal().getDataType(), actual().kind(), classOf(&actual())) ==
        VALID_TYPE::Invalid) {
        reportIllegalHere();
        return true;
    }
    if (formalClass == OperandClass::InternalCallInput || formalClass == OperandClass::InternalCallOutput)
        return true;
    const ROFCParVal& rule = *converter_.dictionaries_->functions.find(*key);
    return isOutput() ? convertOutput(rule) : convertInput(rule);
}

bool ROParConverter::Walk::convertInput(const ROFCParVal& rule)
{
    switch (rule.getTmpKind()) {
    case Passing::Direct: return true;
    case Passing::LocalData: passTemporary(); return true;
    case Passing::Value: passByCopy(); return true;
    default: break;
    }
    if (rule.getCopyIn() == Copy::Never || (rule.getCopyIn() == Copy::BlockTypes && !isBlockType(actual())))
        return passByReference(referenceTypeFor(rule));
    passCopyByReference(referenceTypeFor(rule));
    return true;
}

bool ROParConverter::Walk::convertOutput(const ROFCParVal& rule)
{
    switch (rule.getTmpKind()) {
    case Passing::Direct:
        // A peripheral output cannot be read back, so the test view takes its value from a copy.
        if (converter_.debug_ == DBG_OPT::On && classOf(&actual()) == OperandClass::PeripheralOutput)
            passByCopy();
        return true;
    case Passing::LocalData: passTemporary(); return true;
    case Passing::Value: passByCopy(); return true;
    default: return passByReference(referenceTypeFor(rule));
    }
}

void ROParConverter::Walk::passTemporary()
{
    const BCTMP& temporary = *asTemporary(&actual());
    if (standsForMemory(&temporary) && chkForTmpCopy(temporary.getTmpNo()))
        return passByCopy();
    moveToLArea(temporary);
    if (!hasStatus(&temporary, STATUS_TYPE::LastUse))
        return;
    addTMPT(temporary);
    pass(temporary);
}

void ROParConverter::Walk::passByCopy()
{
    if (isOutput())
        return addNewCopyOut();
    const OwnedOp variable = actual().newCopy();
    const BCTMP copy = addCopyIn();
    pass(copy);
    if (isInOut())
        addExistCopyOut(copy, *variable);
    else
        addTMPT(copy);
}

bool ROParConverter::Walk::passByReference(RG_DATA_TYPES referenceType)
{
    const OwnedOp target = actual().newCopy();
    const BCTMP* temporary = asTemporary(target.get());
    if (standsForMemory(temporary) && !chkFCTmpRefTransfer(temporary->getTmpNo()))
        return false;
    if (hasStatus(temporary, STATUS_TYPE::Born))
        addTMPG(*temporary);
    const BCTMP reference = addRef(referenceType, *target);
    pass(reference);
    addTMPT(reference);
    if (hasStatus(temporary, STATUS_TYPE::LastUse))
        addTMPT(*temporary);
    return true;
}

void ROParConverter::Walk::passCopyByReference(RG_DATA_TYPES referenceType)
{
    const BCTMP copy = addCopyIn();
    const BCTMP reference = addRef(referenceType, copy);
    pass(reference);
    addTMPT(reference);
    addTMPT(copy);
}

// Whether the memory for which a temporary stands lies where a parameter's area pointer cannot reach.
bool ROParConverter::Walk::chkForTmpCopy(uint32_t tmpNo)
{
    Cursor creator = searchTMPCreatingInstr(at_, tmpNo);
    while (creator.is(INSTR_CODE::Cast) && asTemporary(creator->getQ1Op()))
        creator = searchTMPCreatingInstr(creator.previous(), asTemporary(creator->getQ1Op())->getTmpNo());
    if (creator.is(INSTR_CODE::FbOutputParam))
        return true;
    if (!creator.is(INSTR_CODE::Reference))
        return inconsistent();
    const BCInstructionOp* base = creator->getQ1Op();
    if (base->isTMP())
        return base->getDataType() == RG_DATA_TYPES::BlockDb;
    const std::optional<bool> isFixed = hasFixedAddress(classOf(base));
    return isFixed ? !*isFixed : inconsistent();
}

// Whether the variable in which a temporary's memory lies could itself be passed to the formal.
bool ROParConverter::Walk::chkFCTmpRefTransfer(uint32_t tmpNo)
{
    const Cursor reference = searchInstrOfBaseOp(at_, tmpNo);
    if (!reference)
        return inconsistent();
    const Actual base = baseActualAt(reference);
    if (converter_.chkFCParAssign(classOf(&formal()), formal().getDataType(), base.kind, base.operandClass) ==
        VALID_TYPE::Valid)
        return true;
    reportIllegal(positionOf(reference, *reference->getQ1Op()));
    return false;
}

// The output of a function block lies in its instance: a data block, or the caller's static data.
ROParConverter::Walk::Actual ROParConverter::Walk::baseActualAt(const Cursor& reference)
{
    const BCInstructionOp* base = reference->getQ1Op();
    if (reference.is(INSTR_CODE::FbOutputParam) && classOf(base) == OperandClass::DB)
        return {InstructionOpKind::Operand, OperandClass::DataBlockArea};
    return {base->kind(), classOf(base)};
}

// Without a position the message is the one that names none, and the position stays line 0, column 0.
void ROParConverter::Walk::reportIllegalHere() const
{
    reportIllegal(positionOf(at_, *at_->getZOp()));
}

void ROParConverter::Walk::reportIllegal(RGTextPos position)
{
    logMessage(kIllegalParameter, position);
    setError(ERRORS::IllegalAssignment, position);
}

bool ROParConverter::Walk::inconsistent()
{
    setError(ERRORS::Inconsistent);
    return false;
}
