// tarvo open and make, and other clients, against a workbench that runs in a process of its own without a display.
#include "host/detached_streams.h"
#include "host/files.h"
#include "host/local_socket.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "workbench/source/automation/automation_client.h"
#include "workbench/source/automation/automation_protocol.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <csignal>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;
using Words = std::vector<std::string>;

class Automation : public testing::Test {
protected:
    Automation()
    {
        // Also on a desktop the workbench stays off the screen.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        EXPECT_EQ(tarvo({"new", project}).status, 0);
        write("sound.mrv", "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n");
        write("faulty.mrv", "FUNCTION FC2 : INT\nBEGIN\n\tFC2 := speed;\nEND_FUNCTION\n");
        EXPECT_EQ(tarvo({"import", project, scratch("sound.mrv"), scratch("faulty.mrv")}).status, 0);
    }

    ~Automation() override { EXPECT_TRUE(workbenchHasEnded()); }

    static test::ProgramResult tarvo(Words words)
    {
        words.insert(words.begin(), "tarvo");
        return test::runProgram(words);
    }

    static std::string scratch(const std::string& name) { return test::scratchFolder() / name; }
    static void write(const std::string& name, std::string_view text) { host::replaceFile(scratch(name), text); }

    /// A workbench that was started for automation goes once its clients have.
    static bool workbenchHasEnded()
    {
        for (auto waited = 0ms; waited < 10s; waited += 20ms) {
            if (!host::LineConnection::connect(workbench::kAutomationSocket))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    /// As tarvo list shows it.
    objapi::Identity identityOf(const std::string& file) const
    {
        std::istringstream line(tarvo({"list", project}).out.substr(tarvo({"list", project}).out.find(file)));
        std::string name;
        line >> name;
        objapi::Identity identity;
        for (int32_t* field : {&identity.ObjType, &identity.ObjID, &identity.UnitType, &identity.UnitID,
                               &identity.EnvType, &identity.EnvID}) {
            std::string word;
            line >> word;
            *field = static_cast<int32_t>(std::stoul(word, nullptr, 16));
        }
        return identity;
    }

    /// The workbench that open starts stays, with its window; on a display that Qt is told to leave alone.
    test::ProgramResult openInWorkbench(const std::string& source) const
    {
        setenv("DISPLAY", ":404", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        test::ProgramResult opened = test::captureProgram({"tarvo", "open", project, source}, 20s);
        unsetenv("DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        return opened;
    }

    static pid_t workbenchProcess()
    {
        const host::LineConnection workbench = host::LineConnection::connect(workbench::kAutomationSocket);
        ucred peer{};
        socklen_t size = sizeof peer;
        EXPECT_EQ(getsockopt(workbench.descriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &size), 0);
        return peer.pid;
    }

    const std::string project = scratch("plant");
};

TEST_F(Automation, AMakeAnswersThroughTheWorkbenchWithItsResultFile)
{
    // A clean make writes no result file; its one line tells it from a make that did not run.
    const test::ProgramResult sound = tarvo({"make", project, "sound"});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out, "");
    EXPECT_EQ(sound.err, "sources/sound.mrv: 0 error(s), 0 warning(s)\n");
    EXPECT_TRUE(workbenchHasEnded());

    const test::ProgramResult faulty = tarvo({"make", project, "faulty"});
    EXPECT_EQ(faulty.status, 1) << faulty.err;
    EXPECT_THAT(faulty.out, HasSubstr("81000000 0 0 0 0 3 KX-MRV: Line 3, column 9: 'speed' is not declared\n"));
    EXPECT_EQ(faulty.err, "");
    EXPECT_THAT(tarvo({"list", project}).out, HasSubstr("Blocks\n  FC1\n"));
}

// The result file holds the counted messages alone: a make that takes the debug information away from a block says so
// beside it, as the make's list does.
TEST_F(Automation, AMakeThatTakesAwayTheDebugInformationSaysSoBesideItsResult)
{
    write("pump.mrv", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n");
    write("plain.inp", "pump\n");
    write("tested.inp", "{ MRV_CreateDebugInfo := 'yes' }\npump\n");
    ASSERT_EQ(tarvo({"import", project, scratch("pump.mrv"), scratch("plain.inp"), scratch("tested.inp")}).status, 0);
    ASSERT_EQ(tarvo({"compile", project, "tested"}).status, 0);

    const test::ProgramResult plain = tarvo({"make", project, "plain"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, "sources/plain.inp: FB10 is stored without the debug information that it had, so it cannot "
                         "be tested: to test it, put the line { MRV_CreateDebugInfo := 'yes' } above its source's "
                         "line in the make file, make again and download it.\n"
                         "sources/plain.inp: 0 error(s), 0 warning(s)\n");
    EXPECT_EQ(tarvo({"make", project, "plain"}).err, "sources/plain.inp: 0 error(s), 0 warning(s)\n")
        << "a block that had no debug information loses none";
    EXPECT_EQ(tarvo({"make", project, "tested"}).err, "sources/tested.inp: 0 error(s), 0 warning(s)\n");
}

// A make whose list fills up with warnings before its error fails, and its result file's last line says that the
// error may be among those left out, not that something in the project failed; alone and beside the person's source.
TEST_F(Automation, AMakeWhoseListFillsUpSaysSoInItsResultFile)
{
    std::string text = "FUNCTION FC4 : INT\nVAR_TEMP\n";
    for (int number = 0; number < 1000; ++number)
        text += fmt::format("    v{:04}_name_longer_than_allowed : INT;\n", number);
    write("full.mrv", text + "END_VAR\nBEGIN\n    FC4 := nosuch;\nEND_FUNCTION\n");
    ASSERT_EQ(tarvo({"import", project, scratch("full.mrv")}).status, 0);
    const std::string said = "80000000 0 0 0 0 0 KX-MRV: The compile failed, and the list of its messages filled up: "
                             "the first 991 are shown, all of them warnings, and the error that failed it may be among "
                             "those left out; mend those shown and compile again.\n";
    for (const bool isBeside : {false, true}) {
        SCOPED_TRACE(isBeside);
        if (isBeside) {
            ASSERT_EQ(openInWorkbench("sound").status, 0);
        }
        const test::ProgramResult made = tarvo({"make", project, "full"});
        EXPECT_EQ(made.status, 1) << made.err;
        const size_t lastLine = made.out.rfind('\n', made.out.size() - 2) + 1;
        EXPECT_EQ(made.out.substr(std::min(lastLine, made.out.size())), said);
        EXPECT_EQ(made.out.find("internal operation"), std::string::npos);
    }
    kill(workbenchProcess(), SIGTERM);
}

TEST_F(Automation, AScriptCapturesTheOutputOfMakeAndOpen)
{
    const test::ProgramResult made = test::captureProgram({"tarvo", "make", project, "sound"}, 20s);
    EXPECT_FALSE(made.isHeldOpen);
    EXPECT_EQ(made.status, 0) << made.err;

    const test::ProgramResult opened = openInWorkbench("sound");
    EXPECT_FALSE(opened.isHeldOpen) << "the workbench keeps the output of the command that started it";
    EXPECT_EQ(opened.status, 0) << opened.err;

    const pid_t workbench = workbenchProcess();
    EXPECT_EQ(std::filesystem::read_symlink(fmt::format("/proc/{}/fd/1", workbench)), host::logFileOf("workbench"));
    kill(workbench, SIGTERM);
}

TEST_F(Automation, AMakeRunsBesideOneOpenSourceAndLeavesItOpen)
{
    ASSERT_EQ(openInWorkbench("sound").status, 0);
    const test::ProgramResult faulty = tarvo({"make", project, "faulty"});
    EXPECT_EQ(faulty.status, 1) << faulty.err;
    EXPECT_THAT(faulty.out, HasSubstr("'speed' is not declared"));
    const test::ProgramResult sound = tarvo({"make", project, "sound"});
    EXPECT_EQ(sound.status, 0) << sound.err;

    // The user's source is still open, so beside a second one the make is refused, with the names of the sources to
    // close first.
    ASSERT_EQ(openInWorkbench("faulty").status, 0);
    const test::ProgramResult refused = tarvo({"make", project, "sound"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvo: the workbench has another source open: faulty; a make runs beside one open source "
                           "at most: close it in the workbench (saving first what is to be kept), then make again\n");
    write("third.mrv", "FUNCTION FC3 : INT\nBEGIN\n    FC3 := 3;\nEND_FUNCTION\n");
    ASSERT_EQ(tarvo({"import", project, scratch("third.mrv")}).status, 0);
    const test::ProgramResult third = tarvo({"make", project, "third"});
    EXPECT_EQ(third.status, 1);
    EXPECT_THAT(third.err,
                HasSubstr("tarvo: the workbench has other sources open: sound and faulty; a make runs beside "
                          "one open source at most: close them in the workbench"));
    kill(workbenchProcess(), SIGTERM);
}

// Prints beside the person's workbench close the sources that they opened and leave the person's own open: the next
// make runs beside it, and the person's source is still there.
TEST_F(Automation, APrintBesideThePersonsWorkbenchLeavesOpenOnlyWhatThePersonOpened)
{
    ASSERT_EQ(openInWorkbench("sound").status, 0);
    for (const char* source : {"faulty", "sound"}) {
        const test::ProgramResult printed =
            tarvo({"print", project, source, "--to", scratch(std::string(source) + ".pdf")});
        EXPECT_EQ(printed.status, 0) << printed.err;
    }
    const test::ProgramResult made = tarvo({"make", project, "sound"});
    EXPECT_EQ(made.status, 0) << made.err;

    ASSERT_EQ(openInWorkbench("faulty").status, 0);
    write("third.mrv", "FUNCTION FC3 : INT\nBEGIN\n    FC3 := 3;\nEND_FUNCTION\n");
    ASSERT_EQ(tarvo({"import", project, scratch("third.mrv")}).status, 0);
    EXPECT_THAT(tarvo({"make", project, "third"}).err, HasSubstr("other sources open: sound and faulty;"));
    kill(workbenchProcess(), SIGTERM);
}

// A project file put back from a copy while the workbench holds a log of its own compile keeps what was put back: the
// log belongs to the file that was there before, and the workbench's end writes it into no other, whether the copy
// took the place of that file or was written into it.
TEST_F(Automation, AProjectFilePutBackWhileTheWorkbenchHoldsItsLogIsWholeAfterTheWorkbenchHasEnded)
{
    const fs::path file = fs::path(project) / "project.db";
    const fs::path copy = scratch("copy.db");
    fs::copy_file(file, copy);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "written into the file" : "in the file's place");
        ASSERT_EQ(openInWorkbench("sound").status, 0);
        const pid_t workbench = workbenchProcess();
        const test::ProgramResult made = tarvo({"make", project, "sound"});
        ASSERT_EQ(made.status, 0) << made.err;

        for (const char* side : {"-wal", "-shm"})
            fs::remove(file.string() + side);
        if (!inPlace)
            fs::remove(file);
        fs::copy_file(copy, file, fs::copy_options::overwrite_existing);
        kill(workbench, SIGTERM);
        for (auto waited = 0ms; kill(workbench, 0) == 0 && waited < 10s; waited += 20ms)
            std::this_thread::sleep_for(20ms);

        EXPECT_TRUE(host::readFile(file) == host::readFile(copy)) << "the copy that was put back";
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        const test::ProgramResult listed = tarvo({"list", project});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_THAT(listed.out, testing::Not(HasSubstr("FC1"))) << "the copy was taken before the make";
    }
}

// A project file emptied while the workbench has it open, and then put back from a copy, is opened by the workbench
// as tarvo reads it, without a restart.
TEST_F(Automation, AProjectFileEmptiedAndPutBackIsOpenedByTheRunningWorkbench)
{
    const fs::path file = fs::path(project) / "project.db";
    const fs::path copy = scratch("copy.db");
    fs::copy_file(file, copy);
    ASSERT_EQ(openInWorkbench("sound").status, 0);
    ASSERT_EQ(tarvo({"make", project, "sound"}).status, 0);
    for (const char* suffix : {"", "-wal"})
        fs::resize_file(file.string() + suffix, 0);
    const test::ProgramResult emptied = tarvo({"make", project, "sound"});
    EXPECT_EQ(emptied.status, 1) << emptied.err;
    EXPECT_THAT(tarvo({"list", project}).err, HasSubstr("the file is not a project"));

    for (const char* side : {"-wal", "-shm"})
        fs::remove(file.string() + side);
    fs::copy_file(copy, file, fs::copy_options::overwrite_existing);
    ASSERT_EQ(tarvo({"list", project}).status, 0);
    const test::ProgramResult opened = openInWorkbench("faulty");
    EXPECT_EQ(opened.status, 0) << opened.err;
    const test::ProgramResult made = tarvo({"make", project, "sound"});
    EXPECT_THAT(made.err, HasSubstr("has another source open: faulty;")) << "the source that it opened";
    kill(workbenchProcess(), SIGTERM);
}

// A source that the workbench started for the request cannot open is named by tarvo with the workbench's reason and
// its next step, since that workbench ends without a window to show them; tarvo ends with 1.
TEST_F(Automation, AnOpenThatTheWorkbenchRefusesSaysWhy)
{
    const fs::path file = fs::path(project) / "sources" / "faulty.mrv";
    const struct {
        std::function<void()> spoil;
        std::string why;
    } cases[] = {
        {[&] { fs::remove(file); }, "The file " + file.string() +
                                        " is missing, so the source cannot be read. Put the file back, or import the "
                                        "source again."},
        {[&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "The file " + file.string() + " is not read as a source: "},
    };
    for (const auto& [spoil, why] : cases) {
        spoil();
        const test::ProgramResult opened = openInWorkbench("faulty");
        EXPECT_EQ(opened.status, 1);
        EXPECT_THAT(opened.err, testing::StartsWith("tarvo: the workbench could not open faulty: " + why));
    }
}

TEST_F(Automation, OpenNeedsADisplayAndAMissingSourceIsWrongUsage)
{
    EXPECT_EQ(tarvo({"open", project}).status, 1);
    EXPECT_EQ(tarvo({"make", project, "missing"}).status, 2);
}

TEST_F(Automation, ABadLineOrALeavingClientChangesNothingForTheNext)
{
    std::string why;
    std::unique_ptr<workbench::AutomationClient> client =
        workbench::AutomationClient::connect(why, test::programPath("workbench"));
    ASSERT_TRUE(client) << why;
    EXPECT_FALSE(client->wasRunning());
    EXPECT_THAT(client->exchange("{\"method\": \"SetParam\", \"args\": [1]}").value_or(""), HasSubstr("error"));

    // A stranger is not heard, and the client that is served keeps its connection.
    if (geteuid() == 0) {
        test::ChildProcess stranger([] {
            if (seteuid(4711) != 0)
                return 2;
            host::LineConnection connection = host::LineConnection::connect(workbench::kAutomationSocket);
            connection.send(R"({"method": "Raise", "args": []})");
            return connection.receive(1s) ? 1 : 0;
        });
        EXPECT_EQ(stranger.wait(), 0);
    }
    EXPECT_THAT(client->exchange(R"({"method": "Raise", "args": []})").value_or(""), HasSubstr("result"));

    // A make of one block is left waiting for its block.
    EXPECT_EQ(client->SetParam(identityOf("sound.mrv"), "MAKE", 1, scratch("result.txt"), "", 0), 0);
    client.reset();
    EXPECT_TRUE(workbenchHasEnded());
    const test::ProgramResult made = tarvo({"make", project, "sound"});
    EXPECT_EQ(made.status, 0) << made.err;
}

TEST_F(Automation, PrintsIntoAPdfFileWithoutOrWithADescription)
{
    const std::string pdf = scratch("sound.pdf");
    const test::ProgramResult printed = tarvo({"print", project, "sound", "--to", pdf});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_THAT(host::readFile(pdf).value_or(""), testing::StartsWith("%PDF"));
    EXPECT_TRUE(workbenchHasEnded());
    // What cannot be written is told at once, and nothing that stands in the file's place is removed.
    const std::filesystem::path folder = scratch("folder.pdf");
    std::filesystem::create_directory(folder);
    for (const auto& [file, why] : {std::pair{scratch("no/such/folder.pdf"), "No such file or directory"},
                                    std::pair{folder.string(), "it is a folder, not a file"}}) {
        const test::ProgramResult refused = tarvo({"print", project, "sound", "--to", file, "--wait", "20"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "tarvo: " + file + " cannot be written: " + why + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A print server hands over its one print object; then the print runs.
    std::string why;
    std::unique_ptr<workbench::AutomationClient> client =
        workbench::AutomationClient::connect(why, test::programPath("workbench"));
    ASSERT_TRUE(client) << why;
    const std::string described = scratch("described.pdf");
    EXPECT_EQ(client->PrintToFile("relative.pdf"), -1);
    EXPECT_EQ(client->PrintToFile(described), 0);
    EXPECT_EQ(client->SetParam(identityOf("faulty.mrv"), "PRINT", 1,
                               "MRVLMRFormat=1,MRVLMRZeilen=1,MRVLMRFontSize=-13,MRVLMRFontName=,MRVLMRTextStil=1,"
                               "MRVLMRKeywordStil=2",
                               "", 0x11),
              0);
    EXPECT_FALSE(fs::exists(described));
    EXPECT_EQ(client->SetObjectArray({1470468, 1, 0, 0, 0, 0}), 0);
    EXPECT_THAT(host::readFile(described).value_or(""), testing::StartsWith("%PDF"));
}

TEST_F(Automation, AJobCompilesWithoutADisplayAndIsRefusedBesideARunningWorkbench)
{
    const objapi::Identity id = identityOf("faulty.mrv");
    const std::string identity = fmt::format("0x{:x} 0x{:x} 0x{:x} 0x{:x} 0x{:x} 0x{:x}", id.ObjType, id.ObjID,
                                             id.UnitType, id.UnitID, id.EnvType, id.EnvID);
    const std::string trace = scratch("trace.txt");
    const auto job = [&](const std::string& identityText, std::vector<std::string> command = {"workbench"}) {
        command.insert(command.end(), {"Ferrow", identityText, "", "PARAM 1 1 1 0 0 0 0 0 0 0 " + trace,
                                       "plant\\Program\\Sources\\faulty", ""});
        return test::runProgram(command);
    };
    EXPECT_EQ(job(identity).status, 0);
    EXPECT_THAT(host::readFile(trace).value_or(""), HasSubstr("error 4448: Line 3, column 9: 'speed' is not declared"));
    fs::remove(trace);
    EXPECT_EQ(job(identity, {"workbench", "-Embedding"}).status, 0) << "a job started for automation runs too";
    EXPECT_THAT(host::readFile(trace).value_or(""), HasSubstr("error 4448"));

    const test::ProgramResult wrong = job("0x112006 0x1");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.err, HasSubstr("six hexadecimal numbers"));

    std::string why;
    std::unique_ptr<workbench::AutomationClient> running =
        workbench::AutomationClient::connect(why, test::programPath("workbench"));
    ASSERT_TRUE(running) << why;
    EXPECT_EQ(job(identity).status, 2);
}

} // namespace
