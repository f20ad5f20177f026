// What the sources of data blocks and user data types leave in the project.
#include "declarations_fixture.h"

#include "suite/compif/blocks.h"
#include "support/bytes.h"

#include <fmt/format.h>

namespace {

using objapi::attribute::kCodeStamp;
using objapi::attribute::kInterfaceStamp;

// The tests compile DATA_BLOCK and TYPE sources through the fixture and then read back what the
// project holds. compile returns the messages, where empty text means none, and the helpers turn
// the stored areas, image bytes and stamps into text to compare. Where stamps matter, the clock is
// moved on between two compiles, so that a kept stamp differs from a renewed one.
class DataBlock : public test::DeclarationsFixture {
protected:
    std::string areaOf(std::string_view block, compif::AreaId id) const
    {
        return compif::readArea(project.block(block), id).value_or("absent");
    }

    // The first byte tells the kind and the next two the number, low byte first: "05 2C 01" is a
    // plain data block with 0x012C = 300. A missing area shows as the letters "abs", 61 62 73.
    std::string ownerOf(std::string_view block) const
    {
        return test::toHex(areaOf(block, compif::area::kInterfaceBytes).substr(0, 3));
    }

    // Tests compare stored stamps with host::makeTimeStamp() taken after the compile, so time has
    // to stand still between the two.
    host::ManualClock clock;
};

TEST_F(DataBlock, HoldsTheBytesOfEveryKindOfInitialValue)
{
    // Values lie high byte first, and the images are filled to an even length. DATE counts days
    // from 1990-01-01, so 2000-03-01 is 3712 = 0E 80. TOD rounds 0.5 ms up to 1. JVTIME keeps
    // three digits: 12.345 s becomes 123 steps of 100 ms, 11 23. DT ends in the weekday with
    // Sunday as 1, here Friday, 6. In a string, what stands between $> and $< is skipped. Each row
    // of a BOOL array starts a new byte: 1,0,1 gives 05 and 0,1,1 gives 06.
    const std::pair<const char*, const char*> cases[] = {
        {"BOOL := true", "01 00"},
        {"BYTE := 2#1000_0001", "81 00"},
        {"BYTE := B#'a'", "61 00"},
        {"CHAR", "20 00"},
        {"CHAR := CHAR#65", "41 00"},
        {"WORD := 8#177777", "FF FF"},
        {"WORD := BYTE#5", "00 05"},
        {"INT := -32768", "80 00"},
        {"INT := INT#16#FFFF", "FF FF"},
        {"DWORD := 4_294_967_295", "FF FF FF FF"},
        {"DINT := -2147483648", "80 00 00 00"},
        {"DINT := -INT#2", "FF FF FF FE"},
        {"REAL := 5", "40 A0 00 00"},
        {"REAL := -15E-1", "BF C0 00 00"},
        {"REAL := REAL#-2", "C0 00 00 00"},
        {"DATE := D#2000-03-01", "0E 80"},
        {"TOD := TIME_OF_DAY#12:00:00.0005", "02 93 2E 01"},
        {"TIME := T#1d_2h3m4s5ms", "05 97 07 C5"},
        {"TIME := -t#1.5s", "FF FF FA 24"},
        {"TIME := T#90M", "00 52 65 C0"},
        {"JVTIME := T#12S345MS", "11 23"},
        {"JVTIME := T#2H46M30S", "39 99"},
        {"DT", "90 01 01 00 00 00 00 02"},
        {"DT := DT#1999-12-31-23:59:59.005", "99 12 31 23 59 59 00 56"},
        {"STRING[3]", "03 00 00 00 00 00"},
        {"STRING[2] := 'a'", "02 01 61 00"},
        {"STRING[6] := '$'$N$41$> (* on *)\r\n $<$$'", "06 05 27 0D 0A 41 24 00"},
        {"ARRAY[1..3] OF CHAR := 'a'", "61 20 20 00"},
        {"ARRAY[-1..0] OF STRING[1] := ['a']", "01 01 61 00 01 00 00 00"},
        {"ARRAY[1..2] OF ARRAY[1..3] OF BOOL := 2(1, 0), 2(TRUE)", "05 06"},
        {"ARRAY[1..7] OF BYTE := 2(1, 2(2))", "01 02 02 01 02 02 00 00"},
    };
    for (const auto& [declaration, image] : cases) {
        // A failed compile ends the test, because the image would still be that of the previous
        // case.
        ASSERT_EQ(compile(fmt::format("DATA_BLOCK DB1 STRUCT x : {}; END_STRUCT END_DATA_BLOCK", declaration)), "")
            << declaration;
        EXPECT_EQ(imageOf("DB1"), image) << declaration;
    }
}

TEST_F(DataBlock, OfAUserDataTypeInheritsItsValuesAndStamp)
{
    // The sources below write these names in another case, so the lookup must ignore case.
    project.addSymbol("Axis", "UDT5");
    project.addSymbol("Main data", "DB2");
    ASSERT_EQ(compile("type axis\r\n struct\r\n  on : BOOL := TRUE; // running \r\n (* a (* b *) *) #to : INT := 3;\r\n"
                      " end_struct;\r\nend_type\r\n"),
              "");
    // The stored text is normalised: keywords in capitals, fixed indents, the block comment gone
    // and the line comment trimmed. The # stays, since "to" is also a keyword.
    EXPECT_EQ(areaOf("UDT5", compif::area::kInterfaceText),
              "VAR\n  UDT5 : STRUCT\n    on : BOOL := TRUE; //running\n    #to : INT := 3;\n  END_STRUCT;\nEND_VAR\n");
    EXPECT_EQ(imageOf("UDT5"), "absent");

    clock.advance(1000);
    ASSERT_EQ(compile("DATA_BLOCK \"main data\" Axis BEGIN ON := FALSE; END_DATA_BLOCK"), "");
    // The assignment clears the TRUE that came from the type, while the 3 of the second member is
    // inherited.
    EXPECT_EQ(imageOf("DB2"), "00 00 00 03");
    EXPECT_EQ(ownerOf("DB2"), "0C 05 00");
    EXPECT_EQ(areaOf("DB2", compif::area::kInterfaceText), "VAR\n  DB2 : UDT5;\nEND_VAR\n");
    // The type was compiled a second earlier, so equality shows that its stamp was taken over.
    EXPECT_EQ(stampOf("DB2", kInterfaceStamp), stampOf("UDT5", kInterfaceStamp));
    EXPECT_EQ(stampOf("DB2", kCodeStamp), host::makeTimeStamp());
}

TEST_F(DataBlock, AssignmentsChangeTheImageAndNotTheType)
{
    ASSERT_EQ(compile("TYPE UDT5 STRUCT x : INT := 1; s : STRING[2] := 'ab'; END_STRUCT END_TYPE"), "");
    const auto source = [](const char* member, const char* assignments) {
        return fmt::format("DATA_BLOCK DB300 STRUCT m : ARRAY[1..3] OF UDT5; {} END_STRUCT BEGIN {} END_DATA_BLOCK",
                           member, assignments);
    };
    const char* bits = "b : ARRAY[0..1, -1..8] OF BOOL;";
    ASSERT_EQ(compile(source(bits, "")), "");
    // Kept to show further down that compiling again fills the same object.
    const HObject block = project.block("DB300");
    const host::TimeStamp first = host::makeTimeStamp();

    clock.advance(1000);
    ASSERT_EQ(compile(source(bits, "m[2].x := 7; m[3].s := 'z'; b[1, 8] := 1;")), "");
    // Each element of m takes six bytes. Assigning 'z' sets the length to 1 and clears the old
    // second character. A row of b has ten bits and takes two bytes, so b[1, 8], the tenth bit of
    // the second row, is bit 1 of the last byte: 02.
    EXPECT_EQ(imageOf("DB300"), "00 01 02 02 61 62 00 07 02 02 61 62 00 01 02 01 7A 00 00 00 00 02");
    EXPECT_EQ(ownerOf("DB300"), "05 2C 01");
    EXPECT_EQ(project.block("DB300"), block);
    EXPECT_EQ(stampOf("DB300", kInterfaceStamp), first);
    EXPECT_EQ(stampOf("DB300", kCodeStamp), host::makeTimeStamp());

    // Other declarations renew the interface stamp, which assignments alone left as it was.
    ASSERT_EQ(compile(source("b : BOOL;", "")), "");
    EXPECT_EQ(stampOf("DB300", kInterfaceStamp), host::makeTimeStamp());
    EXPECT_EQ(test::savedContentOf(block), "absent");
}

TEST_F(DataBlock, OfAFunctionBlockExpandsNestedInstances)
{
    project.addBlock("SFB4", "VAR_INPUT q : BOOL := TRUE; END_VAR VAR_OUTPUT t : TIME := T#1MS; END_VAR");
    project.addBlock("FB2", "VAR_INPUT any : ANY; t : TIMER; END_VAR VAR timer : SFB4; END_VAR");
    project.addBlock("FB3", "VAR_IN_OUT io : ARRAY[1..9] OF CHAR; END_VAR VAR a : FB2; c : CHAR; END_VAR "
                            "VAR_TEMP t : INT; END_VAR");
    ASSERT_EQ(compile("DATA_BLOCK DB1 FB3 BEGIN a.timer.t := T#9MS; END_DATA_BLOCK"), "");
    // The in-out array is only a 6-byte pointer. Then come the parts of a: ten bytes of ANY, two
    // of TIMER, and the SFB4 with its BOOL and its TIME of 9. The blank of c ends the image, and
    // the temporary variable has no place in it.
    EXPECT_EQ(imageOf("DB1"), "00 00 00 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 09 20 00");
    EXPECT_EQ(ownerOf("DB1"), "0A 03 00");
    // Neither target has bytes of its own in the block: io is a pointer and t is temporary.
    EXPECT_EQ(compile("DATA_BLOCK DB1 FB3 BEGIN\nio[1] := 'a';\nt := 1; END_DATA_BLOCK"), "4640@2:1 4622@3:1");

    ASSERT_EQ(compile("DATA_BLOCK DB1 SFB4\nBEGIN\nEND_DATA_BLOCK\n"), "");
    EXPECT_EQ(imageOf("DB1"), "01 00 00 00 00 01");
    EXPECT_EQ(ownerOf("DB1"), "0B 04 00");
}

TEST_F(DataBlock, StoresItsHeader)
{
    // The message points at the author, which is cut to eight characters, and the block is made
    // all the same.
    ASSERT_EQ(compile("DATA_BLOCK DB1\nVERSION : '1.15' NON_RETAIN; {KX_m_c := 'true'}\nTITLE = 'T' // dropped\n"
                      "// one\n// two\nAUTHOR : Alexandria FAMILY : 'f' KNOW_HOW_PROTECT\n"
                      "STRUCT x : INT; END_STRUCT END_DATA_BLOCK"),
              "4096@6:10");
    const HObject block = project.block("DB1");
    for (const objapi::BlockPart part : objapi::kBlockParts) {
        using enum objapi::HeaderField;
        uint8_t version = 0;
        AUTGetByteAttribute(block, objapi::headerAttribute(part, Version), &version);
        // The major number fills the high four bits and the minor the low four: 1.15 gives 0x1F.
        EXPECT_EQ(version, 0x1F);
        EXPECT_EQ(objapi::textAttribute(block, objapi::headerAttribute(part, Author)), "Alexandr");
        EXPECT_EQ(objapi::textAttribute(block, objapi::headerAttribute(part, Family)), "f");
        EXPECT_EQ(objapi::longAttribute(block, objapi::headerAttribute(part, AttributeFlags)), 0x83);
    }
    // Title and comment each end in a zero byte, and the two comment lines are joined by a line
    // feed. The remark behind the title is not stored.
    EXPECT_EQ(test::toHex(areaOf("DB1", compif::area::kComment)), "03 05 00 54 00 6F 6E 65 0A 74 77 6F 00");
    host::SystemString value;
    AUTGetUserAttribute(block, host::SystemString("KX_m_c").in(), value.out());
    EXPECT_EQ(value.bytes(), "true");
}

TEST_F(DataBlock, ALongTextIsReadToItsEndAndMayFill64KiB)
{
    // 32768 elements of two bytes are exactly 65536 bytes.
    std::string source = "DATA_BLOCK DB1 STRUCT a : ARRAY[0..32767] OF INT; END_STRUCT BEGIN\n";
    for (int index = 26000; index <= 32767; ++index)
        source += fmt::format("a[{0}] := {0};\n", index);
    source += "END_DATA_BLOCK";
    ASSERT_GT(source.size(), 100'000u);

    objapi::ObjectArray made;
    ParserResult result{.blocks = made.handle()};
    // The text is longer than a 16-bit length can tell, so compile cannot be used. Length 0 makes
    // the parser read up to the terminating zero.
    ASSERT_EQ(parser_buffer(parser, source.c_str(), 0, project.blocks, project.symbols, 3, &result), 0);
    EXPECT_EQ(made.objects(), std::vector{project.block("DB1")});
    // Each byte takes three characters, so this is the last element, 32767.
    EXPECT_EQ(imageOf("DB1").substr(3 * 65534), "7F FF");
}

} // namespace
