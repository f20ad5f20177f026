// Builds the contents of units for tests.
#include "icode/unit_fixture.h"

namespace test {
namespace {

// Builds one operand of each named class from the same arguments, in the order of the classes. The
// classes are given by the caller and the argument types are deduced, so the classes of one call
// must share a constructor signature.
template <class... Classes, class... Arguments>
void addOperands(BCode& unit, const Arguments&... arguments)
{
    (unit.getOpList().add(std::make_unique<Classes>(arguments...)), ...);
}

// The list takes ownership of its entries while the caller passes short-lived objects, so a copy
// of each is added.
template <class... Constants>
void addConstants(BCode& unit, const Constants&... constants)
{
    (unit.getConstList().add(constants.newCopy()), ...);
}

// Adds one Move for each source, all with the same target. Thus each class of instruction operand
// needs only one argument in the call.
template <class... Sources>
void addMoves(BCode& unit, const BCInstructionOp& target, const Sources&... sources)
{
    (unit.getInstrList().putRight(std::make_unique<BCInstruction>(INSTR_CODE::Move, &target, &sources)), ...);
}

} // namespace

// Calls `use` five times per byte: 0x41 becomes 00, FF, 42, 40 and 51. A variant can equal the
// original, as 00 does for a byte that is 00 already, so the callback must also accept an
// undamaged stream.
void forEachDamage(const std::string& stream, const std::function<void(const std::string&)>& use)
{
    for (size_t position = 0; position < stream.size(); ++position) {
        // Held as int so that adding and subtracting cannot overflow; the cast back to char wraps,
        // and FF plus one becomes 00.
        const int original = stream[position];
        for (const int byte : {0x00, 0xFF, original + 1, original - 1, original ^ 0x10}) {
            std::string damaged = stream;
            damaged[position] = static_cast<char>(byte);
            use(damaged);
        }
    }
}

UnitFixture::UnitFixture()
{
    // The error state is shared by all units of the process, so one left by an earlier test is
    // cleared before the new unit is made.
    bcInitBCode();
    unit = std::make_unique<BCode>(10, RG_BLOCK_KIND::FB);
    unit->initElemTypes();
}

RGTypeRef UnitFixture::string(uint8_t maxLength) const
{
    return unit->getTypeTab().add(std::make_unique<RGStringDesc>(maxLength));
}

// The dimensions are added in the order of `ranges`. The type table owns the descriptor
// afterwards, and callers keep only the reference.
RGTypeRef UnitFixture::array(const RGTypeRef& element, std::initializer_list<RGArrayRange> ranges) const
{
    auto descriptor = std::make_unique<RGArrayDesc>(element);
    for (const RGArrayRange& range : ranges)
        descriptor->addDim(range.getLower(), range.getUpper());
    return unit->getTypeTab().add(std::move(descriptor));
}

RGTypeRef UnitFixture::structure(std::initializer_list<RGTypeRef> components) const
{
    auto descriptor = std::make_unique<RGStructDesc>();
    // Counts up once per component, so more than 26 components would run past 'z'.
    char letter = 'a';
    for (const RGTypeRef& component : components)
        descriptor->addComp(RGString(letter++, 1), component);
    return unit->getTypeTab().add(std::move(descriptor));
}

// Refers to the block by its number and the unit's interface list. The interface need not exist
// yet: KnownBytes saves an instance of FB9 without one.
RGTypeRef UnitFixture::instance(uint16_t fbNo) const
{
    return unit->getTypeTab().add(std::make_unique<RGInstanceDesc>(fbNo, RG_BLOCK_KIND::FB, &unit->getSSBList()));
}

// A `viewOf` of 0, the default, marks a variable that is no view of another.
BCLDRef UnitFixture::addLocal(BCLDList& list, const char* name, const RGTypeRef& type, uint16_t viewOf)
{
    auto entry = std::make_unique<BCLDEntry>(name, type);
    entry->setViewVarNo(viewOf);
    return list.add(std::move(entry));
}

BCSSBRef UnitFixture::addEntry(BCSSB& interface, const char* name, const RGTypeRef& type, PARAM_KIND kind,
                               uint16_t viewOf)
{
    std::unique_ptr<BCSSBEntry> entry;
    // The class of the entry has to follow the kind of block. Any kind other than FC gets an FB
    // entry, an OB included.
    if (interface.getBlockKind() == RG_BLOCK_KIND::FC)
        entry = std::make_unique<BCFCEntry>(name, type, kind);
    else
        entry = std::make_unique<BCFBEntry>(name, type, kind);
    entry->setViewVarNo(viewOf);
    return interface.add(std::move(entry));
}

void UnitFixture::fillUnit() const
{
    using enum RG_BLOCK_KIND;
    const RGTypeRef record = structure({type(Type::Bool), string(7)});
    record.ptr()->setGlobal(3);
    // Two dimensions of 3 and 5 elements, the first with a negative lower bound, so that sign and
    // order both matter in the stream.
    const RGTypeRef table = array(record, {{-1, 1}, {0, 4}});

    BCSSBList& interfaces = unit->getSSBList();
    const BCSSBRef calledFb = addEntry(*interfaces.newSSB(5, FB), "done", type(Type::Bool), PARAM_KIND::Output);
    const BCSSBRef calledFc = addEntry(*interfaces.newSSB(7, FC), "text", string(20), PARAM_KIND::InOut);
    BCSSB& own = *interfaces.newSSB(10, FB);
    addEntry(own, "start", type(Type::Bool), PARAM_KIND::Input);
    // Stands behind "start", so its offset is not 0 and a lost offset would be noticed.
    const BCSSBRef ownFb = addEntry(own, "speed", type(Type::Int), PARAM_KIND::Input);
    addEntry(own, "inner", instance(5), PARAM_KIND::Static);
    const BCLDRef staticVariable = addLocal(unit->getLSDList(), "inner", instance(5));
    addLocal(unit->getLDDList(), "i", type(Type::Int));
    const BCLDRef dynamicVariable = addLocal(unit->getLDDList(), "table", table);
    // Runs after the last variable and before the operands that refer to parameters and variables,
    // so the entries they name already have their offsets.
    unit->calcOffsets();

    addOperands<BCoE, BCoA, BCoM, BCoPE, BCoPA>(*unit, 32U, type(Type::Word));
    // The number is written as uint16_t because the template deduces the argument types and passes
    // them on as they are; a plain 4 would arrive as an int.
    addOperands<BCoDBBER>(*unit, uint16_t{4}, 19U, type(Type::Bool));
    addOperands<BCoMFL, BCoT, BCoZ, BCoOB, BCoFB, BCoFC, BCoSFB, BCoSFC, BCoDB, BCoSDB, BCoICall>(*unit, uint16_t{5});
    addOperands<BCoFBEP, BCoFBAP, BCoFBDP>(*unit, FB, ownFb);
    // The unit has no interface of kind SFB or SFC, so these operands borrow those of FB5 and FC7.
    addOperands<BCoSFBEP, BCoSFBAP, BCoSFBDP>(*unit, FB, calledFb);
    addOperands<BCoFCEP, BCoFCAP, BCoFCDP, BCoSFCEP, BCoSFCAP, BCoSFCDP>(*unit, FC, calledFc);
    addOperands<BCoICEP, BCoICAP>(*unit, uint16_t{2}, uint16_t{5}, type(Type::Real));
    addOperands<BCoLSD>(*unit, staticVariable);
    addOperands<BCoLDD>(*unit, dynamicVariable);

    const BCDateConst date(7, 3, 2005);
    addConstants(*unit, BCDWordConst(0xDEADBEEF), BCDIntConst(0), BCDIntConst(-5), BCRealConst(1.5F),
                 BCTimeConst(-1500), BCJVTimeConst(12'345), BCTODConst(1, 2, 3, 4), date,
                 BCDTConst(date, BCTODConst(77)), BCStringConst("text"));
    // Leaves a gap in the keys. The BCCST below refers to key 3, behind the gap, so a loader that
    // numbered the constants anew would make it point elsewhere.
    unit->getConstList().detach({2, nullptr});

    // The number 70,000 does not fit into 16 bits, so a temporary whose number is cut on the way
    // is detected.
    BCTMP temporary(Type::Struct, 70'000, STATUS_TYPE::LastUse, AREA_TYPE::General, record);
    temporary.setRefrFlag(REFR_VAL::Refr);
    temporary.setTestFlag(true);
    addMoves(*unit, BCOPD({1, &unit->getOpList()}), temporary, BCNUM(9), BCCST({3, &unit->getConstList()}),
             BCBoolConst(1), BCByteConst(200), BCCharConst('x'), BCWordConst(0xABCD), BCIntConst(-2), BCPtrConst(),
             BCAnyConst());
}

} // namespace test
