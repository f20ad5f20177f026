/*
 * Checks the layer that gives the installer its Windows surroundings on a POSIX host: paths, ini
 * files, command lines, processes, pauses, questions and file versions. Files lie below
 * driveFolder(), which plays drive C, or in a scratch folder, and tests go back and forth between
 * both spellings with hostPath() and windowsPath(). The process tests start a small helper program
 * and follow it from startProcess() through waiting and exit code to closeProcess(). Replaced
 * sleep and message functions hold for the whole process, so a test that sets one must put the old
 * one back.
 */
#include "installer/machine.h"

#include "host/files.h"
#include "host/modules.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace installer;
namespace fs = std::filesystem;

Text child()
{
    return windowsPath(host::productFolder() / "installer_test_child");
}

TEST(Machine, PathsIgnoreCaseAndKeepTheirWindowsForm)
{
    const fs::path drive = driveFolder();
    EXPECT_EQ(hostPath(u"c:\\WINDOWS\\system32\\"), drive / "Windows" / "System32");
    // The last part does not exist: the known folder gets its spelling on disk, the new name is
    // kept as written.
    EXPECT_EQ(hostPath(u"C:/Temp/new file.txt"), drive / "Temp" / "new file.txt");
    // Drive Z stands for the root of the host, so paths outside drive C have a Windows form too.
    EXPECT_EQ(hostPath(u"Z:\\usr\\bin"), fs::path("/usr/bin"));
    EXPECT_EQ(windowsPath(drive / "Windows" / "Installer"), u"C:\\Windows\\Installer");
    EXPECT_EQ(windowsPath(drive), u"C:\\");
    EXPECT_EQ(windowsPath("/usr/bin"), u"Z:\\usr\\bin");
    EXPECT_EQ(fs::status(drive / "Temp").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Machine, OnlyWhatLiesBelowAFolderWithoutLinksIsBelowIt)
{
    const fs::path cache = driveFolder() / "Windows" / "Installer";
    fs::create_directories(cache / "{P}");
    // Leads from inside the folder back to the root of the drive, so a path through it looks as if
    // it lay below but does not.
    fs::create_directory_symlink(driveFolder(), cache / "link");
    // The folder itself does not count as below, and neither does a path that climbs out by dots
    // or a relative name. Case and a closing backslash make no difference.
    const struct {
        const char16_t* path;
        bool below;
    } cases[] = {
        {u"C:\\Windows\\Installer\\{P}", true},
        {u"c:\\windows\\installer\\{P}\\", true},
        {u"C:\\Windows\\Installer", false},
        {u"C:\\Windows\\Installer\\..\\", false},
        {u"C:\\Windows\\Installer\\{P}\\..\\..\\System32", false},
        {u"C:\\", false},
        {u"C:\\Windows\\Installer\\link\\Windows", false},
        {u"1033.mst", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isBelow(c.path, u"C:\\Windows\\Installer\\"), c.below) << utf8(c.path);
}

TEST(Machine, IniFilesMatchWithoutCaseAndCutAtTheBuffer)
{
    const Text file = windowsPath(test::scratchFolder() / "list.ini");
    host::replaceFile(hostPath(file),
                      "[SharedComponentsAfter]\nMaxCount = 3\r\nsetupFile1=Setup.MSI\n\n[Other]\nA=1\n");
    char16_t value[8];
    // Eight characters of room hold seven and the terminator, so "Setup.MSI" is cut to "Setup.M"
    // and the result is 7, the length without the terminator.
    EXPECT_EQ(GetPrivateProfileStringW(u"sharedcomponentsafter", u"SETUPFILE1", u"", value, 8, file.c_str()), 7u);
    EXPECT_EQ(Text(value), u"Setup.M");
    EXPECT_EQ(GetPrivateProfileStringW(u"SharedComponentsAfter", u"MaxCount", u"", value, 8, file.c_str()), 1u);
    EXPECT_EQ(Text(value), u"3");
    EXPECT_EQ(GetPrivateProfileStringW(u"Other", u"Missing", u"none", value, 8, file.c_str()), 4u);
    // A file that does not exist acts like a missing key: the default is returned, here an empty
    // one.
    EXPECT_EQ(GetPrivateProfileStringW(u"Nowhere", u"A", u"", value, 8, u"C:\\no\\such.ini"), 0u);

    EXPECT_TRUE(WritePrivateProfileStringW(u"sharedcomponentsafter", u"maxcount", u"4", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"SharedComponentsAfter", u"Release1", u"2.0", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"RESULTS", u"ErrorMessageCount", u"1", file.c_str()));
    // Writing brings the whole file to CRLF and drops the blanks around the equals sign. A changed
    // key takes the caller's spelling while its section keeps its own; a new key goes behind the
    // last one of its section, before the blank line, and a new section to the end.
    EXPECT_EQ(host::readFile(hostPath(file)),
              "[SharedComponentsAfter]\r\nmaxcount=4\r\nsetupFile1=Setup.MSI\r\nRelease1=2.0\r\n\r\n[Other]\r\nA=1\r\n"
              "[RESULTS]\r\nErrorMessageCount=1\r\n");
    // A missing folder is not created; the write fails.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"B", u"C", u"C:\\no\\such\\folder\\x.ini"));
}

TEST(Machine, CommandLinesSplitByWindowsQuoting)
{
    // Backslashes count only in front of a quote: two give one backslash and leave the quote its
    // meaning, while a single one makes the quote a plain character. Inside quotes a doubled quote
    // stands for one, and an empty pair is a word of its own.
    const struct {
        const char16_t* line;
        std::vector<Text> words;
    } cases[] = {
        {u"  a.exe  b   c ", {u"a.exe", u"b", u"c"}},
        {u"\"C:\\Program Files\\x.exe\" /i \"C:\\a b\\p.msi\"",
         {u"C:\\Program Files\\x.exe", u"/i", u"C:\\a b\\p.msi"}},
        {u"x \"C:\\dir\\\\\" next", {u"x", u"C:\\dir\\", u"next"}},
        {u"x a\\\"b c\\\\d", {u"x", u"a\"b", u"c\\\\d"}},
        {u"x \"say \"\"hi\"\"\" NAME=\"a b\"", {u"x", u"say \"hi\"", u"NAME=a b"}},
        {u"x \"\"", {u"x", u""}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.words) << utf8(c.line);
}

TEST(Machine, ProgramsReportTheirWholeCode)
{
    // 2 is the Windows code for a file not found, given for a full path and for a bare name alike.
    EXPECT_EQ(startProcess(u"C:\\no\\such.exe").error, 2u);
    EXPECT_EQ(startProcess(u"nothing_here.exe").error, 2u);

    // A POSIX exit status carries only eight bits: 256 would arrive as 0 and look like success,
    // and 1603 as 67. The larger codes prove that the helper's whole code comes through.
    for (const DWORD code : {0u, 1u, 256u, 1603u, 3010u}) {
        const StartResult started = startProcess(u"\"" + child() + u"\" exit " + wide(std::to_string(code)));
        ASSERT_NE(started.process, 0u);
        EXPECT_EQ(waitForProcess(started.process, kInfinite), kWaitObject0);
        EXPECT_EQ(exitCodeOf(started.process), code);
        closeProcess(started.process);
    }
    // For a handle that belongs to no process the exit code reads as still active, so only the
    // failing wait tells the two apart.
    EXPECT_EQ(exitCodeOf(12345), kStillActive);
    EXPECT_EQ(waitForProcess(12345, 0), kWaitFailed);
}

TEST(Machine, ARunningProgramIsStillActiveUntilItEnds)
{
    const StartResult started = startProcess(u"\"" + child() + u"\" sleep 300");
    ASSERT_NE(started.process, 0u);
    EXPECT_GT(started.processId, 0);
    EXPECT_EQ(exitCodeOf(started.process), kStillActive);
    // 20 ms are far shorter than the helper's 300 ms, so this wait has to run out without ending
    // or losing the process.
    EXPECT_EQ(waitForProcess(started.process, 20), kWaitTimeout);
    EXPECT_EQ(waitForProcess(started.process, kInfinite), kWaitObject0);
    EXPECT_EQ(exitCodeOf(started.process), 0u);
    closeProcess(started.process);
}

TEST(Machine, AProgramInAFolderWithABlankGetsItsWordsInItsFolder)
{
    const fs::path folder = test::scratchFolder() / "my programs";
    fs::create_directories(folder);
    // A link is enough to start the helper under a path with a blank.
    fs::create_symlink(host::productFolder() / "installer_test_child", folder / "setup.exe");
    const Text program = windowsPath(folder / "setup.exe");
    const StartResult started =
        startProcess(u"\"" + program + u"\" args words.txt -silent \"RegKey=A B\" ; &&", windowsPath(folder));
    ASSERT_NE(started.process, 0u);
    waitForProcess(started.process, kInfinite);
    EXPECT_EQ(exitCodeOf(started.process), 0u);
    EXPECT_EQ(host::readFile(folder / "words.txt"), "-silent\nRegKey=A B\n;\n&&\n");
    closeProcess(started.process);

    // Without quotes the words of the folder's name are words of their own: nothing is started.
    EXPECT_EQ(startProcess(program + u" args x").error, 2u);
}

TEST(Machine, SleepsAndQuestionsCanBeReplaced)
{
    std::vector<DWORD> slept;
    const SleepFunction previous = replaceSleep([&](DWORD ms) { slept.push_back(ms); });
    sleepFor(20000);
    sleepFor(10000);
    // The replacement refers to the local `slept`, so it must not outlive this test.
    replaceSleep(previous);
    EXPECT_EQ(slept, (std::vector<DWORD>{20000, 10000}));

    // With nothing replaced, a question is answered with No and the test does not stop for input.
    EXPECT_EQ(askYesNo(u"Go on?", u"Setup"), kIdNo);
    const MessageBoxFunction box = replaceMessageBox([](TextView, TextView) { return kIdYes; });
    EXPECT_EQ(askYesNo(u"Go on?", u"Setup"), kIdYes);
    replaceMessageBox(box);
}

TEST(Machine, AFileVersionComesFromItsMarker)
{
    // The version stands in a text file named after the program with ".version" added, and the
    // line end is dropped. Without such a file the version is empty.
    host::replaceFile(driveFolder() / "Windows/System32/msiexec.exe.version", "5.0.7601.0\n");
    EXPECT_EQ(fileVersion(u"C:\\Windows\\System32\\msiexec.exe"), u"5.0.7601.0");
    EXPECT_EQ(fileVersion(u"C:\\Windows\\notepad.exe"), u"");
}

} // namespace
