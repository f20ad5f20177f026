// The real workbench on an X server of its own with a window manager, driven through the keys as a person drives it.
// What the window manager decides about activation and focus, and when, shows only here, not offscreen.
#include "support/child_process.h"
#include "support/test_home.h"

#include "host/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::runProgram;

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = 20s;
/// Where the X server writes the number of its display.
constexpr int kNumberDescriptor = 3;

/// A tool of the system, found on the PATH; empty when it is not installed.
std::string systemTool(const std::string& name)
{
    std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path path = fs::path(folder) / name;
        if (!folder.empty() && access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

/// A program that runs until the end of the test, with its output in a file of the scratch folder.
std::unique_ptr<ChildProcess> startBeside(const std::vector<std::string>& command, const std::string& logName)
{
    const fs::path log = test::scratchFolder() / logName;
    const test::ProgramCommand program(command);
    return std::make_unique<ChildProcess>([&program, &log] {
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        return test::becomeProgram(program);
    });
}

int xdotool(std::vector<std::string> words)
{
    words.insert(words.begin(), systemTool("xdotool"));
    return runProgram(words).status;
}

/// An X server on a display number that no other server holds, with openbox managing its windows.
class Desktop : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            ASSERT_FALSE(systemTool(tool).empty()) << tool << " is not installed (scripts/packages.txt)";
        setenv("HOME", test::scratchFolder().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(startServer()) << "no X server could be started";
        windowManager_ = startBeside({systemTool("openbox")}, "openbox.log");
        ASSERT_TRUE(waitFor([] { return xdotool({"get_num_desktops"}) == 0; })) << "openbox did not start";
    }

    // The server ends by itself, so that it takes its socket and lock file with it.
    void TearDown() override
    {
        windowManager_.reset();
        if (server_ && !server_->hasEnded() && ::kill(server_->pid(), SIGTERM) == 0)
            waitFor([&] { return server_->hasEnded(); }, 5s);
    }

    static void type(const std::string& text) { ASSERT_EQ(xdotool({"type", "--delay", "40", text}), 0); }
    static void key(const std::string& keys) { ASSERT_EQ(xdotool({"key", "--delay", "40", keys}), 0); }

private:
    // Xvfb picks a display number that no other server holds and writes it to the pipe once it serves.
    bool startServer()
    {
        int numberPipe[2];
        if (pipe2(numberPipe, O_CLOEXEC) != 0)
            return false;
        const host::FileDescriptor reader(numberPipe[0]);
        host::FileDescriptor writer(numberPipe[1]);
        const fs::path log = test::scratchFolder() / "xvfb.log";
        const test::ProgramCommand program({systemTool("Xvfb"), "-displayfd", std::to_string(kNumberDescriptor),
                                            "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        server_ = std::make_unique<ChildProcess>([&] {
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            dup2(writer.get(), kNumberDescriptor);
            return test::becomeProgram(program);
        });
        writer = host::FileDescriptor(); // so that the pipe ends with the server, should it fail
        std::string number;
        pollfd waiting{reader.get(), POLLIN, 0};
        char digit = 0;
        while (poll(&waiting, 1, static_cast<int>(kPatience.count())) == 1 && read(reader.get(), &digit, 1) == 1 &&
               digit != '\n')
            number += digit;
        if (number.empty())
            return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    // Ended in the reverse order: the window manager before its server.
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
};

class Workbench : public Desktop {
protected:
    void SetUp() override
    {
        Desktop::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(runProgram({"tarvo", "new", project_}).status, 0);
        const fs::path source = test::scratchFolder() / "fresh.mrv";
        std::ofstream(source) << "FUNCTION FC11 : INT\nVAR_INPUT\n    x : INT;\nEND_VAR\nBEGIN\n"
                                 "    FC11 := x + 1;\nEND_FUNCTION\n";
        ASSERT_EQ(runProgram({"tarvo", "import", project_, source}).status, 0);
        workbench_ = startBeside({"workbench"}, "workbench.log");
        ASSERT_TRUE(waitFor([] { return xdotool({"search", "--onlyvisible", "--name", "^MRV$"}) == 0; }));
        ASSERT_EQ(runProgram({"tarvo", "open", project_, "fresh"}).status, 0);
    }

    void TearDown() override
    {
        workbench_.reset();
        Desktop::TearDown();
    }

    bool hasBlock(const std::string& name) const { return runProgram({"tarvo", "show", project_, name}).status == 0; }
    bool savedTextHas(const std::string& text) const
    {
        return host::readFile(fs::path(project_) / "sources" / "fresh.mrv").value_or("").find(text) !=
               std::string::npos;
    }

    const std::string project_ = test::scratchFolder() / "plant";

private:
    std::unique_ptr<ChildProcess> workbench_;
};

// A compile so short that it ends before the window manager has put its progress dialog on the screen: the keys
// typed after it reach the source, and Ctrl+S saves them.
TEST_F(Workbench, KeysTypedAfterACompileThatAsksNothingReachTheSource)
{
    key("ctrl+b");
    ASSERT_TRUE(waitFor([&] { return hasBlock("FC11"); }));
    ASSERT_TRUE(waitFor([] { return xdotool({"search", "--onlyvisible", "--name", "^Compiling"}) != 0; }));
    std::this_thread::sleep_for(500ms);
    type("(*typed after*)");
    key("ctrl+s");
    EXPECT_TRUE(waitFor([&] { return savedTextHas("(*typed after*)FUNCTION FC11"); }, 5s))
        << host::readFile(fs::path(project_) / "sources" / "fresh.mrv").value_or("");
}

} // namespace
