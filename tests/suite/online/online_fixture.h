// A compiled and downloaded program on a controller in the test's own process, reached through the online functions.
#pragma once

#include "suite/compif/blocks.h"
#include "suite/compif/online.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "support/test_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace test {

/// Its items: "T DIW" 7 stores y := x + 1 and 13 y := 0; "JCN" 11 jumps to A000 at 14, before "BE" 17.
constexpr std::string_view kAddOne = R"(
FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR_OUTPUT y : INT; END_VAR
BEGIN
  y := x + 1;
  IF x > 5 THEN
    y := 0;
  END_IF;
END_FUNCTION_BLOCK
)";

/// FB10 runs in each cycle unless M0.0 is set, on MW4, and MW2 shows its output.
inline const std::string kGuardedCall = std::string(kAddOne) + R"(
ORGANIZATION_BLOCK OB1
BEGIN
  IF NOT M0.0 THEN
    FB10.DB10(x := WORD_TO_INT(MW4));
  END_IF;
  MW2 := INT_TO_WORD(DB10.y);
END_ORGANIZATION_BLOCK
)";

/// The messages that arrive at an endpoint.
class MessageSink {
public:
    HWND handle() const { return endpoint_.handle(); }
    std::vector<host::Message> take() { return std::exchange(messages_, {}); }
    size_t count(uint32_t number) const { return std::ranges::count(messages_, number, &host::Message::number); }

private:
    std::vector<host::Message> messages_;
    host::Endpoint endpoint_{[this](const host::Message& message) {
        messages_.push_back(message);
        return LRESULT{0};
    }};
};

class OnlineTest : public ::testing::Test {
protected:
    /// Compiles and downloads the source, and connects.
    void start(std::string_view source)
    {
        compiler.build(source);
        ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
        controller.emplace(compiler.project.cpu);
        ASSERT_EQ(tis_connect(path().c_str(), &online, nullptr), compif::kOk);
        ASSERT_EQ(request({{"op", "run"}}), compif::kOk);
    }

    void TearDown() override
    {
        if (online) {
            EXPECT_EQ(tis_disconnect(&online), compif::kOk);
        }
        for (uint32_t& list : lists_)
            alist_delete(&list);
    }

    std::string path() const { return compif::onlinePathOf(compiler.project.cpu).value(); }

    int32_t request(const compif::online::Json& request)
    {
        return controller->service().handle(0, request).at("status").get<int32_t>();
    }

    /// Time passes, and the messages that fall due are delivered.
    void advance(int64_t milliseconds)
    {
        controller->advance(milliseconds);
        host::drainMessages();
    }

    /// A list regenerated from the code in the station, as the debugger makes one.
    uint32_t listOf(std::string_view block)
    {
        const HObject stored = objapi::findBlock(compiler.project.station, objapi::parseBlockName(block).value());
        const auto code = compif::readNetwork(stored, compif::area::kCode).value();
        uint32_t list = 0;
        EXPECT_EQ(alist_regenerate(code.data(), 0, 0, static_cast<uint32_t>(code.size()), stored, &list), compif::kOk);
        lists_.push_back(list);
        return list;
    }

    /// The index of the n-th item of the block's listing (from 0) that matches the pattern.
    uint16_t itemOf(std::string_view block, const std::string& pattern, int occurrence = 0)
    {
        std::istringstream lines(compiler.listing(block));
        uint16_t index = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            ++index;
            if (std::regex_search(line, std::regex(pattern)) && occurrence-- == 0)
                return index;
        }
        ADD_FAILURE() << "no item " << pattern << " in\n" << compiler.listing(block);
        return 0;
    }

    uint8_t state()
    {
        uint8_t value = 0xFF;
        EXPECT_EQ(tis_poll_condition(online, &value), compif::kOk);
        return value;
    }

    TestCompiler compiler;
    std::optional<compif::InProcessController> controller;
    uint32_t online = 0;
    MessageSink window;

private:
    std::vector<uint32_t> lists_;
};

} // namespace test
