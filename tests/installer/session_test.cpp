/*
 * Exercises the installer's Msi functions on a small package that is built before each Session
 * test. A test opens one or more sessions on it, passes the session's handle to the functions and
 * compares return codes, lengths and text. Databases, views and records are reached from that
 * handle and have handles of their own, while TestSession closes the session itself at the end of
 * its scope. The last test needs no session: it checks how a product code is packed and looked up.
 */
#include "installer/installer.h"
#include "installer/msi.h"

#include "support/test_home.h"
#include "test_package.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace installer;
using test::TestSession;

// GoogleTest constructs the fixture anew for every test, so each body starts with a freshly built
// package and no test sees another's session.
class Session : public testing::Test {
protected:
    // The package gets a folder of its own because its parent folder is what SourceDir must name.
    std::filesystem::path package = test::makeTestPackage("tool", test::scratchFolder() / "medium");
};

TEST_F(Session, PropertiesFollowTheInstallersRules)
{
    // The quiet flag is what comes back below as UILevel 2; LOGGINGLEVEL shows that a property of
    // the request reaches the session unchanged.
    TestSession session(package, RunRequest{.properties = {{u"LOGGINGLEVEL", u"12"}}, .quiet = true});
    const MSIHANDLE h = session.handle();
    EXPECT_EQ(session.property(u"ProductName"), u"Tool");
    EXPECT_EQ(session.property(u"LOGGINGLEVEL"), u"12");
    EXPECT_EQ(session.property(u"UILevel"), u"2");
    EXPECT_EQ(session.property(u"VersionNT"), u"601");
    EXPECT_EQ(session.property(u"WindowsFolder"), u"C:\\Windows\\");
    // SourceDir ends in a backslash, which parent_path() does not supply, so the test appends it.
    EXPECT_EQ(session.property(u"SourceDir"), windowsPath(package.parent_path()) + u"\\");
    EXPECT_EQ(session.property(u"Installed"), u"");
    EXPECT_EQ(session.property(u"productname"), u"") << "names are case-sensitive";

    char16_t small[4];
    DWORD size = 4;
    EXPECT_EQ(MsiSetPropertyW(h, u"LONG", u"ABCDEFG"), 0u);
    size = 4;
    // The size goes in as the room including the terminator and comes out as the full length
    // without it. Room for 4 therefore gives "ABC" and a terminator, and 7 for the whole of
    // "ABCDEFG".
    EXPECT_EQ(MsiGetPropertyW(h, u"LONG", small, &size), static_cast<UINT>(ERROR_MORE_DATA));
    EXPECT_EQ(Text(small), u"ABC");
    EXPECT_EQ(size, 7u);
    size = 0;
    // Without a buffer the call is a question for the length, so it succeeds although the room is
    // 0.
    EXPECT_EQ(MsiGetPropertyW(h, u"LONG", nullptr, &size), 0u);
    EXPECT_EQ(size, 7u);

    // An empty value reads back like that of a property that was never set, such as Installed
    // above.
    EXPECT_EQ(MsiSetPropertyW(h, u"LONG", u""), 0u);
    EXPECT_EQ(session.property(u"LONG"), u"");
    size = 4;
    EXPECT_EQ(MsiGetPropertyW(0, u"LONG", small, &size), static_cast<UINT>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MsiSetPropertyW(0, u"LONG", u"x"), static_cast<UINT>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MsiCloseHandle(0), static_cast<UINT>(ERROR_INVALID_HANDLE));
}

TEST_F(Session, ViewsFetchRowsStreamsAndTemporaryRows)
{
    TestSession session(package);
    const MSIHANDLE database = MsiGetActiveDatabase(session.handle());
    ASSERT_NE(database, 0u);

    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(database,
                                   u"SELECT `Action`, `Description`, `Template` FROM `ActionText` WHERE "
                                   u"`Action`='Copy'",
                                   &view),
              0u);
    // A view yields rows only after it is executed; the 0 stands for the parameter record, which a
    // query without question marks does not need.
    ASSERT_EQ(MsiViewExecute(view, 0), 0u);
    MSIHANDLE record = 0;
    ASSERT_EQ(MsiViewFetch(view, &record), 0u);
    char16_t text[64];
    DWORD size = 64;
    // Fields count from 1 in the order of the SELECT, so 3 is `Template`.
    EXPECT_EQ(MsiRecordGetStringW(record, 3, text, &size), 0u);
    EXPECT_EQ(Text(text), u"File: [1]");
    MSIHANDLE none = 0;
    // The condition matches a single row, so the second fetch reports the end. It gets a variable
    // of its own, which keeps the handle in `record` for the closing below.
    EXPECT_EQ(MsiViewFetch(view, &none), ERROR_NO_MORE_ITEMS_MSI);
    EXPECT_EQ(MsiViewClose(view), 0u);
    EXPECT_EQ(MsiCloseHandle(view), 0u);
    // A fetched record outlives its view: it still closes with 0 here, and only the second attempt
    // finds the handle gone.
    EXPECT_EQ(MsiCloseHandle(record), 0u);
    EXPECT_EQ(MsiCloseHandle(record), static_cast<UINT>(ERROR_INVALID_HANDLE));

    MSIHANDLE insert = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(
                  database, u"INSERT INTO `RVTCompClients` (`Component`, `Client`) VALUES (?, ?) TEMPORARY", &insert),
              0u);
    // One field for each question mark, bound in order: field 1 is the component, field 2 the
    // client.
    const MSIHANDLE parameters = MsiCreateRecord(2);
    MsiRecordSetStringW(parameters, 1, u"CompA");
    MsiRecordSetStringW(parameters, 2, u"Client_{A}");
    EXPECT_EQ(MsiViewExecute(insert, parameters), 0u);
    // The record was created with 2 fields and does not grow, so field 3 is refused.
    EXPECT_EQ(MsiRecordSetStringW(parameters, 3, u"x"), static_cast<UINT>(ERROR_INVALID_PARAMETER));
    MsiCloseHandle(insert);

    MSIHANDLE select = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(database, u"SELECT `Client` FROM `RVTCompClients` WHERE `Component`=?", &select),
              0u);
    const MSIHANDLE key = MsiCreateRecord(1);
    MsiRecordSetStringW(key, 1, u"CompA");
    // The key record fills the question mark of the WHERE clause, so this finds the row that the
    // INSERT above added.
    ASSERT_EQ(MsiViewExecute(select, key), 0u);
    ASSERT_EQ(MsiViewFetch(select, &record), 0u);
    size = 64;
    MsiRecordGetStringW(record, 1, text, &size);
    EXPECT_EQ(Text(text), u"Client_{A}");
    MsiCloseHandle(record);

    // The row lives in the session's copy only.
    TestSession other(package);
    const MSIHANDLE otherDatabase = MsiGetActiveDatabase(other.handle());
    ASSERT_EQ(MsiDatabaseOpenViewW(otherDatabase, u"SELECT `Client` FROM `RVTCompClients`", &view), 0u);
    MsiViewExecute(view, 0);
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS_MSI);

    // The syntax is checked when the view is opened, so there is no view to execute or close after
    // this.
    EXPECT_EQ(MsiDatabaseOpenViewW(database, u"SELEKT nothing", &view), ERROR_BAD_QUERY_SYNTAX);
    MsiCloseHandle(database);
    MsiCloseHandle(otherDatabase);
}

TEST_F(Session, AStreamIsReadWholeOrAsked)
{
    const std::filesystem::path withBinary = test::scratchFolder() / "binary.msi";
    const std::filesystem::path list = test::scratchFolder() / "CompSetups.ini";
    std::ofstream(list) << "[SharedComponentsAfter]\r\nMaxCount=1\r\n";
    // The second entry takes its content from /dev/null and so makes a stream of 0 bytes, the edge
    // case of the loop below.
    buildPackage("INSERT INTO Property VALUES ('ProductCode', '{X}');",
                 {{"CompSetups.ini", list}, {"Empty", "/dev/null"}}, withBinary);
    TestSession session(withBinary);
    const MSIHANDLE database = MsiGetActiveDatabase(session.handle());
    for (const auto& [name, expected] :
         {std::pair<Text, std::string>{u"CompSetups.ini", "[SharedComponentsAfter]\r\nMaxCount=1\r\n"},
          {u"Empty", ""}}) {
        MSIHANDLE view = 0, record = 0;
        ASSERT_EQ(MsiDatabaseOpenViewW(database, (u"SELECT * FROM Binary WHERE Name='" + name + u"'").c_str(), &view),
                  0u);
        MsiViewExecute(view, 0);
        ASSERT_EQ(MsiViewFetch(view, &record), 0u);
        DWORD size = 0;
        // The first call, without a buffer, only tells the length: 37 bytes for the ini text and 0
        // for the empty stream.
        ASSERT_EQ(MsiRecordReadStream(record, 2, nullptr, &size), 0u);
        EXPECT_EQ(size, expected.size());
        // The spare byte keeps the buffer from being empty for the stream of 0 bytes, while `size`
        // still asks for the exact length.
        std::string bytes(size + 1, '\0');
        ASSERT_EQ(MsiRecordReadStream(record, 2, bytes.data(), &size), 0u);
        EXPECT_EQ(bytes.substr(0, size), expected);
        // Field 1 is the Name, a text column, and cannot be read as a stream.
        EXPECT_EQ(MsiRecordReadStream(record, 1, bytes.data(), &size), static_cast<UINT>(ERROR_INVALID_PARAMETER));
        MsiCloseHandle(record);
        MsiCloseHandle(view);
    }
    MsiCloseHandle(database);
}

TEST_F(Session, FeaturesFollowAddLocalAndRemove)
{
    INSTALLSTATE installed, action;
    {
        // With no ADDLOCAL, Main is chosen by default. The inner scope closes this session before
        // the next one opens.
        TestSession fresh(package);
        EXPECT_EQ(MsiGetFeatureStateW(fresh.handle(), u"Main", &installed, &action), 0u);
        EXPECT_EQ(installed, INSTALLSTATE_ABSENT);
        EXPECT_EQ(action, INSTALLSTATE_LOCAL);
        // Feature names are case-sensitive, as property names are.
        EXPECT_EQ(MsiGetFeatureStateW(fresh.handle(), u"MAIN", &installed, &action), ERROR_UNKNOWN_FEATURE);
    }
    TestSession chosen(package, RunRequest{.properties = {{u"ADDLOCAL", u"Extra"}}});
    MsiGetFeatureStateW(chosen.handle(), u"Main", &installed, &action);
    // Naming only Extra in ADDLOCAL leaves Main with no action at all, which is UNKNOWN and not
    // ABSENT.
    EXPECT_EQ(action, INSTALLSTATE_UNKNOWN);
    MsiGetFeatureStateW(chosen.handle(), u"Extra", &installed, &action);
    EXPECT_EQ(action, INSTALLSTATE_LOCAL);
    TestSession removal(package, RunRequest{.operation = Operation::Remove});
    MsiGetFeatureStateW(removal.handle(), u"Extra", &installed, &action);
    EXPECT_EQ(action, INSTALLSTATE_ABSENT);
}

TEST_F(Session, ConditionsAreEvaluatedWithTheirFourResults)
{
    TestSession session(package,
                        RunRequest{.properties = {{u"SETUP64", u"yes"}, {u"COUNT", u"10"}, {u"RELEASE", u"9.0"}}});
    // An unquoted number compares as a number and a quoted one as text: 10 is greater than 9, but
    // "10" sorts before "9". `~=` ignores case and `><` looks for a part of the text, as ".0" in
    // "9.0". A property that is not set counts as false. Operators may be in lower case but
    // property names may not, so `versionnt` is an unset property and its condition is false.
    // Blank text gives NONE, and text that does not parse gives ERROR.
    const struct {
        const char16_t* condition;
        MSICONDITION result;
    } cases[] = {
        {u"", MSICONDITION_NONE},
        {u"   ", MSICONDITION_NONE},
        {u"VersionNT", MSICONDITION_TRUE},
        {u"NOT Installed", MSICONDITION_TRUE},
        {u"VersionNT >= 600 AND VersionNT64", MSICONDITION_TRUE},
        {u"VersionNT < 600 OR Missing", MSICONDITION_FALSE},
        {u"SETUP64 = \"YES\"", MSICONDITION_FALSE},
        {u"SETUP64 ~= \"YES\"", MSICONDITION_TRUE},
        {u"SETUP64 <> \"YES\"", MSICONDITION_TRUE},
        {u"COUNT > 9", MSICONDITION_TRUE},
        {u"COUNT > \"9\"", MSICONDITION_FALSE},
        {u"RELEASE >< \".0\"", MSICONDITION_TRUE},
        {u"NOT (COUNT = 10 AND Missing) AND ProductName = \"Tool\"", MSICONDITION_TRUE},
        {u"not installed and versionnt", MSICONDITION_FALSE},
        {u"COUNT = ", MSICONDITION_ERROR},
        {u"(COUNT = 10", MSICONDITION_ERROR},
        {u"COUNT = 10 10", MSICONDITION_ERROR},
        {u"\"open", MSICONDITION_ERROR},
        {u"AND", MSICONDITION_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsiEvaluateConditionW(session.handle(), c.condition), c.result) << utf8(c.condition);
    // Without a session the answer is ERROR, so a caller can tell it from a condition that is
    // false.
    EXPECT_EQ(MsiEvaluateConditionW(0, u"VersionNT"), MSICONDITION_ERROR);
}

TEST_F(Session, AnActionMayCloseAllItsHandlesButNoOthers)
{
    TestSession session(package);
    const MSIHANDLE database = MsiGetActiveDatabase(session.handle());
    MSIHANDLE seen = 0;
    // The action gets a session handle of its own, not the caller's. Together with the record that
    // it leaves open this makes the two handles that MsiCloseAllHandles counts; `database`, opened
    // outside, is not among them.
    registerBuiltInAction(u"Closer", [&](MSIHANDLE own) {
        seen = own;
        MsiCreateRecord(1);
        MsiSetPropertyW(own, u"CLOSER", u"ran");
        EXPECT_EQ(MsiCloseAllHandles(), 2u);
        EXPECT_EQ(MsiCloseHandle(own), static_cast<UINT>(ERROR_INVALID_HANDLE));
        return 0u;
    });
    EXPECT_EQ(MsiDoActionW(session.handle(), u"Closer"), 0u);
    // The lambda refers to locals of this test, so it is taken out of the registry before they go.
    registerBuiltInAction(u"Closer", nullptr);
    EXPECT_NE(seen, session.handle());
    // The property was set through the action's handle and is read through the outer one: both
    // lead to the same session.
    EXPECT_EQ(session.property(u"CLOSER"), u"ran");
    EXPECT_NE(MsiGetActiveDatabase(session.handle()), 0u);
    EXPECT_EQ(MsiCloseHandle(database), 0u);

    EXPECT_EQ(MsiDoActionW(session.handle(), u"SetGreeting"), 0u);
    EXPECT_EQ(session.property(u"GREETING"), u"hello Tool");
    EXPECT_EQ(MsiDoActionW(session.handle(), u"Broken"), ERROR_INSTALL_FAILURE);
    EXPECT_EQ(MsiDoActionW(session.handle(), u"Tolerated"), 0u);
}

TEST_F(Session, MessagesGoToTheLog)
{
    const Text log = windowsPath(test::scratchFolder() / "install.log");
    TestSession session(package, RunRequest{.logFile = log});
    const MSIHANDLE record = MsiCreateRecord(1);
    // Field 0 is the template, in which [1] is replaced by field 1: the line ends in "step done".
    MsiRecordSetStringW(record, 0, u"RVT |10:00:00| [1] done");
    MsiRecordSetStringW(record, 1, u"step");
    EXPECT_EQ(MsiProcessMessage(session.handle(), INSTALLMESSAGE_INFO, record), IDOK);
    EXPECT_EQ(MsiProcessMessage(0, INSTALLMESSAGE_INFO, record), -1);
    MsiCloseHandle(record);
    // The session is still open here, so the line must already be in the file when
    // MsiProcessMessage returns.
    std::ifstream in(hostPath(log));
    std::string line;
    std::getline(in, line);
    // The log ends its lines with CR LF; getline takes only the LF away.
    EXPECT_EQ(line, "RVT |10:00:00| step done\r");
}

TEST(PackedCode, ReversesAndSwapsTheGroups)
{
    // The first three groups are reversed as a whole, 12345678 to 87654321 and ABCD to DCBA. The
    // other two swap the digits of each pair, 2345 to 3254.
    EXPECT_EQ(packedCode(u"{12345678-ABCD-EF01-2345-6789ABCDEF01}"), u"87654321DCBA10FE32547698BADCFE10");
    // Text that is not a complete code gives an empty result.
    EXPECT_EQ(packedCode(u"{1234}"), u"");
    EXPECT_EQ(MsiQueryProductStateW(u"{12345678-ABCD-EF01-2345-6789ABCDEF01}"), INSTALLSTATE_UNKNOWN);
}

} // namespace
