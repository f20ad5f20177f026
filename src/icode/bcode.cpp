// The compiled unit: setting it up, placing its variables, and its stream form.
#include "icode/bcode.h"

#include "base/no_heap.h"

namespace {

template <class Container>
bool saved(const Container& container, std::ostream& out)
{
    container.save(out);
    return !Container::takeError();
}

template <class Container, class Context>
bool loaded(Container& container, std::istream& in, Context* context)
{
    container.load(in, context);
    return !Container::takeError();
}

bool placed(BCLDList& list, BC_OFFSET baseOffset)
{
    list.setBaseOffset(baseOffset);
    list.calcOffsets();
    return !BCLDList::takeError();
}

// Places the interface on the way.
std::optional<BC_OFFSET> startOfStaticData(BCSSB* ownInterface)
{
    if (!ownInterface)
        return 0;
    ownInterface->setBaseOffset(0);
    ownInterface->calcOffsets();
    const BCSSBEntry* firstStatic = ownInterface->getNthEntryOfParamKind(PARAM_KIND::Static, 1);
    const BC_OFFSET start = firstStatic ? firstStatic->getOffset() : ownInterface->calcNextFreeOffset();
    return BCSSB::takeError() ? std::nullopt : toOffset(alignUp(start, kBitsPerWord));
}

bool loadDeclarations(BCode& unit, std::istream& in)
{
    RGTypeTab& types = unit.getTypeTab();
    RGTypeEnv context(&types, &unit.getSSBList());
    return loaded(types, in, &context) && loaded(unit.getSSBList(), in, &types) && types.isWellFounded() &&
           loaded(unit.getLDDList(), in, &types) && loaded(unit.getLSDList(), in, &types) &&
           loaded<BCConstantList, int>(unit.getConstList(), in, nullptr);
}

} // namespace

void bcInitBCode()
{
    resetErrors<BCode, BCInstruction, BCInstructionOp, BCInstructionList, BCConstant, BCConstantList, BCOperand,
                BCOperandList, BCLDEntry, BCLDList, BCSSBList, BCSSBEntry, BCSSB, RGSequence<BCSSB*>, RGTypeTab,
                RGTypedesc, RGArrayRange, RGStructComp, RGString>();
}

// A container that memory is short for leaves the unit without it and those after it.
BCode::BCode(uint16_t blockNo, RG_BLOCK_KIND blockKind) : blockNo_(blockNo), blockKind_(blockKind)
{
    const auto makeAll = [this] {
        types_ = std::make_unique<RGTypeTab>();
        interfaces_ = std::make_unique<BCSSBList>();
        dynamicData_ = std::make_unique<BCLDList>();
        staticData_ = std::make_unique<BCLDList>();
        operands_ = std::make_unique<BCOperandList>();
        constants_ = std::make_unique<BCConstantList>();
        instructions_ = std::make_unique<BCInstructionList>();
    };
    onNoMemory(makeAll, [] {});
    if (!isMade() || BCConstantList::takeError() || BCOperandList::takeError() || BCSSBList::takeError() ||
        RGTypeTab::takeError())
        setError(UnitError::NotMade);
}

bool BCode::isMade() const
{
    return instructions_ != nullptr;
}

BCode::~BCode() = default;

void BCode::setBlockInfo(uint16_t blockNo, RG_BLOCK_KIND blockKind)
{
    blockNo_ = blockNo;
    blockKind_ = blockKind;
}

void BCode::initElemTypes()
{
    if (!isMade())
        return setError(UnitError::NotMade);
    const auto addAll = [this] {
        for (uint8_t code = 0; code <= static_cast<uint8_t>(RG_DATA_TYPES::PointerValue); ++code) {
            const RG_DATA_TYPES dataType{code};
            if (elementaryLength(dataType))
                types_->add(std::make_unique<RGElemDesc>(dataType));
        }
    };
    onNoMemory(addAll, [] { setError(UnitError::NotMade); });
    if (RGTypeTab::takeError())
        setError(UnitError::NotMade);
}

void BCode::calcOffsets()
{
    const std::optional<BC_OFFSET> start = startOfStaticData(interfaces_->lookup(blockNo_, blockKind_));
    if (!start || !placed(*staticData_, *start) || !placed(*dynamicData_, 0))
        setError(UnitError::Failed);
}

void BCode::save(std::ostream& out) const
{
    const bool isSaved = icode::writeFields(out, blockNo_, blockKind_) && saved(*types_, out) &&
                         saved(*interfaces_, out) && saved(*dynamicData_, out) && saved(*staticData_, out) &&
                         saved(*constants_, out) && saved(*operands_, out) && saved(*instructions_, out);
    if (!isSaved)
        setError(UnitError::Failed);
}

std::unique_ptr<BCode> BCode::iload(std::istream& in)
{
    std::unique_ptr<BCode> unit = onNoMemory([] { return std::make_unique<BCode>(0, RG_BLOCK_KIND::None); },
                                             [] { setError(UnitError::NotMade); });
    if (!unit || !unit->isMade())
        return nullptr;
    if (icode::readFields(in, unit->blockNo_, unit->blockKind_) && loadDeclarations(*unit, in)) {
        unit->calcOffsets();
        if (loaded(*unit->operands_, in, unit.get()) && loaded(*unit->instructions_, in, unit.get()))
            return unit;
    }
    setError(UnitError::Failed);
    return nullptr;
}
