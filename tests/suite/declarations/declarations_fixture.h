// A project with a parser, and variable lists as readable text.
#pragma once

#include "suite/compif/parser.h"
#include "suite/compif/vars.h"
#include "support/message_log.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace test {

class DeclarationsFixture : public testing::Test {
protected:
    DeclarationsFixture();
    ~DeclarationsFixture() override;

    uint32_t listOf(const std::string& text, HObject block = 0) const;
    std::string textOf(uint32_t list) const;

    // The messages as "number@line:column", separated by blanks; empty when the block was made without any.
    std::string compile(const std::string& source);
    std::string imageOf(std::string_view block) const;
    host::TimeStamp stampOf(std::string_view block, objapi::Attribute attribute) const;

    TestProject project;
    MessageLog log;
    uint32_t parser = 0;

private:
    std::string messages_;
};

// All that the list tells of its items, one a line.
std::string itemsOf(uint32_t list);

} // namespace test
