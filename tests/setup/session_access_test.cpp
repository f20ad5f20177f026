#include "setup/actions/msi/msi_dbc.h"
#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/msi/version.h"

#include "host/files.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
namespace fs = std::filesystem;

class SessionAccess : public testing::Test {
protected:
    void SetUp() override { log.SetLogFile(installer::windowsPath(logFile), 12); }

    std::string logText() const { return host::readFile(logFile).value_or(""); }

    fs::path logFile = test::scratchFolder() / "setup.log";
    CLogFile log;
};

TEST_F(SessionAccess, PropertiesAreTrimmedAndReadWhole)
{
    test::SetupSession session("product", {{u"SourceDir", u" \t C:\\a folder\\ \r\n"}, {u"LONG", Text(1024, u'x')}});
    CMSI_dbc database;
    database.Init(session.handle(), &log);
    Text value;
    EXPECT_EQ(database.GetProperty(u"SourceDir", value), 0u);
    EXPECT_EQ(value, u"C:\\a folder\\");
    EXPECT_EQ(database.GetProperty(u"LONG", value), 0u);
    EXPECT_EQ(value.size(), 1024u);
    EXPECT_EQ(database.GetPropertyNoLog(u"Unset", value), 0u);
    EXPECT_EQ(database.SetProperty(u"EMPTY", u""), 0u);
    EXPECT_EQ(database.SetProperty(u"SET", u"1"), 0u);
    const std::string text = logText();
    EXPECT_NE(text.find("      read Property  SourceDir= C:\\a folder\\"), std::string::npos);
    EXPECT_NE(text.find("    Read Property LONG again with a larger buffer.   (new buffer size= 1024)"),
              std::string::npos);
    EXPECT_EQ(text.find("Unset"), std::string::npos);
    EXPECT_EQ(text.find("EMPTY"), std::string::npos);
    EXPECT_NE(text.find("      set  Property  SET  to 1"), std::string::npos);

    CMSI_dbc unbound;
    unbound.Init(0, &log);
    EXPECT_EQ(unbound.GetProperty(u"X", value), static_cast<UINT>(ERROR_INVALID_HANDLE));
    EXPECT_NE(logText().find("|RVT_ERROR  |CMSI_dbc::GetProperty               | ERROR_INVALID_HANDLE - Cannot read "
                             "property: X"),
              std::string::npos);
}

TEST_F(SessionAccess, AStreamGoesWholeIntoItsFileOrReportsTheStepThatFailed)
{
    const fs::path list = test::scratchFolder() / "list.ini";
    host::replaceFile(list, "[SharedComponentsAfter]\r\nMaxCount=2\r\n");
    test::SetupSession session("product", {}, {{"CompSetups.ini", list}, {"Empty", "/dev/null"}});
    CMSI_dbc database;
    database.Init(session.handle(), &log);

    const fs::path target = installer::driveFolder() / "Temp" / "ComponentList.ini";
    host::replaceFile(target, std::string(500, 'x'));
    EXPECT_EQ(database.StreamFromBinary(u"CompSetups.ini", u"C:\\Temp\\ComponentList.ini"), 0);
    EXPECT_EQ(host::readFile(target), host::readFile(list));
    EXPECT_EQ(database.StreamFromBinary(u"Empty", u"C:\\Temp\\empty.ini"), 0);
    EXPECT_EQ(host::readFile(installer::driveFolder() / "Temp" / "empty.ini"), "");

    EXPECT_EQ(database.StreamFromBinary(u"Missing", u"C:\\Temp\\missing.ini"), -4);
    EXPECT_NE(logText().find("      MsiViewFetch  ReturnValue=259"), std::string::npos);
    EXPECT_NE(logText().find("      Stream out failed:  FileName=Missing;   ReturnValue=259  (-4)"), std::string::npos);

    const size_t before = logText().size();
    EXPECT_EQ(database.StreamFromBinary(u"CompSetups.ini", u"C:\\no\\such\\list.ini"), -1);
    EXPECT_EQ(logText().find("failed", before), std::string::npos);

    // A list that cannot be written whole is no list.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(database.StreamFromBinary(u"CompSetups.ini", u"Z:\\dev\\full"), -1);
    }

    CMSI_dbc unbound;
    unbound.Init(0, &log);
    EXPECT_EQ(unbound.StreamFromBinary(u"CompSetups.ini", u"C:\\Temp\\y.ini"), -6);
}

TEST(Version, ComparesItsEightNumbers)
{
    const auto version = [](const char16_t* text) {
        CVersion parsed;
        parsed.Parse(text);
        return parsed;
    };
    const struct {
        const char16_t* left;
        const char16_t* right;
        int order;
    } cases[] = {
        {u"1.2", u"1.2.0.0", 0},
        {u"1.2", u"1.02", 0},
        {u"1.2", u"1.2.0.1", -1},
        {u"V5.6 SP2", u"V5.6", 1},
        {u"V5.6 SP2", u"5.6.2", 0},
        {u"1_10", u"1.9", 1},
        {u"10.0", u"9.0", 1},
        {u"", u"0", 0},
        {u"99999999999.1", u"2147483647.1", 0},
        {u"1.2.3.4.5.6.7.8.9", u"1.2.3.4.5.6.7.8.1", 0},
        {u"-3", u"3", 0},
    };
    for (const auto& c : cases) {
        const CVersion left = version(c.left), right = version(c.right);
        EXPECT_EQ(left == right, c.order == 0) << installer::utf8(c.left) << " " << installer::utf8(c.right);
        EXPECT_EQ(left < right, c.order < 0) << installer::utf8(c.left);
        EXPECT_EQ(left <= right, c.order <= 0) << installer::utf8(c.left);
        EXPECT_EQ(left > right, c.order > 0) << installer::utf8(c.left);
    }
    EXPECT_TRUE(CVersion() == version(u""));
    EXPECT_TRUE(CVersion() < version(u"0.0.1"));
    EXPECT_EQ(version(u"V5.6").m_strVersion, u"V5.6");
}

TEST_F(SessionAccess, TheProgressBarSendsTextTicksAndActionData)
{
    test::SetupSession session("product");
    CProgressBar bar(session.handle(), &log);
    EXPECT_EQ(bar.InitStatustext(u"Unknown"), 259);
    EXPECT_NE(logText().find("Load ActionText: Unknown ViewFetch failed"), std::string::npos);
    EXPECT_FALSE(bar.hasActionData());

    EXPECT_EQ(bar.Reset(10), IDOK);
    EXPECT_EQ(bar.InitStatustext(u"InstCompSetups"), IDOK);
    EXPECT_TRUE(bar.hasActionData());
    EXPECT_EQ(bar.EnableCancel(0), 0);
    for (const char16_t* name : {u"CompA", u"CompB", u"CompC"})
        EXPECT_EQ(bar.Increment(name, 1), IDOK);
    EXPECT_EQ(bar.Refresh(), 0);
    EXPECT_EQ(bar.ticks(), 3);
    EXPECT_NE(logText().find("Refresh Progressbar: Action: InstCompSetups Total Ticks: 10 Actual Tick: 3"),
              std::string::npos);
    EXPECT_NE(session.installerLog().find("Component: CompB"), std::string::npos);

    EXPECT_EQ(bar.InitStatustext(u"DeinstCompSetups"), IDOK);
    EXPECT_FALSE(bar.hasActionData());
}

} // namespace
