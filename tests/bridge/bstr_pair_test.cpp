// The string class of older add-ons, on the library's string class behind it.
#include "bridge/proxies/bstr/cbstr.h"

#include "host/system_string.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include <string>

namespace {

// Copies the text, so the result outlives a temporary such as the one that Mid returns.
std::string textOf(const CBstr& string)
{
    return static_cast<const char*>(string);
}

TEST(BstrPair, MembersWorkOnTheLibrarysString)
{
    CBstr s("Pump station");
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_EQ(textOf(s.Mid(5, 3)), "sta");
    EXPECT_EQ(textOf(s.Mid(5)), "station");
    // A start beyond the 12 characters gives an empty string, not an error.
    EXPECT_EQ(textOf(s.Mid(20)), "");
    EXPECT_EQ(textOf(s.Left(4)), "Pump");
    EXPECT_EQ(textOf(s.Right(3)), "ion");
    EXPECT_EQ(s.Find('s'), 5);
    EXPECT_EQ(s.Find("tat"), 6);
    EXPECT_EQ(s.Find('z'), -1);
    // Counted from the front although searched from the back: the two t's stand at 6 and 8.
    EXPECT_EQ(s.ReverseFind('t'), 8);
    EXPECT_EQ(s.GetAt(1), 'u');
    EXPECT_EQ(s[2], 'm');
    EXPECT_EQ(s.CompareNoCase("PUMP STATION"), 0);

    CBstr copy(s);
    // The copy changes alone; s must keep its text.
    copy.MakeUpper();
    EXPECT_EQ(textOf(copy), "PUMP STATION");
    EXPECT_EQ(textOf(s), "Pump station");
    copy = s;
    copy += '!';
    copy += " ok";
    EXPECT_EQ(textOf(copy), "Pump station! ok");
    // Assigning a string to itself must not release the text before it is read.
    copy = copy;
    EXPECT_EQ(textOf(copy), "Pump station! ok");
}

TEST(BstrPair, ConcatenationAndFormattingMakeNewStrings)
{
    const CBstr left("ab");
    const CBstr right("cd");
    EXPECT_EQ(textOf(left + right), "abcd");
    EXPECT_EQ(textOf(left + 'x'), "abx");
    EXPECT_EQ(textOf('x' + left), "xab");
    EXPECT_EQ(textOf(left + "!"), "ab!");
    EXPECT_EQ(textOf("!" + right), "!cd");
    EXPECT_EQ(textOf(left), "ab");

    CBstr formatted;
    formatted.Format("%s=%d, %04X", "speed", -3, 0xBEEF);
    EXPECT_EQ(textOf(formatted), "speed=-3, BEEF");
    // Long enough to show that the result is not cut to a small fixed buffer.
    formatted.Format("%s", std::string(600, 'y').c_str());
    EXPECT_EQ(formatted.GetLength(), 600);
}

TEST(BstrPair, ABufferIsWrittenInPlace)
{
    CBstr s("ab");
    // Asks for room beyond the two characters present. ReleaseBuffer then takes the length from
    // the terminator written at index 3, which makes it 3.
    char* buffer = s.GetBuffer(8);
    buffer[2] = 'c';
    buffer[3] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(textOf(s), "abc");
}

/// With a text on the left, the string is still the left side of the comparison.
TEST(BstrPair, ComparisonsFollowCompare)
{
    const CBstr s("abd");
    const char* p = "abc";
    // Holds the same text as p but compares in the usual direction: c < s is 1, while p < s is
    // evaluated as s < p and gives 0.
    const CString c = "abc";
    const struct {
        const char* what;
        int value;
        int expected;
    } cases[] = {
        {"p < s", p < s, 0},   {"p > s", p > s, 1},   {"s < p", s < p, 0},   {"s > p", s > p, 1},
        {"p <= s", p <= s, 0}, {"p >= s", p >= s, 1}, {"s == p", s == p, 0}, {"p != s", p != s, 1},
        {"c < s", c < s, 1},   {"s < c", s < c, 0},   {"s > c", s > c, 1},   {"c == s", c == s, 0},
        {"s == s", s == s, 1}, {"s < s", s < s, 0},   {"s >= s", s >= s, 1}, {"s != CBstr(abd)", s != CBstr("abd"), 0},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.value, each.expected) << each.what;
}

// FormatV needs a va_list, which only a variadic function can supply.
void formatted(CBstr& into, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    into.FormatV(format, arguments);
    va_end(arguments);
}

TEST(BstrPair, EveryOtherMemberReachesTheLibrarysString)
{
    EXPECT_EQ(textOf(CBstr('z', 3)), "zzz");
    EXPECT_EQ(textOf(CBstr(u"Pump")), "Pump");
    EXPECT_EQ(textOf(CBstr("Pumping", 4)), "Pump");
    const unsigned char bytes[] = {'o', 'k', 0};
    EXPECT_EQ(textOf(CBstr(bytes)), "ok");

    CBstr s("  Mixed Case\t ");
    s.TrimRight();
    s.TrimLeft();
    EXPECT_EQ(textOf(s), "Mixed Case");
    s.MakeLower();
    EXPECT_EQ(textOf(s), "mixed case");
    s.MakeReverse();
    EXPECT_EQ(textOf(s), "esac dexim");
    s.SetAt(0, 'E');
    // The index lies beyond the ten characters, so the call changes nothing.
    s.SetAt(99, '!');
    EXPECT_EQ(textOf(s), "Esac dexim");
    // Finds the first character that is in the set, here the x at index 7.
    EXPECT_EQ(s.FindOneOf("xyz"), 7);
    EXPECT_EQ(s.FindOneOf("q"), -1);
    // Takes the leading run of characters from the set and stops at the c; SpanExcluding stops at
    // the first one that is in its set.
    EXPECT_EQ(textOf(s.SpanIncluding("Esa")), "Esa");
    EXPECT_EQ(textOf(s.SpanExcluding(" ")), "Esac");
    EXPECT_LT(s.Collate("F"), 0);
    EXPECT_EQ(s.GetAllocLength(), s.GetLength());
    s.FreeExtra();
    s.T2Ole();
    s.Ole2T();
    s.CharToOemA();
    s.OemToCharA();
    EXPECT_EQ(textOf(s), "Esac dexim");
    // The plain ASCII text above passes both conversions unchanged, so it takes a byte above 0x7F
    // to show that they convert at all.
    CBstr oem("\xFC");
    oem.CharToOemA();
    EXPECT_EQ(textOf(oem), "\x81");
    oem.OemToCharA();
    EXPECT_EQ(textOf(oem), "\xFC");
    EXPECT_EQ(s.LoadStringA(1, nullptr), 0) << "there are no string resources";

    // Also cuts the string to the given length, from ten characters to two.
    char* buffer = s.GetBufferSetLength(2);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, 2), "Es");
    EXPECT_EQ(s.GetLength(), 2);

    formatted(s, "%d-%s", 42, "x");
    EXPECT_EQ(textOf(s), "42-x");
    s = 'c';
    EXPECT_EQ(textOf(s), "c");
    s = "text";
    EXPECT_EQ(textOf(s), "text");
    s = u"wide";
    EXPECT_EQ(textOf(s), "wide");
    s = bytes;
    EXPECT_EQ(textOf(s), "ok");
    s += CBstr("!");
    EXPECT_EQ(textOf(s), "ok!");
    // The wide pointer addresses single bytes, not UTF-16 units, which is why the text is read
    // back through const char*.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<char16_t*>(s))), "ok!");
    EXPECT_FALSE(s.IsEmpty());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(BstrPair, AnAttachedVariableIsWrittenAndKept)
{
    char16_t* variable = SysAllocStringByteLen("old", 3);
    {
        CBstr attached("dropped");
        // The string gives up its own text and from then on works on the caller's variable: it
        // shows "old", and the assignment below replaces what the variable holds.
        attached.Attach(&variable, 0);
        EXPECT_EQ(textOf(attached), "old");
        EXPECT_EQ(static_cast<char16_t**>(attached), &variable);
        attached = "new";
    }
    // The destructor has run and left the variable alone, so its text is still valid and is the
    // caller's to free.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(variable)), "new");
    SysFreeString(variable);
}

TEST(BstrPair, ComparisonsWithTheCallersStrings)
{
    const CBstr s("abd");
    const CString c = "abc";
    // The texts are ordered "abc" < "abd" < "abe". The first line joins comparisons that must all
    // hold, the second ones that must all fail, so a single wrong operator breaks its line.
    EXPECT_TRUE(s != c && c != s && s >= c && c <= s && s > CBstr("abc") && s <= CBstr("abd"));
    EXPECT_FALSE(s == c || s <= c || c >= s || "abc" == s || s <= "abc" || s >= "abe");
    EXPECT_TRUE(s != "abc" && c < s && !(c > s));
}

} // namespace
