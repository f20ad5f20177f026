/*
 * Checks the helpers that the setup actions share: deleting and questioning paths, reading
 * registry and ini values, starting programs, and saving the pending file renames. The helpers
 * take the fixture's log, and several tests look there for the reason that a return code does not
 * give. Some tests change state outside the fixture, such as the reported Windows version, the
 * acting identity or PATH, and put it back before they end.
 */
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"
#include "setup/actions/util/launch.h"
#include "setup/actions/util/pending_renames.h"
#include "setup/actions/util/system_values.h"

#include "host/ascii.h"
#include "host/files.h"
#include "host/registry/registry.h"
#include "host/registry/security.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using namespace setup;
namespace fs = std::filesystem;

class Utilities : public testing::Test {
protected:
    void SetUp() override { log.SetLogFile(installer::windowsPath(logFile), 12); }

    std::string logText() const { return host::readFile(logFile).value_or(""); }

    // The size is in bytes and is passed on as given, so a test can store a value without data.
    // The view flag chooses the 32-bit or 64-bit registry. A failed assertion leaves only this
    // helper, not the test that called it.
    static void setText(const Text& key, const Text& name, const Text& value, DWORD size, REGSAM view = 0)
    {
        HKEY opened = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                  &opened, nullptr),
                  0);
        RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), size);
        RegCloseKey(opened);
    }

    static void setText(const Text& key, const Text& name, const Text& value)
    {
        setText(key, name, value, static_cast<DWORD>((value.size() + 1) * 2));
    }

    fs::path logFile = test::scratchFolder() / "setup.log";
    CLogFile log;
};

TEST_F(Utilities, DeleteDirectoryRemovesATreeButNoRootAndNoLinkedFolder)
{
    const fs::path outside = test::scratchFolder() / "outside";
    fs::create_directories(outside);
    host::replaceFile(outside / "keep.txt", "kept");
    const fs::path tree = installer::driveFolder() / "Windows" / "Installer" / "{P}";
    fs::create_directories(tree / "sub" / "deeper");
    host::replaceFile(tree / "sub" / "deeper" / "locked.mst", "x");
    // A read-only file must not stop the deletion of the tree.
    fs::permissions(tree / "sub" / "deeper" / "locked.mst", fs::perms::owner_read);
    // The link inside the tree leads to a folder outside it. Only the link may go: keep.txt is
    // checked afterwards.
    fs::create_directory_symlink(outside, tree / "link");

    // The doubled backslash at the end has to be accepted as part of the same folder's path.
    EXPECT_EQ(DeleteDirectory(u"C:\\Windows\\Installer\\{P}\\\\", true), 0);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(host::readFile(outside / "keep.txt"), "kept");

    // A folder that is already gone counts as deleted, whereas every spelling of a root, and the
    // empty path, is refused with -100 before anything is touched.
    EXPECT_EQ(DeleteDirectory(u"C:\\Windows\\Installer\\{gone}", true), 0);
    for (const char16_t* root : {u"", u"\\", u"C:", u"C:\\", u"c:\\\\", u"Z:\\"})
        EXPECT_EQ(DeleteDirectory(root, true), -100) << installer::utf8(root);
    EXPECT_TRUE(fs::exists(installer::driveFolder() / "Windows"));

    // Without deleting files only empty folders go.
    fs::create_directories(tree / "empty");
    host::replaceFile(tree / "file.txt", "x");
    // The file keeps its folder in place, hence -100, but the empty subfolder beside it is removed
    // all the same. A failure therefore does not mean that nothing changed.
    EXPECT_EQ(DeleteDirectory(u"C:\\Windows\\Installer\\{P}", false), -100);
    EXPECT_FALSE(fs::exists(tree / "empty"));
    EXPECT_TRUE(fs::exists(tree / "file.txt"));
}

TEST_F(Utilities, QuestionsAboutAPath)
{
    const fs::path folder = installer::driveFolder() / "Data";
    fs::create_directories(folder / "ro");
    host::replaceFile(folder / "file.txt", "x");
    host::replaceFile(folder / "ro.txt", "x");
    fs::permissions(folder / "ro.txt", fs::perms::owner_read);
    // Read and execute rights keep the folder accessible, so the question about writing gets the
    // answer 0 and not the -1 of a missing folder.
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // The answers are 1 for yes, 0 for no and -1 where the question cannot be answered, for
    // instance whether a missing file is writable. Existence is the exception: a missing path is a
    // plain 0. An unknown question such as 99 also gives 0, while kNoTest gives -1.
    const struct {
        int question;
        const char16_t* path;
        int answer;
    } cases[] = {
        {kExists, u"C:\\Data\\file.txt", 1},
        {kExists, u"C:\\Data\\none", 0},
        {kExists, u"", 0},
        {kIsFolder, u"C:\\Windows\\", 1},
        {kIsFolder, u"C:\\Windows", 1},
        {kIsFolder, u"C:\\Data\\file.txt", 0},
        {kIsWritableFolder, u"C:\\Data\\", 1},
        {kIsWritableFolder, u"C:\\Data\\ro\\", 0},
        {kIsWritableFolder, u"C:\\none\\", -1},
        {kIsWritableFile, u"C:\\Data\\file.txt", 1},
        {kIsWritableFile, u"C:\\Data\\ro.txt", 0},
        {kIsWritableFile, u"C:\\Data\\none", -1},
        {kIsInUse, u"C:\\Data\\file.txt", 0},
        {kIsInUse, u"C:\\Data\\none", -1},
        {kIsShortEnough, u"C:\\Data\\", 1},
        {kNoTest, u"C:\\Data\\", -1},
        {99, u"C:\\Data\\", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IS(c.question, c.path, &log), c.answer) << c.question << " " << installer::utf8(c.path);
    // The limit is Windows' 260 characters with the terminating null, so 259 fit and 260 do not.
    EXPECT_EQ(IS(kIsShortEnough, Text(259, u'a'), &log), 1);
    EXPECT_EQ(IS(kIsShortEnough, Text(260, u'a'), &log), 0);
    // The write right is given back so that the folder can be cleared away after the test.
    fs::permissions(folder / "ro", fs::perms::owner_all);
}

TEST_F(Utilities, PartsOfAPath)
{
    fs::create_directories(installer::driveFolder() / "A" / "B");
    host::replaceFile(installer::driveFolder() / "A" / "x.tar.gz", "x");
    host::replaceFile(installer::driveFolder() / "A" / "README", "x");
    // The folder part asks the disk: c:\a\b comes back as C:\A\B\, in the stored letter case and
    // with a backslash, and a path that does not exist fails. The base name ends at the last dot,
    // so x.tar.gz gives x.tar, and a name without a dot has none. The part after the drive keeps
    // the colon. Every failure gives -1 and an empty result, as does the unknown part 8.
    const struct {
        const char16_t* path;
        int part;
        const char16_t* result;
        int code;
    } cases[] = {
        {u"c:\\a\\b", kFolderPart, u"C:\\A\\B\\", 0},
        {u"C:\\A\\x.tar.gz", kFolderPart, u"C:\\A\\", 0},
        {u"C:\\A\\none", kFolderPart, u"", -1},
        {u"C:\\A\\x.tar.gz", kFileNamePart, u"x.tar.gz", 0},
        {u"C:\\A\\x.tar.gz", kBaseNamePart, u"x.tar", 0},
        {u"C:\\A\\x.tar.gz", kExtensionPart, u"gz", 0},
        {u"C:\\A\\README", kBaseNamePart, u"", -1},
        {u"C:\\A\\B\\", kDrivePart, u"C:", 0},
        {u"C:\\A\\B\\", kPathAfterDrivePart, u":\\A\\B\\", 0},
        {u"C:\\A\\B\\", kParentPart, u"C:\\A\\", 0},
        {u"C:\\A\\B\\\\", kLastComponentPart, u"B", 0},
        {u"1033.mst", kParentPart, u"", -1},
        {u"C:\\A\\B\\", 8, u"", -1},
    };
    for (const auto& c : cases) {
        Text result;
        EXPECT_EQ(GetPathPart(result, c.path, c.part, &log), c.code) << installer::utf8(c.path) << " " << c.part;
        EXPECT_EQ(result, c.result) << installer::utf8(c.path) << " " << c.part;
    }
}

TEST_F(Utilities, FoldersAndValuesOfTheMachine)
{
    Text folder;
    EXPECT_FALSE(GetCommonFolder(folder, &log));
    EXPECT_NE(
        logText().find("RVT_WARNING|  GetCommonFolder                   |    Common path not found in registry !"),
        std::string::npos);
    // The stored path may end with a backslash or not; the result has exactly one in both cases.
    for (const char16_t* shared : {u"D:\\Shared", u"D:\\Shared\\"}) {
        setText(u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath", shared);
        EXPECT_TRUE(GetCommonFolder(folder, &log));
        EXPECT_EQ(folder, u"D:\\Shared\\");
    }
    EXPECT_TRUE(GetSystemFolder(folder, &log));
    EXPECT_EQ(folder, u"C:\\Windows\\System32\\");

    const Text key = u"Software\\Vandrell\\Values";
    // EmptyText is stored with its terminating null, 2 bytes, and reads as success; NoData has 0
    // bytes and gives 1. A missing value gives -2 and a missing key -3, so callers can tell the
    // four cases apart.
    setText(key, u"Text", u"abc");
    setText(key, u"EmptyText", u"");
    setText(key, u"NoData", u"", 0);
    // Seven characters and the null make 16 bytes. The value exists only in the 64-bit view, so
    // the 32-bit read below must answer -2.
    setText(key, u"Wide", u"only 64", 16, KEY_WOW64_64KEY);
    Text value = u"old";
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"Text", value), 0);
    EXPECT_EQ(value, u"abc");
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"EmptyText", value), 0);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"NoData", value), 1);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"Missing", value), -2);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key + u"\\Missing", u"Text", value), -3);
    EXPECT_EQ(GetRegValue32(HKEY_LOCAL_MACHINE, key, u"Wide", value), -2);
    EXPECT_EQ(GetRegValue64(HKEY_LOCAL_MACHINE, key, u"Wide", value), 0);
    EXPECT_EQ(value, u"only 64");

    setText(key + u"\\A\\B\\C", u"V", u"1");
    // The first call removes the key with its nested subkeys. The second finds nothing and returns
    // 2, file not found. An empty name is refused with 1010, so it cannot stand for the whole
    // hive.
    EXPECT_EQ(DeleteRegKeyTree(HKEY_LOCAL_MACHINE, key), 0);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, key, u"Text", value), -3);
    EXPECT_EQ(DeleteRegKeyTree(HKEY_LOCAL_MACHINE, key), 2);
    EXPECT_EQ(DeleteRegKeyTree(HKEY_LOCAL_MACHINE, u""), 1010);

    const Text ini = u"C:\\Temp\\values.ini";
    installer::WritePrivateProfileStringW(u"S", u"Long", Text(2100, u'x').c_str(), ini.c_str());
    installer::WritePrivateProfileStringW(u"S", u"Short", u"abc", ini.c_str());
    // A found value returns its length, and the name matches in any letter case. A missing one
    // gives -1. One that is too long gives -2 but still hands over its first 2047 characters, here
    // of 2100.
    EXPECT_EQ(GetProfString(ini, u"S", u"short", value), 3);
    EXPECT_EQ(GetProfString(ini, u"S", u"Missing", value), -1);
    EXPECT_EQ(GetProfString(ini, u"S", u"Long", value), -2);
    EXPECT_EQ(value.size(), 2047u);

    // The first three groups are reversed as a whole: 12345678 becomes 87654321, ABCD becomes
    // DCBA. In the rest each pair of digits is swapped: 2345 becomes 3254. Braces may be missing,
    // letter case is kept, and text of the wrong length gives an empty result.
    EXPECT_EQ(PackGuid(u"{12345678-ABCD-EF01-2345-6789ABCDEF01}"), u"87654321DCBA10FE32547698BADCFE10");
    EXPECT_EQ(PackGuid(u"12345678-abcd-EF01-2345-6789ABCDEF01"), u"87654321dcba10FE32547698BADCFE10");
    EXPECT_EQ(PackGuid(u"{1234}"), u"");
}

TEST_F(Utilities, TheInstallerProgramIsFoundOrRegisteredAgain)
{
    Text folder;
    // These checks need a machine without the installer, so they come before seedInstaller. The
    // default folder is filled in even though the function returns false, Call_msiexec gives 1000,
    // and the version of a missing file is "-2".
    EXPECT_FALSE(GetMSIFolder(folder, &log));
    EXPECT_EQ(folder, u"C:\\Windows\\System32\\");
    EXPECT_NE(logText().find("MSI-Folder not specified in registry (probably no MSI V2.0). Taking default.."),
              std::string::npos);
    EXPECT_EQ(Call_msiexec(u"msiexec.exe /x {00000000-0000-0000-0000-000000000000} /qn", u"", &log), 1000u);
    EXPECT_EQ(GetFileVers(u"C:\\Windows\\System32\\msiexec.exe", &log), u"-2");

    installer::seedInstaller();
    // The registered folder exists but holds no msiexec.exe. The function falls back to the
    // default and succeeds this time, because the program is there.
    setText(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer", u"InstallerLocation", u"C:\\Temp");
    EXPECT_TRUE(GetMSIFolder(folder, &log));
    EXPECT_NE(logText().find("MSI-Folder is wrong specified in registry! Taking default.."), std::string::npos);
    EXPECT_EQ(GetFileVers(u"C:\\Windows\\System32\\msiexec.exe", &log), u"5.0.7601.0");
    // The registration that the fallback started named the right folder again.
    EXPECT_TRUE(GetMSIFolder(folder, &log));
    EXPECT_EQ(folder, u"C:\\Windows\\System32\\");
    EXPECT_EQ(Call_msiexec(u"msiexec.exe /x {00000000-0000-0000-0000-000000000000} /qn", u"", &log), 1605u);

    // A file that exists but carries no version gives "-1", in contrast to the "-2" of a missing
    // one.
    host::replaceFile(installer::driveFolder() / "Temp" / "plain.exe", "");
    EXPECT_EQ(GetFileVers(u"C:\\Temp\\plain.exe", &log), u"-1");
}

TEST_F(Utilities, ProgramsAreAwaitedAndTheirLevelApplied)
{
    // A program that cannot be started gives the system's error, 2 for a file not found. One that
    // runs gives its own exit code, here 1619 for a package that cannot be opened. The caller
    // cannot tell the two sources apart by the number alone.
    EXPECT_EQ(Call_exe(u"C:\\no\\such.exe", u"", &log), 2u);
    installer::seedInstaller();
    EXPECT_EQ(Call_exe(u"C:\\Windows\\System32\\msiexec.exe /i C:\\no\\such.msi", u"", &log), 1619u);

    test::SetupSession session("product", {{u"LOGGINGLEVEL", u"5"}});
    // The component's log starts without a file. The call gives it the level from the session's
    // property and the path of the log passed as the last argument.
    CLogFile component;
    ApplyLoggingLevel(session.handle(), &component, &log);
    EXPECT_EQ(component.GetLevel(), 5);
    EXPECT_EQ(component.GetFilePath(), log.GetFilePath());
}

TEST_F(Utilities, LaunchedProgramsAreAwaitedInBothVariants)
{
    installer::seedInstaller();
    const Text msiexec = u"C:\\Windows\\System32\\msiexec.exe";
    // Removing an unknown product ends with 1605. That code can only come from msiexec itself, so
    // it shows that the program was awaited and its exit code read.
    const Text unknown = u"/x {00000000-0000-0000-0000-000000000000} /qn";
    const Text appPaths = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msiexec.exe";
    Text value;

    // The elevated variant: an App Paths entry lives only while the program runs.
    EXPECT_EQ(LaunchAppGetExitCode(msiexec, unknown, u"", u"C:\\Tools", true, true, &log), 1605);
    // -3 means that the key itself is gone, not just its value. Where an entry was there before,
    // as in the next step, its old Path must come back instead.
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, appPaths, u"Path", value), -3);
    setText(appPaths, u"Path", u"C:\\Old");
    EXPECT_EQ(LaunchAppGetExitCode(msiexec, unknown, u"C:\\Temp", u"C:\\Tools", true, true, &log), 1605);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, appPaths, u"Path", value), 0);
    EXPECT_EQ(value, u"C:\\Old");
    // This variant answers 1 for a program that cannot be started and leaves the system's error 2
    // to the log. The variant below returns the 2 itself.
    EXPECT_EQ(LaunchAppGetExitCode(u"C:\\no\\such.exe", u"", u"", u"", true, true, &log), 1);
    EXPECT_NE(logText().find("ShellExecuteEx failed;  GetLastError=2;  description= The system cannot find the file "
                             "specified.;"),
              std::string::npos);

    // This version selects the other variant; the expected code for the same msiexec call does not
    // change.
    installer::setWindowsVersion(0x0501);
    EXPECT_EQ(LaunchAppGetExitCode(msiexec, unknown, u"", u"C:\\Tools", true, true, &log), 1605);
    EXPECT_EQ(LaunchAppGetExitCode(u"C:\\no\\such.exe", u"", u"", u"", true, true, &log), 2);
    // Unawaited, a program that is still running counts as started.
    const fs::path slow = installer::driveFolder() / "Tools" / "slow.exe";
    fs::create_directories(slow.parent_path());
    // The script runs for two seconds, so it is still running when the unawaited call returns, and
    // 0 cannot be its exit code.
    host::replaceFile(slow, "#!/bin/sh\nsleep 2\n");
    fs::permissions(slow, fs::perms::owner_all);
    EXPECT_EQ(LaunchAppGetExitCode(u"C:\\Tools\\slow.exe", u"", u"", u"", false, true, &log), 0);

    // A version that cannot be had starts nothing and is no success.
    installer::setWindowsVersion(0);
    EXPECT_EQ(LaunchAppGetExitCode(msiexec, unknown, u"", u"", true, true, &log), 1);
    installer::setWindowsVersion(0x0601);
}

TEST_F(Utilities, ErrorsAreDescribedInTheLanguageAskedForWhereTheMachineHasIt)
{
    // Text in the language asked for is used where there is one. Code 1619 in language 2052 falls
    // back to English, and a code without any text, 4711, gives its own number.
    const struct {
        DWORD code;
        int language;
        const char16_t* text;
    } cases[] = {
        {2, 1033, u"The system cannot find the file specified."},
        {2, 1031, u"Das System kann die angegebene Datei nicht finden."},
        {112, 1033, u"There is not enough space on the disk."},
        {1603, 1031, u"Schwerwiegender Fehler bei der Installation."},
        {1619, 2052, u"This installation package could not be opened."},
        {4711, 1033, u"4711"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorText(c.code, c.language), c.text) << c.code << " " << c.language;
}

// The program writes down the environment it was given.
TEST_F(Utilities, TheProgramsPathIsTheCallersWhateverTheCaseOfItsName)
{
    const fs::path seen = test::scratchFolder() / "environment.txt";
    const fs::path program = installer::driveFolder() / "Tools" / "env.exe";
    fs::create_directories(program.parent_path());
    // PATH holds only /x or /a in the cases below, so the script names env by its full path.
    host::replaceFile(program, "#!/bin/sh\n/usr/bin/env > '" + seen.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    const char* callersPath = std::getenv("PATH");
    // Copied into a string, because setenv and unsetenv may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> path = callersPath ? std::optional<std::string>(callersPath) : std::nullopt;
    // With only "Path" set, its value is used and the program gets it under the name PATH. With
    // both set, the exact PATH wins: /a, not /b. The additional folder is appended after a
    // semicolon.
    const struct {
        std::vector<std::pair<const char*, const char*>> variables;
        const char* expected;
    } cases[] = {
        {{{"Path", "/x"}}, "PATH=/x;C:\\Extra"},
        {{{"PATH", "/a"}, {"Path", "/b"}}, "PATH=/a;C:\\Extra"},
    };
    installer::setWindowsVersion(0x0501);
    for (const auto& c : cases) {
        // Host variable names are case-sensitive, so PATH and Path are two variables. Each is
        // cleared, PATH before a case and Path after it, or one case would leak into the next.
        unsetenv("PATH");
        for (const auto& [name, value] : c.variables)
            setenv(name, value, 1);
        EXPECT_EQ(LaunchAppGetExitCode(installer::windowsPath(program), u"", u"", u"C:\\Extra", true, true, &log), 0);
        unsetenv("Path");
        std::vector<std::string> paths;
        std::istringstream lines(host::readFile(seen).value_or(""));
        for (std::string line; std::getline(lines, line);) {
            // Collects the variable in every letter case. A second one that reached the program
            // would make the list longer and fail the comparison.
            if (host::equalsIgnoringCase(line.substr(0, 5), "PATH="))
                paths.push_back(line);
        }
        EXPECT_EQ(paths, std::vector<std::string>{c.expected});
    }
    installer::setWindowsVersion(0x0601);
    if (path)
        setenv("PATH", path->c_str(), 1);
}

TEST_F(Utilities, AnAppPathsKeyThatCannotBeMadeIsTraced)
{
    installer::seedInstaller();
    // A plain user may not write below the machine's key, which makes the App Paths entry fail
    // while the program itself can still run.
    const std::optional<host::Identity> administrator = host::replaceIdentity(host::identityOf(host::Account::User));
    EXPECT_EQ(LaunchAppGetExitCode(u"C:\\Windows\\System32\\msiexec.exe",
                                   u"/x {00000000-0000-0000-0000-000000000000} /qn", u"", u"C:\\Tools", true, true,
                                   &log),
              1605);
    // The administrator's identity is put back before the log is checked, so a failed expectation
    // cannot leave the user's identity in force.
    host::replaceIdentity(administrator);
    const std::string text = logText();
    // 5 is access denied, from creating the key. The value is then still tried on a key that was
    // never opened, which gives 6, invalid handle. Neither stops the launch, which returned 1605
    // above.
    EXPECT_NE(text.find("    Can not create App Paths for msiexec.exe: C:\\Tools;  ReturnValue=5"), std::string::npos);
    EXPECT_NE(text.find("    Set Path Value= C:\\Tools;"), std::string::npos);
    EXPECT_NE(text.find("    Can not set App Paths for msiexec.exe: C:\\Tools;  ReturnValue=6"), std::string::npos);
}

TEST_F(Utilities, PendingRenamesComeBackAsTheyWere)
{
    const Text key = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    const auto value = [&]() -> std::optional<std::string> {
        HKEY opened = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened))
            return std::nullopt;
        // A value of more than 256 bytes would make the query fail and read as missing, so the
        // test values have to stay below that.
        char data[256];
        DWORD size = sizeof data;
        const LSTATUS status = RegQueryValueExW(opened, u"PendingFileRenameOperations", nullptr, nullptr, data, &size);
        RegCloseKey(opened);
        // The text is built with the stored size, not up to the first null, so that embedded and
        // closing nulls take part in the comparison.
        return status ? std::nullopt : std::optional<std::string>(std::string(data, size));
    };
    const auto setValue = [&](std::string_view bytes) {
        HKEY opened = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
        // Type 7 is REG_MULTI_SZ, a list of texts that are each closed by a null.
        RegSetValueExW(opened, u"PendingFileRenameOperations", 0, 7, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(opened);
    };

    // A plain user may not open the key: the save knows nothing, so the restore changes nothing.
    const std::optional<host::Identity> administrator = host::replaceIdentity(host::identityOf(host::Account::User));
    EXPECT_EQ(SavePendingRenameOp(&log), -3);
    host::replaceIdentity(administrator);
    // The explicit length is needed because a constructor without it would stop at the first null.
    // The same holds for the values below.
    setValue(std::string("a\0\0", 4));
    // After a save that failed there is nothing to restore: -4, and the value set in the meantime
    // stays. Deleting it would lose renames that others have registered.
    EXPECT_EQ(RestorePendingRenameOp(&log), -4);
    EXPECT_TRUE(value());

    // Ten characters of path and four nulls make the 14 bytes. The surplus nulls must come back
    // too, since the value is to be restored byte for byte.
    const std::string saved("\\??\\C:\\old\0\0\0\0", 14);
    setValue(saved);
    EXPECT_EQ(SavePendingRenameOp(&log), 0);
    setValue(std::string("x\0y\0\0\0", 6));
    EXPECT_EQ(RestorePendingRenameOp(&log), 0);
    EXPECT_EQ(value(), saved);
    // A successful restore uses up what was saved, so a second one finds nothing and gives -4.
    EXPECT_EQ(RestorePendingRenameOp(&log), -4);

    HKEY opened = 0;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &opened);
    RegDeleteValueW(opened, u"PendingFileRenameOperations");
    RegCloseKey(opened);
    // That no value exists is also a state that can be saved. Restoring it means deleting whatever
    // is there by then.
    EXPECT_EQ(SavePendingRenameOp(&log), 0);
    // There is no value to delete yet, hence -2. Unlike a success this does not use up the saved
    // state: the restore after the next setValue still works and removes the new value.
    EXPECT_EQ(RestorePendingRenameOp(&log), -2);
    setValue(std::string("new\0\0", 5));
    EXPECT_EQ(RestorePendingRenameOp(&log), 0);
    EXPECT_FALSE(value());
}

} // namespace
