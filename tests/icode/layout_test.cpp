// Lengths and offsets of types, local data and interfaces, and the equality of types.
#include "icode/unit_fixture.h"

using namespace test;
using testing::ElementsAre;
using enum PARAM_KIND;

namespace {

// The members are initialised from unit while the fixture is constructed, so the base class has to
// create the unit in its constructor and not in SetUp.
class Layout : public UnitFixture {
protected:
    BCSSB& newInterface(uint16_t blockNo, RG_BLOCK_KIND kind) { return *unit->getSSBList().newSSB(blockNo, kind); }

    const RGTypeRef boolean = type(Type::Bool);
    const RGTypeRef byte = type(Type::Byte);
    const RGTypeRef integer = type(Type::Int);
    BCLDList& locals = unit->getLDDList();
};

TEST_F(Layout, Arrays)
{
    // Lengths are in bits. Three rows of five booleans take 8 bits each, so 24 inside another
    // array, and 32 alone because of rounding to 16. A STRING[3] takes 2 bytes more than its
    // characters, 40 bits, and is rounded to 48 as an element, so three of them give 144.
    const struct {
        RGTypeRef type;
        BC_OFFSET inArrays;
        BC_OFFSET alone;
        BC_OFFSET alignmentInArrays;
    } cases[] = {
        {array(boolean, {{1, 3}, {1, 5}}), 24, 32, 8},
        {array(boolean, {{0, 8}}), 16, 16, 8},
        {array(byte, {{1, 3}}), 24, 32, 8},
        {array(byte, {{1, 3}, {-1, 1}}), 72, 80, 8},
        {array(string(3), {{0, 2}}), 144, 144, 16},
        {array(string(4), {{1, 2}, {0, 2}}), 288, 288, 16},
        {array(structure({integer, boolean}), {{1, 2}}), 64, 64, 16},
    };
    for (const auto& [declared, inArrays, alone, alignment] : cases) {
        SCOPED_TRACE(declared.key());
        // The declared form with several dimensions and the nested form must agree in length and
        // alignment.
        for (const RGTypeRef& form : {declared, asArray(declared)->convertHierarchical(unit->getTypeTab())}) {
            EXPECT_EQ(asArray(form)->storageLengthInArrays(), inArrays);
            EXPECT_EQ(asArray(form)->storageLength(), alone);
            EXPECT_EQ(asArray(form)->alignmentInArrays(), alignment);
        }
    }
    EXPECT_FALSE(RGTypedesc::hasError());
}

TEST_F(Layout, FirstDimensionBecomesTheOutermostArray)
{
    const RGTypeRef nested = asArray(array(integer, {{1, 3}, {7, 8}}))->convertHierarchical(unit->getTypeTab());
    // Compares the descriptors and not the references, since the two arrays are separate entries
    // with the same shape.
    EXPECT_EQ(*nested.ptr(), *array(array(integer, {{7, 8}}), {{1, 3}}).ptr());
}

TEST_F(Layout, Structures)
{
    // Booleans share a byte, a byte starts at the next multiple of 8, and the other types at a
    // multiple of 16. In the last case the inner structure and the one-byte array each fill 16
    // bits, so the final boolean lies at 48 and the length is rounded from 49 to 64.
    const struct {
        RGTypeRef type;
        std::vector<BC_OFFSET> offsets;
        BC_OFFSET length;
    } cases[] = {
        {structure({boolean, boolean, byte, integer}), {0, 1, 8, 16}, 32},
        {structure({integer, byte}), {0, 16}, 32},
        {structure({string(3), byte, boolean}), {0, 40, 48}, 64},
        {structure({byte, string(1)}), {0, 16}, 48},
        {structure({boolean, structure({boolean}), array(byte, {{1, 1}}), boolean}), {0, 16, 32, 48}, 64},
    };
    for (const auto& [declared, offsets, length] : cases) {
        SCOPED_TRACE(declared.key());
        // Asks for the last component first, so an offset must not depend on earlier components
        // having been asked for. Component numbers start at 1, hence the added 1.
        for (size_t index = offsets.size(); index-- > 0;)
            EXPECT_EQ(asStructured(declared)->getCompOffset(index + 1), offsets[index]);
        EXPECT_EQ(declared.ptr()->storageLength(), length);
    }
    EXPECT_FALSE(RGTypedesc::hasError());
}

TEST_F(Layout, TypesWithoutALengthSetTheError)
{
    // 65536 times 2048 elements of 16 bits make 2^31 bits. One such array still fits into 32 bits,
    // two of them do not.
    const RGTypeRef half = array(integer, {{-32768, 32767}, {1, 2048}});
    // The block contains an instance of itself, so its length has no end. The calculation has to
    // notice this instead of recursing forever.
    addEntry(newInterface(3, RG_BLOCK_KIND::FB), "self", instance(3), Static);
    // Failed arrays and structures give 1, elementary types and instances give 0. The length alone
    // therefore does not show a failure; the error has to be asked for.
    const std::pair<RGTypeRef, BC_OFFSET> cases[] = {
        {unit->getTypeTab().add(std::make_unique<RGElemDesc>(Type{13})), 0},
        {array(integer, {{-32768, 32767}, {0, 4095}}), 1},
        {array(type(Type::Any), {{INT32_MIN, INT32_MAX}}), 1},
        {array({}, {{0, 1}}), 1},
        {structure({half, half}), 1},
        {instance(99), 0},
        {instance(3), 0},
    };
    for (const auto& [declared, length] : cases) {
        EXPECT_EQ(declared.ptr()->storageLength(), length) << declared.key();
        EXPECT_TRUE(RGTypedesc::takeError()) << declared.key();
    }
}

TEST_F(Layout, TypesAreEqualByTheirShape)
{
    // Called twice to get two separate sets. Neighbours mostly differ in one trait, such as string
    // length, bounds, element type or number of dimensions.
    const auto makeTypes = [&] {
        return std::vector{string(3),
                           string(4),
                           array(byte, {{0, 1}}),
                           array(byte, {{1, 2}}),
                           array(boolean, {{0, 1}}),
                           array(byte, {{0, 1}, {0, 1}}),
                           structure({byte}),
                           structure({integer}),
                           structure({byte, byte}),
                           instance(1),
                           instance(2),
                           byte,
                           integer};
    };
    const std::vector<RGTypeRef> left = makeTypes();
    const std::vector<RGTypeRef> right = makeTypes();
    // Only one of the two equal strings gets a global number, so the comparison at index 0 shows
    // that equality ignores it.
    right[0].ptr()->setGlobal(7);
    for (size_t i = 0; i < left.size(); ++i) {
        for (size_t j = 0; j < right.size(); ++j)
            EXPECT_EQ(*left[i].ptr() == *right[j].ptr(), i == j) << i << ' ' << j;
    }

    // Component names belong to the shape: the same single byte under another name makes a
    // different structure.
    RGStructDesc renamed;
    renamed.addComp("other", byte);
    EXPECT_NE(renamed, *structure({byte}).ptr());
}

TEST_F(Layout, ElementaryTypesAreCachedByAddOnly)
{
    RGTypeTab& types = unit->getTypeTab();
    EXPECT_EQ(types.count(), 24);
    EXPECT_EQ(type(Type::PointerValue).key(), 23);
    // Adding a second Int replaces the cached reference, so later lookups return the new entry and
    // not the first one.
    const RGTypeRef second = types.add(std::make_unique<RGElemDesc>(Type::Int));
    const RGTypeRef address = types.add(std::make_unique<RGElemDesc>(Type::Address));
    string(1);
    EXPECT_EQ(type(Type::Int), second);
    EXPECT_EQ(type(Type::Address), address);
    // The string type added above is not elementary and leaves the cache untouched.
    EXPECT_TRUE(type(Type::String).isNull());

    std::istringstream in(bytesOf(types));
    RGTypeEnv context(nullptr, nullptr);
    // Reading a table back does not fill the cache, so even Bool is not found by its type.
    EXPECT_TRUE(RGTypeTab::iload(in, &context)->getTypeRef(Type::Bool).isNull());
}

TEST_F(Layout, InterfaceOfFunctionBlockAndOfFunction)
{
    BCSSB& block = newInterface(1, RG_BLOCK_KIND::FB);
    BCSSB& function = newInterface(1, RG_BLOCK_KIND::FC);
    for (BCSSB* interface : {&block, &function}) {
        addEntry(*interface, "a", boolean, Input);
        addEntry(*interface, "b", boolean, Input);
        addEntry(*interface, "c", integer, Input);
        addEntry(*interface, "d", boolean, Output);
        addEntry(*interface, "e", string(254), InOut);
    }
    // The string of 254 characters would need 2048 bits, but as InOut it takes only 48, from 48 to
    // 96.
    EXPECT_EQ(block.calcNextFreeOffset(), 96U);
    EXPECT_THAT(offsetsOf(block), ElementsAre(0, 1, 16, 32, 48));
    // In a function each parameter has a slot of 32 bits whatever its type. The offset is computed
    // from the number, and the entries keep 0.
    for (uint16_t number = 1; number <= 5; ++number)
        EXPECT_EQ(function.getOffset(number), 32U * (number - 1));
    EXPECT_THAT(offsetsOf(function), testing::Each(0));

    addEntry(block, "f", boolean, InOut);
    addEntry(block, "g", boolean, Static);
    // The boolean f lies directly at bit 96. The static section starts at the next multiple of 16,
    // so g is at 112 and the length becomes 128.
    EXPECT_EQ(instance(1).ptr()->storageLength(), 128U);
    EXPECT_EQ(asStructured(instance(1))->getCompOffset(7), 112U);
    EXPECT_EQ(block.getNthEntryOfParamKind(InOut, 2)->getName(), "f");
    // Counting starts at 1, but 0 also gives the first entry. A number past the last one gives
    // null without setting the error.
    EXPECT_EQ(block.getNthEntryOfParamKind(InOut, 0)->getName(), "e");
    EXPECT_EQ(block.getNthEntryOfParamKind(InOut, 3), nullptr);

    EXPECT_FALSE(BCSSB::hasError());
    // There are seven entries. Offset 0 is also a valid result, so only the error shows that entry
    // 8 does not exist.
    EXPECT_EQ(block.getOffset(8), 0U);
    EXPECT_EQ(BCSSB::getError(), SequenceError::AtEnd);
}

TEST_F(Layout, ViewsTakeNoRoom)
{
    addLocal(locals, "a", integer);
    addLocal(locals, "b", type(Type::DInt));
    addLocal(locals, "v", type(Type::Word), 1);
    // The integer ends at 16 and the double integer at 48. The view lies on entry 1 and adds
    // nothing, though it does use up an entry number.
    EXPECT_EQ(locals.calcNextFreeOffset(), 48U);
    addLocal(locals, "c", byte);
    addLocal(locals, "w", type(Type::DWord), 2);
    EXPECT_EQ(locals.getOffset(5), 16U);
    EXPECT_THAT(offsetsOf(locals), ElementsAre(0, 16, 0, 48, 16));

    BCSSB& interface = newInterface(1, RG_BLOCK_KIND::FB);
    addEntry(interface, "a", boolean, Input);
    addEntry(interface, "v", boolean, Output, 1);
    addEntry(interface, "b", boolean, Input);
    addEntry(interface, "w", boolean, Input, 1);
    // The two plain booleans take bits 0 and 1. The output view between them does not start a new
    // section, or b would move to 16.
    EXPECT_EQ(interface.calcNextFreeOffset(), 2U);
}

TEST_F(Layout, EntriesThatCannotBePlacedFailTheUnit)
{
    const RGTypeRef half = array(integer, {{-32768, 32767}, {1, 2048}});
    // In turn: a view of itself, a view of a later entry, an entry without a type, and two arrays
    // that fill 2^32 bits before the byte.
    const std::vector<std::pair<RGTypeRef, uint16_t>> cases[] = {
        {{integer, 1}},
        {{integer, 2}, {integer, 0}},
        {{RGTypeRef(), 0}},
        {{half, 0}, {half, 0}, {byte, 0}},
    };
    for (const auto& entries : cases) {
        // The view numbers above count from the start of the list, so the entries of the previous
        // case have to go first.
        locals.flush();
        for (const auto& [declared, viewOf] : entries)
            addLocal(locals, "x", declared, viewOf);
        EXPECT_EQ(locals.calcNextFreeOffset(), 0U);
        EXPECT_EQ(BCLDList::getError(), SequenceError::BadElement);
        BCLDList::resetError();

        unit->calcOffsets();
        EXPECT_TRUE(BCode::takeError());
        // The unit takes over the failure as its own error and leaves none behind in the list or
        // entry classes.
        EXPECT_FALSE(BCLDList::hasError() || BCLDEntry::hasError());
    }
}

TEST_F(Layout, NumbersFollowChangesOfTheList)
{
    addLocal(locals, "a", integer);
    const BCLDRef second = addLocal(locals, "b", integer);
    EXPECT_EQ(second.ptr()->getName(), "b");
    EXPECT_EQ(BCLDRef(0, &locals).ptr(), nullptr);
    // A reference holds a number and its list, not an entry. With the first entry gone, b becomes
    // number 1 and number 2 finds nothing until c is added.
    locals.getLeft();
    EXPECT_EQ(second.ptr(), nullptr);
    EXPECT_EQ(addLocal(locals, "c", integer), second);
    EXPECT_EQ(second.ptr()->getName(), "c");
}

TEST_F(Layout, StaticDataStartAtTheFirstStaticEntryOrBehindTheInterface)
{
    const auto baseOffset = [&] {
        unit->calcOffsets();
        return unit->getLSDList().getBaseOffset();
    };
    EXPECT_EQ(baseOffset(), 0U);
    BCSSB& own = newInterface(10, RG_BLOCK_KIND::FB);
    addEntry(own, "a", string(3), Input);
    // Without static entries the base is the end of the interface, here 40 bits rounded up to 48.
    EXPECT_EQ(baseOffset(), 48U);
    addEntry(own, "b", integer, Output);
    addEntry(own, "s", integer, Static);
    addEntry(own, "t", integer, Static);
    // The inputs and outputs end at 64, where s lies. The base is the first static entry and not
    // the end of the interface, which is now 96.
    EXPECT_EQ(baseOffset(), 64U);

    addLocal(unit->getLSDList(), "s", integer);
    const BCLDRef variable = addLocal(unit->getLSDList(), "t", integer);
    unit->calcOffsets();
    // The variable lies 16 bits behind the base of 64. The absolute offset needs the base, so
    // calcOffsets has to run after the entries are added.
    EXPECT_EQ(BCoLSD(variable).getOffset(), 80U);
    EXPECT_EQ(BCoLSD(variable).getRelOffset(), 16U);
}

} // namespace
