// What the online tests of all documents share in one program.
#include "workbench/source/online/test_process.h"

#include "debugger/data/connection.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"

#include <algorithm>

namespace workbench {

TestProcess& testProcess()
{
    static TestProcess process;
    return process;
}

void TestSession::setHost(TestHost* host)
{
    testProcess().host = host;
}

TestHost* TestSession::host()
{
    return testProcess().host;
}

int32_t TestSession::openTestPaneCount()
{
    return testProcess().openPaneCount;
}

CMrvQuelleDoc* TestSession::activeTestDocument()
{
    return testProcess().activeDocument;
}

CMrvAsArray& TestSession::connections()
{
    static CMrvAsArray list;
    return list;
}

void TestSession::SetActiveTestDocument(bool clear)
{
    testProcess().activeDocument = clear ? nullptr : &document_;
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, testValue_);
}

bool TestSession::IsActiveTestDocument() const
{
    return testProcess().activeDocument == &document_;
}

bool TestSession::AddToTestDocList()
{
    if (std::ranges::find(testProcess().documentsUnderTest, &document_) == testProcess().documentsUnderTest.end())
        testProcess().documentsUnderTest.push_back(&document_);
    return true;
}

bool TestSession::RemoveFromTestDocList()
{
    inTestList_ = false;
    const auto found = std::ranges::find(testProcess().documentsUnderTest, &document_);
    if (found == testProcess().documentsUnderTest.end())
        return false;
    testProcess().documentsUnderTest.erase(found);
    return true;
}

} // namespace workbench
