// Runs the front end on a real project, in the way the driver does, and shows what it leaves as text.
#pragma once

#include "blockstore/descriptors.h"
#include "compile/global_data.h"
#include "support/message_log.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <functional>

namespace test {

struct Compiled {
    std::vector<int32_t> numbers;
    std::vector<LoggedMessage> messages;
    std::string log;
    uint16_t errorCount = 0;

    // The instructions between the block's entry and exit code, such as "t0 := Add i, INT#1". A temporary that is used
    // outside its life, or never dies, fails the test.
    std::vector<std::string> code;

    // With debug information
    std::vector<std::string> observed;
    std::vector<std::string> breakpoints; // "line:column"
    int32_t testVariableCount = 0;

    std::string streams; // the bytes of all three
    // The operand records as "class/type number address key width", with "view" for a declaration made with AT.
    std::vector<std::string> records;
    std::vector<std::string> loadList;
    std::string titleRecord;
    std::string networkRecord;
    uint8_t version = 0;
    std::string author;
};

class CompileFixture : public testing::Test {
protected:
    CompileFixture();

    // One block of any kind, whose header gives its number unless `block` does. It is stored if it has no errors.
    Compiled compile(std::string_view source, std::string_view block = {});

    // The same for a block that the test builds on; a message fails the test.
    Compiled define(std::string_view source, std::string_view block = {});

    // As FB1, with these sections and statements.
    Compiled compileBody(std::string_view sections, std::string_view statements = ";");

    // Makes `library` the standard library, with the blocks that it has saved.
    void useLibrary(const TestProject& library);

    std::string interfaceOf(std::string_view block) const;
    std::string imageOf(std::string_view dataBlock) const; // in hexadecimal

    TestProject project;
    RG_GLOBAL_DATA data;                         // its options hold for each compile
    std::vector<blockstore::Area> unopenedAreas; // writing to them fails
    // Runs the front end's compile of the block, so that a test can surround it.
    std::function<void(const std::function<void()>& compileBlock)> runFrontEnd = [](const auto& compileBlock) {
        compileBlock();
    };

private:
    void openSession();
    void closeSession();
    Compiled compileCode(std::string_view source, objapi::BlockName block);

    RG_D_OBJ_ID libraryBlocks_;
    RG_D_OBJ_ID librarySymbols_;
    host::UnixMilliseconds sessionTime_ = host::now();
};

} // namespace test
