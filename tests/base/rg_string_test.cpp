/*
 * Runs the string class through its edits, comparisons, hash and streams, and through the error
 * state that all strings of the process share. A failed operation sets that state, and until
 * resetError() strings refuse edits and give out placeholders. The tests therefore read the state
 * right after the operation that sets it and clear it before they go on. Two small tests at the
 * end cover the file name kept by an error object and the choice whether a container deletes its
 * elements.
 */
#include "base/no_heap.h"
#include "base/rg_string.h"
#include "base/should_delete.h"

#include "error_state_probe.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Errors = RGString::ERRORS;

// An error left by one test would disable the strings of the next, so the state is cleared even
// after a failed assertion.
class RGStringTest : public testing::Test {
    void TearDown() override { RGString::resetError(); }
};

TEST_F(RGStringTest, EditsAndSubstrings)
{
    // Each edit starts from "ABCDE". A case without a third value expects no error, and a refused
    // edit must leave the text whole. Position 5, the end, is good for an insert but not for a
    // replace, and a cut of 3 from position 3 is refused, not shortened.
    const struct {
        void (*edit)(RGString&);
        const char* result;
        Errors error = Errors::None;
    } cases[] = {
        {[](RGString& s) { s.cut(2, 3); }, "AB"},
        {[](RGString& s) { s.cut(3, 3); }, "ABCDE", Errors::OutOfRange},
        {[](RGString& s) { s.insert(5, "xy"); }, "ABCDExy"},
        {[](RGString& s) { s.insert(1, s); }, "AABCDEBCDE"},
        {[](RGString& s) { s.insert(6, 'x'); }, "ABCDE", Errors::OutOfRange},
        {[](RGString& s) { s.replace(3, "XYZ"); }, "ABCXYZ"},
        {[](RGString& s) { s.replace(1, "XY"); }, "AXYDE"},
        {[](RGString& s) { s.replace(5, 'x'); }, "ABCDE", Errors::OutOfRange},
        {[](RGString& s) { s.append(s); }, "ABCDEABCDE"},
        {[](RGString& s) { s = s.mid(3, 10); }, "DE"},
        {[](RGString& s) { s = s.left(2).concat(s.right(10)); }, "ABABCDE"},
        {[](RGString& s) { s = RGString(s.right(), 2); }, "EE"},
        {[](RGString& s) { EXPECT_EQ(s.mid(5, 1).length(), 0U); }, "ABCDE", Errors::OutOfRange},
        {[](RGString& s) { EXPECT_EQ(s.left(0).right(), '\0'); }, "ABCDE", Errors::OutOfRange},
        {[](RGString& s) {
             // 5 + 65531 characters make 65536, one more than 16 bits can count, so the result is
             // empty.
             EXPECT_EQ(s.concat({'x', 65531}).length(), 0U);
         },
         "ABCDE", Errors::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        RGString text("ABCDE");
        c.edit(text);
        EXPECT_EQ(text.view(), c.result);
        EXPECT_EQ(RGString::getError(), c.error);
        // Otherwise the string of the next case would be made and edited under this error.
        RGString::resetError();
    }
}

TEST_F(RGStringTest, OrderHashAndCountedLength)
{
    EXPECT_TRUE(RGString("b") < RGString("ba"));
    // Characters compare as unsigned: 0xE4 is above 'z', though it is negative as a signed char.
    EXPECT_TRUE(RGString("\xE4") > RGString("z"));
    const RGString padded("ab", 4);
    EXPECT_EQ(test::toHex(padded.view()), "61 62 00 00");
    // The zeros that fill up the counted length do not take part in the comparison.
    EXPECT_TRUE(padded == "ab");
    // The values fit the first character plus 256 times the last, with signed characters and cut
    // to 16 bits; a single character counts once. "A-B" gives 0x41 + 0x4200 = 0x4241, and
    // "\x80\x01" gives 0xFF80 + 0x0100, cut to 0x0080.
    for (const auto& [text, hash] :
         {std::pair{"", 0}, {"A", 0x41}, {"A-B", 0x4241}, {"\x80", 0xFF80}, {"\x80\x01", 0x80}})
        EXPECT_EQ(RGString(text).hashValue(), hash) << text;
}

// The base library sets the state and this program reads and clears it, so this also shows that both see one variable.
TEST_F(RGStringTest, TheErrorStateDisablesEveryString)
{
    RGString text("ABCDE");
    // An empty string has no first character, so asking for it sets the error.
    RGString().left();
    ASSERT_EQ(RGString::getError(), Errors::OutOfRange);

    text = "other";
    text.append("x").cut(0, 1);
    EXPECT_EQ(text.view(), "ABCDE");
    EXPECT_EQ(text.left(3).view(), "---");
    // Under an error no comparison can be relied on: a string is not even equal to itself, and it
    // is greater than itself.
    EXPECT_FALSE(text == text || text <= text || RGString("A") < RGString("B"));
    EXPECT_TRUE(text != text && text > text && text >= text);
    char buffer[6] = "?";
    EXPECT_STREQ(text.get(buffer), "");
    std::ostringstream printed;
    text.save(printed);
    text.printOn(printed);
    EXPECT_EQ(printed.str(), "RGStringError");

    RGString::resetError();
    EXPECT_STREQ(text.left(3).get(buffer), "ABC");
}

TEST_F(RGStringTest, ADamagedStreamKeepsTheOldText)
{
    std::stringstream stream;
    RGString("abc").save(stream);
    const std::string saved = stream.str();
    EXPECT_EQ(test::toHex(saved), "03 00 00 00 61 62 63");
    RGString text;
    text.load(stream);
    EXPECT_EQ(text.view(), "abc");

    // The lengths 0 to 6 cut the stream at each byte. The last turn has a length field of
    // 0xFFFFFFFF with one character behind it.
    for (size_t length = 0; length <= saved.size(); ++length) {
        std::istringstream damaged(length < saved.size() ? saved.substr(0, length) : test::fromHex("FF FF FF FF 61"));
        RGString old("old");
        old.load(damaged);
        EXPECT_EQ(RGString::getError(), Errors::Stream) << length;
        EXPECT_EQ(old.view(), "old");
        RGString::resetError();
    }
}

// The state is set by the base library, read and cleared by a second shared library, and seen cleared by both.
TEST_F(RGStringTest, EveryLibrarySeesOneErrorState)
{
    RGString().left();
    ASSERT_TRUE(probeSeesStringError());
    probeClearsStringError();
    EXPECT_FALSE(RGString::hasError());
    RGString text("ABCDE");
    text.cut(0, 1);
    EXPECT_EQ(text.view(), "BCDE") << "the base library still saw an error";
}

TEST(RGErrorNoHeap, KeepsTheBareNameAndCutsALongOne)
{
    // Both kinds of slash end a folder name.
    EXPECT_STREQ(RGErrorNoHeap("c:\\a/b\\RGYSTRNG", 1).fileName(), "RGYSTRNG");
    EXPECT_EQ(RGErrorNoHeap(std::string(40, 'x'), 1).fileName(), std::string(31, 'x'));
}

TEST(RGShouldDelete, TheDefaultFollowsTheOwnership)
{
    // The using declaration makes delObj callable from the test.
    struct Container : RGShouldDelete {
        using RGShouldDelete::delObj;
    } container{RGShouldDelete(RGShouldDelete::NoDelete)};
    // An explicit Delete or NoDelete wins over the ownership; DefDelete asks for it.
    EXPECT_TRUE(container.delObj(Container::Delete));
    EXPECT_FALSE(container.delObj(Container::DefDelete));
    container.ownsElements(true);
    EXPECT_TRUE(container.delObj(Container::DefDelete));
    EXPECT_FALSE(container.delObj(Container::NoDelete));
}

} // namespace
