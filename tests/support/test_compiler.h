// The whole road from a source to a running controller, through the compile component. Link the library test_compiler.
#pragma once

#include "compile/interfaces.h"
#include "controller/machine_fixture.h"
#include "support/message_log.h"
#include "support/test_project.h"

namespace test {

class TestCompiler {
public:
    /// A new project, and a compile object with IEC mnemonics and the range check off.
    TestCompiler();

    /// The compile object, for its options.
    IMrvCompile* operator->() const { return compiler_.get(); }
    const com::Ptr<IMrvCompile>& object() const { return compiler_; }

    HRESULT openSession();

    /// Compiles one block in the open session. Its first line names it, by number or by a symbol of the project.
    HRESULT compileBlock(std::string_view text, int32_t startLine = 1);

    /// Compiles the blocks of a source in a new session, up to the first that does not answer S_OK, and gives the last
    /// answer. Each block begins a line.
    HRESULT compile(std::string_view source);

    /// The same; a failure throws with the messages.
    void build(std::string_view source);

    /// A started controller with all blocks of the project.
    TestMachine load() const;

    /// The same after the assignments ("MW0=5 I0.0=TRUE") and one cycle.
    TestMachine run(std::string_view assignments = {}) const;

    /// The statement list of a block such as "OB1".
    std::string listing(std::string_view block) const;

    TestProject project;
    HObject source = project.addSource("main");
    /// Of the latest compile() and all that came after it.
    std::optional<MessageLog> log{std::in_place};

private:
    com::Ptr<IMrvCompile> compiler_;
};

/// An OB1 with these temporary variables and statements; the statements begin on line 4.
std::string cycleBlock(std::string_view variables, std::string_view statements);

} // namespace test
