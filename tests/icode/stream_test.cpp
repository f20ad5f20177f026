// The stream form of a unit and of its parts, whole and damaged.
#include "icode/unit_fixture.h"

#include <set>

using namespace test;
using enum RG_BLOCK_KIND;

namespace {

// Clears the error state before reading, so that an error seen afterwards belongs to this load. A
// refused stream gives null, and the reason stays readable through BCode::getError().
std::unique_ptr<BCode> loadUnit(const std::string& bytes)
{
    bcInitBCode();
    std::istringstream in(bytes);
    return BCode::iload(in);
}

// Reaches each type, constant, operand and instruction through its list, so a reference that the
// loader left unusable shows up here. Constants and operands are printed behind their keys, which
// makes a shifted key visible even where the contents agree. The lists of static and dynamic
// variables are not printed; differences there show only in a comparison of bytes.
std::string dumpOf(const BCode& unit)
{
    std::ostringstream out;
    for (const RGTypeRef type : unit.getTypeTab())
        type.ptr()->printOn(out, 0);
    unit.getSSBList().printOn(out);
    for (const BCConstRef constant : unit.getConstList())
        constant.ptr()->printOn(out << constant.key());
    for (const BCOpRef operand : unit.getOpList())
        operand.ptr()->printOn(out << operand.key());
    for (const BCInstruction* instruction : unit.getInstrList())
        instruction->printOn(out);
    return out.str();
}

/// Takes a number of bytes and then fails, as a full disk does.
class FullBuffer : public std::streambuf {
public:
    // The put area is exactly `room` bytes long and overflow() is not overridden, so the base
    // class reports end of file for the next byte and the stream turns bad. With a room of 0 the
    // first byte already fails.
    explicit FullBuffer(size_t room) : bytes_(room) { setp(bytes_.data(), bytes_.data() + room); }

private:
    std::vector<char> bytes_;
};

using Stream = UnitFixture;

TEST_F(Stream, KnownBytes)
{
    // Makes a reference from a bare number, so the expected bytes can name a type without building
    // one.
    const auto key = [&](uint16_t number) { return RGTypeRef(number, &unit->getTypeTab()); };
    // The Real in front fills 4 bytes, so the second parameter starts at bit 32, which appears as
    // 20 00 00 00 in the expected bytes. calcOffsets() has to run before the reference is used, or
    // the offset would not be there yet.
    const auto secondAt32 = [&](uint16_t blockNo, RG_BLOCK_KIND kind) {
        BCSSB& interface = *unit->getSSBList().newSSB(blockNo, kind);
        addEntry(interface, "a", type(Type::Real), PARAM_KIND::Input);
        const BCSSBRef second = addEntry(interface, "b", key(5), PARAM_KIND::Input);
        interface.calcOffsets();
        return second;
    };
    const BCSSBRef result = addEntry(*unit->getSSBList().newSSB(4, FC), "r", key(6), PARAM_KIND::Output);
    BCSSB interface(5, FB, nullptr);
    addEntry(interface, "x", key(1), PARAM_KIND::Input);
    addLocal(unit->getLDDList(), "i", key(5));
    const BCLDRef local = addLocal(unit->getLDDList(), "jk", key(5));
    // Must come before the table, whose first column is saved while the table is built. It places
    // "jk" behind the 16 bits of "i", hence the offset 10 00 00 00 in both rows that use `local`.
    unit->calcOffsets();
    const BCNUM label(5);

    // Numbers are stored with the low byte first: the year 2005 is 0x07D5 and appears as D5 07.
    const std::pair<std::string, const char*> cases[] = {
        {hexOf(BCInstruction(INSTR_CODE::Label, nullptr, &label)), "88 00 01 01 00 01 00 05 00 00"},
        {hexOf(BCTMP(Type::Int, 9, STATUS_TYPE::LastUse, AREA_TYPE::General, key(5))),
         "00 05 01 00 05 00 09 00 00 00 02 01"},
        {hexOf(BCoT(5)), "16 05 00"},
        {hexOf(BCoA(32, key(7))), "02 07 00 20 00 00 00"},
        {hexOf(BCoDBBER(3, 19, key(1))), "15 01 00 13 00 00 00 03 00"},
        {hexOf(BCoFBEP(FB, secondAt32(10, FB))), "07 05 00 02 00 02 0A 00 20 00 00 00"},
        {hexOf(BCoSFBEP(SFB, secondAt32(3, SFB))), "0D 05 00 02 00 03 03 00 20 00 00 00 03 00"},
        {hexOf(BCoFCAP(FC, result)), "0B 06 00 01 00 04 04 00"},
        {hexOf(BCoICEP(2, 5, key(3))), "20 03 00 08 02 00 05 00"},
        {hexOf(BCoLDD(local)), "14 05 00 02 00 10 00 00 00"},
        {hexOf(*local.ptr()), "05 00 10 00 00 00 02 6A 6B"},
        {hexOf(interface), "05 00 02 01 00 01 00 01 78 00 00 00 00 00"},
        {hexOf(*array(key(2), {{-1, 3}}).ptr()), "01 10 00 00 00 01 02 00 FF FF FF FF 03 00 00 00"},
        {hexOf(*structure({key(2)}).ptr()), "02 11 00 00 00 01 00 02 00 01 61"},
        {hexOf(*instance(9).ptr()), "04 1B 00 00 00 09 00 02"},
        {hexOf(BCDTConst({7, 3, 2005}, BCTODConst(1))), "07 07 03 D5 07 01 00 00 00"},
        {hexOf(BCStringConst("ab")), "08 02 61 62"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

// A swap of the two variable lists in both save and load would still read back correctly, so the
// order is pinned by fixed bytes. Only the dynamic list gets an entry, nameless and without a
// type, so the place of its count tells which list comes first.
TEST_F(Stream, DynamicDataPrecedeStaticData)
{
    const BCode small(12, FB);
    addLocal(small.getLDDList(), "", {});
    EXPECT_EQ(hexOf(small), "0C 00 02 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 01 00 01 00 00 00");
}

TEST_F(Stream, UnitWithEveryClassReadsBack)
{
    fillUnit();
    const std::string bytes = bytesOf(*unit);
    // Has to be asked before loadUnit(), which clears the error state and would hide a failed
    // save.
    ASSERT_FALSE(BCode::hasError());
    const std::unique_ptr<BCode> loaded = loadUnit(bytes);
    ASSERT_TRUE(loaded && !BCode::hasError());
    EXPECT_EQ(hexOf(*loaded), toHex(bytes));
    EXPECT_EQ(dumpOf(*loaded), dumpOf(*unit));

    // Collected from the loaded unit, so an operand that came back as another class would lower
    // the count. fillUnit() adds one operand for each of 33 classes.
    std::set<OperandClass> classes;
    for (const BCOpRef operand : loaded->getOpList())
        classes.insert(operand.ptr()->isA());
    EXPECT_EQ(classes.size(), 33U);
}

TEST_F(Stream, CutUnitIsRefusedAndFullOutputIsReported)
{
    fillUnit();
    const std::string bytes = bytesOf(*unit);
    // Runs up to one byte less than the whole, so even the last byte must be missed by the loader
    // and by the save.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_EQ(loadUnit(bytes.substr(0, length)), nullptr) << length;
        EXPECT_EQ(BCode::getError(), UnitError::Failed) << length;

        // The refused load has just left Failed behind; without this call the check after the save
        // would pass on that old error.
        bcInitBCode();
        FullBuffer buffer(length);
        std::ostream out(&buffer);
        unit->save(out);
        EXPECT_EQ(BCode::getError(), UnitError::Failed) << length;
    }
    // The whole stream still loads after all the failures, so the refusals above are due to the
    // cuts.
    EXPECT_NE(loadUnit(bytes), nullptr);
}

TEST_F(Stream, DamagedUnitIsRefusedOrUsable)
{
    fillUnit();
    // Keeps whatever the many damaged units print out of the test's output.
    testing::internal::CaptureStdout();
    forEachDamage(bytesOf(*unit), [](const std::string& damaged) {
        // Some changes leave a valid unit, such as another letter in a name, so a load may
        // succeed. What loads must then survive a full dump, and what does not load must have set
        // the error.
        const std::unique_ptr<BCode> loaded = loadUnit(damaged);
        if (loaded)
            EXPECT_NE(dumpOf(*loaded), "");
        else
            EXPECT_TRUE(BCode::hasError());
    });
    testing::internal::GetCapturedStdout();
}

TEST_F(Stream, TypesThatCannotBeWalkedAreRefused)
{
    // Saves and loads the unit, then empties its type table so that the next case does not inherit
    // types that are refused already.
    const auto isRefused = [&] {
        const bool refused = loadUnit(bytesOf(*unit)) == nullptr;
        unit->getTypeTab().flush();
        return refused;
    };
    // Taken before its type exists: the number is one that the types added in the next statement
    // take up. The array thus contains itself, and a walk through it would not end.
    const RGTypeRef next(unit->getTypeTab().count() + 1, &unit->getTypeTab());
    structure({array(next, {{0, 1}})});
    EXPECT_TRUE(isRefused());

    // There is no cycle here, but each level refers twice to the one below. A walk that follows
    // both components would visit 2 to the power of 60 strings, though the table holds only some
    // sixty types.
    RGTypeRef doubling = string(1);
    for (int level = 0; level < 60; ++level)
        doubling = structure({doubling, doubling});
    EXPECT_TRUE(isRefused());

    // A single chain, one element per array, whose danger is its depth for a recursive walk.
    // 60,000 levels still fit into the 16-bit type numbers.
    RGTypeRef deep = string(1);
    for (int level = 0; level < 60'000; ++level)
        deep = array(deep, {{0, 0}});
    EXPECT_TRUE(isRefused());
}

TEST_F(Stream, ShortBoundsAreSignExtended)
{
    // With kShortBounds a bound takes two bytes instead of four: FE FF is read as -2, not as
    // 65534. The final 77 does not belong to the type and must still be unread afterwards, which
    // shows that the loader stops right behind the last bound.
    std::istringstream in(fromHex("01 10 00 00 00 02 05 00 FE FF 05 00 00 00 03 00 77"));
    RGTypeEnv context(&unit->getTypeTab(), nullptr, RGTypeEnv::kShortBounds);
    const std::unique_ptr<RGTypedesc> loaded = RGTypedesc::iload(in, &context);
    EXPECT_EQ(*loaded, *array(type(Type::Int), {{-2, 5}, {0, 3}}).ptr());
    EXPECT_EQ(in.get(), 0x77);
}

TEST_F(Stream, InterfacesKeepTheirOrderAndOnlyFunctionsAndBlocksHaveEntries)
{
    BCSSBList& list = unit->getSSBList();
    list.newSSB(5, FB);
    const BCSSB* newer = list.newSSB(5, FB);
    BCSSB& organisation = *list.newSSB(1, OB);
    // Both interfaces are FB5, and the lookup has to choose the one added last.
    EXPECT_EQ(list.lookup(5, FB), newer);
    // OB1 comes first in the stream although it was added last.
    EXPECT_EQ(hexOf(list), "03 00 01 00 01 00 00 05 00 02 00 00 05 00 02 00 00");
    EXPECT_EQ(hexOf(loadUnit(bytesOf(*unit))->getSSBList()), hexOf(list));

    // An entry in the interface of an OB can be built and saved; it is the loader that refuses it.
    addEntry(organisation, "x", type(Type::Int), PARAM_KIND::Input);
    EXPECT_EQ(loadUnit(bytesOf(*unit)), nullptr);
}

TEST_F(Stream, TextTooLongForItsLengthByteFailsTheSave)
{
    // 255 is the largest length that one byte holds; 256 would be cut to 0.
    unit->getConstList().add(std::make_unique<BCStringConst>(RGString('x', 256)));
    // The bytes are of no interest, only the error state that the save leaves.
    bytesOf(*unit);
    EXPECT_EQ(BCode::getError(), UnitError::Failed);
}

} // namespace

namespace {

/// Saves a list of the unit, loads it back alone, and refuses every shorter cut of it.
template <class List, class Load>
void expectListReadsBackAlone(const List& list, Load load)
{
    const std::string bytes = bytesOf(list);
    bcInitBCode();
    std::istringstream whole(bytes);
    const std::unique_ptr<List> loaded = load(whole);
    // A failed ASSERT leaves only this helper, so the caller goes on with its next list.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(hexOf(*loaded), toHex(bytes));
    for (size_t length = 0; length < bytes.size(); ++length) {
        bcInitBCode();
        std::istringstream cut(bytes.substr(0, length));
        EXPECT_EQ(load(cut), nullptr) << length;
        EXPECT_TRUE(List::hasError()) << length;
    }
    // The last cut has left an error, which the save of the next list would otherwise start with.
    bcInitBCode();
}

TEST_F(Stream, EachListOfAUnitReadsBackAlone)
{
    fillUnit();
    unit->calcOffsets();
    // Interfaces and variables refer to types and are loaded against the type table; operands and
    // instructions need the whole unit, while constants need no context.
    RGTypeTab* types = &unit->getTypeTab();
    BCode* context = unit.get();
    expectListReadsBackAlone(unit->getSSBList(), [&](std::istream& in) { return BCSSBList::iload(in, types); });
    expectListReadsBackAlone(unit->getLDDList(), [&](std::istream& in) { return BCLDList::iload(in, types); });
    expectListReadsBackAlone(unit->getLSDList(), [&](std::istream& in) { return BCLDList::iload(in, types); });
    expectListReadsBackAlone(unit->getConstList(), [](std::istream& in) { return BCConstantList::iload(in); });
    expectListReadsBackAlone(unit->getOpList(), [&](std::istream& in) { return BCOperandList::iload(in, context); });
    expectListReadsBackAlone(unit->getInstrList(),
                             [&](std::istream& in) { return BCInstructionList::iload(in, context); });
}

} // namespace
