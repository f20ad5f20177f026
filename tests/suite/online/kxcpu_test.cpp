// The controller as a process of its own, driven by tarvo cpu and by the online functions over its socket.
#include "controller/machine/call_stack.h"
#include "host/detached_streams.h"
#include "host/files.h"
#include "host/local_socket.h"
#include "suite/compif/blocks.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/project.h"
#include "suite/online/h_system.h"
#include "suite/online/online_fixture.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

namespace test {
namespace {

using namespace std::chrono_literals;
using Words = std::vector<std::string>;

bool isGone(pid_t pid)
{
    const auto stat = host::readFile("/proc/" + std::to_string(pid) + "/stat");
    return !stat || stat->find(") Z") != std::string::npos;
}

/// The sanitizers' allocator keeps what is freed, so only the system's shows what a process gives back.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapGivesBack = false;
#else
constexpr bool kHeapGivesBack = true;
#endif

int64_t residentKib(pid_t pid)
{
    const std::string status = host::readFile("/proc/" + std::to_string(pid) + "/status").value_or("");
    const size_t field = status.find("VmRSS:");
    return field == std::string::npos ? 0 : std::stoll(status.substr(field + 6));
}

/// Whether a child of this process that runs the program has sent on a socket what its peer has not read yet: a
/// request that a stopped controller holds. Its sockets are looked at through copies of its descriptors.
bool hasUnreadRequest(std::string_view program)
{
    std::error_code ignored;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string stat = host::readFile(process.path() / "stat").value_or("");
        const size_t nameEnd = stat.rfind(") ");
        if (stat.find(fmt::format("({})", program)) == std::string::npos || nameEnd == std::string::npos ||
            std::stoi(stat.substr(nameEnd + 4)) != getpid())
            continue;
        const host::FileDescriptor handle(static_cast<int>(syscall(SYS_pidfd_open, std::stoi(stat), 0)));
        for (const auto& link : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
            if (!std::filesystem::read_symlink(link, ignored).string().starts_with("socket:"))
                continue;
            const int number = std::stoi(link.path().filename().string());
            const host::FileDescriptor copy(static_cast<int>(syscall(SYS_pidfd_getfd, handle.get(), number, 0)));
            int unread = 0;
            if (copy && ioctl(copy.get(), SIOCOUTQ, &unread) == 0 && unread > 0)
                return true;
        }
    }
    return false;
}

/// A request to read MW0 so many times.
std::string getOf(size_t count)
{
    return compif::online::Json{{"op", "get"}, {"addresses", std::vector<std::string>(count, "MW0")}}.dump();
}

/// Sends all of it as a client that never reads: the connection's own flush would take the answers in.
bool sendUnread(const host::LineConnection& connection, std::string_view bytes)
{
    while (!bytes.empty()) {
        pollfd watched{connection.descriptor(), POLLOUT, 0};
        if (poll(&watched, 1, 30'000) != 1)
            return false;
        const ssize_t sent = ::send(connection.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN)
            return false;
        bytes.remove_prefix(std::max<ssize_t>(sent, 0));
    }
    return true;
}

/// Whether the controller closes the connection within a generous time, seen without reading from it.
bool isClosedByPeer(const host::LineConnection& connection)
{
    for (int tries = 0; tries < 3000 && !connection.hasPeerClosed(); ++tries)
        std::this_thread::sleep_for(10ms);
    return connection.hasPeerClosed();
}

/// Waits for a message at the window, draining the queue as a program's loop does.
bool arrives(const std::vector<host::Message>& messages, size_t count)
{
    for (int tries = 0; tries < 500 && messages.size() < count; ++tries) {
        host::drainMessages();
        std::this_thread::sleep_for(10ms);
    }
    return messages.size() >= count;
}

class KxcpuTest : public testing::Test {
protected:
    /// A project made, compiled, downloaded and running, all through tarvo, before this process opens it.
    void SetUp() override
    {
        const std::filesystem::path file = scratchFolder() / "main.mrv";
        ASSERT_FALSE(host::replaceFile(file, kGuardedCall));
        for (const Words& words :
             {Words{"new", project}, Words{"import", project, file.string()}, Words{"compile", project, "main"},
              Words{"cpu", project, "download"}, Words{"cpu", project, "run"}})
            ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
        pid = std::stoi(tarvo({"cpu", project, "info"}).out);
    }

    /// The controllers that the test's home holds beside this one go with the home.
    void TearDown() override
    {
        if (pid <= 0)
            return;
        signalOwnController(pid, SIGCONT);
        if (!isGone(pid))
            tarvo({"cpu", project, "off"});
        for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(isGone(pid)) << "kxcpu is left behind";
        signalOwnController(pid);
    }

    ProgramResult tarvo(Words words) const
    {
        words.insert(words.begin(), "tarvo");
        return runProgram(words);
    }

    /// The state, asked again while a controller still busy with large requests answers too late for one command.
    ProgramResult stateOnceServed() const
    {
        ProgramResult state = tarvo({"cpu", project, "state"});
        for (int tries = 1; tries < 6 && state.out.empty() && state.status == 1; ++tries)
            state = tarvo({"cpu", project, "state"});
        return state;
    }

    /// By tarvo: its instance DB10 is made anew by the next download.
    void compileFb10WithAWiderInterface() const
    {
        const std::filesystem::path file = scratchFolder() / "main.mrv";
        std::string wider = kGuardedCall;
        wider.replace(wider.find("VAR_OUTPUT y : INT;"), 19, "VAR_OUTPUT y : INT; z : INT;");
        ASSERT_FALSE(host::replaceFile(file, wider));
        for (const Words& words : {Words{"import", project, file.string()}, Words{"compile", project, "main"}})
            ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    }

    /// The client below, once it has armed its breakpoint; nothing when it could not.
    std::unique_ptr<ChildProcess> startBreakpointClient()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return nullptr;
        auto client = std::make_unique<ChildProcess>([&] { return armBreakpointInFb10AndWait(ready[1]); });
        close(ready[1]);
        char byte = 0;
        const bool armed = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        return armed ? std::move(client) : nullptr;
    }

    /// A client of its own, in a child process: arms a breakpoint on FB10's first statement, releases it to the
    /// controller, says so through `ready` and waits to be killed.
    int armBreakpointInFb10AndWait(int ready)
    {
        const objapi::ProgramObjects program = open();
        uint32_t online = 0;
        if (tis_connect(pathOf(program.cpu).c_str(), &online, nullptr) != compif::kOk)
            return 1;
        const HObject block = objapi::findBlock(program.station, *objapi::parseBlockName("FB10"));
        const auto code = compif::readNetwork(block, compif::area::kCode).value();
        uint32_t list = 0;
        uint32_t job = 0;
        alist_regenerate(code.data(), 0, 0, static_cast<uint32_t>(code.size()), block, &list);
        if (alist_create_code_bp(online, 1, list, 1, nullptr, &job) != compif::kOk ||
            alist_install_breakpoint(job) != compif::kOk)
            return 1;
        const AlistJobList jobs{1, &job};
        alist_release_breakpoints(&jobs);
        (void)!write(ready, "x", 1);
        pause();
        return 0;
    }

    /// The rest goes to the controller, and the FB10 compiled before runs on; the download is not whole, as the
    /// status says, and the lines name what was loaded and what not.
    void downloadLeavingOutTheFailedFb10() const
    {
        const ProgramResult downloaded = tarvo({"cpu", project, "download"});
        EXPECT_EQ(downloaded.status, 1);
        EXPECT_EQ(downloaded.out, "downloaded OB1\n");
        EXPECT_EQ(downloaded.err, "tarvo: FB10 was not downloaded: its last compile failed.\n"
                                  "tarvo: DB10 is in the station as compiled already and stays there with its "
                                  "function block, which was not downloaded.\ntarvo: the controller has loaded OB1\n"
                                  "tarvo: the download left out FB10, as its last compile failed\n");
        ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4"}).status, 0);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(tarvo({"cpu", project, "get", "MW2"}).out, "MW2 = 16#0005\n") << "the FB10 compiled before runs";
    }

    /// Opens the project in this process.
    objapi::ProgramObjects open()
    {
        set.emplace();
        return objapi::programObjectsOf(objapi::openProject(project));
    }

    static std::string pathOf(HObject cpu)
    {
        char buffer[kOnlinePathSize] = {1};
        EXPECT_EQ(KXvb_GetOnlinePath(cpu, buffer, kOnlinePathSize), kOnlinePathSize);
        return buffer + kOnlinePathNameOffset;
    }

    /// The online path of the CPU, whose controller has been switched off and whose process has ended.
    std::string pathSwitchedOff()
    {
        const std::string path = pathOf(open().cpu);
        set.reset();
        EXPECT_EQ(tarvo({"cpu", project, "off"}).status, 0);
        for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
            std::this_thread::sleep_for(10ms);
        return path;
    }

    const std::string project = scratchFolder() / "plant";
    pid_t pid = 0;
    std::optional<objapi::ScopedSet> set;
};

TEST_F(KxcpuTest, TarvoCpuDownloadsRunsSetsAndReads)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4,QB1=16#81"}).status, 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW2,MW4"}).out, "MW2 = 16#0005\nMW4 = 16#0004\n");
    EXPECT_EQ(tarvo({"cpu", project, "get", "Q1.0"}).out, "Q1.0 = TRUE\n");
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n");
    ASSERT_EQ(tarvo({"cpu", project, "stop"}).status, 0);
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "stop\n");
    EXPECT_EQ(tarvo({"cpu", project, "get", "QB1,MW4"}).out, "QB1 = 16#00\nMW4 = 16#0004\n")
        << "in STOP the outputs are off, and the rest of the memory stays";
    ASSERT_EQ(tarvo({"cpu", project, "reset"}).status, 0);
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW2"}).out, "MW2 = 16#0000\n");
    EXPECT_EQ(std::stoi(tarvo({"cpu", project, "info"}).out), pid) << "one process serves them all";

    for (const Words& wrong :
         {Words{"cpu", project, "jump"}, Words{"cpu", project, "set", "MW2"}, Words{"cpu", project, "get"},
          Words{"cpu", project, "run", "MW2"}, Words{"cpu", project + "x", "state"}})
        EXPECT_EQ(tarvo(wrong).status, 2) << wrong[2];

    ASSERT_EQ(tarvo({"cpu", project, "off"}).status, 0);
    for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(isGone(pid));
    EXPECT_EQ(tarvo({"cpu", project, "off"}).status, 0) << "nothing to end, and nothing started";
}

// A download again of what the controller holds keeps the values of its data blocks, also after a compile again that
// made them with the same start values and layout; a data block that a compile made anew, here for a wider
// interface, starts from its start values, and the download says so.
TEST_F(KxcpuTest, ADownloadResetsOnlyTheDataBlocksThatItReplacesAndSaysSo)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "M0.0=TRUE,DB10.DBW2=99"}).status, 0);
    const ProgramResult again = tarvo({"cpu", project, "download"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#0063\n");

    const std::filesystem::path data = scratchFolder() / "data.mrv";
    ASSERT_FALSE(host::replaceFile(data, "DATA_BLOCK DB30\nSTRUCT\n    level : INT := 7;\nEND_STRUCT\nBEGIN\n"
                                         "END_DATA_BLOCK\n"));
    for (const Words& words :
         {Words{"import", project, data.string()}, Words{"compile", project, "data"}, Words{"cpu", project, "download"},
          Words{"cpu", project, "set", "DB30.DBW0=99"}, Words{"compile", project, "data"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const ProgramResult recompiled = tarvo({"cpu", project, "download"});
    EXPECT_EQ(recompiled.status, 0);
    EXPECT_EQ(recompiled.err, "");
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB30.DBW0"}).out, "DB30.DBW0 = 16#0063\n");

    ASSERT_NO_FATAL_FAILURE(compileFb10WithAWiderInterface());
    const ProgramResult compiled = tarvo({"cpu", project, "download"});
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.err, "tarvo: DB10, the instance data block of FB10, was loaded again: its values are the start "
                            "values, and so is the state of the running calls of FB10 with it.\ntarvo: the "
                            "controller has loaded FB10, DB10 and OB1\n");
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#0000\n");
}

// A block that a download put into the station, and that the controller did not load, goes with the next load: tarvo,
// which replaces without asking, says so before it loads, where the window asks.
TEST_F(KxcpuTest, ADownloadNamesTheBlocksThatWaitInTheStationAndLoadsThemToo)
{
    const std::filesystem::path other = scratchFolder() / "other.mrv";
    ASSERT_FALSE(host::replaceFile(other, "DATA_BLOCK DB30\nSTRUCT\n    level : INT := 7;\nEND_STRUCT\nBEGIN\n"
                                          "END_DATA_BLOCK\n"));
    for (const Words& words : {Words{"import", project, other.string()}, Words{"compile", project, "other"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    // Into the station alone, and gone from the blocks that tarvo sends.
    const objapi::ProgramObjects program = open();
    const HObject compiled = objapi::findBlock(program.blocks, *objapi::parseBlockName("DB30"));
    objapi::ObjectArray copied;
    copied.add(compiled);
    int32_t mode = objapi::copy_mode::kOverwrite;
    ASSERT_EQ(AUTCopyManyObjects(copied.handle(), 0, &mode, program.station), objapi::kOk);
    ASSERT_GE(AUTDeleteObject(compiled), 0);
    ASSERT_EQ(AUTOSSaveObjectSet(AUTGetCurrentObjectSet(), objapi::set_mode::kWrite), objapi::kOk);
    set.reset();

    const ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 0);
    EXPECT_EQ(downloaded.err, "tarvo: DB30 waits in the station: an earlier download put it there, and the controller "
                              "did not load it. This download loads it too.\n");
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB30.DBW0"}).out, "DB30.DBW0 = 16#0007\n");
}

// A reset clears the memory and loads what the controller held: a data block takes the start values of the one it ran,
// and another compile that waits in the station, with new start values, waits on for a download that says so.
TEST_F(KxcpuTest, AResetLoadsTheBlocksThatTheControllerHeldAndNotThoseThatWaitInTheStation)
{
    const std::filesystem::path other = scratchFolder() / "other.mrv";
    const auto compileLevel = [&](int start) {
        ASSERT_FALSE(
            host::replaceFile(other, fmt::format("DATA_BLOCK DB30\nSTRUCT\n    level : INT := {};\nEND_STRUCT\n"
                                                 "BEGIN\nEND_DATA_BLOCK\n",
                                                 start)));
        for (const Words& words : {Words{"import", project, other.string()}, Words{"compile", project, "other"}})
            ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    };
    ASSERT_NO_FATAL_FAILURE(compileLevel(7));
    for (const Words& words : {Words{"cpu", project, "download"}, Words{"cpu", project, "set", "DB30.DBW0=5"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    ASSERT_NO_FATAL_FAILURE(compileLevel(9));
    const objapi::ProgramObjects program = open();
    objapi::ObjectArray copied;
    copied.add(objapi::findBlock(program.blocks, *objapi::parseBlockName("DB30")));
    int32_t mode = objapi::copy_mode::kOverwrite;
    ASSERT_EQ(AUTCopyManyObjects(copied.handle(), 0, &mode, program.station), objapi::kOk);
    ASSERT_EQ(AUTOSSaveObjectSet(AUTGetCurrentObjectSet(), objapi::set_mode::kWrite), objapi::kOk);
    set.reset();

    ASSERT_EQ(tarvo({"cpu", project, "reset"}).status, 0);
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB30.DBW0,MW2"}).out, "DB30.DBW0 = 16#0007\nMW2 = 16#0000\n");
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "stop\n");
    ASSERT_EQ(tarvo({"cpu", project, "run"}).status, 0);
    ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4"}).status, 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW2"}).out, "MW2 = 16#0005\n") << "its program runs on after the reset";
}

// A new start value of DB20 leaves its layout as FC1 reached it: what keeps DB20 and FC1 together is said as that,
// not as another interface.
TEST_F(KxcpuTest, ADataBlockWithNewStartValuesIsSaidToHaveThemNotAnotherInterface)
{
    const std::filesystem::path data = scratchFolder() / "data.mrv";
    const std::filesystem::path use = scratchFolder() / "use.mrv";
    const auto withStartValue = [](int value) {
        return fmt::format("DATA_BLOCK DB20\nSTRUCT\n    a : INT := {};\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", value);
    };
    ASSERT_FALSE(host::replaceFile(data, withStartValue(7)));
    ASSERT_FALSE(host::replaceFile(use, "FUNCTION FC1 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"));
    for (const Words& words : {Words{"import", project, data.string(), use.string()}, Words{"compile", project, "data"},
                               Words{"compile", project, "use"}, Words{"cpu", project, "download"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;

    ASSERT_FALSE(host::replaceFile(data, withStartValue(8)));
    for (const Words& words : {Words{"import", project, data.string()}, Words{"compile", project, "data"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 1);
    EXPECT_THAT(downloaded.err, testing::HasSubstr("tarvo: FC1 was not downloaded: it was compiled before the start "
                                                   "values of DB20 changed, and this download sends the new DB20: "
                                                   "compile FC1 again.\n"));
    EXPECT_THAT(downloaded.err, testing::HasSubstr("tarvo: DB20 was not downloaded: FC1, which the controller holds "
                                                   "and this download does not send, was compiled before the start "
                                                   "values of DB20 changed: compile FC1 again and download it with "
                                                   "DB20.\n"));
    EXPECT_THAT(downloaded.err, testing::Not(testing::HasSubstr("interface")));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).out, "DB20.DBW0 = 16#0007\n") << "the old DB20 stays";
}

// FC1 reaches DB20 as DB20 was at FC1's compile. Compiled again with another layout, DB20 is not sent with the FC1 of
// before, nor alone while the controller keeps that FC1: it would write the machine's data at the wrong places.
TEST_F(KxcpuTest, ADownloadSendsNoDataBlockOfANewLayoutThatAnOlderBlockReaches)
{
    const std::filesystem::path data = scratchFolder() / "data.mrv";
    const std::filesystem::path use = scratchFolder() / "use.mrv";
    const auto withLayout = [](std::string_view before) {
        return fmt::format("DATA_BLOCK DB20\nSTRUCT\n{}    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", before);
    };
    ASSERT_FALSE(host::replaceFile(data, withLayout("")));
    ASSERT_FALSE(host::replaceFile(use, "FUNCTION FC1 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"));
    for (const Words& words : {Words{"import", project, data.string(), use.string()}, Words{"compile", project, "data"},
                               Words{"compile", project, "use"}, Words{"cpu", project, "download"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;

    ASSERT_FALSE(host::replaceFile(data, withLayout("    c : INT := 500;\n    b : INT := 1000;\n")));
    for (const Words& words : {Words{"import", project, data.string()}, Words{"compile", project, "data"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 1) << "nothing that would change the controller went";
    EXPECT_THAT(downloaded.err, testing::HasSubstr("tarvo: FC1 was not downloaded: it was compiled against another "
                                                   "interface of DB20 than this download sends: compile FC1 again.\n"));
    EXPECT_THAT(downloaded.err, testing::HasSubstr("tarvo: DB20 was not downloaded: FC1, which the controller holds "
                                                   "and this download does not send, was compiled against another "
                                                   "interface of it: compile FC1 again and download it with DB20.\n"));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW0"}).out, "DB20.DBW0 = 16#0007\n") << "the old DB20 stays";

    ASSERT_EQ(tarvo({"compile", project, "use"}).status, 0);
    const ProgramResult both = tarvo({"cpu", project, "download"});
    EXPECT_EQ(both.status, 0);
    EXPECT_THAT(both.err, testing::Not(testing::HasSubstr("not downloaded")));
    EXPECT_EQ(tarvo({"cpu", project, "get", "DB20.DBW4"}).out, "DB20.DBW4 = 16#0007\n") << "the new DB20 is there";
}

// Another program that writes a compiled source leaves the project's stamps as they were; its text is a change of the
// source all the same, until a compile makes its blocks.
TEST_F(KxcpuTest, ADownloadAfterAnotherProgramEditedTheSourceSaysItHasChanged)
{
    const std::filesystem::path file = std::filesystem::path(project) / "sources" / "main.mrv";
    ASSERT_FALSE(host::replaceFile(file, "// a note\n" + host::readFile(file).value_or("")));
    const ProgramResult edited = tarvo({"cpu", project, "download"});
    EXPECT_EQ(
        edited.err,
        "tarvo: FB10 and OB1 are in the station as their last compile made them, which came before the last save of "
        "the source main: to test them, or to download a change of them made since, compile the whole source main "
        "and download it.\n"
        "tarvo: DB10 is in the station as compiled already and stays there with its function block, which was not "
        "downloaded.\n"
        "tarvo: nothing was downloaded\n");

    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 0);
    const ProgramResult compiled = tarvo({"cpu", project, "download"});
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.err, "tarvo: the controller has loaded FB10 and OB1\n");
}

// A block whose last compile failed is no compiled block of its source: the download leaves it out and says why,
// and the controller keeps the one it has; one whose changed source was not compiled yet is told apart. With nothing
// else to send, the download fails.
TEST_F(KxcpuTest, ADownloadLeavesOutTheBlocksWhoseLastCompileFailed)
{
    const std::filesystem::path file = scratchFolder() / "main.mrv";
    const auto import = [&](std::string text) {
        ASSERT_FALSE(host::replaceFile(file, text));
        ASSERT_EQ(tarvo({"import", project, file.string()}).status, 0);
    };
    const auto compileFaulty = [&](std::string text) {
        ASSERT_NO_FATAL_FAILURE(import(text));
        ASSERT_EQ(tarvo({"compile", project, "main"}).status, 1);
    };
    std::string faulty = kGuardedCall;
    faulty.replace(faulty.find("y := x + 1;"), 11, "y := x + 2; z := 1;");
    ASSERT_NO_FATAL_FAILURE(import(faulty));
    EXPECT_EQ(
        tarvo({"cpu", project, "download"}).err,
        "tarvo: FB10 and OB1 are in the station as their last compile made them, which came before the last save of "
        "the source main: to test them, or to download a change of them made since, compile the whole source main "
        "and download it.\n"
        "tarvo: DB10 is in the station as compiled already and stays there with its function block, which was not "
        "downloaded.\n"
        "tarvo: nothing was downloaded\n")
        << "not compiled since";
    ASSERT_NO_FATAL_FAILURE(compileFaulty(faulty));
    ASSERT_NO_FATAL_FAILURE(downloadLeavingOutTheFailedFb10());

    faulty.replace(faulty.find("MW2 := INT_TO_WORD(DB10.y);"), 27, "MW2 := w;");
    ASSERT_NO_FATAL_FAILURE(compileFaulty(faulty));
    EXPECT_EQ(
        tarvo({"cpu", project, "download"}).err,
        "tarvo: FB10 and OB1 were not downloaded: their last compile failed.\n"
        "tarvo: DB10 is in the station as compiled already and stays there with its function block, which was not "
        "downloaded.\n"
        "tarvo: nothing was downloaded\n");

    // A project of one function, whose last compile failed.
    const std::string alone = (scratchFolder() / "alone").string();
    const std::filesystem::path function = scratchFolder() / "fc.mrv";
    ASSERT_FALSE(host::replaceFile(function, "FUNCTION FC7 : INT\nBEGIN\n  FC7 := 7;\nEND_FUNCTION\n"));
    for (const Words& words :
         {Words{"new", alone}, Words{"import", alone, function.string()}, Words{"compile", alone, "fc"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    ASSERT_FALSE(host::replaceFile(function, "FUNCTION FC7 : INT\nBEGIN\n  FC7 := seven;\nEND_FUNCTION\n"));
    ASSERT_EQ(tarvo({"import", alone, function.string()}).status, 0);
    ASSERT_EQ(tarvo({"compile", alone, "fc"}).status, 1);
    const ProgramResult nothing = tarvo({"cpu", alone, "download"});
    tarvo({"cpu", alone, "off"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "tarvo: FC7 was not downloaded: its last compile failed.\ntarvo: nothing was downloaded\n")
        << "not that its source has changed";

    // A project whose only compile failed holds no block at all.
    const std::string never = (scratchFolder() / "never").string();
    for (const Words& words : {Words{"new", never}, Words{"import", never, function.string()}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    ASSERT_EQ(tarvo({"compile", never, "fc"}).status, 1);
    const ProgramResult empty = tarvo({"cpu", never, "download"});
    tarvo({"cpu", never, "off"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "tarvo: nothing was downloaded: the project holds no compiled block\n");
}

// Another program that edits the source's file leaves the project's stamps as they were; the compile's record tells.
TEST_F(KxcpuTest, ADownloadLeavesOutABlockWhoseCompileFailedOnATextEditedInPlace)
{
    const auto breakInPlace = [](const std::string& folder, const std::string& source, std::string_view good,
                                 std::string_view bad) {
        const std::filesystem::path file = std::filesystem::path(folder) / "sources" / (source + ".mrv");
        std::string text = host::readFile(file).value_or("");
        ASSERT_NE(text.find(good), std::string::npos) << file;
        ASSERT_FALSE(host::replaceFile(file, text.replace(text.find(good), good.size(), bad)));
    };
    ASSERT_NO_FATAL_FAILURE(breakInPlace(project, "main", "y := x + 1;", "y := nope;"));
    ASSERT_EQ(tarvo({"compile", project, "main"}).status, 1);
    ASSERT_NO_FATAL_FAILURE(downloadLeavingOutTheFailedFb10());

    const std::string alone = (scratchFolder() / "alone").string();
    const std::filesystem::path block = scratchFolder() / "ob.mrv";
    ASSERT_FALSE(host::replaceFile(block, "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := 16#1;\nEND_ORGANIZATION_BLOCK\n"));
    for (const Words& words : {Words{"new", alone}, Words{"import", alone, block.string()},
                               Words{"compile", alone, "ob"}, Words{"cpu", alone, "download"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    ASSERT_NO_FATAL_FAILURE(breakInPlace(alone, "ob", "16#1", "nope"));
    ASSERT_EQ(tarvo({"compile", alone, "ob"}).status, 1);
    const ProgramResult nothing = tarvo({"cpu", alone, "download"});
    tarvo({"cpu", alone, "off"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "tarvo: OB1 was not downloaded: its last compile failed.\ntarvo: nothing was downloaded\n");
}

// A data block names no source: the source that declares it tells whether its last compile failed.
TEST_F(KxcpuTest, ADownloadLeavesOutADataBlockWhoseLastCompileFailed)
{
    const std::filesystem::path data = scratchFolder() / "data.mrv";
    const std::filesystem::path main = scratchFolder() / "main.mrv";
    const auto compile = [&](const std::filesystem::path& file, const std::string& text, int status) {
        ASSERT_FALSE(host::replaceFile(file, text));
        ASSERT_EQ(tarvo({"import", project, file.string()}).status, 0);
        ASSERT_EQ(tarvo({"compile", project, file.stem().string()}).status, status);
    };
    const std::string dataBlock = "DATA_BLOCK DB3\nSTRUCT\n  a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    std::string reading = kGuardedCall;
    reading.replace(reading.find("END_ORGANIZATION_BLOCK"), 0, "  MW0 := INT_TO_WORD(DB3.a);\n");
    ASSERT_NO_FATAL_FAILURE(compile(data, dataBlock, 0));
    ASSERT_NO_FATAL_FAILURE(compile(main, reading, 0));
    ASSERT_EQ(tarvo({"cpu", project, "download"}).err, "tarvo: the controller has loaded FB10, DB3 and OB1\n");

    std::string faultyData = dataBlock;
    faultyData.replace(faultyData.find("END_STRUCT"), 0, "  b : INT := nope;\n");
    ASSERT_NO_FATAL_FAILURE(compile(data, faultyData, 1));
    const ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 1) << "the rest is on the controller already";
    EXPECT_EQ(downloaded.err,
              "tarvo: DB3 was not downloaded: its last compile failed.\ntarvo: nothing was downloaded\n");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW0"}).out, "MW0 = 16#0007\n") << "the DB3 compiled before is used";

    std::string faultyMain = reading;
    faultyMain.replace(faultyMain.find("y := x + 1;"), 11, "y := x + 2; z := 1;");
    ASSERT_NO_FATAL_FAILURE(compile(main, faultyMain, 1));
    const ProgramResult partly = tarvo({"cpu", project, "download"});
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(partly.err,
              "tarvo: FB10 and DB3 were not downloaded: their last compile failed.\n"
              "tarvo: DB10 is in the station as compiled already and stays there with its function block, which was "
              "not downloaded.\n"
              "tarvo: the controller has loaded OB1\n"
              "tarvo: the download left out FB10 and DB3, as their last compile failed\n");
}

// A block that its source no longer declares is left out as well, and said to be so; the rest goes to the controller.
TEST_F(KxcpuTest, ADownloadNamesTheBlocksThatTheirSourceNoLongerDeclares)
{
    const std::filesystem::path file = scratchFolder() / "main.mrv";
    ASSERT_FALSE(host::replaceFile(file, "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := 16#0009;\nEND_ORGANIZATION_BLOCK\n"));
    for (const Words& words : {Words{"import", project, file.string()}, Words{"compile", project, "main"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const ProgramResult downloaded = tarvo({"cpu", project, "download"});
    EXPECT_EQ(downloaded.status, 0);
    EXPECT_EQ(downloaded.err, "tarvo: FB10 and DB10 were not downloaded: their source no longer declares them.\n"
                              "tarvo: the controller has loaded OB1\n")
        << "the instance data block goes with its function block";
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW2"}).out, "MW2 = 16#0009\n") << "the new OB1 runs";
}

TEST_F(KxcpuTest, AScriptCapturesTheCommandsThatStartTheController)
{
    for (const Words& words : {Words{"cpu", project, "stop"}, Words{"cpu", project, "download"}}) {
        ASSERT_EQ(tarvo({"cpu", project, "off"}).status, 0);
        for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
            std::this_thread::sleep_for(10ms);
        const ProgramResult captured = captureProgram({"tarvo", words[0], words[1], words[2]}, 5000ms);
        EXPECT_FALSE(captured.isHeldOpen) << words[2] << " started a controller that keeps its output";
        EXPECT_EQ(captured.status, 0) << captured.err;
        pid = std::stoi(tarvo({"cpu", project, "info"}).out);
        const std::filesystem::path log = host::logFileOf("kxcpu");
        for (const char* stream : {"1", "2"})
            EXPECT_EQ(std::filesystem::read_symlink(fmt::format("/proc/{}/fd/{}", pid, stream)), log);
    }
}

TEST_F(KxcpuTest, NonsenseOnTheSocketAndAPeerOfAnotherUserAreRefused)
{
    const std::string path = pathOf(open().cpu);
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(path).value());
    set.reset();

    // The stranger is told whose the controller is, and no controller is started for it.
    ChildProcess stranger([&] {
        if (setuid(65534) != 0)
            return 2;
        uint32_t online = 0;
        if (host::LineConnection::connect(name))
            return 1;
        return tis_connect(path.c_str(), &online, nullptr) == compif::kOtherUser ? 0 : 3;
    });
    EXPECT_EQ(stranger.wait(), 0);

    host::LineConnection connection = host::LineConnection::connect(name);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection.send("{\"op\": \"state\"} trailing"));
    const auto answer = connection.receive(2000ms);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find(std::to_string(compif::kBadArgument)), std::string::npos) << *answer;
    EXPECT_FALSE(connection.receive(2000ms)) << "and the connection is closed";
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n") << "the controller goes on";

    // A later value of a key would hide the earlier one: such a request is refused whole, and the client goes on.
    const std::pair<std::string_view, std::string_view> kTwice[] = {
        {R"({"op": "set", "values": ["MW4=1"], "values": ["MW4=2"]})", "'values' is given twice"},
        {R"({"op": "state", "op": "off"})", "'op' is given twice"},
        {R"({"op": "status_create", "items": [{"address": [1, 10, 0], "index": 1, "index": 2}]})",
         "'index' is given twice"},
    };
    connection = host::LineConnection::connect(name);
    for (const auto& [request, why] : kTwice) {
        SCOPED_TRACE(request);
        ASSERT_TRUE(connection.send(request));
        const auto refusal = compif::online::Json::parse(connection.receive(2000ms).value_or("{}"));
        EXPECT_EQ(refusal.value("status", 0), compif::kBadArgument);
        EXPECT_EQ(refusal.value("error", ""), why);
    }
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW4"}).out, "MW4 = 16#0000\n");
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n");
}

TEST_F(KxcpuTest, DeepNestingHalfLinesFloodsAndManyClientsAtOnceLeaveItServing)
{
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    const auto answersState = [](host::LineConnection& connection) {
        return connection.send(R"({"op": "state"})") &&
               connection.receive(30s).value_or("").find("\"state\"") != std::string::npos;
    };

    host::LineConnection deep = host::LineConnection::connect(name);
    ASSERT_TRUE(deep.send(std::string(400'000, '[') + std::string(400'000, ']')));
    EXPECT_NE(deep.receive(5000ms).value_or("").find("not a request"), std::string::npos);

    // Half a line held open, a client that asks for much and never reads, one that goes in the middle of a download.
    host::LineConnection half = host::LineConnection::connect(name);
    const std::string_view halfLine = R"({"op": "set", "values": ["MW4=)";
    ASSERT_EQ(::send(half.descriptor(), halfLine.data(), halfLine.size(), MSG_NOSIGNAL), ssize_t(halfLine.size()));
    const int64_t before = residentKib(pid);
    host::LineConnection flood = host::LineConnection::connect(name);
    for (int request = 0; request < 2; ++request)
        ASSERT_TRUE(flood.send(getOf(90'000)));
    ASSERT_TRUE(flood.flush(30s));
    host::LineConnection leaving = host::LineConnection::connect(name);
    ASSERT_TRUE(leaving.send(R"({"op": "load"})") && leaving.flush(1000ms));
    leaving.close();

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    std::vector<host::LineConnection> many(
        std::min<rlim_t>(compif::kMaxControllerConnections - 10, files.rlim_cur / 2 - 50));
    for (host::LineConnection& connection : many)
        connection = host::LineConnection::connect(name);
    EXPECT_TRUE(std::ranges::all_of(many, answersState)) << "of " << many.size();
    EXPECT_EQ(tarvo({"cpu", project, "get", "MW4"}).out, "MW4 = 16#0000\n") << "the half line did nothing";

    flood.close();
    if (kHeapGivesBack) {
        for (int tries = 0; tries < 100 && residentKib(pid) > before + 4096; ++tries)
            std::this_thread::sleep_for(10ms);
        EXPECT_LE(residentKib(pid), before + 4096) << "KiB kept for the client that went";
    }
}

// Each connection holds memory and a descriptor of the controller's; one beyond the bound would wait unanswered.
TEST_F(KxcpuTest, AConnectionBeyondTheBoundIsRefusedAtOnceAndOneThatEndsMakesRoom)
{
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    ASSERT_GE(files.rlim_cur, compif::kMaxControllerConnections + 100) << "files that this process may open";
    const auto answersState = [](host::LineConnection& connection) {
        return connection.send(R"({"op": "state"})") &&
               connection.receive(30s).value_or("").find("\"state\"") != std::string::npos;
    };
    std::vector<host::LineConnection> held(compif::kMaxControllerConnections);
    for (host::LineConnection& connection : held)
        connection = host::LineConnection::connect(name);
    ASSERT_TRUE(std::ranges::all_of(held, answersState));

    host::LineConnection beyond = host::LineConnection::connect(name);
    ASSERT_TRUE(beyond.send(R"({"op": "state"})"));
    const std::string refusal = beyond.receive(2000ms).value_or("");
    EXPECT_NE(refusal.find(std::to_string(compif::kTooManyConnections)), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("at most 1000 connections"), std::string::npos) << refusal;
    EXPECT_FALSE(beyond.receive(2000ms)) << "and the connection is closed";
    // The refusal comes before the request is sent, and the connection closes before the answer is awaited.
    const ProgramResult state = tarvo({"cpu", project, "state"});
    EXPECT_EQ(state.status, 1);
    EXPECT_EQ(state.err, "tarvo: the controller serves at most 1000 connections at once\n");

    held.back().close();
    std::this_thread::sleep_for(100ms);
    host::LineConnection next = host::LineConnection::connect(name);
    EXPECT_TRUE(answersState(next));
}

TEST_F(KxcpuTest, ARequestAboveTheLimitIsRefusedAndALargeOneGivesItsMemoryBack)
{
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    host::LineConnection connection = host::LineConnection::connect(name);
    ASSERT_TRUE(connection.send(getOf(1)) && connection.receive(2000ms));
    const int64_t before = residentKib(pid);

    const std::string large = getOf(90'000);
    ASSERT_LT(large.size(), 1U << 20);
    ASSERT_TRUE(connection.send(large) && connection.flush(2000ms));
    const auto answer = connection.receive(30s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(compif::online::Json::parse(*answer).at("values").size(), 90'000U);
    if (kHeapGivesBack) {
        for (int tries = 0; tries < 100 && residentKib(pid) > before + 4096; ++tries)
            std::this_thread::sleep_for(10ms);
        EXPECT_LE(residentKib(pid), before + 4096) << "KiB kept after the request";
    }

    ASSERT_TRUE(connection.send(getOf(200'000)) && connection.flush(2000ms));
    const auto refused = connection.receive(2000ms);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("at most 1048576 bytes"), std::string::npos) << refused->substr(0, 100);
    EXPECT_FALSE(connection.receive(2000ms)) << "and the connection is closed";
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n");
}

// A client that never reads its answers must not hold the others up, nor keep what it leaves unread without bound.
TEST_F(KxcpuTest, AClientThatLeavesItsAnswersUnreadIsDroppedAndTheOthersAreServed)
{
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    // Each answer is about 2.5 MB: eight of them are more than a client may leave unread, and less than a connection
    // may buffer.
    const std::string request = getOf(160'000) + '\n';
    ASSERT_LT(request.size(), 1U << 20);
    host::LineConnection deaf = host::LineConnection::connect(name);
    std::string requests;
    for (int count = 0; count < 8; ++count)
        requests += request;
    sendUnread(deaf, requests); // it may be dropped before all is sent
    EXPECT_TRUE(isClosedByPeer(deaf)) << "the client that leaves its answers unread is dropped";

    // A refused client that does not read is closed as well, and the others are served meanwhile. Its answers are
    // more than its socket holds, and so is its refusal.
    std::vector<host::LineConnection> refused(20);
    for (host::LineConnection& connection : refused) {
        connection = host::LineConnection::connect(name);
        ASSERT_TRUE(sendUnread(connection, getOf(20'000) + '\n' + "nonsense\n"));
    }
    EXPECT_EQ(stateOnceServed().out, "run\n");
    EXPECT_TRUE(std::ranges::all_of(refused, isClosedByPeer));
}

// Half lines of many connections would add up to as much memory as the connections are many.
TEST_F(KxcpuTest, HalfLinesBeyondWhatAllConnectionsMayHoldTogetherAreRefused)
{
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    const int64_t before = residentKib(pid);
    const std::string halfLine = R"({"op": "get", "addresses": [")" + std::string((1 << 20) - 100, 'M');
    std::vector<host::LineConnection> halves(150);
    for (host::LineConnection& connection : halves) {
        connection = host::LineConnection::connect(name);
        sendUnread(connection, halfLine); // a refused one may be closed before all is sent
    }
    EXPECT_EQ(stateOnceServed().out, "run\n") << "the cycles go on";
    if (kHeapGivesBack) {
        EXPECT_LE(residentKib(pid), before + (64 + 32) * 1024) << "KiB with 150 half lines of 1 MiB";
    }

    size_t refusals = 0;
    for (host::LineConnection& connection : halves) {
        const auto refusal = connection.receive(10ms);
        if (!refusal)
            continue;
        ++refusals;
        EXPECT_NE(refusal->find(std::to_string(compif::kNoMemory)), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find("at most 64 MiB together of unfinished requests and unread answers"), std::string::npos)
            << *refusal;
    }
    EXPECT_GE(refusals, 60U);
    EXPECT_LE(refusals, 100U) << "only as many as go beyond the bound";
}

// Without the system's readiness of its connections it would serve nobody, and spin.
TEST_F(KxcpuTest, AControllerThatCannotWatchItsConnectionsEndsWithTheReason)
{
    const std::string path = pathSwitchedOff();
    const std::string library = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libfailing_epoll.so";
    for (const char* call : {"epoll_create1", "epoll_ctl"}) {
        SCOPED_TRACE(call);
        setenv("LD_PRELOAD", library.c_str(), 1);
        setenv("FAILING_EPOLL", call, 1);
        // The sanitizers' run time wants to come first; it is loaded right after.
        const std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (sanitizer + ":verify_asan_link_order=0").c_str(), 1);
        const ProgramResult ended = captureProgram({"kxcpu", "--path", path}, 10s);
        setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
        unsetenv("LD_PRELOAD");
        unsetenv("FAILING_EPOLL");
        EXPECT_FALSE(ended.isHeldOpen) << "it went on";
        EXPECT_EQ(ended.status, 1);
        EXPECT_EQ(ended.err, "kxcpu: the connections cannot be watched: Cannot allocate memory\n");
    }
    EXPECT_EQ(tarvo({"cpu", project, "stop"}).status, 0) << "a new controller starts as before";
    pid = std::stoi(tarvo({"cpu", project, "info"}).out);
}

TEST_F(KxcpuTest, ALostControllerIsNamedOnceAndTheNewOneStartsEmpty)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4"}).status, 0);
    ::kill(pid, SIGKILL);
    for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
        std::this_thread::sleep_for(10ms);
    // What it held is unknown, and asking for it starts nothing: a new one's STOP and zeros would stand for it.
    for (int asked = 0; asked < 2; ++asked) {
        for (const Words& question : {Words{"cpu", project, "state"}, Words{"cpu", project, "get", "MW4"}}) {
            const ProgramResult answer = tarvo(question);
            EXPECT_EQ(answer.out, "") << question[2];
            EXPECT_EQ(answer.err, "tarvo: the controller cannot be reached: it was switched off without 'off', or its "
                                  "program ended, and its state is unknown; 'tarvo cpu " +
                                      project +
                                      " run' or 'download' starts a new one, with the blocks of the station, its data "
                                      "blocks at their start values and the rest of the memory zero\n");
            EXPECT_EQ(answer.status, 1);
        }
    }
    // The command that finds the loss does its work on the new controller, and its status is that work's.
    const ProgramResult stopped = tarvo({"cpu", project, "stop"});
    EXPECT_EQ(stopped.err,
              "tarvo: the controller was lost; a new one has started, with the blocks of the station, its data blocks "
              "at their start values and the rest of the memory zero, and the command was done on it\n");
    EXPECT_EQ(stopped.status, 0);
    const ProgramResult found = tarvo({"cpu", project, "get", "MW4"});
    EXPECT_EQ(found.out, "MW4 = 16#0000\n");
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.status, 0);
    const ProgramResult next = tarvo({"cpu", project, "state"});
    EXPECT_EQ(next.out, "stop\n");
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(next.status, 0);

    // A run that finds the loss runs the new one; an off finds that none runs.
    pid = std::stoi(tarvo({"cpu", project, "info"}).out);
    ::kill(pid, SIGKILL);
    for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
        std::this_thread::sleep_for(10ms);
    const ProgramResult ran = tarvo({"cpu", project, "run"});
    EXPECT_EQ(ran.err, "tarvo: the controller was lost; a new one has started, with the blocks of the station, its "
                       "data blocks at their start values and the rest of the memory zero, and it runs\n");
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n");
    pid = std::stoi(tarvo({"cpu", project, "info"}).out);
    ::kill(pid, SIGKILL);
    for (int tries = 0; tries < 200 && !isGone(pid); ++tries)
        std::this_thread::sleep_for(10ms);
    const ProgramResult off = tarvo({"cpu", project, "off"});
    EXPECT_EQ(off.err, "tarvo: the controller was lost: its program had ended, so none runs now\n");
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "off\n");
    ASSERT_EQ(tarvo({"cpu", project, "stop"}).status, 0);

    // Lost while it answers the download: once the download's own request has arrived, as the presence probe's
    // connection comes first.
    pid = std::stoi(tarvo({"cpu", project, "info"}).out);
    ::kill(pid, SIGSTOP);
    std::optional<ProgramResult> download;
    std::thread downloading([&] { download = tarvo({"cpu", project, "download"}); });
    for (int tries = 0; tries < 500 && !hasUnreadRequest("tarvo"); ++tries)
        std::this_thread::sleep_for(10ms);
    ::kill(pid, SIGKILL);
    downloading.join();
    EXPECT_EQ(download->status, 1);
    EXPECT_EQ(download->err,
              "tarvo: the controller was lost during the download; the next command starts a new one, with the blocks "
              "of the station, its data blocks at their start values and the rest of the memory zero\n");
}

// A controller that was switched off is not started again by a question: state says that it is off, and get and
// info fail rather than read the zeros of a new one.
TEST_F(KxcpuTest, QuestionsToAControllerThatIsOffStartNone)
{
    const std::string path = pathSwitchedOff();
    const ProgramResult state = tarvo({"cpu", project, "state"});
    EXPECT_EQ(state.out, "off\n");
    EXPECT_EQ(state.err, "");
    EXPECT_EQ(state.status, 0);
    for (const Words& question : {Words{"cpu", project, "get", "Q0.0,MW2"}, Words{"cpu", project, "info"}}) {
        const ProgramResult answer = tarvo(question);
        EXPECT_EQ(answer.out, "") << question[2];
        EXPECT_EQ(answer.err, "tarvo: no controller runs: it was switched off, or none has started yet; 'tarvo cpu " +
                                  project +
                                  " run' or 'download' starts one, with the blocks of the station, its data blocks at "
                                  "their start values and the rest of the memory zero\n");
        EXPECT_EQ(answer.status, 1);
    }
    const bool isNoneStarted = compif::controllerPresence(path) == compif::ControllerPresence::None;
    EXPECT_TRUE(isNoneStarted) << "a question started a controller";
    // The one that a question started goes with the test.
    pid = isNoneStarted ? 0 : std::stoi(tarvo({"cpu", project, "info"}).out);
}

TEST_F(KxcpuTest, AStoppedControllerIsSaidNotToAnswerAndAnswersWithItsMemoryWhenItGoesOn)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4"}).status, 0);
    const std::string path = pathOf(open().cpu);
    set.reset();
    uint32_t online = 0;
    ASSERT_EQ(tis_connect(path.c_str(), &online, nullptr), compif::kOk);

    ::kill(pid, SIGSTOP);
    std::optional<ProgramResult> asked;
    std::thread asking([&] { asked = tarvo({"cpu", project, "set", "MW6=7"}); });
    uint8_t state = 0xFF;
    EXPECT_EQ(tis_poll_condition(online, &state), compif::kNoAnswer);
    asking.join();
    ::kill(pid, SIGCONT);
    EXPECT_EQ(asked->status, 1);
    EXPECT_EQ(asked->err,
              "tarvo: the controller does not answer; what was asked may still be done once it answers again\n");

    std::vector<std::string> lines;
    EXPECT_EQ(compif::controllerCommand(online, "get", {"MW4"}, lines), compif::kOk);
    EXPECT_EQ(lines, std::vector<std::string>{"MW4 = 16#0004"}) << "the late answer to the poll is not this one's";
    EXPECT_EQ(tis_disconnect(&online), compif::kOk);
    // The set waited in the socket, and is done in the order of the clients.
    std::string value;
    for (int tries = 0; tries < 100 && (value = tarvo({"cpu", project, "get", "MW6"}).out) != "MW6 = 16#0007\n";
         ++tries)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(value, "MW6 = 16#0007\n");
    EXPECT_EQ(std::stoi(tarvo({"cpu", project, "info"}).out), pid) << "no other controller was started";
}

// A controller that does not answer the question asked as it is reached: the first request is told so, and each
// later one gets its own answer, not the one that the first request's came too late to be.
TEST_F(KxcpuTest, AControllerThatDidNotAnswerWhenReachedAnswersEachLaterRequestWithItsOwn)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "MW4=4,MW6=6"}).status, 0);
    const std::string path = pathOf(open().cpu);
    set.reset();
    ::kill(pid, SIGSTOP);
    uint32_t online = 0;
    const int32_t connected = tis_connect(path.c_str(), &online, nullptr);
    ::kill(pid, SIGCONT);
    ASSERT_EQ(connected, compif::kOk);

    std::vector<std::string> lines;
    EXPECT_EQ(compif::controllerCommand(online, "get", {"MW4"}, lines), compif::kNoAnswer);
    for (const char* address : {"MW6", "MW4"}) {
        lines.clear();
        EXPECT_EQ(compif::controllerCommand(online, "get", {address}, lines), compif::kOk) << address;
        EXPECT_EQ(lines, std::vector<std::string>{std::string(address) + " = 16#000" + address[2]}) << address;
    }
    EXPECT_EQ(tis_disconnect(&online), compif::kOk);
}

TEST_F(KxcpuTest, CyclesRunWhileClientsAskWithoutPause)
{
    const std::filesystem::path counter = scratchFolder() / "main.mrv";
    ASSERT_FALSE(host::replaceFile(counter, "ORGANIZATION_BLOCK OB1\nBEGIN\n  MD8 := DINT_TO_DWORD(DWORD_TO_DINT(MD8) "
                                            "+ 1);\nEND_ORGANIZATION_BLOCK\n"));
    for (const Words& words : {Words{"import", project, counter.string()}, Words{"compile", project, "main"},
                               Words{"cpu", project, "download"}})
        ASSERT_EQ(tarvo(words).status, 0) << tarvo(words).err;
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    const auto cycles = [&] {
        const std::string text = tarvo({"cpu", project, "get", "MD8"}).out;
        return std::stoll(text.substr(text.find("16#") + 3), nullptr, 16);
    };

    // One client that asks again as soon as it is answered makes the shortest passes between cycles, each far below
    // a millisecond: the time must add up over them. A quarter of the cycles due leaves room for a loaded machine; the
    // bench gives the figure.
    std::atomic<bool> isDone = false;
    std::atomic<int> answers = 0;
    std::thread client([&] {
        host::LineConnection connection = host::LineConnection::connect(name);
        while (!isDone && connection.send(R"({"op": "state"})") && connection.receive(2000ms))
            ++answers;
    });
    const int64_t before = cycles();
    std::this_thread::sleep_for(2s);
    const int64_t ran = cycles() - before;
    isDone = true;
    client.join();
    EXPECT_GT(answers, 100) << "the client was answered";
    EXPECT_GE(ran, 50) << "cycles in 2 s of the 200 due, while " << answers << " requests were answered";
}

TEST_F(KxcpuTest, AClientHoldsBoundedJobsOfEachKindAndTheirMemoryGoesWithIt)
{
    using compif::online::ControllerService;
    using compif::online::Json;
    const std::string name = compif::socketNameOf(compif::cpuOfOnlinePath(pathOf(open().cpu)).value());
    set.reset();
    const auto answerOf = [](host::LineConnection& connection, const Json& request) {
        return connection.send(request.dump()) ? Json::parse(connection.receive(5000ms).value_or("{}")) : Json{};
    };
    const uint32_t fb = static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Fb));
    Json items = Json::array();
    for (uint32_t item = 0; item < 255; ++item)
        items.push_back({{"address", {fb, 10, item}}, {"index", item + 1}});
    const Json deepestPath(std::vector<Json>(controller::CallStack::kMaxDepth, Json{fb, 10, 0}));

    struct Kind {
        std::string_view jobs;
        Json create;
        size_t limit;
        compif::Status refusal;
        std::string_view install; ///< and then a release of all, for a kind that is armed here
        std::string_view release;
    };
    const Kind kKinds[] = {
        {"status jobs",
         {{"op", "status_create"}, {"items", items}},
         ControllerService::kMaxStatusJobsPerClient,
         compif::kTooManyStatusJobs,
         "status_install",
         "status_release"},
        {"breakpoints",
         {{"op", "bp_create"}, {"address", {fb, 10, 0}}, {"path", deepestPath}},
         ControllerService::kMaxBreakpointsPerClient,
         compif::kTooManyBreakpointJobs,
         "",
         ""},
    };
    host::LineConnection probe = host::LineConnection::connect(name);
    ASSERT_EQ(answerOf(probe, {{"op", "state"}}).value("status", -1), compif::kOk);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.jobs);
        const int64_t before = residentKib(pid);
        // Enough of them that what they held shows in the resident size, where the heap gives it back.
        std::vector<host::LineConnection> clients(kHeapGivesBack ? 16 : 2);
        for (host::LineConnection& client : clients) {
            client = host::LineConnection::connect(name);
            Json jobs = Json::array();
            for (size_t job = 0; job < kind.limit; ++job) {
                const Json created = answerOf(client, kind.create);
                ASSERT_EQ(created.value("status", -1), compif::kOk) << "job " << job << ": " << created.dump();
                if (!kind.install.empty()) {
                    ASSERT_EQ(answerOf(client, {{"op", kind.install}, {"job", created.at("job")}}).at("status"), 0);
                }
                jobs.push_back(created.at("job"));
            }
            const Json refused = answerOf(client, kind.create);
            EXPECT_EQ(refused.value("status", 0), kind.refusal);
            EXPECT_EQ(refused.value("error", ""),
                      fmt::format("a client may hold at most {} {}", kind.limit, kind.jobs));
            if (!kind.release.empty()) {
                ASSERT_EQ(answerOf(client, {{"op", kind.release}, {"jobs", jobs}}).at("status"), 0);
            }
        }
        const int64_t held = residentKib(pid);
        EXPECT_EQ(answerOf(probe, kind.create).value("status", -1), compif::kOk) << "the limit is each client's own";

        clients.clear();
        if (kHeapGivesBack) {
            // The controller frees them as it hears that each client has gone, which on a busy machine takes a while.
            for (int tries = 0; tries < 1000 && residentKib(pid) > before + 4096; ++tries)
                std::this_thread::sleep_for(10ms);
            EXPECT_LE(residentKib(pid), before + 4096) << "KiB kept after the clients went, of " << held - before;
        }
    }
}

TEST_F(KxcpuTest, KillingTheControllerDuringMonitoringLosesTheLink)
{
    const objapi::ProgramObjects program = open();
    uint32_t online = 0;
    ASSERT_EQ(tis_connect(pathOf(program.cpu).c_str(), &online, nullptr), compif::kOk);

    const HObject block = objapi::findBlock(program.station, *objapi::parseBlockName("FB10"));
    const auto code = compif::readNetwork(block, compif::area::kCode).value();
    uint32_t list = 0;
    ASSERT_EQ(alist_regenerate(code.data(), 0, 0, static_cast<uint32_t>(code.size()), block, &list), compif::kOk);
    std::vector<host::Message> messages;
    const host::Endpoint window([&](const host::Message& message) {
        messages.push_back(message);
        return LRESULT{0};
    });
    const AlistStatusRange range{list, 1, 200};
    const AlistRangeList ranges{1, &range};
    uint32_t job = 0;
    AlistJobInfo info;
    ASSERT_EQ(alist_create_status_job(online, window.handle(), &ranges, nullptr, 3, nullptr, &job, &info), compif::kOk);
    ASSERT_EQ(alist_install_status_job(job), compif::kOk);
    const AlistJobList jobs{1, &job};
    ASSERT_EQ(alist_release_status_jobs(&jobs), compif::kOk);
    ASSERT_TRUE(arrives(messages, 1));
    AlistStatusResult result;
    ASSERT_EQ(alist_read_status_job(job, &result), compif::kOk);
    EXPECT_EQ(result.count, info.range->last);

    ASSERT_EQ(alist_release_status_jobs(&jobs), compif::kOk);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(arrives(messages, 2));
    EXPECT_EQ(alist_read_status_job(job, &result), compif::kLinkLost);
    uint8_t state = 0xFF;
    EXPECT_EQ(tis_poll_condition(online, &state), compif::kOk);
    EXPECT_EQ(state, static_cast<uint8_t>(TisState::LinkLost));
    EXPECT_EQ(alist_destroy_status_job(&job), compif::kOk);
    EXPECT_EQ(tis_disconnect(&online), compif::kOk);
    alist_delete(&list);
}

TEST_F(KxcpuTest, AClientThatDiesLeavesNoBreakpointArmed)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "M0.0=TRUE"}).status, 0);
    const std::unique_ptr<ChildProcess> client = startBreakpointClient();
    ASSERT_TRUE(client) << "the client armed no breakpoint";
    client->kill();

    ASSERT_EQ(tarvo({"cpu", project, "set", "M0.0=FALSE"}).status, 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(tarvo({"cpu", project, "state"}).out, "run\n");
}

// A download to a controller halted at a breakpoint fails before it copies anything: the station keeps its blocks, so
// that a later download does not make the controller load, and reset, a data block that nobody sent it then.
TEST_F(KxcpuTest, ADownloadWhileHaltedLeavesTheStationAsItWas)
{
    ASSERT_EQ(tarvo({"cpu", project, "set", "M0.0=TRUE,DB10.DBW2=99"}).status, 0);
    const std::unique_ptr<ChildProcess> client = startBreakpointClient();
    ASSERT_TRUE(client) << "the client armed no breakpoint";
    ASSERT_EQ(tarvo({"cpu", project, "set", "M0.0=FALSE"}).status, 0);
    for (int tries = 0; tries < 200 && tarvo({"cpu", project, "state"}).out != "halted\n"; ++tries)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(tarvo({"cpu", project, "state"}).out, "halted\n");

    ASSERT_NO_FATAL_FAILURE(compileFb10WithAWiderInterface());
    const ProgramResult halted = tarvo({"cpu", project, "download"});
    EXPECT_EQ(halted.status, 1);
    EXPECT_EQ(halted.err, "tarvo: nothing was downloaded: the controller is halted at a breakpoint and keeps its "
                          "blocks, and the station keeps its own; the test that halted it lets it run on with Resume "
                          "or End Test, and 'tarvo cpu " +
                              project + " stop' stops it; download again once it runs on\n");

    client->kill();
    for (int tries = 0; tries < 200 && tarvo({"cpu", project, "state"}).out != "run\n"; ++tries)
        std::this_thread::sleep_for(10ms);
    const objapi::ProgramObjects program = open();
    const objapi::BlockName db10 = *objapi::parseBlockName("DB10");
    EXPECT_NE(compif::readNetwork(objapi::findBlock(program.station, db10), compif::area::kCode),
              compif::readNetwork(objapi::findBlock(program.blocks, db10), compif::area::kCode));
}

} // namespace
} // namespace test
