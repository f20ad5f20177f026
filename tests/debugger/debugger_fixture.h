// The debugger driven through its messages alone, as the workbench's test view drives it, on blocks that were
// compiled, downloaded and run by a controller in the test's own process.
#pragma once

#include "debugger/data/block_info.h"
#include "debugger/library/debugger.h"
#include "debugger/srcmap/source_position.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "support/test_compiler.h"

#include <functional>

namespace test {

/// Records what the debugger shows the user.
class RecordingHost final : public DebuggerHost {
public:
    RecordingHost() { setCurrent(this); }
    ~RecordingHost() override { setCurrent(nullptr); }

    std::string loadText(uint32_t) override { return {}; }
    Pressed showMessage(const std::string& text, const std::string& caption, Icon, Buttons) override
    {
        shown.push_back(text);
        captions.push_back(caption);
        if (whileShown)
            whileShown();
        return answer;
    }

    std::vector<std::string> shown;
    std::vector<std::string> captions;
    /// What the person does while the box waits.
    std::function<void()> whileShown;
    Pressed answer = Pressed::Ok;
};

/// A test view: it accepts the block window and keeps every message.
class TestView {
public:
    HWND handle() const { return endpoint_.handle(); }

    std::vector<host::Message> messages;
    HWND blockWindow = 0;
    HWND connectionWindow = 0;

    std::vector<host::Message> all(uint32_t number) const
    {
        std::vector<host::Message> found;
        for (const host::Message& message : messages) {
            if (message.number == number)
                found.push_back(message);
        }
        return found;
    }

    /// The values of the latest value block that holds no note.
    std::map<std::string, std::string> latestValues() const
    {
        for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
            if (message->number != WM_DBG_VALUES)
                continue;
            const auto& entries = message->payloadAs<DBG_VALUE_BLOCK>()->entries;
            if (entries.empty() || entries.front().isMessage)
                continue;
            std::map<std::string, std::string> values;
            for (const DBG_VALUE_ENTRY& entry : entries)
                values[entry.name] = entry.isValid ? entry.value : "invalid";
            return values;
        }
        return {};
    }

private:
    host::Endpoint endpoint_{[this](const host::Message& message) {
        messages.push_back(message);
        if (message.number == WM_DBG_ATTACHED)
            blockWindow = static_cast<HWND>(message.wParam);
        if (message.number == WM_DBG_CONNWINDOW)
            connectionWindow = static_cast<HWND>(message.wParam);
        return LRESULT{message.number == WM_DBG_ATTACHED ? 1 : 0};
    }};
};

class DebuggerTest : public testing::Test {
protected:
    /// The test views' part: a block info that goes leaves its window to them.
    ~DebuggerTest() override
    {
        for (const HWND window : windows_) {
            if (host::isAlive(window))
                send(window, WM_DBG_CLOSE);
        }
    }

    /// Compiles with debug information, downloads and starts the controller.
    void start(std::string_view source)
    {
        compiler->put_DebugInfo(VARIANT_TRUE);
        compiler.build(source);
        ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
        controller.emplace(compiler.project.cpu);
        controller->service().handle(0, {{"op", "run"}});
    }

    static HWND frame()
    {
        static const HWND frame =
            InitDebugger(host::Endpoint([](const host::Message&) { return LRESULT{0}; }).handle());
        return frame;
    }

    /// Attaches and loads the block as a test view does; the answer of the load.
    LRESULT load(CBlkInfo& block, TestView& view, host::TimeStamp sourceStamp = {})
    {
        const LRESULT attached = host::sendMessage(
            frame(), {.number = WM_DBG_ATTACH, .wParam = view.handle(), .lParam = reinterpret_cast<LPARAM>(&block)});
        EXPECT_NE(attached, 0);
        windows_.push_back(view.blockWindow);
        const LoadRequestSlot slot({objapi::identityOf(compiler.project.blocks), {}, sourceStamp});
        const auto name = objapi::parseBlockName(block.blockName).value();
        return send(view.blockWindow, WM_DBG_LOADBLOCK, static_cast<WPARAM>(name.kind), name.number);
    }

    static LRESULT send(HWND window, uint32_t number, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return host::sendMessage(window, {.number = number, .wParam = wParam, .lParam = lParam});
    }

    /// Time passes on the controller, and the workbench's loop drains its queue and sends the idle message.
    void run(int64_t milliseconds)
    {
        for (int64_t passed = 0; passed < milliseconds; passed += 10) {
            controller->advance(10);
            host::drainMessages();
            send(frame(), WM_DBG_IDLE);
        }
    }

    void set(const std::string& assignment)
    {
        controller->service().handle(0, {{"op", "set"}, {"values", {assignment}}});
    }

    /// Starts monitoring the lines.
    void monitor(HWND window, int first, int last)
    {
        send(window, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Status));
        send(window, WM_DBG_MONITORFLAG, 1);
        send(window, WM_DBG_MONITOR, 1);
        send(window, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(first, last));
    }

    static void describe(CBlkInfo& block, const std::string& name, TCSRV_BLOCK_TYPE kind)
    {
        block.blockName = name;
        block.number = objapi::parseBlockName(name).value().number;
        block.kind = kind;
    }

    /// The workbench's list; the hidden frame keeps the first one that it sees for the process.
    static CMrvAsArray& connections()
    {
        static CMrvAsArray list;
        return list;
    }

    RecordingHost userInterface;
    TestCompiler compiler;
    std::optional<compif::InProcessController> controller;

private:
    std::vector<HWND> windows_;
};

} // namespace test
