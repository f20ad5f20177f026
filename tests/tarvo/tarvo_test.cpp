// The command as other tools see it: its statuses, one line for what fails, and the form of its messages.
#include "host/files.h"
#include "host/modules.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "suite/compif/blocks.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/project.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "support/test_project.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <span>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Words = std::vector<std::string>;

class Tarvo : public testing::Test {
protected:
    test::ProgramResult tarvo(Words words) const
    {
        words.insert(words.begin(), "tarvo");
        return test::runProgram(words);
    }

    fs::path write(const std::string& name, std::string_view text) const
    {
        const fs::path file = test::scratchFolder() / name;
        EXPECT_FALSE(host::replaceFile(file, text));
        return file;
    }

    void makeProject(const Words& files) const
    {
        ASSERT_EQ(tarvo({"new", project}).status, 0);
        Words import{"import", project};
        import.insert(import.end(), files.begin(), files.end());
        const test::ProgramResult imported = tarvo(import);
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    /// The stored records of the project's blocks of the kind, cut to so many bytes in a sound project file.
    void cutStoredBlocksShort(objapi::BlockKind kind, int bytes) const
    {
        host::Database store(fs::path(project) / "project.db", host::Database::Access::ReadWrite);
        store.execute("UPDATE objects SET content = substr(content, 1, ?) WHERE type = ?", bytes,
                      objapi::blockType(kind));
    }

    /// Runs each command and expects it to end 1 with a message that holds the text; the check runs after each.
    void expectEachFails(
        std::span<const Words> commands, const std::string& text, const std::function<void()>& check = [] {}) const
    {
        for (const Words& command : commands) {
            SCOPED_TRACE(command[0] + ' ' + command.back());
            const test::ProgramResult result = tarvo(command);
            EXPECT_EQ(result.status, 1);
            EXPECT_THAT(result.err, HasSubstr(text));
            check();
        }
    }

    const std::string project = test::scratchFolder() / "plant";
};

constexpr std::string_view kTwoFunctions = "FUNCTION FC1 : INT\n"
                                           "BEGIN\n"
                                           "\tFC1 := speed;\n"
                                           "END_FUNCTION\n"
                                           "FUNCTION FC2 : INT\n"
                                           "BEGIN\n"
                                           "    FC2 := 1 + TRUE; FC2 := 2;\n"
                                           "END_FUNCTION\n"
                                           "FUNCTION FC3 : INT\n"
                                           "BEGIN\n"
                                           "    FC3 := 3;\n"
                                           "END_FUNCTION\n";

TEST_F(Tarvo, EachErrorShowsItsPlaceWithItsLineAndTheRightBlocksAreStored)
{
    makeProject({write("faulty.mrv", kTwoFunctions)});

    const test::ProgramResult compiled = tarvo({"compile", project, "faulty"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_THAT(compiled.err, HasSubstr("sources/faulty.mrv:3:9: error 4448: 'speed' is not declared\n"
                                        "\tFC1 := speed;\n"
                                        "\t       ^\n"));
    EXPECT_THAT(compiled.err, HasSubstr("sources/faulty.mrv:7:14: error 4471: "));
    EXPECT_THAT(compiled.err, HasSubstr("    FC2 := 1 + TRUE; FC2 := 2;\n"
                                        "             ^\n"));
    EXPECT_THAT(compiled.err, testing::EndsWith("sources/faulty.mrv: 4 error(s), 0 warning(s)\n"));

    const test::ProgramResult listed = tarvo({"list", project});
    EXPECT_THAT(listed.out, testing::ContainsRegex("Blocks\n  FC3\nSymbols"));
}

// A compile without --debug-info that replaces blocks stored with debug information says so, with the switch that keeps
// it, as the window's compile says so with its own switch; a compile with the switch says nothing of it.
TEST_F(Tarvo, ACompileThatTakesAwayTheDebugInformationSaysSoAndHowToKeepIt)
{
    makeProject(
        {write("pump.mrv", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n"
                           "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n")});
    ASSERT_EQ(tarvo({"compile", project, "pump", "--debug-info"}).status, 0);
    const test::ProgramResult again = tarvo({"compile", project, "pump", "--debug-info"});
    EXPECT_EQ(again.err, "sources/pump.mrv: 0 error(s), 0 warning(s)\n");

    const test::ProgramResult without = tarvo({"compile", project, "pump"});
    EXPECT_EQ(without.status, 0);
    EXPECT_THAT(without.err, HasSubstr("sources/pump.mrv: FB10 and FC1 are stored without the debug information that "
                                       "they had, so they cannot be tested: to test them, compile their source again "
                                       "with --debug-info before you download them.\n"));
    EXPECT_EQ(tarvo({"compile", project, "pump"}).err, "sources/pump.mrv: 0 error(s), 0 warning(s)\n")
        << "blocks that had no debug information lose none";
}

// A make decides the debug information by its own lines: one that takes it away says so, with the make file's line as
// the way on, as a compile of the source alone says so with its switch.
TEST_F(Tarvo, AMakeThatTakesAwayTheDebugInformationSaysSoAndNamesTheMakeFilesLine)
{
    makeProject(
        {write("pump.mrv", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n"),
         write("plain.inp", "pump\n"), write("tested.inp", "{ MRV_CreateDebugInfo := 'yes' }\npump\n")});
    ASSERT_EQ(tarvo({"compile", project, "tested"}).status, 0);
    const test::ProgramResult without = tarvo({"compile", project, "plain"});
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.err, "sources/plain.inp: FB10 is stored without the debug information that it had, so it cannot "
                           "be tested: to test it, put the line { MRV_CreateDebugInfo := 'yes' } above its source's "
                           "line in the make file, make again and download it.\n"
                           "sources/plain.inp: 0 error(s), 0 warning(s)\n");
    EXPECT_EQ(tarvo({"compile", project, "plain"}).err, "sources/plain.inp: 0 error(s), 0 warning(s)\n")
        << "blocks that had no debug information lose none";
    ASSERT_EQ(tarvo({"compile", project, "tested"}).status, 0);
    EXPECT_EQ(tarvo({"compile", project, "plain", "--debug-info"}).err, "sources/plain.inp: 0 error(s), 0 warning(s)\n")
        << "without a line of its own the make takes the switch";
}

// A paste of a whole text at its own end declares each block twice: each later declaration is a warning at its heading
// that names the first and says which one is stored; the status still tells whether the source compiled.
TEST_F(Tarvo, ABlockDeclaredASecondTimeIsAWarningThatNamesTheFirstAndWhatIsStored)
{
    constexpr std::string_view kBlocks = "FUNCTION_BLOCK FB500\n"
                                         "VAR count : INT; END_VAR\n"
                                         "BEGIN\n"
                                         "    count := count + 1;\n"
                                         "END_FUNCTION_BLOCK\n"
                                         "FUNCTION FC1 : INT\n"
                                         "BEGIN\n"
                                         "    FC1 := 1;\n"
                                         "END_FUNCTION\n";
    std::string faulty(kBlocks);
    faulty.replace(faulty.find("count + 1"), 9, "count + TRUE");
    makeProject({write("twice.mrv", std::string(kBlocks) + std::string(kBlocks)),
                 write("faulty.mrv", std::string(kBlocks) + faulty)});

    const test::ProgramResult twice = tarvo({"compile", project, "twice"});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_THAT(twice.err, HasSubstr("sources/twice.mrv:10:1: warning 8217: FB500 is declared a second time, first at "
                                     "line 1: the project stores this later declaration in place of the first; "
                                     "delete one of the two\nFUNCTION_BLOCK FB500\n^\n"));
    EXPECT_THAT(twice.err, HasSubstr("sources/twice.mrv:15:1: warning 8217: FC1 is declared a second time, first at "
                                     "line 6: "));
    EXPECT_THAT(twice.err, testing::EndsWith("sources/twice.mrv: 0 error(s), 2 warning(s)\n"));

    const test::ProgramResult faultyCompiled = tarvo({"compile", project, "faulty"});
    EXPECT_EQ(faultyCompiled.status, 1);
    EXPECT_THAT(faultyCompiled.err, HasSubstr("sources/faulty.mrv:10:1: warning 8218: FB500 is declared a second "
                                              "time, first at line 1: this later declaration is not stored; delete "
                                              "one of the two\n"));
    // The blocks of twice are stored, and its text declares them too: faulty's compile takes FB500 and FC1 from it.
    EXPECT_THAT(faultyCompiled.err, HasSubstr("sources/faulty.mrv:1:1: warning: FB500 is declared in both the sources "
                                              "faulty and twice, and only one block can have that number: the "
                                              "project now holds the FB500 of faulty, which replaced the one compiled "
                                              "from twice. "));
    EXPECT_THAT(faultyCompiled.err, HasSubstr("sources/faulty.mrv:6:1: warning: FC1 is declared in both the sources "));
    EXPECT_THAT(faultyCompiled.err, testing::EndsWith("error(s), 4 warning(s)\n"));
}

// A text pasted at its own end many times over gets ten warnings one by one and one for all the rest, which leaves the
// list room for the error after them.
TEST_F(Tarvo, BlocksDeclaredAgainBeyondTheTenthShareOneWarning)
{
    std::string blocks;
    for (int number = 1; number <= 13; ++number)
        blocks += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := {0};\nEND_FUNCTION\n", number);
    std::string faulty = blocks;
    faulty.replace(faulty.rfind(":= 13"), 5, ":= nosuch");
    makeProject({write("copies.mrv", blocks + faulty)});

    const test::ProgramResult compiled = tarvo({"compile", project, "copies"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_THAT(compiled.err, HasSubstr("sources/copies.mrv:89:1: warning 8217: FC10 is declared a second time"));
    EXPECT_THAT(compiled.err, HasSubstr("sources/copies.mrv:93:1: warning 8219: FC11 is declared a second time, and 2 "
                                        "more heading(s) below it declare a block again, without a warning of their "
                                        "own: "));
    EXPECT_THAT(compiled.err, testing::Not(HasSubstr("FC12 is declared")));
    EXPECT_THAT(compiled.err, HasSubstr("sources/copies.mrv:103:13: error 4448: 'nosuch' is not declared"));
    EXPECT_THAT(compiled.err, testing::EndsWith("sources/copies.mrv: 2 error(s), 11 warning(s)\n"));

    // A compile that only checks the source stores none of the later declarations, and its words say so.
    const test::ProgramResult checked = tarvo({"compile", project, "copies", "--check-only"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.err, HasSubstr("sources/copies.mrv:89:1: warning 8218: FC10 is declared a second time, first "
                                       "at line 37: this later declaration is not stored"));
    EXPECT_THAT(checked.err, HasSubstr("sources/copies.mrv:93:1: warning 8220: FC11 is declared a second time, and 2 "
                                       "more heading(s) below it declare a block again, without a warning of their "
                                       "own: a compile that only checks the source stores none of them; keep one "
                                       "declaration of each block\n"));
    EXPECT_THAT(checked.err, testing::Not(HasSubstr("the project stores")));
}

// The compile's list takes some 990 messages. One that gives more says so in place of the count, and a failure whose
// error was left out is not told as "0 error(s)".
TEST_F(Tarvo, ACompileThatFillsItsListSaysSoInPlaceOfTheCount)
{
    std::string manyWarnings = "FUNCTION FC1 : INT\nVAR_TEMP\n";
    for (int number = 0; number < 1000; ++number)
        manyWarnings += fmt::format("    v{:04}_name_longer_than_allowed : INT;\n", number);
    manyWarnings += "END_VAR\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n";
    const std::string faulty = "FUNCTION FC2 : INT\nBEGIN\n    FC2 := nosuch;\nEND_FUNCTION\n";
    makeProject({write("errorlast.mrv", manyWarnings + faulty), write("errorfirst.mrv", faulty + manyWarnings)});

    const struct Case {
        const char* source;
        const char* summary;
    } cases[] = {
        {"errorlast",
         "sources/errorlast.mrv: The compile failed, and the list of its messages filled up: the first 991 "
         "are shown, all of them warnings, and the error that failed it may be among those left out; "
         "mend those shown and compile again.\n"},
        {"errorfirst", "sources/errorfirst.mrv: The list of the compile's messages filled up: the first 991 are shown, "
                       "2 error(s) and 989 warning(s), and any later ones are left out of the list and of this count; "
                       "mend those shown and compile again.\n"},
    };
    for (const Case& each : cases) {
        const test::ProgramResult compiled = tarvo({"compile", project, each.source});
        EXPECT_EQ(compiled.status, 1) << each.source;
        EXPECT_THAT(compiled.err, testing::EndsWith(each.summary));
        EXPECT_THAT(compiled.err, testing::Not(HasSubstr("error(s), ")));
    }
}

// The slips of a first program get words that say what to write instead.
TEST_F(Tarvo, AFirstProgramsSlipsAreToldWithWhatToWrite)
{
    const struct Slip {
        const char* name;
        std::string_view text;
        std::string_view message;
    } slips[] = {
        {"umlaut", "FUNCTION FC6 : VOID\nVAR_TEMP\n    z\xC3\xA4hler : INT;\nEND_VAR\nBEGIN\nEND_FUNCTION\n",
         "sources/umlaut.mrv:3:5: error 4372: a name is expected: the letters A to Z alone (no umlauts or accents), "
         "digits and single inner underscores, and no keyword or address; "},
        {"noend", "FUNCTION_BLOCK FB8\nVAR_INPUT\n    on : BOOL;\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n",
         "sources/noend.mrv:4:1: error 4372: a name is expected: the letters A to Z alone (no umlauts or accents), "
         "digits and single inner underscores, and no keyword or address; a keyword such as BEGIN here means that the "
         "section above lacks its END_VAR, END_CONST or END_LABEL\n"},
        {"equals",
         "FUNCTION FC7 : VOID\nVAR_TEMP\n    i : INT;\nEND_VAR\nBEGIN\n    IF i == 3 THEN\n        i := 1;\n    "
         "END_IF;\n"
         "END_FUNCTION\n",
         "sources/equals.mrv:6:11: error 4397: invalid expression; '==' is no operator: a comparison is written with "
         "one "
         "'=', as IF i = 3 THEN\n"},
        {"quote", "FUNCTION FC1 : VOID\nVAR_TEMP\n    s : STRING;\nEND_VAR\nBEGIN\n    s := \"Hallo\";\nEND_FUNCTION\n",
         "sources/quote.mrv:6:10: error 4181: the symbol \"Hallo\" is not in the symbol table, or its closing quote is "
         "missing; a character string is written in single quotes, as 'text'\n"},
        {"dbquote", "DATA_BLOCK DB3\nSTRUCT\n    s : \"Motor;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n",
         "sources/dbquote.mrv:3:9: error 4181: the symbol \"Motor;\" is not in the symbol table, or its closing quote "
         "is missing; a character string is written in single quotes, as 'text'\n"},
        {"fbcall",
         "FUNCTION_BLOCK FB7\nVAR_INPUT\n    on : BOOL;\nEND_VAR\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n"
         "FUNCTION FC2 : VOID\nBEGIN\n    FB7(on := TRUE);\nEND_FUNCTION\n",
         "sources/fbcall.mrv:10:5: error 4456: 'FB7' is neither a function nor an instance of a function block: a "
         "function block is called through an instance, as FB10.DB10(...) with its instance data block, or as a static "
         "variable of its type\n"},
        {"open", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\n",
         "sources/open.mrv:4:1: error 8215: the source ends in the middle of a block: end the block with its end word, "
         "such as END_FUNCTION or END_ORGANIZATION_BLOCK\n"},
    };
    Words files;
    for (const Slip& slip : slips)
        files.push_back(write(std::string(slip.name) + ".mrv", slip.text));
    makeProject(files);
    for (const Slip& slip : slips) {
        SCOPED_TRACE(slip.name);
        const test::ProgramResult compiled = tarvo({"compile", project, slip.name});
        EXPECT_EQ(compiled.status, 1);
        EXPECT_THAT(compiled.err, HasSubstr(std::string(slip.message)));
    }
}

// A missing DO or THEN and a missing end word are told apart; the end word names the line of its statement, and the
// block's end that it stands at is no further mistake.
TEST_F(Tarvo, AMissingEndWordNamesTheLineOfItsStatementAndNothingFollowsOn)
{
    const fs::path source = write("schleifen.mrv", "FUNCTION FC40 : INT\nVAR_TEMP\n    s : INT;\nEND_VAR\nBEGIN\n"
                                                   "    WHILE s > 0\n        s := s - 1;\n    END_WHILE;\n"
                                                   "    IF s = 1\n        s := 2;\n    END_IF;\n"
                                                   "    IF s = 1 THEN\n        s := 4;\n    FC40 := s;\n"
                                                   "END_FUNCTION\n"
                                                   "FUNCTION FC41 : INT\nVAR_TEMP\n    s : INT;\nEND_VAR\nBEGIN\n"
                                                   "    FC41 := s;\n    WHILE s > 9 DO\n        s := s - 1;\n"
                                                   "END_FUNCTION\n");
    makeProject({source});
    const test::ProgramResult compiled = tarvo({"compile", project, "schleifen"});
    EXPECT_EQ(compiled.status, 1);
    for (const std::string_view line : {
             "schleifen.mrv:7:9: error 4393: DO or END_WHILE expected: DO, after the condition\n",
             "schleifen.mrv:10:9: error 4381: THEN or END_IF expected: THEN, after the condition\n",
             "schleifen.mrv:15:1: error 4381: END_IF expected, to close the IF of line 12\n",
             "schleifen.mrv:24:1: error 4393: END_WHILE expected, to close the WHILE of line 22\n",
             "sources/schleifen.mrv: 6 error(s), 0 warning(s)\n",
         })
        EXPECT_THAT(compiled.err, HasSubstr(std::string(line)));
}

// A number outside its place is told with its value and the place's range, in a statement, a call, a start value
// and a data block's BEGIN part alike; a clash of types is still told as one.
TEST_F(Tarvo, ANumberOutsideItsPlaceIsToldWithItsValueAndTheRange)
{
    const fs::path code =
        write("grenzen.mrv", "FUNCTION FC2 : VOID\nVAR_INPUT\n    x : INT;\nEND_VAR\nBEGIN\n"
                             "END_FUNCTION\n"
                             "FUNCTION FC30 : VOID\nVAR_TEMP\n    i : INT; d : DINT; w : WORD; b : BYTE;\n"
                             "END_VAR\nBEGIN\n"
                             "    d := 3000000000;\n    w := 70000;\n    b := 256;\n"
                             "    i := -32769;\n    i := 16#FFFFF;\n    FC2(x := 40000);\n"
                             "    i := d;\nEND_FUNCTION\n"
                             "DATA_BLOCK DB6\nSTRUCT\n    v : INT := 99999;\nEND_STRUCT\nBEGIN\n"
                             "END_DATA_BLOCK\n");
    const fs::path data = write("daten.mrv", "DATA_BLOCK DB5\nSTRUCT\n    a : INT;\n    c : DINT := 1;\nEND_STRUCT\n"
                                             "BEGIN\n    a := 40000;\nEND_DATA_BLOCK\n");
    makeProject({code, data});
    const test::ProgramResult compiled = tarvo({"compile", project, "grenzen", "daten"});
    EXPECT_EQ(compiled.status, 1);
    for (const std::string_view line : {
             "grenzen.mrv:22:16: error 4468: the constant is refused: the number 99999 does not fit into INT (-32768 "
             "to 32767)\n",
             "grenzen.mrv:12:7: error 4498: the number 3000000000 does not fit into DINT (-2147483648 to 2147483647)\n",
             "grenzen.mrv:13:7: error 4498: the number 70000 does not fit into WORD (0 to 65535)\n",
             "grenzen.mrv:14:7: error 4498: the number 256 does not fit into BYTE (0 to 255)\n",
             "grenzen.mrv:15:7: error 4498: the number -32769 does not fit into INT (-32768 to 32767)\n",
             "grenzen.mrv:16:7: error 4498: the number 1048575 does not fit into INT (-32768 to 32767)\n",
             "grenzen.mrv:17:14: error 4498: the number 40000 does not fit into INT (-32768 to 32767)\n",
             "grenzen.mrv:18:7: error 4498: the types are not compatible (INT and DINT); use a conversion function\n",
             "daten.mrv:7:10: error 4468: the constant is refused: the number 40000 does not fit into INT (-32768 to "
             "32767)\n",
         })
        EXPECT_THAT(compiled.err, HasSubstr(std::string(line)));
}

TEST_F(Tarvo, AColumnBeyondTheWidthOfAByteIsShownWhole)
{
    const std::string blanks(250, ' ');
    makeProject({write("wide.mrv", "FUNCTION FC1 : INT\nBEGIN\n" + blanks + "FC1:=q;\n" + blanks +
                                       "FC1 := 1;   \nEND_FUNCTION\n")});

    const test::ProgramResult compiled = tarvo({"compile", project, "wide"});
    EXPECT_THAT(compiled.err, HasSubstr("sources/wide.mrv:3:256: error 4448: "));
    EXPECT_THAT(compiled.err, HasSubstr("sources/wide.mrv:4:258: error 4156: "));
}

// The same message without a place, once for each failing block, is printed for each with the block's name.
TEST_F(Tarvo, EveryCountedErrorIsPrintedAndOneWithoutAPlaceNamesItsBlock)
{
    makeProject({write("three.mrv", "FUNCTION FC1 : INT\nBEGIN\n    FC1 := speed;\nEND_FUNCTION\n"
                                    "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 1 + TRUE;\nEND_FUNCTION\n"
                                    "FUNCTION FC3 : INT\nBEGIN\n    FC3 := FC99(1);\nEND_FUNCTION\n")});

    const test::ProgramResult compiled = tarvo({"compile", project, "three"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_THAT(compiled.err, testing::EndsWith("sources/three.mrv: 6 error(s), 0 warning(s)\n"));
    const std::regex errorLine("^sources/three\\.mrv:[^\\n]*: error \\d+: ", std::regex::multiline);
    EXPECT_EQ(std::distance(std::sregex_iterator(compiled.err.begin(), compiled.err.end(), errorLine),
                            std::sregex_iterator()),
              6)
        << compiled.err;
    for (const char* block : {"FC1", "FC2", "FC3"})
        EXPECT_THAT(compiled.err, HasSubstr(fmt::format("sources/three.mrv: Block {}: error 5423: no code was "
                                                        "generated for the block\n",
                                                        block)));
}

TEST_F(Tarvo, AFaultOnTheControllerIsShownAtItsStatementWhereTheBlockHasTestInformation)
{
    makeProject({write("fault.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\n"
                                    "    MW2 := DB20.DBW0;\n    MW4 := MW2;\nEND_ORGANIZATION_BLOCK\n")});
    constexpr const char* kFault = "the controller stopped in OB1, offset ";
    constexpr const char* kCause = ": access to a data block that is not loaded";

    ASSERT_EQ(tarvo({"compile", project, "fault", "--debug-info"}).status, 0);
    const test::ProgramResult placed = tarvo({"run", project});
    EXPECT_EQ(placed.status, 3);
    EXPECT_THAT(placed.err, testing::StartsWith(std::string("sources/fault.mrv:4:5: ") + kFault));
    EXPECT_THAT(placed.err, testing::EndsWith(std::string(kCause) + "\n    MW2 := DB20.DBW0;\n    ^\n"));

    ASSERT_EQ(tarvo({"compile", project, "fault"}).status, 0);
    const test::ProgramResult plain = tarvo({"run", project});
    EXPECT_EQ(plain.status, 3);
    EXPECT_THAT(plain.err, testing::StartsWith(std::string("tarvo: ") + kFault));
    EXPECT_THAT(plain.err, testing::EndsWith(std::string(kCause) + "; compile it with --debug-info to see its line\n"));
}

TEST_F(Tarvo, ACheckKnowsTheBlocksCheckedBeforeAndStoresNone)
{
    makeProject({write("plant.mrv", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\n"
                                    "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                                    "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n")});

    const test::ProgramResult checked = tarvo({"compile", project, "plant", "--check-only"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "sources/plant.mrv: 0 error(s), 0 warning(s)\n");
    EXPECT_THAT(tarvo({"list", project}).out, testing::ContainsRegex("Blocks\nSymbols"));
}

TEST_F(Tarvo, ACheckSeesTheBlocksCheckedBeforeOverTheStoredOnes)
{
    const auto plant = [](std::string_view member) {
        return fmt::format("FUNCTION_BLOCK FB10\nVAR {0} : INT; END_VAR\nBEGIN\n  {0} := {0} + 1;\n"
                           "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                           "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\n  MW0 := INT_TO_WORD(DB10.n);\n"
                           "END_ORGANIZATION_BLOCK\n",
                           member);
    };
    makeProject({write("plant.mrv", plant("n"))});
    ASSERT_EQ(tarvo({"compile", project, "plant"}).status, 0);
    ASSERT_EQ(tarvo({"import", project, write("plant.mrv", plant("m"))}).status, 0);

    const test::ProgramResult checked = tarvo({"compile", project, "plant", "--check-only"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.err, HasSubstr("sources/plant.mrv:12:27: error 4491: "));
    EXPECT_THAT(tarvo({"compile", project, "plant"}).err, HasSubstr("sources/plant.mrv:12:27: error 4491: "));
}

TEST_F(Tarvo, TheChecksOfOneRunKnowTheBlocksOfItsEarlierSourcesAndAFreshRunDoesNot)
{
    makeProject({write("types.mrv", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\n"
                                    "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"),
                 write("cycle.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n"),
                 write("all.inp", "types\ncycle\n")});

    for (const Words& sources : {Words{"all"}, Words{"types", "cycle"}}) {
        Words words{"compile", project, "--check-only"};
        words.insert(words.end(), sources.begin(), sources.end());
        const test::ProgramResult checked = tarvo(words);
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_THAT(checked.err, testing::Not(HasSubstr("error 4632"))) << sources.front();
    }
    const test::ProgramResult alone = tarvo({"compile", project, "cycle", "--check-only"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_THAT(alone.err, HasSubstr("sources/cycle.mrv:3:3: error 4632: the function block FB10 was not found; "
                                     "compile it before the blocks that use it"));
    EXPECT_THAT(tarvo({"list", project}).out, testing::ContainsRegex("Blocks\nSymbols"));

    // Written by its symbol, the block is named as written and by its number.
    ASSERT_EQ(tarvo({"symbol", project, "Pump", "FB20"}).status, 0);
    ASSERT_EQ(tarvo({"import", project,
                     write("level.mrv", "FUNCTION_BLOCK FB30\nVAR duty : \"Pump\"; END_VAR\nBEGIN\n"
                                        "END_FUNCTION_BLOCK\n")})
                  .status,
              0);
    EXPECT_THAT(tarvo({"compile", project, "level", "--check-only"}).err,
                HasSubstr("error 4632: the function block \"Pump\" (FB20) was not found"));
}

// A block that failed is named alike by every block that needs it, in whichever source: by its symbol, as the data
// block that it types writes it, also where a caller reaches it only through that data block.
TEST_F(Tarvo, EveryBlockThatNeedsAFailedBlockNamesItAlike)
{
    ASSERT_EQ(tarvo({"new", project}).status, 0);
    for (const auto& [name, address] : {std::pair{"Station", "FB1"}, std::pair{"Cell1", "DB1"}})
        ASSERT_EQ(tarvo({"symbol", project, name, address}).status, 0);
    const test::ProgramResult imported = tarvo(
        {"import", project,
         write("station.mrv", "FUNCTION_BLOCK \"Station\"\nVAR_OUTPUT full : BOOL; END_VAR\nBEGIN\n"
                              "  full := missing;\nEND_FUNCTION_BLOCK\n"),
         write("cells.mrv", "DATA_BLOCK \"Cell1\" \"Station\"\nBEGIN\nEND_DATA_BLOCK\n"),
         write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n  \"Station\".\"Cell1\"();\n  Q0.0 := \"Cell1\".full;\n"
                           "END_ORGANIZATION_BLOCK\n"),
         write("line.inp", "station\ncells\nmain\n")});
    ASSERT_EQ(imported.status, 0) << imported.err;

    const test::ProgramResult compiled = tarvo({"compile", project, "line"});
    EXPECT_EQ(compiled.status, 1);
    const std::regex failed(R"((sources/\w+\.mrv:\d+:\d+): error 4633: '([^']*)')");
    std::vector<std::string> named;
    for (auto match = std::sregex_iterator(compiled.err.begin(), compiled.err.end(), failed);
         match != std::sregex_iterator(); ++match)
        named.push_back((*match)[1].str() + " " + (*match)[2].str());
    EXPECT_THAT(named, testing::ElementsAre("sources/cells.mrv:1:20 Station", "sources/main.mrv:3:3 Station",
                                            "sources/main.mrv:4:11 Station"))
        << compiled.err;
}

TEST_F(Tarvo, AMakeFileReportsTheSourceThatItNamesInVainAsItsOwn)
{
    makeProject({write("faulty.mrv", kTwoFunctions), write("all.inp", "faulty\nmissing\n")});

    const test::ProgramResult compiled = tarvo({"compile", project, "all"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_THAT(compiled.err, HasSubstr("sources/faulty.mrv:3:9: error 4448: "));
    EXPECT_THAT(compiled.err,
                HasSubstr("sources/all.inp:2:1: error: MRV source: the source 'missing' was not found\n"
                          "missing\n^\n"
                          "sources/all.inp: line 2 of the make file names it. Make the source with File > New, or "
                          "bring its file into the project with tarvo import; or change that line.\n"));
    EXPECT_THAT(compiled.err, testing::EndsWith("sources/all.inp: 5 error(s), 0 warning(s)\n"));
}

/// Whether the system's list of file locks shows one that `pid` holds; some sandboxes keep the list empty.
bool locksShowProcess(pid_t pid)
{
    // Entries of other processes that go while the list is read may let one reading pass over this one.
    for (int reading = 0; reading < 3; ++reading) {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            int holder = 0;
            if (std::sscanf(line.c_str(), "%*d: %*s %*s %*s %d", &holder) == 1 && holder == pid)
                return true;
        }
    }
    return false;
}

// The store waits for a lock for ten seconds before it gives up, so this one takes that long.
TEST_F(Tarvo, ACompileThatFindsTheProjectLockedNamesTheFileAndWhoHoldsIt)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 1;\nEND_ORGANIZATION_BLOCK\n")});
    const fs::path locked = test::scratchFolder() / "locked";
    test::ChildProcess holder([&] {
        host::Database database(fs::path(project) / "project.db", host::Database::Access::ReadWrite);
        database.executeScript("BEGIN EXCLUSIVE");
        host::replaceFile(locked, "");
        pause();
        return 0;
    });
    for (int waited = 0; !fs::exists(locked) && waited < 5000; waited += 10)
        usleep(10'000);
    ASSERT_TRUE(fs::exists(locked));

    const test::ProgramResult result = tarvo({"compile", project, "main"});
    EXPECT_EQ(result.status, 1);
    const std::string refused =
        "sources/main.mrv: Block OB1: error 8455: the block cannot be opened or written in the project: " + project +
        "/project.db: database is locked";
    const std::string summary = "sources/main.mrv: 1 error(s), 0 warning(s)\n";
    // The lock is the one reason given: the project is not called damaged.
    const std::string who =
        locksShowProcess(holder.pid()) ? fmt::format(" by process {} (tarvo_test)", holder.pid()) : "";
    EXPECT_EQ(result.err, refused + who + "\n" + summary);
}

TEST_F(Tarvo, ShowGivesABlocksNameSymbolInterfaceAndStatementList)
{
    makeProject(
        {write("pump.mrv", "FUNCTION_BLOCK FB10\nVAR_INPUT\n  x : INT;\nEND_VAR\nVAR_OUTPUT\n  y : INT;\nEND_VAR\n"
                           "BEGIN\n  y := x + 1;\n"
                           "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n")});
    ASSERT_EQ(tarvo({"symbol", project, "Pump", "FB10"}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "pump"}).status, 0);

    const test::ProgramResult shown = tarvo({"show", project, "Pump"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_THAT(
        shown.out,
        testing::StartsWith("FB10 \"Pump\"\nVAR_INPUT\n  x : INT;\nEND_VAR\nVAR_OUTPUT\n  y : INT;\nEND_VAR\nBEGIN\n"));
    EXPECT_THAT(shown.out, HasSubstr("      +I\n"));
    EXPECT_THAT(shown.out, testing::EndsWith("      BE\n"));

    const test::ProgramResult instance = tarvo({"show", project, "DB10"});
    EXPECT_EQ(instance.status, 0) << instance.err;
    EXPECT_EQ(instance.out, "DB10\nVAR\n  DB10 : FB10;\nEND_VAR\n") << "a data block has no statements";
}

// A symbol is added once and changed by nothing here: a symbol that stands in the way is named, with what can be done
// instead; the table stays as it was, and the same symbol again is done.
TEST_F(Tarvo, SymbolRefusesANameOrAddressThatIsTakenNamingTheSymbolAndTheWayOn)
{
    ASSERT_EQ(tarvo({"new", project}).status, 0);
    ASSERT_EQ(tarvo({"symbol", project, "Hub", "FB2"}).status, 0);
    ASSERT_EQ(tarvo({"symbol", project, "Lamp", "Q0.0"}).status, 0);
    ASSERT_EQ(tarvo({"symbol", project, "F\u00FCller", "FB5"}).status, 0);
    const std::string listed = tarvo({"list", project}).out;
    const struct {
        const char* name;
        const char* address;
        const char* told;
    } cases[] = {
        {"Hubwerk", "FB2",
         "tarvo: FB2 already has the symbol 'Hub'; tarvo symbol changes no symbol: write 'Hub' for FB2 in the sources, "
         "or give 'Hubwerk' another address\n"},
        {"Hub", "FB7",
         "tarvo: the symbol 'Hub' already exists, for FB2; tarvo symbol changes no symbol: write 'Hub' for FB2 in the "
         "sources, or give FB7 another name\n"},
        {"Hub", "Q0.0",
         "tarvo: the symbol 'Hub' already exists, for FB2, and Q0.0 already has the symbol 'Lamp'; tarvo symbol "
         "changes no symbol: write 'Hub' for FB2 and 'Lamp' for Q0.0 in the sources\n"},
        // A name is the same in any case of its letters, umlauts too: the symbol is named as it is stored.
        {"F\u00DCLLER", "FB6",
         "tarvo: the symbol 'F\u00FCller' (given here as 'F\u00DCLLER') already exists, for FB5; tarvo symbol changes "
         "no symbol: write 'F\u00FCller' for FB5 in the sources, or give FB6 another name\n"},
        {"hub", "Q0.0",
         "tarvo: the symbol 'Hub' (given here as 'hub') already exists, for FB2, and Q0.0 already has the symbol "
         "'Lamp'; tarvo symbol changes no symbol: write 'Hub' for FB2 and 'Lamp' for Q0.0 in the sources\n"},
    };
    for (const auto& [name, address, told] : cases) {
        SCOPED_TRACE(fmt::format("{} {}", name, address));
        const test::ProgramResult refused = tarvo({"symbol", project, name, address});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, told);
    }
    EXPECT_EQ(tarvo({"list", project}).out, listed);
    EXPECT_EQ(tarvo({"symbol", project, "Hub", "fb2"}).status, 0);
}

// A table stored before may hold two names that differ only in the case of an umlaut, "Ölpümpe" and
// "ÖLPÜMPE": a third case of them finds neither. The compile and tarvo symbol tell that it stands for both,
// by their spellings, rather than that the table lacks it or that it exists, and advise nothing that cannot be done.
TEST_F(Tarvo, ANameInAThirdCaseOfTwoStoredSpellingsIsToldByBoth)
{
    makeProject({write("pump.mrv", "FUNCTION_BLOCK FB5\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n"
                                   "ORGANIZATION_BLOCK OB1\nBEGIN\n    \"ölpÜmpe\".DB1();\n"
                                   "END_ORGANIZATION_BLOCK\n"
                                   "DATA_BLOCK DB2 \"ölpÜmpe\"\nBEGIN\nEND_DATA_BLOCK\n"
                                   "FUNCTION_BLOCK \"ölpÜmpe\"\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n")});
    ASSERT_EQ(tarvo({"symbol", project, "Ölpümpe", "FB5"}).status, 0);
    ASSERT_EQ(tarvo({"symbol", project, "Lamp", "Q0.0"}).status, 0);
    {
        const objapi::ScopedSet set;
        const HObject symbols = objapi::programObjectsOf(objapi::openProject(project)).symbols;
        const HObject upper = AUTCreateObject(objapi::type::kSymbol, symbols);
        ASSERT_EQ(objapi::setTextAttribute(upper, objapi::attribute::kSymbolName, "\xD6LP\xDCMPE"), objapi::kOk);
        ASSERT_EQ(objapi::setTextAttribute(upper, objapi::attribute::kSymbolAddress, "FB6"), objapi::kOk);
        ASSERT_TRUE(set.save());
    }
    const test::ProgramResult compiled = tarvo({"compile", project, "pump"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_THAT(compiled.err,
                HasSubstr("sources/pump.mrv:7:5: error 4181: the symbol \"ölpÜmpe\" is not in the symbol "
                          "table as it is written, and in other cases of its letters it is the name of 2 symbols, "
                          "\"Ölpümpe\" for FB5 and \"ÖLPÜMPE\" for FB6; write the one that is "
                          "meant exactly as it is spelt there\n"));
    EXPECT_THAT(compiled.err,
                HasSubstr("sources/pump.mrv:9:16: error 4181: the symbol \"ölpÜmpe\" is not in the symbol "
                          "table as it is written, and in other cases of its letters it is the name of 2 symbols, "
                          "\"Ölpümpe\" for FB5 and \"ÖLPÜMPE\" for FB6; write the one that is "
                          "meant exactly as it is spelt there\n"));
    EXPECT_THAT(compiled.err,
                HasSubstr("sources/pump.mrv:12:1: error 8194: the block \"ölpÜmpe\" has no number: its symbol is not "
                          "in the symbol table as it is written, and in other cases of its letters it is the name of "
                          "2 symbols, \"Ölpümpe\" for FB5 and \"ÖLPÜMPE\" for FB6; write the one that is meant "
                          "exactly as it is spelt there\n"));
    const test::ProgramResult shown = tarvo({"show", project, "ölpÜmpe"});
    EXPECT_EQ(shown.status, 2);
    EXPECT_EQ(shown.err, "tarvo: the project has no block 'ölpÜmpe' as it is written: in other cases of its letters "
                         "it is the name of 2 symbols, 'Ölpümpe' for FB5 and 'ÖLPÜMPE' for FB6; write the one that "
                         "is meant exactly as it is spelt here\n");

    const std::string listed = tarvo({"list", project}).out;
    const std::string refusal = "tarvo: 'ölpÜmpe' is not added: in other cases of its letters it is already "
                                "the name of 2 symbols, 'Ölpümpe' for FB5 and 'ÖLPÜMPE' for FB6, "
                                "and as it is written it finds none of them; tarvo symbol changes no symbol: in the "
                                "sources, write the one that is meant exactly as it is spelt here";
    for (const auto& [address, wayOn] :
         {std::pair{"FB7", ", or give FB7 another name\n"}, {"FB5", "\n"}, {"Q0.0", ", and 'Lamp' for Q0.0\n"}}) {
        const test::ProgramResult refused = tarvo({"symbol", project, "ölpÜmpe", address});
        EXPECT_EQ(refused.status, 1) << address;
        EXPECT_EQ(refused.err, refusal + wayOn);
    }
    EXPECT_EQ(tarvo({"list", project}).out, listed);
    EXPECT_EQ(tarvo({"symbol", project, "ÖLPÜMPE", "FB6"}).status, 0) << "the exact spelling is found";
}

TEST_F(Tarvo, ShowRefusesABlockWhoseCodeIsMissingOrDamaged)
{
    const test::TestProject plant;
    plant.addBlock("FB1", "VAR_INPUT\n  x : INT;\nEND_VAR");
    const HObject damaged = plant.addBlock("FB2");
    {
        const compif::OpenContainer container(damaged, compif::kOpenForWriting);
        const std::string_view garbage = "\xFF\xFF\xFF\xFF not machine code";
        ASSERT_EQ(block_write_net(damaged, compif::area::kCode, 0, garbage.size(), garbage.data(), 0, compif::kInsert),
                  compif::kOk);
        ASSERT_EQ(block_flush(damaged, 0), compif::kOk);
    }
    plant.save();
    for (const char* block : {"FB1", "FB2"}) {
        const test::ProgramResult shown = tarvo({"show", plant.folder(), block});
        EXPECT_EQ(shown.status, 1) << block;
        EXPECT_THAT(shown.err, HasSubstr(fmt::format("the code of {} is missing or damaged", block)));
    }
}

// Put there by another program: cut at the zero, it would compile as something else.
TEST_F(Tarvo, CompileRefusesASourceFileThatHoldsAZeroByte)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const std::string_view stored("ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\0\nEND_ORGANIZATION_BLOCK\n", 59);
    ASSERT_FALSE(host::replaceFile(fs::path(project) / "sources" / "main.mrv", stored));
    const test::ProgramResult result = tarvo({"compile", project, "main"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("holds a zero byte, so it is not a source text, and it is not compiled"));
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
    EXPECT_EQ(host::readFile(fs::path(project) / "sources" / "main.mrv"), stored);
}

// A source that is no plain file would be waited for, a named pipe, or read without end, a device; one far larger than
// any source is refused before it is read. Each reason reads as tarvo's own messages do, as does a file that is gone.
TEST_F(Tarvo, CompileRefusesASourceThatIsNoPlainFileOrTooLarge)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const fs::path source = fs::path(project) / "sources" / "main.mrv";
    struct Case {
        std::string_view what;
        std::function<void()> make;
        std::string_view why;
    };
    const Case kCases[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(source.c_str(), 0600), 0); }, "it is a named pipe, not a file"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", source); }, "it is a device, not a file"},
        {"a file beyond the bound",
         [&] {
             ASSERT_FALSE(host::replaceFile(source, ""));
             fs::resize_file(source, (64 << 20) + 1); // sparse, so it takes no room on the disk
         },
         "it holds more than 64 MiB"},
    };
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.what);
        fs::remove(source);
        row.make();
        const test::ProgramResult result =
            test::captureProgram({"tarvo", "compile", project, "main"}, std::chrono::seconds(30));
        EXPECT_FALSE(result.isHeldOpen) << "it was waited for";
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  fmt::format("tarvo: The file {} is not read as a source: {}.\n", source.string(), row.why));
    }
    fs::remove(source);
    const test::ProgramResult missing = tarvo({"compile", project, "main"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              fmt::format("tarvo: The file {} is missing, so the source cannot be read. Put the file back, "
                          "or import the source again.\n",
                          source.string()));
}

// An import gives a source that is there its new text in place of its file: one that has become a named pipe is not
// waited for, and nothing that is no plain file is replaced or taken for a file that another program holds.
TEST_F(Tarvo, ImportRefusesASourceWhoseFileIsNoPlainFile)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const fs::path source = fs::path(project) / "sources" / "main.mrv";
    const fs::path imported =
        write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 1;\nEND_ORGANIZATION_BLOCK\n");
    struct Case {
        std::string_view what;
        std::function<void()> make;
    };
    const Case kCases[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(source.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(source); }},
    };
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.what);
        fs::remove(source);
        row.make();
        const fs::file_type before = fs::status(source).type();
        const test::ProgramResult result =
            test::captureProgram({"tarvo", "import", project, imported.string()}, std::chrono::seconds(30));
        EXPECT_FALSE(result.isHeldOpen) << "it was waited for";
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, fmt::format("tarvo: {}: it is {}, not a file\n", source.string(), row.what));
        EXPECT_EQ(fs::status(source).type(), before);
    }
}

// Zeroed pages in the middle of the file, where only the objects that lie there show the damage when they are read.
// What the file holds then.
std::string damageInTheMiddle(const fs::path& file)
{
    constexpr int kPageSize = 4096;
    constexpr int kZeroedPages = 4;
    const size_t pages = fs::file_size(file) / kPageSize;
    EXPECT_GT(pages, 3 * kZeroedPages);
    std::string bytes = host::readFile(file).value();
    std::fill_n(bytes.begin() + (pages / 2 - kZeroedPages / 2) * kPageSize, kZeroedPages * kPageSize, '\0');
    EXPECT_FALSE(host::replaceFile(file, bytes));
    return bytes;
}

std::string sixtyFunctions()
{
    std::string functions;
    for (int number = 1; number <= 60; ++number)
        functions += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := {0};\nEND_FUNCTION\n", number);
    return functions;
}

TEST_F(Tarvo, EveryCommandNamesADamagedProjectAndWritesNothingIntoIt)
{
    makeProject({write("functions.mrv", sixtyFunctions()),
                 write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 1;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "functions"}).status, 0);
    const fs::path file = fs::path(project) / "project.db";
    const std::string bytes = damageInTheMiddle(file);

    const Words kCommands[] = {{"list", project},
                               {"compile", project, "main"},
                               {"compile", project, "functions"},
                               {"show", project, "FC1"},
                               {"run", project},
                               {"cpu", project, "download"},
                               {"symbol", project, "Pump", "FB10"},
                               {"import", project, write("pump.mrv", "")},
                               {"new", project}};
    // The damage never goes by itself: the words name the ways that work, and the database's words come last.
    expectEachFails(kCommands,
                    file.string() +
                        ": the project file is damaged, and nothing is written to it; close the project's windows and "
                        "put its folder back from a copy, or make a new project in another folder and import into it "
                        "the sources in " +
                        (fs::path(project) / "sources").string() + ", which are files of their own (",
                    [&] { EXPECT_EQ(host::readFile(file), bytes); });
}

// A folder whose project file was emptied holds no new project either: new says what the file is and the way on,
// where it said that the folder held a project while every other command called the file no project; those commands
// name the same ways on.
TEST_F(Tarvo, NewInAFolderWhoseProjectFileWasEmptiedNamesTheFileAndTheWayOn)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const fs::path file = fs::path(project) / "project.db";
    fs::resize_file(file, 0);
    const std::string notAProject = file.string() + ": the file is not a project; put the project back from a copy, "
                                                    "or make a new project in another folder\n";
    // Each command that reads the folder names the file and the same ways on.
    const std::pair<Words, std::string> kCases[] = {
        {{"new", project}, project + " already holds a project file, which cannot be opened: " + notAProject},
        {{"list", project}, notAProject},
        {{"import", project, write("fresh.mrv", "")}, notAProject},
    };
    for (const auto& [command, said] : kCases) {
        const test::ProgramResult refused = tarvo(command);
        EXPECT_EQ(refused.status, 1) << command.front();
        EXPECT_EQ(refused.err, "tarvo: " + said) << command.front();
    }
    EXPECT_EQ(fs::file_size(file), 0u);
}

// The installed library is shared by everyone on the machine: every command that would write it ends 1, says so, and
// leaves it as it was.
TEST_F(Tarvo, TheInstalledLibraryRefusesEveryWriteAndStaysAsItIs)
{
    const fs::path library = host::productFolder() / "standard_library";
    const std::optional<std::string> bytes = host::readFile(library / "project.db");
    ASSERT_TRUE(bytes);
    const std::optional<std::string> find = host::readFile(library / "sources" / "find.mrv");
    ASSERT_TRUE(find);

    const Words kCommands[] = {{"compile", library, "find"},
                               {"symbol", library, "Pump", "FB10"},
                               {"import", library, write("fresh1.mrv", "")}};
    expectEachFails(kCommands, ": the project is read-only");
    EXPECT_EQ(host::readFile(library / "project.db"), bytes);
    EXPECT_EQ(host::readFile(library / "sources" / "find.mrv"), find);
    EXPECT_FALSE(fs::exists(library / "sources" / "fresh1.mrv"));
}

// As a program that was killed leaves it: saves that are only in the log, which closing would copy into the file.
TEST_F(Tarvo, TheLogOfADamagedProjectStaysAsItIs)
{
    makeProject({write("functions.mrv", sixtyFunctions())});
    ASSERT_EQ(tarvo({"compile", project, "functions"}).status, 0);
    const fs::path file = fs::path(project) / "project.db";
    const std::string bytes = damageInTheMiddle(file);
    const fs::path log = file.string() + "-wal";
    {
        host::Database database(file, host::Database::Access::ReadWrite);
        database.executeScript("CREATE TABLE kept (x); DROP TABLE kept");
        database.keepLogOnClose();
    }
    const std::string logged = host::readFile(log).value_or("");
    ASSERT_FALSE(logged.empty());

    for (const Words& command : {Words{"list", project}, Words{"compile", project, "functions"}}) {
        SCOPED_TRACE(command[0]);
        const test::ProgramResult result = tarvo(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(file.string() + ": the project file is damaged"));
        EXPECT_EQ(host::readFile(file), bytes);
        EXPECT_EQ(host::readFile(log), logged);
    }
}

struct Failure {
    const char* name;
    Words words; // behind "tarvo"; PROJECT stands for a project with one source, "main"
    int status;
    const char* line;
};

const Failure kFailures[] = {
    {"NoCommand", {}, 2, "tarvo: a command is missing; see 'tarvo --help'"},
    {"NoSuchCommand", {"build", "PROJECT"}, 2, "tarvo: 'build' is not a command; see 'tarvo --help'"},
    {"NoSource", {"compile", "PROJECT"}, 2, "tarvo: SOURCE is required; see 'tarvo compile --help'"},
    {"NoNumber", {"run", "PROJECT", "--cycles", "many"}, 2, "see 'tarvo run --help'"},
    {"NoSuchProject", {"compile", "nowhere", "main"}, 2, "nowhere: no such project"},
    {"NoSuchSource", {"compile", "PROJECT", "pump"}, 2, "tarvo: the project has no source 'pump': 'tarvo list "},
    {"NoSuchBlock", {"show", "PROJECT", "FB10"}, 2, "tarvo: the project has no block 'FB10'"},
    {"NoSuchFile", {"import", "PROJECT", "nothing.mrv"}, 2, "nothing.mrv: no such file"},
    {"NoSuchAddress", {"run", "PROJECT", "--print", "QX"}, 2, "'QX' is not an address"},
    {"NoAddress", {"symbol", "PROJECT", "Pump", "Q"}, 2, "tarvo: 'Q' is not an address"},
    {"DataBlockZero", {"symbol", "PROJECT", "N10", "DB0"}, 2, "tarvo: 'DB0' is not an address"},
    {"ALongName", {"symbol", "PROJECT", "TheFeedPumpOfTheUpperTank", "FB10"}, 2, "is longer than 24 characters"},
    // No source can be compiled into such a block, nor call it.
    {"ABlockBeyondTheCompiledOnes",
     {"symbol", "PROJECT", "Last", "FB65534"},
     2,
     "tarvo: 'FB65534' is not a block that can be compiled: block numbers go up to 65533"},
    {"ABlockBeyondEveryAddress",
     {"symbol", "PROJECT", "Last", "DB 70000"},
     2,
     "tarvo: 'DB 70000' is not a block that can be compiled: block numbers go up to 65533"},
    {"AFolder", {"import", "PROJECT", "FILES.mrv"}, 2, "FILES.mrv: a folder, not a file"},
    {"ANamedPipe", {"import", "PROJECT", "FILE.pipe.mrv"}, 2, "FILE.pipe.mrv: a named pipe, not a file"},
    // Whoever may put a link in a file's place may lead the import to a device or to another user's file.
    {"ALink", {"import", "PROJECT", "FILE.link.mrv"}, 2, "FILE.link.mrv: a symbolic link, not a file"},
    {"NotASource", {"import", "PROJECT", "FILE.txt"}, 2, "neither a source (.mrv) nor a make file (.inp)"},
    {"ABinaryFile", {"import", "PROJECT", "FILE.mrv"}, 1, "not a text file: it holds a zero byte"},
    {"AFileBeyondTheBound", {"import", "PROJECT", "FILE.large.mrv"}, 1, "FILE.large.mrv: it holds more than 64 MiB"},
    {"AFolderThatCannotBeMade", {"new", "FILE.mrv/plant"}, 1, "FILE.mrv/plant: Not a directory"},
    {"AProjectAgain", {"new", "PROJECT"}, 1, "already holds a project"},
    // It would be taken for the current folder.
    {"AnEmptyFolderName", {"new", ""}, 2, "tarvo: the project's folder has an empty name; see 'tarvo new --help'"},
    {"NoSuchAction",
     {"cpu", "PROJECT", "foo"},
     2,
     "'foo' is no action of the controller; the actions are download, run, stop, reset, state, off, set, get and info"},
    {"ANameThatIsNoText", {"symbol", "PROJECT", "Pu\xFFmp", "FB10"}, 2, "its byte 3 (16#FF) is part of no character"},
};

class TarvoFailure : public Tarvo, public testing::WithParamInterface<Failure> {};

TEST_P(TarvoFailure, EndsWithOneLineAndItsStatus)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const fs::path folder = test::scratchFolder();
    write("FILE.txt", "text");
    write("FILE.mrv", std::string_view("ORGANIZATION_BLOCK OB1\0", 23));
    fs::create_directory(folder / "FILES.mrv");
    ASSERT_EQ(mkfifo((folder / "FILE.pipe.mrv").c_str(), 0600), 0);
    fs::create_symlink(folder / "FILE.txt", folder / "FILE.link.mrv");
    write("FILE.large.mrv", "ORGANIZATION_BLOCK OB1\n");
    fs::resize_file(folder / "FILE.large.mrv", (64 << 20) + 1); // sparse, so it takes no room on the disk

    Words words;
    for (const std::string& word : GetParam().words) {
        if (word == "PROJECT")
            words.push_back(project);
        else
            words.push_back(word.starts_with("FILE") || word.starts_with("no") ? folder / word : fs::path(word));
    }
    const test::ProgramResult result = tarvo(words);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_THAT(result.err, HasSubstr(GetParam().line));
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(, TarvoFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

// A project as `tarvo new` makes it has no source to open yet: the refusal says how one comes.
TEST_F(Tarvo, OpenOfAProjectWithoutASourceSaysHowToAddOne)
{
    ASSERT_EQ(tarvo({"new", project}).status, 0);
    // The refusal comes before any workbench is reached; only a display must seem to be there.
    const test::ProgramResult result =
        test::runProgram({"/usr/bin/env", "DISPLAY=:0", (host::productFolder() / "tarvo").string(), "open", project});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("tarvo: the project has no source: 'tarvo import " + project +
                                      " FILE.mrv' imports one, or File > New in the workbench makes one"));
}

// A letter that no name can hold would turn into a '?' on the way in, and so find the source whose name has a '?' in
// its place: two names would reach one source.
TEST_F(Tarvo, ASourceNamedWithALetterThatNoNameHoldsIsNotFound)
{
    makeProject({write("Band ?ech.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    for (const std::string name : {"Band \u0158ech", "Band \u010Cech", "Band \u010Cech.mrv"}) {
        SCOPED_TRACE(name);
        const test::ProgramResult result = tarvo({"compile", project, name});
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr("tarvo: the project has no source '" + name +
                                          "': a source's name holds no letter that Windows-1252 lacks, as '" +
                                          name.substr(5, 2) + "' does"));
    }
    EXPECT_EQ(tarvo({"compile", project, "Band ?ech"}).status, 0);
}

// So with a symbol: "Band Čech" would reach the symbol "Band ?ech", and a new symbol of that name would be stored
// as that one; both are refused, and the symbol stays where it was.
TEST_F(Tarvo, ASymbolNamedWithALetterThatNoNameHoldsIsRefused)
{
    makeProject({write("pump.mrv", "FUNCTION_BLOCK FB10\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n")});
    ASSERT_EQ(tarvo({"symbol", project, "Band ?ech", "FB10"}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "pump"}).status, 0);
    const std::string lacking = "'s name holds no letter that Windows-1252 lacks, as '\u010C' does";
    const struct {
        Words arguments;
        std::string refusal;
    } cases[] = {
        {{"show", project, "Band \u010Cech"}, "tarvo: the project has no block 'Band \u010Cech': a symbol" + lacking},
        {{"symbol", project, "Band \u010Cech", "FB10"},
         "tarvo: 'Band \u010Cech' cannot be a symbol's name: a symbol" + lacking},
        {{"symbol", project, "Band \u010Cech", "FB20"},
         "tarvo: 'Band \u010Cech' cannot be a symbol's name: a symbol" + lacking},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments[2]);
        const test::ProgramResult result = tarvo(each.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr(each.refusal));
    }
    EXPECT_THAT(tarvo({"list", project}).out, testing::EndsWith("Symbols\n  Band ?ech                    FB10\n"));
    EXPECT_EQ(tarvo({"show", project, "Band ?ech"}).status, 0);
}

// A download that leaves out every block that would change the station sends nothing and fails, as the window says
// "Nothing was downloaded."; one that sends some of them names those on stdout and is done.
TEST_F(Tarvo, ADownloadFailsWhenItLeavesOutEveryChangedBlockAndNamesWhatWentOtherwise)
{
    const auto data = [](std::string_view before) {
        return fmt::format("DATA_BLOCK DB20\nSTRUCT\n{}    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", before);
    };
    makeProject({write("data.mrv", data("")),
                 write("use.mrv", "FUNCTION FC1 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"
                                  "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n"),
                 write("extra.mrv", "FUNCTION FC5 : INT\nBEGIN\n    FC5 := 5;\nEND_FUNCTION\n")});
    for (const Words& words : {Words{"compile", project, "data"}, Words{"compile", project, "use"},
                               Words{"compile", project, "extra"}, Words{"cpu", project, "download"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    // DB20 of another layout, which the FC1 that the controller holds was not compiled against, stays out.
    ASSERT_EQ(tarvo({"import", project, write("data.mrv", data("    b : INT := 9;\n"))}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "data"}).status, 0);
    const std::string dataLeftOut = "tarvo: DB20 was not downloaded: FC1, which the controller holds";

    const test::ProgramResult nothing = tarvo({"cpu", project, "download"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");
    EXPECT_THAT(nothing.err, HasSubstr(dataLeftOut));
    EXPECT_THAT(nothing.err, testing::EndsWith("tarvo: nothing was downloaded\n"));

    ASSERT_EQ(tarvo({"compile", project, "extra"}).status, 0);
    const test::ProgramResult some = tarvo({"cpu", project, "download"});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.out, "downloaded FC5\n");
    EXPECT_THAT(some.err, HasSubstr(dataLeftOut));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).out, "DB20.DBW0 = 16#0007\n") << "the old DB20 stays";
}

// A start value tried and taken back gives DB20 a new stamp, since each compile differs from the one stored before it;
// its layout and start values are still those that the controller holds, so nothing is sent, nothing set back, and
// the blocks compiled against either fit the other. A real change of a start value still stays out.
TEST_F(Tarvo, ADataBlockCompiledAgainToWhatTheControllerHoldsIsHeldAlready)
{
    const auto data = [](int start) {
        return fmt::format("DATA_BLOCK DB20\nSTRUCT\n    a : INT := {};\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", start);
    };
    makeProject(
        {write("data.mrv", data(7)),
         write("use.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := INT_TO_WORD(DB20.a);\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "data", "use"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "set", "DB20.DBW0=42"}).status, 0);
    const auto tryAndTakeBack = [&] {
        for (const int start : {8, 7}) {
            ASSERT_EQ(tarvo({"import", project, write("data.mrv", data(start))}).status, 0);
            ASSERT_EQ(tarvo({"compile", project, "data"}).status, 0);
        }
    };
    const std::string running = "DB20.DBW0 = 16#002A\n";
    // The data block alone, then with OB1 compiled against its new stamp; then once more, while the controller runs
    // that OB1 with the DB20 of the first download.
    for (const Words& compile :
         {Words{"compile", project, "data"}, Words{"compile", project, "use"}, Words{"compile", project, "data"}}) {
        SCOPED_TRACE(compile.back());
        ASSERT_NO_FATAL_FAILURE(tryAndTakeBack());
        ASSERT_EQ(tarvo(compile).status, 0);
        const test::ProgramResult sent = tarvo({"cpu", project, "download"});
        EXPECT_EQ(sent.status, 0) << sent.err;
        EXPECT_THAT(sent.err, testing::Not(HasSubstr("another interface")));
        EXPECT_THAT(sent.err, testing::Not(HasSubstr("start values")));
        EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).out, running);
    }

    ASSERT_EQ(tarvo({"import", project, write("data.mrv", data(9))}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "data"}).status, 0);
    const test::ProgramResult changed = tarvo({"cpu", project, "download"});
    EXPECT_EQ(changed.status, 1);
    EXPECT_THAT(changed.err, HasSubstr("tarvo: DB20 was not downloaded: OB1, which the controller holds"));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).out, running);
}

// A type and a function block tried with another field type and taken back take new stamps, as a data block does; laid
// out with the start values that the controller holds, neither is refused nor is DB30, the instance, set back, also
// after OB1 and DB30 are compiled against the new stamps. Another field type or start value is still refused.
TEST_F(Tarvo, ATypeAndAFunctionBlockCompiledBackToWhatTheControllerHoldsAreHeldAlready)
{
    const auto type = [](std::string_view field) {
        return fmt::format("TYPE UDT5\nSTRUCT\n    {};\n    y : REAL;\nEND_STRUCT\nEND_TYPE\n", field);
    };
    const auto pump = [](std::string_view field) {
        return fmt::format("FUNCTION_BLOCK FB10\nVAR_INPUT\n    go : BOOL;\nEND_VAR\nVAR\n    {};\nEND_VAR\nBEGIN\n"
                           "    delay := delay + 1;\nEND_FUNCTION_BLOCK\n",
                           field);
    };
    const std::string heldType = type("x : INT := 3");
    const std::string heldPump = pump("delay : INT := 50");
    makeProject({write("type.mrv", heldType), write("pump.mrv", heldPump),
                 write("use.mrv", "DATA_BLOCK DB20\nSTRUCT\n    v : UDT5;\n    n : INT := 4;\nEND_STRUCT\nBEGIN\n"
                                  "END_DATA_BLOCK\nDATA_BLOCK DB30 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                                  "ORGANIZATION_BLOCK OB1\nBEGIN\n    DB20.n := DB20.v.x;\n    FB10.DB30(go := TRUE);\n"
                                  "END_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "type", "pump", "use"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "set", "DB30.DBW2=1000"}).status, 0);
    const auto compileAs = [&](const std::string& file, const std::string& text) {
        ASSERT_EQ(tarvo({"import", project, write(file + ".mrv", text)}).status, 0);
        ASSERT_EQ(tarvo({"compile", project, file}).status, 0);
    };
    const std::string running = "DB30.DBW2 = 16#03E8\n";
    // Then OB1 and DB30 compiled against the new stamps, then once more against the stamps of that compile.
    for (const bool isUseCompiled : {false, true, false}) {
        SCOPED_TRACE(isUseCompiled);
        ASSERT_NO_FATAL_FAILURE(compileAs("type", type("x : DINT := 3")));
        ASSERT_NO_FATAL_FAILURE(compileAs("type", heldType));
        ASSERT_NO_FATAL_FAILURE(compileAs("pump", pump("delay : DINT := 50")));
        ASSERT_NO_FATAL_FAILURE(compileAs("pump", heldPump));
        if (isUseCompiled) {
            ASSERT_EQ(tarvo({"compile", project, "use"}).status, 0);
        }
        const test::ProgramResult sent = tarvo({"cpu", project, "download"});
        EXPECT_EQ(sent.status, 0) << sent.err;
        EXPECT_THAT(sent.err, testing::Not(HasSubstr("was not downloaded")));
        EXPECT_THAT(sent.out, testing::Not(HasSubstr("DB30")));
        EXPECT_EQ(tarvo({"cpu", project, "get", "DB30.DBW2"}).out, running);
    }

    struct Change {
        std::string file, text, refusal;
    };
    for (const Change& change :
         {Change{"type", type("x : INT := 4"), "UDT5 was not downloaded: OB1, which the controller holds"},
          Change{"pump", pump("delay : DINT := 50"), "FB10 was not downloaded: its instance data block DB30"},
          Change{"pump", pump("delay : INT := 60"), "FB10 was not downloaded: its instance data block DB30"}}) {
        SCOPED_TRACE(change.text);
        ASSERT_NO_FATAL_FAILURE(compileAs(change.file, change.text));
        const test::ProgramResult refused = tarvo({"cpu", project, "download"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_THAT(refused.err, HasSubstr(change.refusal));
        EXPECT_EQ(tarvo({"cpu", project, "get", "DB30.DBW2"}).out, running);
        ASSERT_NO_FATAL_FAILURE(compileAs(change.file, change.file == "pump" ? heldPump : heldType));
    }
}

// `get` reads its addresses in one request, so that they are of one moment: one address that is not there fails the
// whole read, which says so, whatever the order; a read of that address alone names only it.
TEST_F(Tarvo, AReadOfSeveralAddressesThatMissesOneSaysThatNothingWasRead)
{
    makeProject({write("data.mrv", "DATA_BLOCK DB20\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "data"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    const std::string missing = "there is no DB20.DBW2: the data block is not loaded or is shorter";
    struct Case {
        std::string addresses, out, err;
    };
    for (const Case& each : {Case{"DB20.DBW0,MW0", "DB20.DBW0 = 16#0007\nMW0 = 16#0000\n", ""},
                             Case{"DB20.DBW0,DB20.DBW2", "", "tarvo: nothing was read: " + missing + "\n"},
                             Case{"DB20.DBW2,DB20.DBW0", "", "tarvo: nothing was read: " + missing + "\n"},
                             Case{"DB20.DBW2", "", "tarvo: " + missing + "\n"}}) {
        const test::ProgramResult read = tarvo({"cpu", project, "get", each.addresses});
        EXPECT_EQ(read.status, each.err.empty() ? 0 : 1) << each.addresses;
        EXPECT_EQ(read.out, each.out) << each.addresses;
        EXPECT_EQ(read.err, each.err) << each.addresses;
    }
}

// DB20, the instance of FB20, holds an instance of FB10 with its start values: made again after FB10 took a new start
// value, it fits only that FB10. While FB10 stays out, changed since its compile, the controller keeps its DB20 and its
// running values.
TEST_F(Tarvo, ADownloadKeepsOutAnInstanceDataBlockMadeForAnInterfaceThatStaysOut)
{
    const auto pump = [](int delay) {
        return fmt::format(
            "FUNCTION_BLOCK FB10\nVAR_OUTPUT\n    running : BOOL;\nEND_VAR\nVAR\n    delay : INT := {};\n"
            "END_VAR\nBEGIN\n    running := delay > 60;\nEND_FUNCTION_BLOCK\n",
            delay);
    };
    makeProject({write("pump.mrv", pump(50)),
                 write("level.mrv", "FUNCTION_BLOCK FB20\nVAR_OUTPUT\n    motor : BOOL;\nEND_VAR\nVAR\n"
                                    "    duty : FB10;\nEND_VAR\nBEGIN\n    duty();\n    motor := duty.running;\n"
                                    "END_FUNCTION_BLOCK\n"),
                 write("main.mrv", "DATA_BLOCK DB20 FB20\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                                   "    FB20.DB20();\n    Q0.0 := DB20.motor;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "pump", "level", "main"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    const std::string held = tarvo({"cpu", project, "get", "DB20.DBW4"}).out;
    ASSERT_EQ(held, "DB20.DBW4 = 16#0032\n") << "the start value 50 of the pump's delay";

    ASSERT_EQ(tarvo({"import", project, write("pump.mrv", pump(80))}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "pump", "main"}).status, 0);
    ASSERT_EQ(tarvo({"import", project, write("pump.mrv", pump(80) + "// changed\n")}).status, 0);
    const test::ProgramResult sent = tarvo({"cpu", project, "download"});
    EXPECT_THAT(sent.err, HasSubstr("tarvo: DB20 was not downloaded: it was compiled against another interface of FB10 "
                                    "than the controller holds"));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW4"}).out, held);
}

// The line of what went beside the blocks left out is for programs to read: it names every block, where a box
// would name the first and count the rest.
TEST_F(Tarvo, ADownloadNamesEveryBlockThatWentHoweverMany)
{
    std::string text;
    std::vector<std::string> names;
    for (int number = 1; number <= 13; ++number) {
        text += fmt::format("FUNCTION FC{} : VOID\nBEGIN\n    MW0 := MW0;\nEND_FUNCTION\n", number);
        names.push_back(fmt::format("FC{}", number));
    }
    const std::string other = "FUNCTION FC99 : VOID\nBEGIN\n    MW2 := MW2;\nEND_FUNCTION\n";
    makeProject({write("many.mrv", text), write("other.mrv", other)});
    ASSERT_EQ(tarvo({"compile", project, "many"}).status, 0);
    // FC99 stays out, changed since its compile: beside it, the line names what went.
    ASSERT_EQ(tarvo({"compile", project, "other"}).status, 0);
    ASSERT_EQ(tarvo({"import", project, write("other.mrv", other + "// changed\n")}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    const test::ProgramResult sent = tarvo({"cpu", project, "download"});
    ASSERT_EQ(sent.status, 0) << sent.err;
    std::string all;
    for (size_t i = 0; i + 1 < names.size(); ++i)
        all += names[i] + ", ";
    all.resize(all.size() - 2);
    EXPECT_EQ(sent.out, "downloaded " + all + " and FC13\n");
}

// An organisation block that the controller never runs goes like any other block, and the download says that it never
// runs; with OB1 and OB100 alone it says nothing of it.
TEST_F(Tarvo, ADownloadSaysWhichOrganisationBlocksTheControllerNeverRuns)
{
    const std::string ob = "ORGANIZATION_BLOCK OB{}\nBEGIN\n    MW0 := MW0;\nEND_ORGANIZATION_BLOCK\n";
    makeProject({write("main.mrv", fmt::format(fmt::runtime(ob), 1) + fmt::format(fmt::runtime(ob), 100)),
                 write("timed.mrv", fmt::format(fmt::runtime(ob), 35))});
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    const test::ProgramResult run = tarvo({"cpu", project, "download"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, testing::Not(HasSubstr("never")));
    ASSERT_EQ(tarvo({"compile", project, "timed"}).status, 0);
    const test::ProgramResult timed = tarvo({"cpu", project, "download"});
    ASSERT_EQ(timed.status, 0) << timed.err;
    EXPECT_THAT(timed.err, HasSubstr("tarvo: This controller runs OB100 at its start and OB1 in every cycle, and never "
                                     "OB35: call its code from OB1 for it to run.\n"));
}

// A download names what it sent, by kind and number, and says what the controller did with it: loaded, and in STOP
// until it is started.
TEST_F(Tarvo, ADownloadSaysWhatItSentAndWhatTheControllerDid)
{
    const auto step = [](int by) {
        return fmt::format("FUNCTION FC1 : VOID\nBEGIN\n    DB1.n := DB1.n + {};\nEND_FUNCTION\n", by);
    };
    makeProject({write("data.mrv", "DATA_BLOCK DB1\nSTRUCT\n    n : INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"),
                 write("step.mrv", step(1)),
                 write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n")});
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"compile", project, "data", "step", "main"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "stop"}).status, 0);
    const test::ProgramResult stopped = tarvo({"cpu", project, "download"});
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_EQ(stopped.out, "downloaded FC1, DB1 and OB1\n");
    EXPECT_THAT(stopped.err, HasSubstr(fmt::format("tarvo: the controller has loaded FC1, DB1 and OB1 and stays in "
                                                   "STOP: it runs them once 'tarvo cpu {} run' starts it\n",
                                                   project)));

    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    ASSERT_EQ(tarvo({"import", project, write("step.mrv", step(3))}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "step"}).status, 0);
    const test::ProgramResult running = tarvo({"cpu", project, "download"});
    EXPECT_EQ(running.status, 0) << running.err;
    EXPECT_EQ(running.out, "downloaded FC1\n");
    EXPECT_EQ(running.err, "tarvo: the controller has loaded FC1\n");
}

// info answers with the bare process number, which programs read, and says on stderr what the number is.
TEST_F(Tarvo, CpuInfoSaysWhatItsNumberIs)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n")});
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "stop"}).status, 0);
    const test::ProgramResult info = tarvo({"cpu", project, "info"});
    ASSERT_EQ(info.status, 0) << info.err;
    const int pid = std::stoi(info.out);
    EXPECT_EQ(info.out, std::to_string(pid) + "\n");
    EXPECT_EQ(info.err, fmt::format("tarvo: kxcpu of {} runs as process {}\n", project, pid));
}

// A program whose index of compiled blocks another program removed gets a new one at the next compile that lists a
// block in it: the compile reports no error that lies in no block's code, and the index keeps the earlier blocks too.
TEST_F(Tarvo, ACompileMakesTheBlockIndexAgainThatAnotherProgramRemoved)
{
    makeProject({write("fc.mrv", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := MW0;\nEND_FUNCTION\n"),
                 write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "fc", "--debug-info"}).status, 0);
    const auto indexes = [this] {
        host::Database store(fs::path(project) / "project.db", host::Database::Access::ReadWrite);
        host::Query counted = store.query("SELECT count(*) FROM objects WHERE type = ?", objapi::type::kBlockList);
        return counted.step() ? counted.integer(0) : -1;
    };
    {
        host::Database store(fs::path(project) / "project.db", host::Database::Access::ReadWrite);
        store.execute("DELETE FROM objects WHERE type = ?", objapi::type::kBlockList);
    }
    ASSERT_EQ(indexes(), 0);
    for (int compile = 1; compile <= 2; ++compile) {
        SCOPED_TRACE(compile);
        const test::ProgramResult compiled = tarvo({"compile", project, "main", "--debug-info"});
        EXPECT_EQ(compiled.status, 0);
        EXPECT_EQ(compiled.err, "sources/main.mrv: 0 error(s), 0 warning(s)\n");
    }
    EXPECT_EQ(indexes(), 1);
}

// One stored block cut short in a sound project file: every command that reads it names it and the ways on, and a
// compile of its source replaces it.
TEST_F(Tarvo, ADamagedStoredBlockIsNamedWhereverItIsReadAndACompileReplacesIt)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := INT_TO_WORD(WORD_TO_INT(MW0) + 1);\n"
                                   "END_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    cutStoredBlocksShort(objapi::BlockKind::Ob, 200);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    const std::string damaged = "the stored block OB1 of plant is damaged; compiling its source again replaces it, or "
                                "put the project folder back from a copy";

    const struct {
        Words words;
        std::string err;
    } kReads[] = {
        {{"show", project, "OB1"}, "tarvo: " + damaged + "\n"},
        {{"run", project}, "tarvo: " + damaged + "\n"},
        {{"cpu", project, "download"},
         "tarvo: OB1 was not downloaded: " + damaged + ".\ntarvo: nothing was downloaded\n"},
    };
    for (const auto& read : kReads) {
        SCOPED_TRACE(read.words[0]);
        const test::ProgramResult refused = tarvo(read.words);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, read.err);
    }
    const test::ProgramResult listed = tarvo({"list", project});
    EXPECT_NE(listed.out.find("Blocks\n  OB1"), std::string::npos) << listed.out;

    const test::ProgramResult compiled = tarvo({"compile", project, "main"});
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.err, "sources/main.mrv: 0 error(s), 0 warning(s)\n");
    const test::ProgramResult ran = tarvo({"run", project, "--cycles", "2", "--print", "MW0"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "MW0 = 16#0002\n");
}

// A damaged block that nothing else needs is left out of a download that sends the rest: the work is not done, and
// the status says so, as for a block whose compile failed.
TEST_F(Tarvo, ADownloadThatLeavesOutADamagedBlockLoadsTheRestAndFails)
{
    makeProject({write("main.mrv", "FUNCTION FC5 : VOID\nBEGIN\n    MW10 := 7;\nEND_FUNCTION\n"
                                   "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 1;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    cutStoredBlocksShort(objapi::BlockKind::Fc, 40);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });

    const test::ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 1);
    EXPECT_EQ(downloaded.out, "downloaded OB1\n");
    EXPECT_THAT(downloaded.err, testing::StartsWith("tarvo: FC5 was not downloaded: the stored block FC5 of plant is "
                                                    "damaged; compiling its source again replaces it, or put the "
                                                    "project folder back from a copy.\n"));
    EXPECT_THAT(downloaded.err, HasSubstr("tarvo: the controller has loaded OB1"));
    EXPECT_THAT(downloaded.err, testing::EndsWith("\ntarvo: the download left out FC5, as its stored record is "
                                                  "damaged\n"));
}

// The controller has its system blocks built in. A compile stores the interface of one that a block calls, and the
// download sends none of them: the call runs all the same, and a download that changes nothing sends nothing.
TEST_F(Tarvo, ADownloadSendsNoSystemBlock)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nVAR_TEMP s : STRING; END_VAR\nBEGIN\n"
                                   "    s := SFC1030(IN := 1.5);\n    MW0 := INT_TO_WORD(LEN(s));\n"
                                   "END_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });

    const test::ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 0) << downloaded.err;
    EXPECT_EQ(downloaded.out, "downloaded FC1041 and OB1\n");
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    test::ProgramResult read;
    for (int tries = 0; tries < 100 && read.out != "MW0 = 16#000E\n"; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        read = tarvo({"cpu", project, "get", "MW0"});
    }
    EXPECT_EQ(read.out, "MW0 = 16#000E\n") << "the built-in SFC 1030 wrote its text";

    const test::ProgramResult again = tarvo({"cpu", project, "download"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
}

// A project deleted while its controller runs leaves the controller running: the folder it had still reaches it. off
// switches it off; the other actions name that way, and once none runs the folder is no project at all.
TEST_F(Tarvo, TheControllerOfADeletedProjectIsSwitchedOffByTheFolderItHad)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := MW0;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    fs::remove_all(project);
    const std::string gone = project + ": no such project";

    for (const char* action : {"state", "run", "info"}) {
        SCOPED_TRACE(action);
        const test::ProgramResult refused = tarvo({"cpu", project, action});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "tarvo: " + gone +
                                   "; the controller of the project that was there runs on, with the blocks it had: "
                                   "'tarvo cpu " +
                                   project + " off' switches it off\n");
    }
    const test::ProgramResult switchedOff = tarvo({"cpu", project, "off"});
    EXPECT_EQ(switchedOff.status, 0) << switchedOff.err;
    EXPECT_EQ(switchedOff.err, "tarvo: " + gone + "; the controller of the project that was there was switched off\n");
    const test::ProgramResult after = tarvo({"cpu", project, "state"});
    EXPECT_EQ(after.status, 2);
    EXPECT_EQ(after.err, "tarvo: " + gone + "\n");
}

// A project moved while its controller runs gets a controller of its own at the new folder, and the first runs on
// for the folder it had: each action that finds none for the moved project names the old folder and the way to
// switch that one off, and once it is off nothing more is said.
TEST_F(Tarvo, AMovedProjectNamesTheControllerStartedFromTheFolderItHad)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := MW0;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    const std::string moved = project + " moved";
    const host::ScopeGuard off([&] {
        tarvo({"cpu", project, "off"});
        tarvo({"cpu", moved, "off"});
    });
    fs::rename(project, moved);
    const std::string stray = "tarvo: a controller started from " + project +
                              ", where no project is now, still runs; if this project was moved from there, that "
                              "controller is still the one that runs its blocks, out of reach of this folder: 'tarvo "
                              "cpu " +
                              project + " off' switches it off\n";

    const test::ProgramResult state = tarvo({"cpu", moved, "state"});
    EXPECT_EQ(state.status, 0);
    EXPECT_EQ(state.out, "off\n");
    EXPECT_EQ(state.err, stray);
    const test::ProgramResult started = tarvo({"cpu", moved, "run"});
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, stray);
    ASSERT_EQ(tarvo({"cpu", moved, "off"}).status, 0);

    ASSERT_EQ(tarvo({"cpu", project, "off"}).status, 0);
    const test::ProgramResult after = tarvo({"cpu", moved, "state"});
    EXPECT_EQ(after.out, "off\n");
    EXPECT_EQ(after.err, "");
}

// A copy of a project has its CPU's identities. When the home's list is made anew and gives the copy the number of the
// project it was copied from, the copy does not reach, switch off or write to the controller of that project, which
// runs on for it; the words name the folder it serves and the way on.
TEST_F(Tarvo, ACopyThatTakesItsOriginalsNumberDoesNotReachItsController)
{
    makeProject({write("main.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 55;\nEND_ORGANIZATION_BLOCK\n")});
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    const int pid = std::stoi(tarvo({"cpu", project, "info"}).out);
    const std::string copy = project + " copy";
    const host::ScopeGuard off([&] {
        test::signalOwnController(pid);
        tarvo({"cpu", copy, "off"});
    });
    fs::copy(project, copy, fs::copy_options::recursive);
    for (const char* side : {"", "-wal", "-shm"})
        fs::remove(std::string(std::getenv("TARVO_HOME")) + "/projects.db" + side);
    ASSERT_EQ(tarvo({"list", copy}).status, 0);

    const std::string refusal = fmt::format(
        "tarvo: the controller that answers under this project's number serves {0}, not this project: the home's list "
        "of projects was made anew and gave this project the number that {0} had, as when one of them is a copy of "
        "the other. That controller is not reached from here; it runs on for {0} until its program ends. It may run a "
        "machine for {0}: only once nobody works with {0} (its workbench closed and its tests ended) does 'kill {1}' "
        "end it, with what its memory holds, and this project then starts a controller of its own\n",
        project, pid);
    for (const Words& words : {Words{"cpu", copy, "state"}, Words{"cpu", copy, "get", "MW0"},
                               Words{"cpu", copy, "set", "MW0=7"}, Words{"cpu", copy, "off"}}) {
        SCOPED_TRACE(words[2]);
        const test::ProgramResult refused = tarvo(words);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, refusal);
    }
    EXPECT_EQ(::kill(pid, 0), 0) << "the original's controller runs on";

    // Once it has ended, the copy starts one of its own.
    kill(pid, SIGKILL);
    const auto isGone = [&] {
        std::ifstream stat(fmt::format("/proc/{}/stat", pid));
        std::string number, name, state;
        return !(stat >> number >> name >> state) || state == "Z";
    };
    for (int tries = 0; tries < 100 && !isGone(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Nor does the controller's program serve the copy when it is started for the original under that number.
    std::string path;
    {
        const objapi::ScopedSet set;
        path = compif::onlinePathOf(objapi::programObjectsOf(objapi::openProject(copy)).cpu).value();
    }
    const test::ProgramResult forOriginal = test::runProgram({"kxcpu", "--path", path, "--folder", project});
    EXPECT_EQ(forOriginal.status, 1);
    EXPECT_THAT(forOriginal.err, HasSubstr("kxcpu: the home's list of projects gives the number"));
    EXPECT_THAT(forOriginal.err, HasSubstr(" to " + copy + ", not to " + project + "\n"));
    const test::ProgramResult own = tarvo({"cpu", copy, "run"});
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(tarvo({"cpu", copy, "get", "MW0"}).out, "MW0 = 16#0037\n");
}

// Blocks held as compiled whose sources were saved since are told with the name of each source, which is the one
// to compile again, however many sources they come from.
TEST_F(Tarvo, BlocksHeldFromBeforeASaveNameTheSourceOfEach)
{
    const std::string valve = "FUNCTION FC10 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n";
    const std::string types = "DATA_BLOCK DB10\nSTRUCT\n    level : INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    const std::string main = "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC10();\n    MW0 := INT_TO_WORD(DB10.level);\n"
                             "END_ORGANIZATION_BLOCK\n";
    makeProject({write("valve.mrv", valve), write("types.mrv", types), write("main.mrv", main)});
    for (const char* source : {"valve", "types", "main"})
        ASSERT_EQ(tarvo({"compile", project, source}).status, 0) << source;
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);

    ASSERT_EQ(tarvo({"import", project, write("valve.mrv", valve + "// tuned on site\n")}).status, 0);
    const test::ProgramResult one = tarvo({"cpu", project, "download"});
    EXPECT_THAT(one.err, HasSubstr("FC10 is in the station as its last compile made it, which came before the last "
                                   "save of the source valve: to test FC10, or to download a change of it made "
                                   "since, compile the whole source valve and download it."));

    ASSERT_EQ(tarvo({"import", project, write("types.mrv", types + "// tuned on site\n")}).status, 0);
    const test::ProgramResult two = tarvo({"cpu", project, "download"});
    EXPECT_THAT(two.err, HasSubstr("before the last save of the source valve: to test FC10"));
    EXPECT_THAT(two.err, HasSubstr("DB10 is in the station as its last compile made it, which came before the last "
                                   "save of the source types: to test DB10, or to download a change of it made "
                                   "since, compile the whole source types and download it."));
    EXPECT_THAT(two.err, testing::Not(HasSubstr("their source")));
}

// An instance data block keeps no link to its source: the source whose compile stored it answers for it. A copy that
// declares the same blocks and has changed since leaves it in; a change of the source that compiled it leaves it out.
TEST_F(Tarvo, ADataBlockIsJudgedByTheSourceThatCompiledItNotByACopy)
{
    const std::string main = "DATA_BLOCK DB20 FB20\nBEGIN\nEND_DATA_BLOCK\n"
                             "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB20.DB20();\nEND_ORGANIZATION_BLOCK\n";
    makeProject({write("fbs.mrv", "FUNCTION_BLOCK FB20\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\n"
                                  "END_FUNCTION_BLOCK\n"),
                 write("main.mrv", main), write("main copy.mrv", main)});
    for (const Words& words : {Words{"compile", project, "fbs"}, Words{"compile", project, "main"},
                               Words{"import", project, write("main copy.mrv", main + "// later edit\n")}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    const test::ProgramResult sent = tarvo({"cpu", project, "download"});
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_THAT(sent.err, testing::Not(HasSubstr("not downloaded")));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).status, 0) << "the controller holds DB20";

    ASSERT_EQ(tarvo({"import", project, write("main.mrv", main + "// later edit\n")}).status, 0);
    const test::ProgramResult stale = tarvo({"cpu", project, "download"});
    EXPECT_EQ(stale.status, 1);
    EXPECT_THAT(stale.err, HasSubstr("tarvo: DB20 and OB1 are in the station as their last compile made them, which "
                                     "came before the last save of the source main: to test them, or to download a "
                                     "change of them made since, compile the whole source main and download it."));
}

TEST_F(Tarvo, EachCommandExplainsItself)
{
    const std::pair<const char*, const char*> kCommands[] = {
        {"new", "PROJECT"},          {"import", "FILE"}, {"symbol", "ADDRESS"}, {"list", "PROJECT"},
        {"compile", "--check-only"}, {"show", "BLOCK"},  {"run", "--print"},    {"cpu", "state off set get info"},
    };
    for (const auto& [command, word] : kCommands) {
        SCOPED_TRACE(command);
        const test::ProgramResult help = tarvo({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_THAT(help.out, HasSubstr(fmt::format("Usage: tarvo {} ", command)));
        EXPECT_THAT(help.out, HasSubstr(word));
    }
    EXPECT_THAT(tarvo({"--help"}).out, HasSubstr("Exit status: 0 done"));
    // A download cannot ask: its help says what it does to the machine's data, and where to be asked first.
    const std::string cpu = tarvo({"cpu", "--help"}).out;
    EXPECT_THAT(cpu, HasSubstr("a data block whose start values or layout differ from the controller's is loaded with\n"
                               "its start values, and the machine's values in it are lost"));
    EXPECT_THAT(cpu, HasSubstr("its PLC > Download asks before each\nsuch data block"));
    // A controller that a command starts holds the station's blocks, and STOP switches its outputs off.
    EXPECT_THAT(cpu, HasSubstr("start one, with the blocks\nof the station, its data blocks at their start values"));
    EXPECT_THAT(cpu, HasSubstr("In STOP, by stop or by a fault, the outputs (Q) are off"));
}

// A command line that tarvo advises is one that a person can copy into a shell: the project's folder in it, which may
// hold a space or a quote, comes back from the shell as the one word it is.
TEST_F(Tarvo, TheAdvisedCommandLineGivesAShellTheProjectAsOneWord)
{
    const std::pair<const char*, const char*> kFolders[] = {
        {"plant", ""}, {"Anlage S\u00fcd", "\""}, {"Tom's $plant", "'"}, {"a\"b", "'"}};
    for (const auto& [name, quote] : kFolders) {
        SCOPED_TRACE(name);
        const std::string folder = (test::scratchFolder() / name).string();
        ASSERT_EQ(tarvo({"new", folder}).status, 0);
        const test::ProgramResult asked = tarvo({"cpu", folder, "get", "MW0"});
        EXPECT_EQ(asked.status, 1);
        const std::string before = "'tarvo cpu ";
        const size_t start = asked.err.find(before);
        const size_t end = asked.err.find(" run' or 'download'", start);
        ASSERT_NE(end, std::string::npos) << asked.err;
        const std::string word = asked.err.substr(start + before.size(), end - start - before.size());
        EXPECT_EQ(word.substr(0, std::string_view(quote).size()), quote) << word;
        EXPECT_EQ(test::runProgram({"/bin/sh", "-c", "printf %s " + word}).out, folder) << word;
    }
}

// The tank example as its guide tells: the standby pump takes over while the duty pump reports a fault, and the duty
// pump starts again once the fault is cleared while the tank still asks for filling.
TEST_F(Tarvo, TheTankExamplesDutyPumpStartsAgainOnceItsFaultIsCleared)
{
    const fs::path example = MRV_TANK_EXAMPLE;
    ASSERT_EQ(tarvo({"new", project}).status, 0);
    std::ifstream symbols(example / "symbols.txt");
    for (std::string name, address; symbols >> name;) {
        if (name.starts_with('#')) {
            std::getline(symbols, name);
            continue;
        }
        symbols >> address;
        ASSERT_EQ(tarvo({"symbol", project, name, address}).status, 0) << name;
    }
    Words import{"import", project};
    for (const char* file : {"types.mrv", "valve.mrv", "pump.mrv", "level.mrv", "main.mrv", "plant.inp"})
        import.push_back((example / file).string());
    ASSERT_EQ(tarvo(import).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "plant"}).status, 0);
    const host::ScopeGuard off([&] { tarvo({"cpu", project, "off"}); });
    ASSERT_EQ(tarvo({"cpu", project, "download"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "set", "I0.0=TRUE,I0.3=TRUE,I0.4=TRUE,IW2=420"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "set", "I0.0=FALSE"}).status, 0);
    const auto pumpsBecome = [&](const std::string& pumps) {
        std::string shown;
        for (int tries = 0; tries < 100 && (shown = tarvo({"cpu", project, "get", "Q0.0,Q0.1"}).out) != pumps; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return shown;
    };
    const std::string dutyRuns = "Q0.0 = TRUE\nQ0.1 = FALSE\n";
    EXPECT_EQ(pumpsBecome(dutyRuns), dutyRuns);
    for (const auto& [fault, pumps] :
         {std::pair{"I0.2=TRUE", "Q0.0 = FALSE\nQ0.1 = TRUE\n"}, std::pair{"I0.2=FALSE", dutyRuns.c_str()}}) {
        ASSERT_EQ(tarvo({"cpu", project, "set", fault}).status, 0);
        EXPECT_EQ(pumpsBecome(pumps), pumps) << fault;
    }
}

} // namespace
