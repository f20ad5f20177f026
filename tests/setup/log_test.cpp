/*
 * Exercises the setup log from the bottom up: first the printf-like formatter, then the plain log
 * file with its columns and level filter, then the log bound to an installer session. That last
 * one reads its level and folder from session properties, and writes the chosen path and its error
 * and warning counts back to them, so the tests check properties as well as file contents. A
 * counter kept in an ini file closes the set. Expected file lines are compared without their time,
 * which differs from run to run.
 */
#include "setup/actions/log/runtime_log_file.h"

#include "host/files.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
namespace fs = std::filesystem;

/// The lines without their time.
std::vector<std::string> untimed(const fs::path& file)
{
    std::vector<std::string> lines = test::linesOf(file);
    for (std::string& line : lines) {
        // The time takes eight characters, as in "12:34:56|...", so the rest starts at the bar.
        // The length is tested first because the colon checks index up to 5; continuation lines
        // such as "lines" or an empty one stay whole.
        if (line.size() > 8 && line[2] == ':' && line[5] == ':')
            line = line.substr(8);
    }
    return lines;
}

TEST(Format, FollowsPrintfForTheConversionsThatSetupUses)
{
    // The span only borrows the list's array, which lives until the end of the full expression
    // making the call, long enough for formatText.
    const auto format = [](TextView text, std::initializer_list<FormatArgument> arguments) {
        return installer::utf8(formatText(text, std::span(arguments.begin(), arguments.size())));
    };
    // %u shows the low 32 bits of the 64-bit argument, so -1 becomes 4294967295.
    EXPECT_EQ(format(u"[%s|%S|%d|%u|%x|%%]", {Text(u"a"), Text(u"b"), int64_t(-5), int64_t(-1), int64_t(255)}),
              "[a|b|-5|4294967295|ff|%]");
    // Precision cuts before width pads: "abcdef" becomes "abc", then gets three blanks on the
    // right.
    EXPECT_EQ(format(u"%-6.3s|%5d|%-3d|%03d", {Text(u"abcdef"), int64_t(42), int64_t(7), int64_t(7)}),
              "abc   |   42|7  |007");
    // A percent sign inside an argument is copied, not read as a conversion.
    EXPECT_EQ(format(u"%s", {Text(u"100%")}), "100%");
    // An argument of the wrong type, a missing argument and an unknown conversion each throw.
    EXPECT_THROW(format(u"%d", {Text(u"x")}), FormatError);
    EXPECT_THROW(format(u"%s %s", {Text(u"x")}), FormatError);
    EXPECT_THROW(format(u"%q", {int64_t(1)}), FormatError);
    // U+00B4 fits in one byte and is kept; U+0100 is the first code point beyond that range and
    // turns into a question mark.
    EXPECT_EQ(latin1(u"Couldn\u00B4t \u0100"), "Couldn\xB4t ?");
    EXPECT_EQ(toInt(u"  12abc"), 12);
    EXPECT_EQ(toInt(u"x"), 0);
}

TEST(LogFile, WritesItsLayoutAndFiltersByLevel)
{
    const fs::path file = test::scratchFolder() / "setup.log";
    CLogFile log;
    log.SetLogFile(installer::windowsPath(file), kDefaultLogLevel);
    log.WriteLog(1, u"_DeinstOldVersionComponentSetups", u"  Error reading SourceDir!");
    // The 40-character name is cut to the column's 35, and a blank still separates it from the
    // bar.
    log.WriteLog(11, u"0123456789012345678901234567890123456789", u"%d", 11);
    log.WriteLog(12, u"hidden", u"not written at level 11");
    // The line break goes into the file as it is, so "lines" starts a line without time or
    // columns.
    log.WriteLogPlain(9, u"two\nlines");
    log.AppendNewLine();
    // Setting the same file again appends, as the earlier lines are still expected below. At level
    // 3 a record of level 7 is written nevertheless, while 8 is dropped.
    log.SetLogFile(installer::windowsPath(file), 3);
    log.WriteLog(7, u"", u"always");
    log.WriteLog(8, u"", u"filtered");
    EXPECT_EQ(untimed(file), (std::vector<std::string>{
                                 "|RVT_WARNING|_DeinstOldVersionComponentSetups    |  Error reading SourceDir!",
                                 "|.           |01234567890123456789012345678901234 |11",
                                 "|           |                                    |two",
                                 "lines",
                                 "",
                                 "|           |                                    |always",
                             }));
    // The first line feed must directly follow a carriage return. A file without line ends would
    // fail too, since npos + 1 wraps to 0.
    EXPECT_EQ(host::readFile(file)->find('\n'), host::readFile(file)->find("\r\n") + 1);

    CLogFile lost;
    // A missing folder is not created, and neither it nor an empty name makes writing fail.
    lost.SetLogFile(u"C:\\no\\such\\folder\\setup.log", 11);
    lost.WriteLog(0, u"x", u"nowhere");
    lost.SetLogFile(u"", 11);
    lost.WriteLog(0, u"x", u"nowhere");
    EXPECT_FALSE(fs::exists(installer::hostPath(u"C:\\no")));
}

TEST(RuntimeLogFile, ChoosesItsLevelFromTheSession)
{
    // Level 11 is the floor: 5, an empty value and "abc" all give 11 and leave the property alone.
    // Just the exact "YES" turns 20 into 12 and writes that back; "yes" does not match.
    const struct {
        const char16_t* level;
        const char16_t* languagePack;
        int expected;
        const char16_t* levelAfter;
    } cases[] = {
        {u"5", u"", 11, u"5"},      {u"20", u"", 20, u"20"},    {u"", u"", 11, u""},
        {u"20", u"YES", 12, u"12"}, {u"20", u"yes", 20, u"20"}, {u"abc", u"", 11, u"abc"},
    };
    for (const auto& c : cases) {
        test::SetupSession session("product", {{u"LOGGINGLEVEL", c.level}, {u"LanguagePack", c.languagePack}});
        CRuntimeLogFile log;
        log.InitFromSession(session.handle());
        EXPECT_EQ(log.GetLevel(), c.expected) << installer::utf8(c.level);
        EXPECT_EQ(session.property(u"LOGGINGLEVEL"), c.levelAfter);
    }
}

TEST(RuntimeLogFile, ChoosesItsFolderOnceAndHandsItOn)
{
    const Text folder = u"C:\\ProgramData\\Vandrell\\Automation\\Logfiles\\Setup\\";
    {
        // A value of blanks counts as no folder, so the default one is chosen and replaces it.
        test::SetupSession session("product", {{u"AUTINSTLOG", u"  "}});
        CRuntimeLogFile log;
        log.InitFromSession(session.handle());
        EXPECT_EQ(log.GetFilePath(), folder + u"Product.log");
        EXPECT_EQ(session.property(u"LOGFILENAME"), folder + u"Product.log");
        EXPECT_EQ(session.property(u"VANDRELL_LOG"), folder);
        EXPECT_EQ(session.property(u"AUTINSTLOG"), folder);
        EXPECT_EQ(session.property(u"AUTINSTLOG_WOS"), folder.substr(0, folder.size() - 1));
        EXPECT_TRUE(fs::is_directory(installer::hostPath(folder)));

        // A later action of the session finds the file and changes nothing.
        session.set(u"VANDRELL_LOG", u"kept");
        CRuntimeLogFile later;
        later.InitFromSession(session.handle());
        EXPECT_EQ(later.GetFilePath(), folder + u"Product.log");
        EXPECT_EQ(session.property(u"VANDRELL_LOG"), u"kept");
    }
    // With VersionNT 501 the log goes to the Windows folder, and the folder properties are left
    // untouched, blanks included.
    test::SetupSession old("product", {{u"VersionNT", u"501"}, {u"AUTINSTLOG", u" D:\\Logs "}});
    CRuntimeLogFile log;
    log.InitFromSession(old.handle());
    EXPECT_EQ(log.GetFilePath(), u"C:\\Windows\\Product.log");
    EXPECT_EQ(old.property(u"AUTINSTLOG"), u" D:\\Logs ");
    EXPECT_EQ(old.property(u"AUTINSTLOG_WOS"), u"");
}

TEST(RuntimeLogFile, CountsRecordsAndEchoesItsLines)
{
    const Text results = installer::windowsPath(test::scratchFolder() / "results.ini");
    test::SetupSession session("product", {{u"OF_OPFILENAME", results}});
    CRuntimeLogFile log;
    log.InitFromSession(session.handle());
    log.WriteLog(0, u"  Func", u"first %s", Text(u"[name]"));
    log.WriteLog(2, u"  Func", u"a warning");
    log.WriteLog(6, u"  Func", u"not counted");
    log.WriteLog(12, u"  Func", u"filtered, so not echoed");
    log.WriteLogPlain(12, u"plain and filtered, echoed all the same");
    log.WriteLog(9, u"  Func", u"%s", Text(u"100%"));
    // The mismatch does not escape as an exception: it is logged as an error, which makes the
    // error count 2 although the record's own level is 9.
    log.WriteLog(9, u"  Func", u"%d", Text(u"no number"));

    EXPECT_EQ(session.property(u"RVT_ERRORCOUNT"), u"2");
    EXPECT_EQ(session.property(u"RVT_WARNINGCOUNT"), u"1");
    EXPECT_EQ(host::readFile(installer::hostPath(results)),
              "[RESULTS]\r\nErrorMessageCount=2\r\nErrorMessage1=** ERROR: first [name]\r\nErrorMessage2=\r\n"
              "ErrorMessage3=--- end ---\r\n");

    const std::vector<std::string> lines = untimed(installer::hostPath(log.GetFilePath()));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(lines.front(), "|RVT_ERROR  |  Func                              |first [name]");
    EXPECT_TRUE(has("|           |  Func                              |100%"));
    EXPECT_TRUE(has("|RVT_ERROR  |  Func                              |Error in Format String"));
    EXPECT_FALSE(has("|           |  Func                              |filtered, so not echoed"));

    const std::string echoed = session.installerLog();
    // Square brackets become braces in the echo, because Windows Installer reads [name] in a
    // message as a property reference. The log file keeps the brackets.
    EXPECT_NE(echoed.find("  Func                              |first {name}"), std::string::npos);
    EXPECT_NE(echoed.find("MsiIncreaseProperty: RVT_ERRORCOUNT= 1"), std::string::npos);
    EXPECT_EQ(echoed.find("filtered, so not echoed"), std::string::npos);
    EXPECT_NE(echoed.find("| plain and filtered, echoed all the same"), std::string::npos);
}

TEST(RuntimeLogFile, IncreasesANumberThatIsNone)
{
    // Text that is no number counts as 0, so one increase gives 1; an unset property also starts
    // from 0.
    test::SetupSession session("product", {{u"RVT_COMP_ERROR", u"many"}});
    CRuntimeLogFile log;
    log.InitFromSession(session.handle());
    log.MsiIncreaseProperty(u"RVT_COMP_ERROR");
    log.MsiIncreaseProperty(u"RVT_COMP_COUNTER");
    log.MsiIncreaseProperty(u"RVT_COMP_COUNTER");
    EXPECT_EQ(session.property(u"RVT_COMP_ERROR"), u"1");
    EXPECT_EQ(session.property(u"RVT_COMP_COUNTER"), u"2");

    // A component's own log has no session: it counts nothing.
    CRuntimeLogFile own;
    own.SetLogFile(log.GetFilePath(), 11);
    own.WriteLog(0, u"  Func", u"an error of the component");
    EXPECT_EQ(session.property(u"RVT_ERRORCOUNT"), u"");
}

TEST(CounterStore, AddsOnlyToCountsItHolds)
{
    test::SetupSession session("product");
    CPropertyMngrExt store(session.handle());
    EXPECT_EQ(store.GetStoreFile(),
              u"C:\\Temp\\\\{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}_TempProductSetupAttributes.tmp");
    // Without a stored count the result is 0, and the attempt must not create the file.
    EXPECT_EQ(store.IncrementStoredNumber(u"RVT_ERRORCOUNT"), 0);
    EXPECT_FALSE(fs::exists(installer::hostPath(store.GetStoreFile())));
    installer::WritePrivateProfileStringW(u"Properties", u"RVT_ERRORCOUNT", u"4", store.GetStoreFile().c_str());
    installer::WritePrivateProfileStringW(u"Properties", u"RVT_WARNINGCOUNT", u"4x", store.GetStoreFile().c_str());
    // The stored value must be a number throughout: "4" becomes 5, but "4x" gives 0, unlike toInt,
    // which accepts leading digits.
    EXPECT_EQ(store.IncrementStoredNumber(u"RVT_ERRORCOUNT"), 5);
    EXPECT_EQ(store.IncrementStoredNumber(u"RVT_WARNINGCOUNT"), 0);
}

} // namespace
