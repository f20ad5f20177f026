// What the online tests of all documents share in one program: the host, the open test panes, the active test
// document, the documents that the debugger halted in, and the documents under test.
#pragma once

#include <cstdint>
#include <vector>

class CMrvQuelleDoc;

namespace workbench {

class TestHost;

struct TestProcess {
    TestHost* host = nullptr;
    /// The test panes that are open and not closing.
    int32_t openPaneCount = 0;
    /// The source whose window was activated last, or that the debugger has halted in since.
    CMrvQuelleDoc* activeDocument = nullptr;
    /// The source whose test the debugger halted in last: it owns the running test until that test ends, whichever
    /// window the user goes to meanwhile.
    CMrvQuelleDoc* debugDocument = nullptr;
    /// On each station, the source whose test the debugger halted in last there: a halt on another station stops
    /// another machine, and leaves this one's halt where it is.
    std::vector<CMrvQuelleDoc*> haltedDocuments;
    std::vector<CMrvQuelleDoc*> documentsUnderTest;
};

TestProcess& testProcess();

} // namespace workbench
