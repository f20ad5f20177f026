// The scanner alone: tokens, literal values, positions and the messages for malformed text.
#include "frontend/scanner/scanner.h"
#include "support/message_log.h"

#include <bit>
#include <fmt/format.h>
#include <gmock/gmock.h>

using namespace frontend;
using enum TokenCode;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Scans a whole text, which arrives in pieces of three bytes, for a block that declares nothing and has no symbols.
class Scan : ScannerHost {
public:
    // Scans the text to its end inside the constructor, so the tests only look at the fields
    // afterwards and a temporary string is enough as text.
    explicit Scan(std::string_view text, ScannerOptions options = {}, bool amongStatements = false)
        : scanner_(
              [text](std::span<char> buffer) mutable {
                  // The copy takes at most three characters and returns 0 once the text is used
                  // up, which tells the scanner that the source has ended. Such small pieces split
                  // tokens between two reads: 1..5 arrives as 1.. and 5. The lambda is mutable
                  // because it shortens its own view of the text.
                  const size_t length = text.copy(buffer.data(), 3);
                  text.remove_prefix(length);
                  return static_cast<int32_t>(length);
              },
              options, diagnostics_, *this)
    {
        // From here on braces are skipped like comments instead of becoming tokens.
        if (amongStatements)
            scanner_.stopBraceTokens();
        try {
            for (Token token = scanner_.rcNextToken(); token.code != END_OF_SOURCE; token = scanner_.rcNextToken()) {
                tokens.push_back(token);
                codes.push_back(token.code);
            }
        } catch (const RCTerminateCompileBlock&) {
            // The tokens read before the end of the compile are kept, so a test can still look at
            // them.
            terminated = true;
        }
    }

    test::MessageLog log;
    std::vector<Token> tokens;
    std::vector<TokenCode> codes;
    bool terminated = false;

private:
    bool isDeclared(std::string_view) override { return false; }
    std::optional<AbsoluteOperand> quotedSymbol(std::string_view, SourcePosition) override { return {}; }
    std::optional<AbsoluteOperand> calledBlockSymbol(std::string_view, SourcePosition) override { return {}; }
    std::optional<AbsoluteOperand> instanceSymbol(std::string_view, SourcePosition) override { return {}; }
    void lineStarted(int32_t) override {}

    // Members are built in the order of their declaration. The scanner takes the diagnostics,
    // which take the counter, so these three must stay in this order.
    uint16_t errorCount_ = 0;
    Diagnostics diagnostics_{errorCount_, 0};
    Scanner scanner_;
};

// A REAL token carries the bit pattern of its float in an integer value, so the tests compare
// patterns exactly, without a tolerance.
uint32_t bitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

TEST(Scanner, SplitsTextIntoTokens)
{
    // The same letters give different tokens by what surrounds them. 1..5 is a range and not the
    // real number 1. followed by a dot; MW is an indirect address before a bracket and a plain
    // name otherwise; DB4 after a period is a component. In the last case the // inside the
    // comment hides the *) up to the end of its line, so the one on the next line closes it.
    const std::pair<const char*, std::vector<TokenCode>> cases[] = {
        {"", {}},
        {"end_If #IF t1_on M10 m1.x", {END_IF, IDENT, IDENT, IDENT, IDENT, PERIOD, IDENT}},
        {"1..5 a**b<=c=>d:=e&f",
         {INTGCST, RANGE, INTGCST, IDENT, POWOP, IDENT, LEQOP, IDENT, OUT_FC_ASSOP, IDENT, ASSOP, IDENT, AND_, IDENT}},
        {"FB10.DB20 (* c *) (", {DIRCT, MASTERSP, DBREL, LPARN}},
        {"DB5.DBW2 DB5.x DB5.DW[", {DBABS, DBREL, PERIOD, IDENT, DBREL, PERIOD, IDENT, LBRACK}},
        {"p.DB4 a[1].m[", {IDENT, PERIOD, IDENT, IDENT, LBRACK, INTGCST, RBRACK, PERIOD, IDENT, LBRACK}},
        {"%MW [ MW T5 C5 Z5 EW2", {INDIC, LBRACK, IDENT, TDECL, ZDECL, IDENT, IDENT}},
        {"(* a (* b *) // *)\n c *) END_FUNCTION", {END_FUNCTION}},
    };
    for (const auto& [text, codes] : cases) {
        const Scan scan(text);
        EXPECT_EQ(scan.codes, codes) << text;
        EXPECT_EQ(scan.log.text(), "") << text;
    }
}

TEST(Scanner, GivesLiteralsTheirValues)
{
    using enum RG_DATA_TYPES;
    // A literal without a type prefix has type Void and its code follows its size: 32767 is an
    // INTGCST, 16#8000 = 32768 a DINTCST. With a prefix, negative values are kept in the width of
    // the type, so INT#-32768 is 0x8000. Times are in milliseconds and rounded, as 0.0005 s gives
    // 1. For a date and time, value holds only the time of day, here 1000.
    const std::tuple<const char*, TokenCode, TypeCode, uint32_t> cases[] = {
        {"32_767", INTGCST, Void, 32767},
        {"16#8000", DINTCST, Void, 32768},
        {"2#1010_1010", INTGCST, Void, 170},
        {"4294967295", DINTCST, Void, 4294967295},
        {"15E2", REALCST, Real, bitsOf(1500)},
        {"1_0.2_5e-1", REALCST, Real, bitsOf(1.025F)},
        {"3.402823E38", REALCST, Real, bitsOf(3.402823E38F)},
        {"bool#true", INTGCST, Bool, 1},
        {"BYTE#'A'", INTGCST, Byte, 65},
        {"CHAR#200", CHARCST, Char, 200},
        {"INT#-32768", INTGCST, Int, 0x8000},
        {"INT#16#FFFF", INTGCST, Int, 0xFFFF},
        {"DW#1", DINTCST, DWord, 1},
        {"DINT#-2147483648", DINTCST, DInt, 0x80000000},
        {"REAL#-4000000000", REALCST, Real, bitsOf(-4E9F)},
        {"T#1d2h3m4s5ms", TIMECST, Time, 93'784'005},
        {"time#25H_1.5m", TIMECST, Time, 90'090'000},
        {"T#2147483647ms", TIMECST, Time, 2147483647},
        {"T#0.0005s", TIMECST, Time, 1},
        {"TOD#23:59:59.999", TODCST, TimeOfDay, 86'399'999},
        {"DT#2089-12-31-0:0:1", DATCST, DateAndTime, 1000},
        {"'$FF'", CHARCST, Char, 255},
    };
    for (const auto& [text, code, type, value] : cases) {
        const Scan scan(text);
        ASSERT_THAT(scan.codes, ElementsAre(code)) << text;
        EXPECT_EQ(scan.tokens[0].type, type) << text;
        EXPECT_EQ(scan.tokens[0].value, value) << text;
        EXPECT_EQ(scan.log.text(), "") << text;
    }
    // $> leaves the string and $< enters it again; the comments and line breaks between them are
    // dropped. $n stands for carriage return and line feed, and $41 for the character with that
    // hexadecimal code.
    EXPECT_EQ(Scan("'It$'s$n$$$> (* c *)\n // d\n $<$41'").tokens.at(0).text, "It's\r\n$A");
}

TEST(Scanner, ReadsAddressesInBothMnemonicSets)
{
    const Scan scan("EW2 a4.1 PAD8 Z5 IW2 DB10.DX4.3", {.mnemonics = MnemonicSet::German});
    std::vector<std::string> texts;
    for (const Token& token : scan.tokens)
        texts.push_back(rcAbsoluteText(token.address, MnemonicSet::International));
    // With German mnemonics IW2 is no address, so its text is empty. The data block operand gives
    // an empty text too, although it is an address, and is therefore checked by its fields below.
    EXPECT_THAT(texts, ElementsAre("IW2", "QX4.1", "PQD8", "C5", "", ""));

    const AbsoluteOperand bit = scan.tokens.back().address;
    EXPECT_EQ(std::tuple(bit.dataBlock, bit.type, bit.number, bit.bit), std::tuple(10, TypeCode::Bool, 4, 3));
}

TEST(Scanner, ReportsMalformedTextOnceAndGoesOnBehindIt)
{
    // Some texts lie just past a bound. T#24d23h is 2156400000 ms, above 2147483647; a word at
    // byte 65535 would need byte 65536; the two string pieces join to 200 + 55 = 255 characters.
    // The names of 25 letters are one letter too long.
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {4096, {"abcdefghijklmnopqrstuvwxy"}},
        {4112, {"1__000", "12AB", "1_", "2#_1", "16#F_"}},
        {4113, {"? x", "'a$> b'"}},
        {4115, {"T#1h60m", "T#2m1h", "T#25d", "T#1.5h3m", "T#5", "T#-5s", "T#24d23h"}},
        {4126, {"D#1989-12-31", "D#2000-04-31", "DT#2090-01-01-00:00:00"}},
        {4129, {"D#2100-02-29"}},
        {4130, {"TOD#24:00:00", "TOD#12:00", "TOD#23:59:59.9999"}},
        {4131, {"X#16#FF"}},
        {4132, {"INT#32768", "INT#-40000", "DINT#-2147483649", "BYTE#256", "BYTE#-1", "WORD#'A'", "INT#1.5", "BOOL#2"}},
        {4148, {"*) x"}},
        {4149, {"4294967296", "16#100000000", "1.0E39", "4294967296.0", "T#4294967296ms"}},
        {4150, {"8#9", "16#", "16#FG"}},
        {4152, {"1.0E+"}},
        {4154, {"1."}},
        {4158, {"'$4'"}},
        {4159, {"'abc\n"}},
        {4161, {"'" + std::string(200, 'a') + "$>\n$<" + std::string(55, 'b') + "'"}},
        {4164, {"3.5E38"}},
        {4166, {"DT#2000-01-01"}},
        {4167, {"1.0E-39", "0.1E-37"}},
        {4172, {"FB65536", "T99999999999"}},
        {4173, {"M10.8", "DB1.DBX0.8"}},
        {4175, {"MW65535", "DB1.DD65533"}},
        {4176, {"DB0.DW0"}},
        {4181, {"\"abc\n"}},
        {4182, {"\"abcdefghijklmnopqrstuvwxy\""}},
        {4372, {"a__b", "ab_", "Z\xE4hler", "%x"}},
    };
    for (const auto& [number, texts] : cases) {
        for (const std::string& text : texts) {
            const Scan scan(text + " ;");
            EXPECT_THAT(scan.log.numbers(), ElementsAre(number)) << text;
            // Whatever is wrong, the text leaves exactly one token of some kind, and the semicolon
            // behind it is still read. This shows that the scanner neither swallows what follows
            // nor reports the same text again.
            EXPECT_THAT(scan.codes, ElementsAre(testing::_, SEMIC)) << text;
        }
    }
}

TEST(Scanner, CountsLinesAndColumnsAndCutsLongLines)
{
    const std::string full = std::string(256, ' ') + "a";
    const Scan scan(fmt::format("{0}\r\n{0}b c\n(* \n *)\td\f e", full), {.startLine = 10});
    std::vector<SourcePosition> positions;
    for (const Token& token : scan.tokens)
        positions.push_back(token.position);
    EXPECT_THAT(positions, ElementsAre(SourcePosition{10, 257}, SourcePosition{11, 257}, SourcePosition{13, 5},
                                       SourcePosition{14, 2}));
    ASSERT_THAT(scan.log.numbers(), ElementsAre(4156));
    EXPECT_EQ(scan.log.messages()[0].line, 11U);
}

TEST(Scanner, SkipsCommentsAsTheOptionsSay)
{
    // Without nesting, the first *) closes the comment even behind //. So c is read as a name, and
    // the last *) has nothing to close.
    const Scan flat("(* a (* b // *) c *)", {.balancedComments = false});
    EXPECT_THAT(flat.codes, ElementsAre(IDENT));
    EXPECT_THAT(flat.log.numbers(), ElementsAre(4148));

    // The braces nest, so the whole text is skipped as one piece, with one message and not one for
    // each pair.
    const Scan braces("{ a { b } c }", {}, true);
    EXPECT_THAT(braces.codes, IsEmpty());
    EXPECT_THAT(braces.log.numbers(), ElementsAre(4950));

    // The only *) closes the inner comment, which leaves the outer one open at the end of the
    // text.
    EXPECT_THAT(Scan("(* a (* b *)").log.numbers(), ElementsAre(4147));
}

TEST(Scanner, EndsTheCompileInsideAStringAndWhenThePoolIsFull)
{
    // A string that is still open when the text ends stops the compile, also when $> has suspended
    // it. A mere line break inside a string gives 4159 instead, and scanning goes on.
    EXPECT_TRUE(Scan("'abc").terminated);
    EXPECT_TRUE(Scan("'abc$>\n").terminated);

    std::string strings;
    // 127 strings of 249 characters nearly fill the pool. One more of 248 still fits, while one of
    // 249 ends in 4756. With its quotes each string takes 251 columns, so no line is long enough
    // to be cut.
    for (int i = 0; i < 127; ++i)
        strings += "'" + std::string(249, 'x') + "'\n";
    EXPECT_FALSE(Scan(strings + "'" + std::string(248, 'x') + "'").terminated);
    EXPECT_THAT(Scan(strings + "'" + std::string(249, 'x') + "'").log.numbers(), ElementsAre(4756));
}

} // namespace
