// What the pre-parsers find in sources and make files.
#include "host/code_page.h"
#include "support/message_log.h"
#include "workbench/source/preparser/pre_parser.h"
#include "workbench/source/preparser/shared_rules.h"
#include "workbench_fixture.h"

#include <fmt/format.h>

namespace {

class PreParser : public test::WorkbenchTest {
protected:
    // Every call replaces the text of the one document and parses it again. The result refers to
    // the list in that document's compiler, so read it before the next call.
    const CMrvBausteinListe::Blocks& parse(std::string_view text, bool report = true)
    {
        document.SetText(host::toWide(text));
        document.compiler().RunPreParser(report);
        return document.compiler().blocks().GetBlocks();
    }

    /// Each record as "name[symbol]:type@start-end!error", then the logged numbers.
    std::string recordsOf(std::string_view text, bool report = true)
    {
        // Has to exist before the parse below, or the numbers reported during the parse would be
        // missed.
        const test::MessageLog log;
        std::vector<std::string> parts;
        for (const auto& block : parse(text, report)) {
            std::string part = block->Junk ? "junk" : block->Name;
            if (!block->Symbol.empty())
                part += "[" + block->Symbol + "]";
            if (!block->TypeSymbol.empty())
                part += ":" + block->TypeSymbol;
            // A negative number means that the type was not given as a block number. FB12 as the
            // type of DB1 gives "DB1:FB12", while a type named by a symbol comes from the branch
            // above.
            if (block->TypeNumber >= 0)
                part += fmt::format(":{}{}", workbench::prefixOf(block->TypeBlockType), block->TypeNumber);
            part += fmt::format("@{}-{}", block->StartLine, block->EndLine);
            parts.push_back(block->ErrorNo ? fmt::format("{}!{}", part, block->ErrorNo) : part);
        }
        // The logged numbers follow all the records, so their place in the string does not tell at
        // which block they were reported.
        for (const int32_t number : log.numbers())
            parts.push_back(fmt::format("log {}", number));
        return fmt::format("{}", fmt::join(parts, " "));
    }

    // Opened while the fixture is constructed, which works because the base class has already
    // started the core by then.
    CMrvQuelleDoc& document = openSource("");
};

// The engine alone, on a grammar of one number: when its hooks run, and why a number is refused.
class NumberReader final : public CMrvPreParser {
public:
    explicit NumberReader(const workbench::grammar::Node& root) : CMrvPreParser(root) {}
    int begun = 0;
    // A list and not a flag, so that a hook that ran twice would show as a second element.
    std::vector<bool> ends;

private:
    void OnBegin(std::u16string_view) override { ++begun; }
    void OnEnd(bool ok) override { ends.push_back(ok); }
};

TEST(PreParserEngine, ReadsNumbersWithTheirStatusAndRunsItsHooksOnlyOverAText)
{
    // The bounds belong to the range: 70000 in the table is all digits and fails only because it
    // is above 65533, whereas 12a fails because a letter follows the digits directly.
    const workbench::grammar::Node root = workbench::grammar::number(0, 65533);
    struct Case {
        std::u16string_view text;
        bool ok;
        int32_t status;
    };
    const Case cases[] = {
        {u"12", true, CMrvPreParser::kNumberRead},
        {u";", true, CMrvPreParser::kNumberRead}, // an empty capture reads as 0
        {u"12a", false, CMrvPreParser::kNotANumber},
        {u"70000", false, CMrvPreParser::kNumberOutOfRange},
    };
    for (const Case& row : cases) {
        // Each row gets a new reader, since the counts of the hooks are never set back.
        NumberReader reader(root);
        reader.Parse(row.text, true);
        EXPECT_EQ(reader.begun, 1) << host::fromWide(row.text);
        EXPECT_EQ(reader.ends, std::vector<bool>{row.ok}) << host::fromWide(row.text);
        EXPECT_EQ(reader.GetReadStatus(), row.status) << host::fromWide(row.text);
    }
    NumberReader empty(root);
    empty.Parse(u"", true);
    EXPECT_EQ(empty.begun, 0);
    EXPECT_TRUE(empty.ends.empty()) << "no hook runs over an empty text";
}

// The engine alone, on a grammar of one node: where the walk stands after its first match, and what it captured.
class Probe final : public CMrvPreParser {
public:
    explicit Probe(const workbench::grammar::Node& root) : CMrvPreParser(root) {}
    bool ok = false;
    int32_t at = -1;
    std::string captured;

    /// The node, and an end of the walk where it succeeds.
    static workbench::grammar::Node around(workbench::grammar::Node node)
    {
        using namespace workbench::grammar;
        // A conditional run goes on to its second child only if the node matched, and it sets
        // nothing back when it fails. A plain sequence would return to its start, and the position
        // at which a failed node left the walk would be lost.
        return ifSequence(std::nullopt, {std::move(node),
                                         act([](CMrvPreParser& probe) { return static_cast<Probe&>(probe).stop(); })});
    }

private:
    bool stop()
    {
        // Noted before OpenComment is called, so that the position and the capture are those
        // straight behind the node.
        note();
        return OpenComment();
    }
    void note()
    {
        at = position();
        captured = capturedText();
    }
    void OnEnd(bool result) override
    {
        // Only a failed walk is noted here. After a success stop() has already done it, and a
        // second note would replace its values with the state at the end of the walk.
        ok = result;
        if (!ok)
            note();
    }
};

TEST(PreParserEngine, EachKindOfNodeAndEachRuleOfTheWalk)
{
    using namespace workbench::grammar;
    const Node a = character(u'a');
    const Node b = character(u'b');
    const Node semicolon = character(u';');
    const Node digits = skipAll(u"0123456789");
    // The field at is the walk's position counted from 0, so it equals the number of characters
    // passed; captured stays empty for a row that captures nothing.
    struct Case {
        const char* what;
        Node node;
        std::u16string_view text;
        bool ok;
        int32_t at;
        std::string captured = {};
    };
    // In the loop over "aaab" each a jumps back to child 0; at the b the jump no longer happens
    // and b itself moves the walk to 4. A tested child ends a capture or scan without being
    // passed: "ab;" stops at 2, in front of the semicolon. Consumed text shortens a capture from
    // its end: in "a  b;" four characters are passed and two consumed, which leaves the first two,
    // "a ", and not "ab".
    const Case cases[] = {
        {"a character matches its code", a, u"ab", true, 1},
        {"a character matches no other", a, u"ba", false, 0},
        {"code 0 is the end of the text", sequence({a, endOfText()}), u"a", true, 1},
        {"code 0 is no character", sequence({a, endOfText()}), u"ab", false, 0},
        {"a conditional run whose condition fails", ifSequence(a, {b}), u"b", true, 0},
        {"a conditional run without a condition", ifSequence(std::nullopt, {a, b}), u"ab", true, 2},
        {"a conditional run sets nothing back", ifSequence(a, {b, a}), u"abb", false, 2},
        {"a jump to the end ends a run", ifSequence(std::nullopt, {a, jump(kSequenceEnd), b}), u"ax", true, 1},
        {"a jump back makes a loop", sequence({jumpIf(a, 0), b}), u"aaab", true, 4},
        {"a jump is true whatever its condition", any({jumpIf(a, 0)}), u"b", true, 0},
        {"a capture ends at a tested child", capture({semicolon}), u"ab;", true, 2, "ab"},
        {"a capture counts no consumed text", capture({skipAll(u" ").consuming(), semicolon}), u"a  b;", true, 4, "a "},
        {"marks bound a capture", sequence({a, mark(), digits, endMark()}), u"a12;", true, 3, "12"},
        {"a mark takes away the end", sequence({mark(), digits, endMark(), mark()}), u"12", true, 2, ""},
        {"a skip takes one character", sequence({skipOne(), b}), u"ab", true, 2},
        {"a skip stops at the end", sequence({a, skipOne()}), u"a", true, 1},
        {"an empty sequence succeeds", sequence({}), u"a", true, 0},
        {"a failed sequence goes back", sequence({a, b}), u"ac", false, 0},
        {"a sequence failed at the end keeps what it took", sequence({a, b}), u"a", false, 1},
        {"a set matches the end without moving", sequence({a, oneOf(u"\n")}), u"a", true, 1},
        {"a keyword ignores case and has no word boundary", sequence({keyword(u"FB"), character(u'X')}), u"fbX", true,
         3},
        {"a keyword does not match where the text ends inside it", keyword(u"END"), u"EN", false, 0},
        {"a word ends at a delimiter", word(u"END_FUNCTION"), u"END_FUNCTION;", true, 12},
        {"a word ends at the end of the text", word(u"END_FUNCTION"), u"END_FUNCTION", true, 12},
        {"a word is not the start of a longer one", word(u"END_FUNCTION"), u"END_FUNCTION_BLOCK", false, 0},
        {"a scan steps over a word whole", scan({word(u"END_TYPE")}), u"XEND_TYPE", false, 9},
        {"a scan finds its word behind a delimiter", scan({word(u"END_TYPE")}), u"X.END_TYPE", true, 2},
    };
    for (const Case& row : cases) {
        const Node root = Probe::around(row.node);
        // A new probe for each row, so that no position or capture of the row before can pass for
        // a result.
        Probe probe(root);
        probe.Parse(row.text, false);
        EXPECT_EQ(probe.ok, row.ok) << row.what;
        EXPECT_EQ(probe.at, row.at) << row.what;
        EXPECT_EQ(probe.captured, row.captured) << row.what;
    }
}

TEST_F(PreParser, FindsBlocksAndWhatLiesBetweenThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" (* a *) // b\n", ""},
        {"\r\nfunction_block fb10\r\nx\r\rend_function_block", "FB10@2-5"},
        {"PROGRAM FB3 END_PROGRAM TYPE UDT4 END_TYPE\nORGANIZATION_BLOCK OB1 END_ORGANIZATION_BLOCK",
         "FB3@1-1 UDT4@1-1 OB1@2-2"},
        {"FUNCTION_BLOCK \"My FB\" END_FUNCTION_BLOCK", "FB[My FB]@1-1"},
        {"FUNCTION_BLOCK FBx1 END_FUNCTION_BLOCK", "FB[FBx1]@1-1"},
        {"FUNCTION_BLOCK FB\nEND_FUNCTION_BLOCK", "FB0@1-2"},
        {"FUNCTION FC65533:INT END_FUNCTION;", "FC65533@1-1 junk@1-1"},
        {"FUNCTION FC65534 END_FUNCTION", "FC[FC65534]@1-1!-1 log 4172"},
        {"FUNCTION FC99999999999999999999 END_FUNCTION", "FC[FC99999999999999999999]@1-1!-1 log 4172"},

        {"DATA_BLOCK DB1 {a}\nTITLE = END_TYPE\nFB12\nBEGIN END_DATA_BLOCK", "DB1:FB12@1-4"},
        {"DATA_BLOCK DB2 UDT5 BEGIN END_DATA_BLOCK", "DB2:UDT5@1-1"},
        {"DATA_BLOCK DB2 SFB4 BEGIN END_DATA_BLOCK", "DB2:SFB4@1-1"},
        {"DATA_BLOCK DB1 STRUCT a : INT; END_STRUCT BEGIN END_DATA_BLOCK", "DB1@1-1"},
        {"DATA_BLOCK \"MyDb\" \"MyFb\" BEGIN END_DATA_BLOCK", "DB[MyDb]:MyFb@1-1"},
        {"DATA_BLOCK DB1\n{a;\nb;\nc}\nFB12\nBEGIN\nEND_DATA_BLOCK\nTYPE UDT1 END_TYPE", "DB1:FB12@1-7 UDT1@8-8"},
        {"DATA_BLOCK DB1 {\nEND_DATA_BLOCK", "DB1@2-2!8215"},
        // An attribute on the last line ends there: no line behind it is counted.
        {"DATA_BLOCK DB1\nTITLE = x", "DB1@2-2!8215"},
        {"DATA_BLOCK DB1\r\nTITLE = x\r\nNAME : y\r\nFB3 BEGIN END_DATA_BLOCK", "DB1:FB3@1-4"},

        {"FUNCTION FC1 XEND_TYPE END_TYPEX \"TYPE\" 'a$' TYPE$$' // TYPE\n(* TYPE *) END_FUNCTION", "FC1@1-2"},
        {"FUNCTION FC1 'a$>\n// b\n$< TYPE' 'open TYPE\n END_FUNCTION", "FC1@1-4"},
        {"FUNCTION FC1 \xE4XEND_TYPE \xC4 \xE4:=\xE4; END_FUNCTION", "FC1@1-1"},
        {"FUNCTION FC1 a.END_TYPE", "FC1@1-1!8213"},
        {"FUNCTION_BLOCK FB1\nEND_FUNCTION", "FB1@2-2!8213"},
        {"PROGRAM FB1\nEND_ORGANIZATION_BLOCK\nTYPE UDT1 END_TYPE", "FB1@2-2!8213 UDT1@3-3"},
        {"FUNCTION FC1 END_FUNCTION ; // a\n ;\nFUNCTION FC2 END_FUNCTION", "FC1@1-1 junk@1-1 junk@2-3 FC2@3-3"},
        {"FUNCTION FC1 END_FUNCTION (* a *) ;", "FC1@1-1 junk@1-1"},
        {"FUNCTION FC1 END_FUNCTION\n\n", "FC1@1-1"},
        {"FUNCTION FB10 END_FUNCTION PROGRAM OB1 END_PROGRAM FUNCTION_BLOCK FCx END_FUNCTION_BLOCK",
         "FC[FB10]@1-1 FB[OB1]@1-1 FB[FCx]@1-1"},
        {"FUNCTION_BLOCK FBx", "FB[FBx]@1-1!8215"},
        {"FUNCTION FCx", "FC@1-1!8215"},
        {"DATA_BLOCK DB1 BEGIN END_DATA_BLOCK;", "DB1@1-1 junk@1-1"},
        {"DATA_BLOCK DB1 BEGIN END_TYPE", "DB1@1-1!8213"},
        {"FUNCTION_BLOCK FB1\n\nFUNCTION FC2 END_FUNCTION", "FB1@3-3!8212 FC2@3-3"},
        {"FUNCTION FC1\n// last", "FC1@3-3!8215"},
        {"a\nb\nEND_TYPE\nTYPE UDT1 END_TYPE", "junk@1-3 junk@3-3!8213 UDT1@4-4"},
        {"\xE4\n\xC4 TYPE UDT1 END_TYPE", "junk@1-2 UDT1@2-2"},

        {"(* a (* b *) // *)\n c *) TYPE UDT1 END_TYPE", "UDT1@2-2"},
        {"(* foo", "log 8216"},
        {"FUNCTION FC1 (*\nEND_FUNCTION", "FC1@2-2!8215 log 8216"},
        {"FUNCTION (*\nEND_FUNCTION", "FC@2-2!8215 log 8216"},
        {"TYPE UDT1 (*\nEND_TYPE", "UDT1@2-2!8215 log 8216"},
        {"a { b (* c *) d // e\nf {}\n\n", "junk@1-1 junk@1-1 junk@1-1 junk@1-1 junk@2-2 junk@2-2 junk@2-4"},
        {"{ SetMaximumStringLength := '300' }", "junk@1-1!-1 junk@1-1 log 4172"},
    };
    // In these rows an end word of the wrong kind gives 8213 and a text that stops inside a block
    // gives 8215. An open comment is only logged, as 8216, because it may stand outside any block;
    // "(* foo" therefore has no record at all.
    for (const auto& [text, records] : cases)
        EXPECT_EQ(recordsOf(text), records) << text;
}

TEST_F(PreParser, ABlockReachesFromItsKeywordToBehindItsEnd)
{
    const CMrvBaustein& block = *parse("// \xE4\n  TYPE UDT1\nEND_TYPE (* x *)").front();
    // The range leaves out the indent before TYPE and the comment behind END_TYPE: StartPos is the
    // first character of the keyword and EndPos lies just behind the last character of the end
    // word.
    EXPECT_EQ(document.GetTextRange(block.StartPos, block.EndPos), "TYPE UDT1\nEND_TYPE");
    // The lines are counted from the keyword, so the comment line above is not among them.
    EXPECT_EQ(block.LineCount, 2);
}

TEST_F(PreParser, WithoutReportingUnfinishedBlocksAreDropped)
{
    // FC1 is cut off by the next FUNCTION and FC3 by the end of the text inside a comment. Both
    // vanish without a record, and the open comment is not logged either.
    EXPECT_EQ(recordsOf("FUNCTION FC1 FUNCTION FC2 END_FUNCTION FUNCTION FC3 (* FC4", false), "FC2@1-1");
    EXPECT_EQ(recordsOf("FUNCTION FC1 FUNCTION FC2 END_FUNCTION TYPE UDT3 (*", false), "FC2@1-1");
}

TEST_F(PreParser, CommentsNestToAnyDepthOrNotAtAll)
{
    // Two hundred thousand openings followed by as many closings, 800,000 characters in all. A
    // parser that called itself for every level could run out of stack here.
    std::string deep;
    for (const char* mark : {"(*", "*)"}) {
        for (int i = 0; i < 200'000; ++i)
            deep += mark;
    }
    EXPECT_EQ(recordsOf(deep + "TYPE UDT1 END_TYPE"), "UDT1@1-1");

    theSettings.SetNestedComments(false);
    EXPECT_EQ(recordsOf("(* a (* b *) c *)\nTYPE UDT1 END_TYPE"), "junk@1-2 UDT1@2-2");
}

TEST_F(PreParser, PragmasHoldForTheBlocksThatFollow)
{
    theSettings.SetOverwrite(true);
    const auto& blocks = parse("TYPE UDT1 { SetOKFlag := 'y' } END_TYPE\n"
                               "{ MRV_CreateDebugInfo := 'yes'; (* c *) overwriteblocks:='N';\n"
                               "  SetMaximumStringLength := '20' } TYPE UDT2 END_TYPE\n"
                               "{ MonitorArrayLimits := 'no' } TYPE UDT3 END_TYPE\n"
                               "{ ResetOptions } TYPE UDT4 END_TYPE");
    ASSERT_EQ(blocks.size(), 4u);
    CMrvCompileOptions expected = *theSettings.GetCompileOptions();
    EXPECT_FALSE(blocks[0]->Options);
    expected.DebugInfo = true;
    expected.Overwrite = false;
    expected.MaxStrLen = 20;
    EXPECT_EQ(blocks[1]->GetOptions(), expected);
    expected.RangeCheck = false;
    EXPECT_EQ(blocks[2]->GetOptions(), expected);
    // A reset leaves the block with no options at all, not with a copy of the settings.
    EXPECT_FALSE(blocks[3]->Options);
}

TEST_F(PreParser, AMakeFileNamesSourcesWithTheirOptions)
{
    CMrvQuelleDoc& make = openMakeFile("my src1 \r\n{ CreateDebugInfo := 'y' } src2 // note\n(* no *)[x]");
    make.compiler().RunPreParser(true);
    std::string names;
    // A plus marks an entry that has options with debug info on. An entry without options is
    // tested first, as there is nothing to read from it.
    for (const auto& entry : make.compiler().makeList().GetEntries())
        names += entry.SourceName + (entry.Options && entry.Options->DebugInfo ? "+;" : ";");
    EXPECT_EQ(names, "my src1;src2+;x+;");
}

} // namespace
