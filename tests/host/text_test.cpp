#include "host/ascii.h"
#include "host/code_page.h"
#include "host/system_string.h"

#include <gtest/gtest.h>

using namespace std::literals;

TEST(CodePage, EveryByteSurvivesTheWayToWideTextAndBack)
{
    std::string bytes;
    for (int i = 0; i < 256 * 40; ++i)
        bytes += static_cast<char>(i);
    const std::u16string wide = host::toWide(bytes);
    ASSERT_EQ(wide.size(), bytes.size());
    EXPECT_EQ(wide[0x80], u'€');
    EXPECT_EQ(wide[0x81], 0x81);
    EXPECT_EQ(host::fromWide(wide), bytes);
    EXPECT_EQ(host::fromUtf8(host::toUtf8(bytes)), bytes);
}

TEST(CodePage, ACharacterWithoutAByteBecomesOneQuestionMark)
{
    EXPECT_EQ(host::fromWide(u"a\u03A9\U0001F600\u0080\xD800"), "a??"
                                                                "??");
    EXPECT_EQ(host::fromUtf8("\xC3\xA4\xFF!\xC3"), "\xE4?!?");
    EXPECT_EQ(host::firstLostCharacter(u"? \u20AC\u00FF\u0081 kept"), std::u16string_view::npos);
    EXPECT_EQ(host::firstLostCharacter(u"\u20AC\U0001F600\u03A9"), 1u);
    EXPECT_EQ(host::firstLostCharacter(u"ab\u03A9"), 2u);
    EXPECT_TRUE(host::isValidUtf8("\xC3\xA4"));
    EXPECT_FALSE(host::isValidUtf8("\xE4 "));
}

TEST(CodePage, OtherCodePagesSizeTheirOwnResult)
{
    EXPECT_EQ(host::fromWide(u"€", host::kUtf8), "\xE2\x82\xAC");
    EXPECT_EQ(host::toWide("\xC0", 1251), u"\u0410");
    EXPECT_FALSE(host::isKnownCodePage(4711));
    EXPECT_EQ(host::toWide("\x80", 4711), u"€");
}

TEST(Ascii, FoldingLeavesOtherBytesAlone)
{
    EXPECT_EQ(host::toUpper("az\xE4{"), "AZ\xE4{");
    EXPECT_TRUE(host::equalsIgnoringCase("Pump", "pUMP"));
    EXPECT_FALSE(host::equalsIgnoringCase("\xE4", "\xC4"));
    EXPECT_TRUE(host::LessIgnoringCase{}("z", "\xE4"));
}

TEST(CodePage, LettersOfEveryKindMatchInTheOtherCase)
{
    struct Case {
        std::string_view left, right;
        bool equal;
    };
    const Case cases[] = {
        {"Pump1", "pUMP1", true},
        {"\xC4\x31", "\xE4\x31", true},                 // Ä, ä
        {"\xD6l\xFC", "\xF6L\xDC", true},               // Ölü against öLÜ
        {"Ma\xDF", "MA\xDF", true},                     // ß has no capital of its own
        {"Ma\xDF", "MASS", false},                      // and is not two letters
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true}, // Š Œ Ž Ÿ
        {"\xD7", "\xF7", false},                        // × and ÷ are no letters
        {"\xC0", "\xE1", false},                        // À is not á
        {"\xC4\x31", "\xC4", false},
        {"", "", true},
    };
    for (const auto& [left, right, equal] : cases) {
        EXPECT_EQ(host::equalsIgnoringLetterCase(left, right), equal)
            << host::toUtf8(left) << " " << host::toUtf8(right);
        EXPECT_EQ(host::equalsIgnoringLetterCase(right, left), equal)
            << host::toUtf8(right) << " " << host::toUtf8(left);
    }
}

// Names stand as a person reads them: accented letters beside their base letter, case aside, and names that read
// alike in one order all the same.
TEST(CodePage, NamesSortAsTheyAreRead)
{
    const char* const sorted[] = {
        "\xC0nfang", // Ànfang among the a
        "Anlage",
        "anlage", // reads as Anlage: the capital first
        "Ma\xDF", // Maß reads as Mass
        "Massen",
        "\xD6l", // Öl among the o
        "Ole",
        "Tank",
        "\xDC"
        "bersicht", // Übersicht among the u, not after the v
        "\xFC"
        "bersicht Halle 2",
        "Ulm",
        "Ventile",
    };
    for (size_t at = 0; at + 1 < std::size(sorted); ++at) {
        EXPECT_TRUE(host::compareAsRead(sorted[at], sorted[at + 1]) < 0) << host::toUtf8(sorted[at]);
        EXPECT_TRUE(host::compareAsRead(sorted[at + 1], sorted[at]) > 0) << host::toUtf8(sorted[at]);
        EXPECT_TRUE(host::compareAsRead(sorted[at], sorted[at]) == 0) << host::toUtf8(sorted[at]);
    }
}

TEST(SystemString, KeepsAnExactLengthAndEndsInZero)
{
    const host::SystemString odd("a\0c"sv);
    EXPECT_EQ(odd.bytes(), "a\0c"sv);
    EXPECT_EQ(SysStringLen(odd.get()), 1U);
    EXPECT_EQ(odd.get()[2], 0);
    EXPECT_EQ(host::SystemString(u"wide"sv).wide(), u"wide");
    EXPECT_EQ(host::SystemString().bytes(), "");
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000001), nullptr);
}
