// Variable lists as the front end writes them, and their way to text and back.
#include "declarations_fixture.h"

#include "suite/compif/memory.h"
#include "suite/compif/status.h"
#include "support/bytes.h"

#include <bit>
#include <cstring>
#include <random>

namespace {

using enum VarsType;
using test::itemsOf;

// Builds the value in memory from compif_alloc because the list takes it over. The caller must not
// free it, not even when the list refuses it.
template <typename T>
T* handedOver(const T& value)
{
    return new (compif_alloc(sizeof value)) T(value);
}

// The value is the address of the allocated bytes. For a string these start with the greatest and
// the actual length: 08 02 6F 6E is 'on' in a STRING[8].
VarsValue bytesValue(std::string_view hex)
{
    const std::string bytes = test::fromHex(hex);
    return reinterpret_cast<VarsValue>(
        std::memcpy(compif_alloc(static_cast<uint32_t>(bytes.size())), bytes.data(), bytes.size()));
}

// One entry of an initial value list: count is how often the value is repeated, and next chains
// the entry that follows it. For NestedList the value is itself such a chain.
VarsValue node(VarsType kind, uint32_t count, VarsValue value, VarsValue next = 0)
{
    return reinterpret_cast<VarsValue>(
        handedOver(VarsInitNode{kind, count, value, reinterpret_cast<VarsInitNode*>(next)}));
}

class VariableList : public test::DeclarationsFixture {
protected:
    VariableList() { EXPECT_EQ(vars_create(&list, 0, nullptr), 0); }
    // A test may have deleted the list already, so the status is not checked.
    ~VariableList() override { vars_delete(&list); }

    // `extra` is the item's count or its block number.
    int32_t tryWrite(const std::string& name, VarsType type, uint16_t extra = 0, const std::string& comment = "")
    {
        VarsInfo info;
        vars_info(list, &info);
        // The next free number has to be asked for each time, because the list adds closing items
        // of its own and these take numbers too.
        last = static_cast<uint16_t>(info.itemCount + 1);
        VarsItem item{.section = section, .type = type};
        (type == Struct || type == String ? item.count : item.blockNumber) = extra;
        name.copy(item.name, kVarsNameLength);
        comment.copy(item.comment, kVarsCommentLength);
        return vars_write_item(list, last, &item, 5);
    }

    void write(const std::string& name, VarsType type, uint16_t extra = 0, const std::string& comment = "")
    {
        EXPECT_EQ(tryWrite(name, type, extra, comment), 0) << name;
    }

    // back steps from the last item to an earlier one. An array's value belongs to the array item,
    // while the last item is usually its element type, hence 1 there.
    void value(VarsValue value, int back = 0) { EXPECT_EQ(vars_attach_initvalue(list, last - back, value), 0); }

    // The element type must follow as a separate item with an empty name. Further dimensions are
    // chained through more.
    void array(const std::string& name, int16_t low, int16_t high, VarsDimension* more = nullptr)
    {
        write(name, Array);
        EXPECT_EQ(vars_attach_dimensions(list, last, handedOver(VarsDimension{low, high, more})), 0);
    }

    void attribute(const VarsAttribute& attribute)
    {
        EXPECT_EQ(vars_item_write_attribute(list, last, &attribute, 1), 0);
    }

    // size goes in as the room available. Only the status is of interest, so the text is dropped.
    int32_t generateStatus(uint32_t size = 64000)
    {
        std::string text(size, '\0');
        return parser_varsection_generate(parser, 0, 0, list, text.data(), &size);
    }

    uint32_t list = 0;
    uint16_t last = 0;
    VarsSection section = VarsSection::Input;
};

TEST_F(VariableList, ClosingItemsAreSuppliedAndUseUpANumber)
{
    // The two components x and a complete the structure, so the list adds the closing item 8 by
    // itself and next becomes item 9. The name a may return inside the structure, since names need
    // to be unique only within their level. An array and its element share one p number, as do a
    // structure and everything in it.
    write("a", Int);
    array("b", -1, 1);
    write("", Char);
    section = VarsSection::Static;
    write("c", Char);
    write("s", Struct, 2);
    write("x", String, 5, "text");
    write("a", FbInstance, 7);
    write("next", Bool);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(itemsOf(list), "s1 p1 a:5 =0\n"
                             "s1 p2 b:16 [-1 1]\n"
                             "s1 p2 :3\n"
                             "s4 p3 c:3 =20\n"
                             "s4 p4 s:17/2\n"
                             "s4 p4 x:19/5 //text\n"
                             "s4 p4 a:21/7\n"
                             "s4 p4 :18\n"
                             "s4 p5 next:1 =0\n");
}

TEST_F(VariableList, EveryKindOfItemGoesToTextAndBack)
{
    // 0xFFFB is -5 as a 16-bit INT. The comment and the attributes contain characters that would
    // otherwise end a comment, an attribute block or a string.
    write("speed", Int, 0, " a comment; {with} 'all' (* sorts");
    value(0xFFFB);
    attribute({"KX_server", "a"});
    attribute({"no name", "{x}; //'$\n"});
    array("tab", 1, 2, handedOver(VarsDimension{-32768, 32767, nullptr}));
    write("", String, 10);
    // Attached to the array, one item back. In the text the S of STRUCT becomes $53, so the
    // keyword does not appear inside the string.
    value(node(String, 2, bytesValue("08 02 6F 6E"), node(String, 1, bytesValue("08 06 53 54 52 55 43 54"))), 1);
    // A name that is also a keyword needs the # in the text; MW2 below does not, though it looks
    // like an address.
    write("IF", Real);
    value(std::bit_cast<uint32_t>(0.1f));
    write("MW2", Real);
    // Just above the smallest normal REAL, so the text must keep enough digits not to fall below
    // it when read back.
    value(std::bit_cast<uint32_t>(1.175495E-38f));
    for (const VarsType type : {BlockFb, BlockFc, BlockDb, BlockSdb, Timer, Counter, Any})
        write("p" + std::to_string(static_cast<int>(type)), type);
    section = VarsSection::Output;
    write("RET_VAL", UserDataType, 5);
    section = VarsSection::InOut;
    write("ptr", Pointer);
    value(bytesValue("00 01 84 00 00 10"));
    section = VarsSection::Static;
    array("rows", 0, 1);
    write("", Struct, 3);
    write("when", DateAndTime);
    // The date is coded in decimal digits. The last byte holds the third digit of the
    // milliseconds, 9, and the weekday, 2 for Monday. The text leaves the weekday out, so reading
    // it back must work it out again.
    value(bytesValue("05 03 07 12 34 56 78 92"));
    array("n", 1, 20);
    write("", Word);
    // 3 * (1 + 2 * 2) + 4 = 19 of the 20 elements get a value, so an incomplete list must pass
    // through unchanged.
    value(node(NestedList, 3, node(Word, 1, 1, node(NestedList, 2, node(Word, 1, 2, node(Word, 1, 3)))),
               node(Word, 4, 7)),
          1);
    write("inner", Struct, 1, "inside");
    // The only component of inner and the last of rows. Both structures are closed after it, and
    // timers is on the top level again.
    write("empty", String, 256);
    value(bytesValue("FE 00"));
    array("timers", 1, 2);
    write("", SfbInstance, 4);
    section = VarsSection::Temporary;
    write("c", Char);
    value(0);

    const std::string text = textOf(list);
    // The literal is in three parts because a raw string cannot contain the escape for the byte
    // 0x84, which the text carries as it is.
    EXPECT_EQ(text, R"(VAR_INPUT
  speed {KX_server := 'a'; 'no name' := '$7Bx$7D$3B $2F$2F$'$$$0A'} : INT := -5; // a comment; {with} 'all' (* sorts
  tab : ARRAY[1..2, -32768..32767] OF STRING[8] := 2('on'), '$53TRUCT';
  #IF : REAL := 0.1;
  MW2 : REAL := 1.175495E-38;
  p23 : BLOCK_FB;
  p24 : BLOCK_FC;
  p25 : BLOCK_DB;
  p26 : BLOCK_SDB;
  p29 : TIMER;
  p28 : COUNTER;
  p22 : ANY;
END_VAR
VAR_OUTPUT
  RET_VAL : UDT5;
END_VAR
VAR_IN_OUT
  ptr : POINTER := '$00$01)"
                    "\x84"
                    R"($00$00$10';
END_VAR
VAR
  rows : ARRAY[0..1] OF STRUCT
    when : DATE_AND_TIME := DT#2005-03-07-12:34:56.789;
    n : ARRAY[1..20] OF WORD := 3(16#0001, 2(16#0002, 16#0003)), 4(16#0007);
    inner : STRUCT
      empty : STRING[254] := '';
    END_STRUCT; //inside
  END_STRUCT;
  timers : ARRAY[1..2] OF SFB4;
END_VAR
VAR_TEMP
  c : CHAR := '$00';
END_VAR
)");
    // Items are compared rather than texts, so a value that merely looks the same in the text
    // would be noticed.
    EXPECT_EQ(itemsOf(listOf(text)), itemsOf(list));
    EXPECT_THAT(itemsOf(list), testing::HasSubstr("n:16 [1 20] =3(1(1)2(1(2)1(3)))4(7)\n"));
}

TEST_F(VariableList, EveryBitPatternSurvivesTheText)
{
    // Limits of the 16-bit and 32-bit types, the largest finite REAL, a NaN with a payload bit and
    // the negative zero.
    std::vector<uint32_t> patterns = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x3999, 0x7F7FFFFF, 0x7FC00001, 0x80000000, ~0u};
    std::mt19937 random(1);
    for (int count = 0; count < 64; ++count)
        patterns.push_back(static_cast<uint32_t>(random() >> count % 8));
    for (const VarsType type : {Bool, Byte, Char, Word, Int, DWord, DInt, Real, Date, TimeOfDay, Time, JvTime}) {
        for (const uint32_t bits : patterns) {
            write("v" + std::to_string(last), type);
            value(bits);
        }
    }
    write("invalid", DateAndTime);
    // No valid date, as month 0 shows. It must still come back byte for byte.
    value(bytesValue("FF 00 32 00 00 00 00 00"));
    EXPECT_EQ(itemsOf(listOf(textOf(list))), itemsOf(list));
}

TEST_F(VariableList, ARepeatedNameIsRefusedAndSpoilsTheList)
{
    write("speed", Int);
    write("s", Struct, 2);
    // Allowed inside s although speed exists outside. The next line repeats it on the same level
    // in other letters and is refused.
    write("SPEED", Int);
    EXPECT_EQ(tryWrite("Speed", Int), kVarsDuplicateName);
    section = VarsSection::Temporary;
    EXPECT_EQ(tryWrite("S", Bool), kVarsDuplicateName);
    // A refused duplicate still takes its number: Speed is item 4 and completes s, the closing
    // item is 5, and S in the temporary section is 6.
    EXPECT_EQ(last, 6);
    EXPECT_NE(generateStatus(), 0);
}

TEST_F(VariableList, TextNeedsRoomAndAtMostEightLevels)
{
    EXPECT_EQ(textOf(list), "\n");
    EXPECT_EQ(itemsOf(listOf("\n")), "");
    // Both rounds write into the same list; the names s8 and s9 keep their outermost structures
    // apart. Within a round the same name is used on every level.
    for (const int levels : {8, 9}) {
        for (int level = 0; level < levels; ++level)
            write("s" + std::to_string(levels), Struct, 1);
        EXPECT_EQ(generateStatus(), compif::kBadArgument) << "a component is missing";
        // x is the missing component of the innermost structure and thereby closes all the others
        // too.
        write("x", Int);
        EXPECT_EQ(generateStatus(), levels == 8 ? 0 : kVarsNestedTooDeep);
        if (levels == 9)
            break;
        // The length of the text itself is enough room, and one byte less is too little.
        const auto length = static_cast<uint32_t>(textOf(list).size());
        EXPECT_EQ(generateStatus(length), 0);
        EXPECT_EQ(generateStatus(length - 1), compif::kBufferTooSmall);
    }
}

// Under the sanitizers this also shows that refused memory is released.
TEST_F(VariableList, WhatDoesNotFitIsRefused)
{
    // Count 4 leaves room for two characters, so the value with three does not fit.
    write("text", String, 4);
    EXPECT_NE(vars_attach_initvalue(list, last, bytesValue("03 03 61 62 63")), 0);
    EXPECT_NE(vars_attach_dimensions(list, last, handedOver(VarsDimension{1, 2, nullptr})), 0);
    // Even with no list to take it, the handed-over memory has to be released by the call.
    EXPECT_NE(vars_attach_dimensions(0, 1, handedOver(VarsDimension{1, 2, nullptr})), 0);
    write("a", Array);
    EXPECT_NE(vars_attach_dimensions(list, last, handedOver(VarsDimension{2, 1, nullptr})), 0);
    write("", Int);
    // Item 2 is the array of INT. The first node suits it, the second is a string, so the whole
    // chain must be refused and released, including the bytes behind the string.
    EXPECT_NE(vars_attach_initvalue(list, 2, node(Int, 1, 1, node(String, 1, bytesValue("01 00")))), 0);
    EXPECT_NE(vars_attach_initvalue(list, 2, node(NestedList, 5, 0)), 0);
    EXPECT_NE(generateStatus(), 0) << "the array has no bounds";

    EXPECT_NE(tryWrite("a b", Int), 0);
    // Closing items come from the list alone and cannot be written by a caller.
    EXPECT_NE(tryWrite("closing", EndStruct), 0);
    VarsItem item{.section = section, .name = "late", .type = Int};
    EXPECT_NE(vars_write_item(list, 9, &item, 5), 0);
    // Nothing can be read at number 4 after the two refused writes.
    EXPECT_NE(vars_read_item(list, 4, &item, 0), 0);

    // vars_delete sets the variable to 0, so the old number is kept to show that it is no longer
    // accepted.
    const uint32_t deleted = list;
    EXPECT_EQ(vars_delete(&list), 0);
    EXPECT_EQ(list, 0u);
    for (const uint32_t handle : {0u, ~0u, deleted})
        EXPECT_EQ(vars_read_item(handle, 1, &item, 0), compif::kBadHandle);
}

TEST_F(VariableList, AWrongInterfaceTextGivesACodeAndNoMessage)
{
    for (const char* text : {"VAR a : INT;", "VAR a : Pump; END_VAR", "VAR a : INT; A : INT; END_VAR",
                             "VAR END_VAR VAR_INPUT END_VAR", "VAR a : INT := 1.5; END_VAR", "'"}) {
        // Starts at 1 so that the reset to 0 on a failure can be seen.
        uint32_t made = 1;
        EXPECT_EQ(parser_varsection(parser, text, &made, nullptr, 0), kParserBadText) << text;
        EXPECT_EQ(made, 0u);
    }
    EXPECT_EQ(log.text(), "");
}

} // namespace
