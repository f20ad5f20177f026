// Each index step and each selection becomes the arithmetic that advances an offset, and an entry of the address table
// under the number of its temporary. The first other instruction that uses such a temporary takes the entry out and
// turns it into a reference: base variable plus offset in bits.
//
// An array of several dimensions is an array of arrays. Its subscripts are gathered into one linear index, which the
// last one scales to bits. Rows of BOOL are padded to bytes, so there the row number is scaled apart from the column.
#include "optimizer/lowering/addr_converter.h"

#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/error_state.h"
#include "optimizer/folding/value.h"
#include "optimizer/lowering/temporary_counter.h"

using namespace optimizer;

// Holds references only. The index belongs to the erased index instruction, so convertDIM keeps
// that instruction alive while a Subscript is in use.
struct ROAddrConverter::Subscript {
    const RGArrayDesc& array;
    const BCInstructionOp& index;
    uint16_t testOperand;

    // Range 1 is the only one, as arrayOf lets no array with more dimensions through.
    int32_t lowerBound() const { return array.getRange(1).getLower(); }
};

namespace {

int64_t elementCount(const RGArrayDesc& array)
{
    return array.getRange(1).elementCount();
}

/// A string fills whole words in an array.
int64_t elementLength(const RGArrayDesc& array)
{
    const RGTypedesc& element = *array.getElemTypeRef().ptr();
    const BC_OFFSET length = element.storageLength();
    return element.isA() == TypeClass::String ? alignUp(length, kBitsPerWord) : length;
}

// True for a last dimension whose elements do not fill its storage: ten BOOLs take 10 bits of a
// row padded to 16.
bool isPaddedRow(const RGArrayDesc& array)
{
    return !asArray(array.getElemTypeRef()) &&
           elementCount(array) * elementLength(array) != array.storageLengthInArrays();
}

/// How many steps of the linear index a sub-array spans.
int64_t indexSpanOf(const RGArrayDesc& subArray)
{
    // A padded row counts as one step, so the linear index that reaches it is simply the row
    // number. A row of four INTs counts as four.
    return isPaddedRow(subArray) ? 1 : elementCount(subArray);
}

// The flag is recognised by its number, which must equal the size of the list of local dynamic
// variables. The operand list must already refer to it.
std::optional<BCOPD> findStatusFlag(const BCode& code)
{
    for (const BCOpRef& reference : code.getOpList()) {
        const BCOperand& operand = *reference.ptr();
        if (operand.isA() == OperandClass::LocalDynamic &&
            static_cast<const BCoLDD&>(operand).getVarNo() == code.getLDDList().size())
            return BCOPD(reference);
    }
    return std::nullopt;
}

} // namespace

ROAddrConverter::ROAddrConverter(DBG_FLAG debug, RNG_CHK_FLAG rangeCheck, uint32_t* tmpCounter, BCode* code)
    : debug_(debug), rangeCheck_(rangeCheck), tmpCounter_(*tmpCounter), code_(*code), statusFlag_(findStatusFlag(*code))
{
    // Reported even when range checks are off; convNonElemAddr then converts nothing.
    if (!statusFlag_)
        setError(ERRORS::NotFound);
}

void ROAddrConverter::convNonElemAddr()
{
    guarded(setError, [&] {
        for (Cursor at = Cursor::first(code_.getInstrList()); at && !hasError(); ++at) {
            if (at.is(INSTR_CODE::IndexPrologue)) {
                convertDIM(at);
            } else if (at.is(INSTR_CODE::Select)) {
                convertSEL(at);
            } else {
                // An operand without an entry in the address table is passed over, so every
                // position can be tried.
                for (const POS_TYPE position : kPositions)
                    createREFInstr(at, operandAt(*at, position));
            }
        }
    });
}

void ROAddrConverter::convertDIM(Cursor& at)
{
    if (!at.next().is(INSTR_CODE::Index))
        return setError(ERRORS::StrayPrologue);
    const std::unique_ptr<BCInstruction> prologue = at.erase();
    // `erase` leaves the cursor on the instruction before the erased one, so one step forward
    // reaches the index instruction.
    ++at;
    std::optional<ROAddrValue> address = takeBase(at->getQ1Op());
    const RGArrayDesc* array = address ? arrayOf(*at->getQ1Op()) : nullptr;
    // No error is set here because takeBase and arrayOf have already set theirs.
    if (!array)
        return;
    // The subscript may itself be an element, as in a[b[i]]. Its reference must be made while the
    // index instruction is still in the list to mark the place of use.
    createREFInstr(at, at->getQ2Op());
    const uint16_t testOperand = takeTestOperands(at).q2;
    // Kept until the end of the method: the subscript and the number of the result are still read
    // from it.
    const std::unique_ptr<BCInstruction> step = at.erase();
    const BCTMP* indexed = asTemporary(prologue->getQ1Op());
    if (indexed && at.next().is(INSTR_CODE::TmpDied) && readsTemporary(*at.next(), indexed->getTmpNo()))
        at.next().erase();

    // After a selection the offset is in bits, while a linear index counts elements. The bits are
    // set aside as the previous offset and the index starts again at 0; the last subscript adds
    // them back.
    if (address->getStructFlag()) {
        address->setPrevOffsetOpd(address->setOffsetOpd(constant(0)->newCopy()));
        address->resetStructFlag();
    }
    const Subscript subscript{*array, *step->getQ2Op(), testOperand};
    // While the elements are arrays themselves, the offset stays a linear index; only the last
    // dimension turns it into bits.
    const BCTMP offset = asArray(array->getElemTypeRef()) ? substNormalDIM(at, subscript, *address)
                         : isPaddedRow(*array)            ? substAlignedLastDIM(at, subscript, *address)
                                                          : substNotAlignedLastDIM(at, subscript, *address);
    address->setOffsetOpd(offset.newCopy());
    addresses_.try_emplace(ROAddrKey(asTemporary(step->getZOp())->getTmpNo()), std::move(*address));
}

BCTMP ROAddrConverter::substNormalDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address)
{
    const BCTMP index = linearIndex(at, subscript, address);
    // Makes room for the next subscript. In an ARRAY[1..3] of ARRAY[1..4] of INT, [2][3] gives (0
    // + 2 - 1) * 4 = 4 here; the last dimension makes that 4 + 3 - 1 = 6, times 16 bits is 96.
    return emit(at, INSTR_CODE::Mul, index, constant(indexSpanOf(*asArray(subscript.array.getElemTypeRef()))));
}

BCTMP ROAddrConverter::substNotAlignedLastDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address)
{
    const BCTMP index = linearIndex(at, subscript, address);
    const BCTMP bits = emit(at, INSTR_CODE::Mul, index, constant(elementLength(subscript.array)));
    return addPrevOffset(at, bits, address);
}

BCTMP ROAddrConverter::substAlignedLastDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address)
{
    const RGArrayDesc& row = subscript.array;
    // The offset is still the row number here, because a padded row spans one step. With rows of
    // ten BOOLs in 16 bits and bounds from 0, [2][3] gives 2 * 16 + 3 * 1 = 35.
    const BCTMP rowStart = emit(at, INSTR_CODE::Mul, address.getOffsetOpd(), constant(row.storageLengthInArrays()));
    const BCTMP index = loadIndex(at, subscript);
    const BCTMP column = emit(at, INSTR_CODE::Sub, index, constant(subscript.lowerBound()));
    const BCTMP inRow = emit(at, INSTR_CODE::Mul, column, constant(elementLength(row)));
    const BCTMP bits = emit(at, INSTR_CODE::Add, inRow, &rowStart);
    return addPrevOffset(at, bits, address);
}

BCTMP ROAddrConverter::linearIndex(Cursor& at, const Subscript& subscript, const ROAddrValue& address)
{
    const BCTMP index = loadIndex(at, subscript);
    const BCTMP sum = emit(at, INSTR_CODE::Add, address.getOffsetOpd(), &index);
    // The lower bound comes off after the sum, so `index` itself stays as the source wrote it.
    return emit(at, INSTR_CODE::Sub, sum, constant(subscript.lowerBound()));
}

BCTMP ROAddrConverter::loadIndex(Cursor& at, const Subscript& subscript)
{
    const BCTMP index = emit(at, INSTR_CODE::Convert, subscript.index, nullptr);
    // The index instruction that carried the test operand is gone, so the operand is put behind
    // the conversion that now reads the index.
    if (debug_ == DBG_FLAG::On && isShown(&subscript.index)) {
        at->getQ1Op()->setTestFlag(subscript.testOperand != kNoTestOperand);
        at = putTestOperands(at, {.q1 = subscript.testOperand});
    }
    // The bounds are compared with the index before the lower bound is subtracted, and both are
    // allowed values.
    if (rangeCheck_ == RNG_CHK_FLAG::On) {
        checkBound(at, INSTR_CODE::GreaterEqual, index, subscript.lowerBound());
        checkBound(at, INSTR_CODE::LessEqual, index, subscript.array.getRange(1).getUpper());
    }
    return index;
}

// A failed check only clears OK; the access goes ahead.
void ROAddrConverter::checkBound(Cursor& at, INSTR_CODE comparison, const BCTMP& index, int32_t bound)
{
    const BCTMP holds =
        emit(at, comparison, withStatus(index, STATUS_TYPE::Live), constant(bound), RG_DATA_TYPES::Bool);
    // The flag is combined with the result, not overwritten, so a check that succeeds cannot undo
    // an earlier failure.
    const BCTMP stillOk = emit(at, INSTR_CODE::And, holds, &*statusFlag_, RG_DATA_TYPES::Bool);
    at = at.insertAfter(makeInstruction(INSTR_CODE::Move, &*statusFlag_, &stillOk));
}

BCTMP ROAddrConverter::addPrevOffset(Cursor& at, const BCTMP& offset, const ROAddrValue& address)
{
    return address.getPrevOffsetOpd() ? emit(at, INSTR_CODE::Add, offset, address.getPrevOffsetOpd()) : offset;
}

// Gives the new temporary as its last use.
BCTMP ROAddrConverter::emit(Cursor& at, INSTR_CODE code, const BCInstructionOp& q1, const BCInstructionOp* q2,
                            RG_DATA_TYPES type)
{
    const BCTMP result(type, takeTemporaryNumber(tmpCounter_, setError), STATUS_TYPE::Born, AREA_TYPE::General);
    // The cursor moves on to the new instruction, so successive calls appear in the list in the
    // order in which they are made.
    at = at.insertAfter(makeInstruction(code, &result, &q1, q2));
    // A caller that reads the result more than once must mark the earlier uses as live, as
    // checkBound does.
    return withStatus(result, STATUS_TYPE::LastUse);
}

void ROAddrConverter::convertSEL(Cursor& at)
{
    std::optional<ROAddrValue> address = takeBase(at->getQ1Op());
    if (!address)
        return;
    const RGStructuredDesc* structure = asStructured(typeOf(*at->getQ1Op()));
    const uint16_t component = numberOf(*at->getQ2Op());
    if (!structure || !structure->getStructuredComp(component))
        return setError(ERRORS::BadBase);
    const std::unique_ptr<BCInstruction> step = at.erase();
    const BCTMP offset =
        emit(at, INSTR_CODE::Add, address->getOffsetOpd(), constant(structure->getCompOffset(component)));
    address->setOffsetOpd(offset.newCopy());
    // The last subscript has already added the previous offset to the offset. Keeping it would add
    // it a second time at the next array.
    address->setPrevOffsetOpd(nullptr);
    // Marks the offset as bits: a following subscript starts a new linear index, and
    // createREFInstr does not scale it.
    address->setStructFlag();
    addresses_.try_emplace(ROAddrKey(asTemporary(step->getZOp())->getTmpNo()), std::move(*address));
}

void ROAddrConverter::createREFInstr(const Cursor& user, const BCInstructionOp* operand)
{
    const BCTMP* temporary = asTemporary(operand);
    // Taking the entry out makes this happen once per temporary; later users find none and read
    // the reference made for the first.
    std::optional<ROAddrValue> address = temporary ? takeEntry(*temporary) : std::nullopt;
    if (!address)
        return;
    // A whole array is used. Without a selection directly before, its offset is still a linear
    // index and must become bits first.
    if (temporary->getDataType() == RG_DATA_TYPES::Array && !address->getStructFlag())
        scaleToBits(user, *temporary, *address);
    // The reference keeps the number of the temporary, so the instructions that use it need no
    // change.
    BCTMP reference = withStatus(*temporary, STATUS_TYPE::Born);
    reference.setRefrFlag(REFR_VAL::Refr);
    reference.setTestFlag(false);
    const BCInstructionOp& offset = address->getOffsetOpd();
    // The reference goes directly behind the instruction that computes the offset. That offset is
    // a temporary, since each entry gets its offset from `emit`.
    if (const Cursor definition = searchTMPCreatingInstr(user, asTemporary(&offset)->getTmpNo()))
        definition.insertAfter(makeInstruction(INSTR_CODE::Reference, &reference, &address->getBaseOpd(), &offset));
    else
        setError(ERRORS::NotFound);
}

// An array that has got only some of its subscripts still has a linear index for its offset.
void ROAddrConverter::scaleToBits(const Cursor& user, const BCTMP& subArray, ROAddrValue& address)
{
    const RGArrayDesc* array = arrayOf(subArray);
    if (!array)
        return;
    // The arithmetic must stand before the whole operation that uses the array, so it is inserted
    // behind the instruction that precedes it.
    Cursor at = startOfOperation(user).previous();
    // The inverse of the scaling in substNormalDIM: a row of four INTs has 64 bits and spans four
    // steps, hence 16 bits per step. For a padded row it is the whole row.
    const int64_t bitsPerStep = array->storageLengthInArrays() / indexSpanOf(*array);
    const BCTMP bits = emit(at, INSTR_CODE::Mul, address.getOffsetOpd(), constant(bitsPerStep));
    address.setOffsetOpd(addPrevOffset(at, bits, address).newCopy());
}

std::optional<ROAddrValue> ROAddrConverter::takeBase(const BCInstructionOp* base)
{
    // A variable is where an address begins, with offset 0. A temporary must continue an address
    // that an earlier step has entered.
    if (operandOf(base))
        return ROAddrValue(base->newCopy(), constant(0)->newCopy());
    const BCTMP* temporary = asTemporary(base);
    std::optional<ROAddrValue> address = temporary ? takeEntry(*temporary) : std::nullopt;
    if (!address)
        setError(temporary ? ERRORS::NotFound : ERRORS::BadBase);
    return address;
}

std::optional<ROAddrValue> ROAddrConverter::takeEntry(const BCTMP& temporary)
{
    const auto entry = addresses_.find(ROAddrKey(temporary.getTmpNo()));
    if (entry == addresses_.end())
        return std::nullopt;
    // Moved out before the erase, which destroys the entry.
    ROAddrValue address = std::move(entry->second);
    addresses_.erase(entry);
    return address;
}

const RGArrayDesc* ROAddrConverter::arrayOf(const BCInstructionOp& operand)
{
    const RGArrayDesc* array = asArray(typeOf(operand));
    const RGTypedesc* element = array && array->getDim() == 1 ? array->getElemTypeRef().ptr() : nullptr;
    if (element && element->isA() != TypeClass::Instance)
        return array;
    // With an element type at hand, only an instance can have led here; otherwise the operand is
    // not an array of one dimension.
    setError(element ? ERRORS::InstanceInArray : ERRORS::BadBase);
    return nullptr;
}

const BCInstructionOp* ROAddrConverter::constant(int64_t value)
{
    // `constants_` owns the operand, so the pointer outlives the call. Each call also adds a DINT
    // to the constant list of the unit.
    return constants_.emplace_back(makeConstant(code_, {RG_DATA_TYPES::DInt, value})).get();
}
