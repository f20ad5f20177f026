// What the online tests of all documents share in one program: the host, the open test panes, the document that the
// debugger halted in, and the documents under test.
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
    CMrvQuelleDoc* activeDocument = nullptr;
    std::vector<CMrvQuelleDoc*> documentsUnderTest;
};

TestProcess& testProcess();

} // namespace workbench
