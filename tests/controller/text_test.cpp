// The texts of addresses, values and constants.
#include "controller/code/instruction_text.h"
#include "controller/machine_fixture.h"

namespace {

using namespace controller;

TEST(AddressText, ValuesAreWrittenAndReadBack)
{
    // Input may use either case, blanks and decimal numbers, but the output has one form: bits as
    // TRUE or FALSE, the rest as hexadecimal padded to its size. Negative numbers wrap, so -128 in
    // a byte shows as 16#80.
    const std::pair<const char*, const char*> cases[] = {
        {"Q0.7=TRUE", "Q0.7 = TRUE"},
        {" i65535.0 = false ", "I65535.0 = FALSE"},
        {"MB1=10", "MB1 = 16#0A"},
        {"MB1=-128", "MB1 = 16#80"},
        {"MW2=+65535", "MW2 = 16#FFFF"},
        {"MD4=-3", "MD4 = 16#FFFFFFFD"},
        {"DB10.DBX0.1=1", "DB10.DBX0.1 = TRUE"},
        {"db10.dbd2=16#3fc00000", "DB10.DBD2 = 16#3FC00000"},
    };
    Machine machine;
    // Six bytes make DBD2 the last double word that fits.
    machine.loadDataBlock(10, std::vector<uint8_t>(6));
    for (const auto& [text, shown] : cases) {
        const Assignment assignment = parseAssignment(text);
        writeVariable(machine, assignment);
        EXPECT_EQ(variableText(machine, assignment.address), shown);
    }
}

TEST(AddressText, NonsenseIsRefused)
{
    Machine machine;
    machine.loadDataBlock(10, std::vector<uint8_t>(6));
    // Parsing and writing stand in one expression, so either may refuse the text. MB0 takes -128
    // to 255. MW65535 lacks its second byte, DBD4 would need bytes 4 to 7 of a block of six, and
    // DB11 does not exist.
    for (const char* text : {"",          "MW0",         "MW0=",       "=1",        "M0=1",
                             "M0.8=1",    "MW0.0=1",     "MB65536=1",  "MW-1=1",    "LW0=1",
                             "DB10=1",    "DBW0=1",      "M0.0=2",     "M0.0=-1",   "MW0=TRUE",
                             "MB0=256",   "MB0=-129",    "MW0=1x",     "MW0=-16#1", "MD0=4294967296",
                             "MW65535=1", "DB10.DBD4=1", "DB11.DBB0=1"})
        EXPECT_THROW(writeVariable(machine, parseAssignment(text)), AddressError) << text;
    // Reading checks the length as well: byte 6 is the first one behind the block.
    EXPECT_THROW(readVariable(machine, parseAddress("DB10.DBX6.0")), AddressError);
}

// The other spellings are those that all tests here are written in.
TEST(InstructionText, ConstantsShowTheirType)
{
    // A character that cannot be printed falls back to hexadecimal. Dates count days from
    // 1990-01-01: 3652 days lead to 2000-01-01 and 60 more to March 1, the leap day included. In
    // 16#1123 the leading digit selects units of 100 ms, and 123 of them are 12300 ms.
    const std::tuple<Format, Size, uint32_t, const char*> cases[] = {
        {Format::Character, Size::Byte, 'a', "L 'a'"},
        {Format::Character, Size::Byte, 10, "L B#16#A"},
        {Format::Time, Size::Dword, 0xFFFFFC18, "L T#-1000ms"},
        {Format::Date, Size::Word, 3712, "L D#2000-03-01"},
        {Format::TimeOfDay, Size::Dword, 86'399'999, "L TOD#23:59:59.999"},
        {Format::JvTime, Size::Word, 0x1123, "L T#12300ms"},
    };
    for (const auto& [format, size, value, text] : cases)
        EXPECT_EQ(instructionText({Operation::Load, {Area::Constant, size, Mode::Direct, {}, format}, value}), text);
}

} // namespace
