// What the online tests of all documents share in one program.
#include "workbench/source/online/test_process.h"

#include "debugger/data/connection.h"
#include "host/ascii.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include <algorithm>

namespace workbench {

// Keeps one record for the whole program and answers, from it and from the documents' sessions,
// which source is under test, halted, active or the owner of a step. A halt arrives in OnHalted,
// which ends the other halts on the same station and then records this source as the halted,
// debugged and active one. setOpenedForAStep looks up the source being stepped in that record, so
// it has to run before the newly opened test records its own halt. The record holds plain
// pointers, so clearTest and the destructor take a document out of it.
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

CMrvQuelleDoc* TestSession::documentTesting(std::string_view blockName, HObject station)
{
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        const TestSession& session = document->testSession();
        // The block name alone does not decide: sources on two stations may both hold a block of
        // that name, so the station is compared too.
        const bool isTesting =
            session.testView() && std::ranges::any_of(session.infos_, [&](const auto& info) {
                return host::isAlive(info->blockWindow) && host::equalsIgnoringCase(info->blockName, blockName);
            });
        if (isTesting && objapi::isSameObject(document->GetPath().GetStationObject(), station))
            return document;
    }
    return nullptr;
}

CMrvQuelleDoc* TestSession::documentHaltedOn(HObject station)
{
    // Asks each view whether it is halted now; haltedDocuments only tells where the last halt was.
    const auto& underTest = testProcess().documentsUnderTest;
    const auto found = std::ranges::find_if(underTest, [station](CMrvQuelleDoc* document) {
        const CMrvTestView* view = document->testSession().testView();
        return view && view->isHalted() && objapi::isSameObject(document->GetPath().GetStationObject(), station);
    });
    return found == underTest.end() ? nullptr : *found;
}

int32_t TestSession::openTestPaneCount()
{
    return testProcess().openPaneCount;
}

CMrvQuelleDoc* TestSession::activeTestDocument()
{
    return testProcess().activeDocument;
}

CMrvQuelleDoc* TestSession::debugDocument()
{
    return testProcess().debugDocument;
}

CMrvAsArray& TestSession::connections()
{
    // One list for all documents: each CBlkInfo is given its address when it is made.
    static CMrvAsArray list;
    return list;
}

bool TestSession::holdsConnection() const
{
    // Compares addresses only, since a connection in the shared list may carry blocks of other
    // documents.
    const auto isOurs = [this](const CBlkInfo* block) {
        return std::ranges::any_of(infos_, [block](const auto& info) { return info.get() == block; });
    };
    return std::ranges::any_of(
        connections(), [&](const CMrvAs* connection) { return std::ranges::any_of(connection->blocks(), isOurs); });
}

void TestSession::SetActiveTestDocument(bool clear)
{
    // Clearing drops whichever document is active, even another one, so clearTest first checks
    // that it is this one.
    testProcess().activeDocument = clear ? nullptr : &document_;
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, testValue_);
}

bool TestSession::IsActiveTestDocument() const
{
    return testProcess().activeDocument == &document_;
}

void TestSession::OnHalted()
{
    endTheHaltsOfTheOtherTests();
    testProcess().debugDocument = &document_;
    // Keeps one entry per station, the newest last. With A on station 1 and B on station 2 listed,
    // a halt in C on station 1 leaves B, C.
    std::erase_if(testProcess().haltedDocuments,
                  [this](CMrvQuelleDoc* other) { return other == &document_ || isOnThisStation(*other); });
    testProcess().haltedDocuments.push_back(&document_);
    SetActiveTestDocument(false);
}

bool TestSession::IsDebugDocument() const
{
    return testProcess().debugDocument == &document_;
}

bool TestSession::isHaltedDocument() const
{
    return std::ranges::find(testProcess().haltedDocuments, &document_) != testProcess().haltedDocuments.end();
}

void TestSession::forgetHalts()
{
    std::erase(testProcess().haltedDocuments, &document_);
    // A later halt in another source has already taken this place, and must keep it.
    if (IsDebugDocument())
        testProcess().debugDocument = nullptr;
}

bool TestSession::isOnThisStation(const CMrvQuelleDoc& other) const
{
    return objapi::isSameObject(other.GetPath().GetStationObject(), document_.GetPath().GetStationObject());
}

void TestSession::endTheHaltsOfTheOtherTests()
{
    // Leaving a halt redraws that window, which leaves the list as it is; a copy keeps the walk safe all the same.
    const std::vector<CMrvQuelleDoc*> underTest = testProcess().documentsUnderTest;
    for (CMrvQuelleDoc* other : underTest) {
        CMrvTestView* view = other == &document_ ? nullptr : other->testSession().testView();
        if (view && view->isHalted() && isOnThisStation(*other))
            view->LeaveHalt();
    }
}

// Only a halt on this source's own controller is held: another station's halt stops another machine.
bool TestSession::IsHaltHeldElsewhere() const
{
    // Same conditions as in endTheHaltsOfTheOtherTests: true when that would find a halt to end.
    return std::ranges::any_of(testProcess().documentsUnderTest, [this](CMrvQuelleDoc* other) {
        const CMrvTestView* view = other == &document_ ? nullptr : other->testSession().testView();
        return view && view->isHalted() && isOnThisStation(*other);
    });
}

bool TestSession::holdsTheHalt() const
{
    if (state_ != TestState::BreakpointTest || !testView_)
        return false;
    if (testView_->isHalted())
        return true;
    // A step out of the tested block halts in its caller, a step into in the callee: the test there was opened for the
    // step, and the halt is still this test's. One that another test's step opened holds that test's halt.
    const CMrvQuelleDoc* halted = documentHaltedOn(document_.GetPath().GetStationObject());
    // Once the opened test has a breakpoint of the user's, its halt counts as its own and no
    // longer as this test's.
    return halted && halted != &document_ && halted->testSession().isOpenedForAStepOf(document_) &&
           !halted->testSession().hasBreakpoints();
}

void TestSession::setOpenedForAStep()
{
    openedForAStep_ = true;
    const auto& halted = testProcess().haltedDocuments;
    const auto stepped = std::ranges::find_if(
        halted, [this](CMrvQuelleDoc* other) { return other != &document_ && isOnThisStation(*other); });
    // With no other halted source on the station the owner stays null, and isOpenedForAStepOf is
    // then false for every document.
    stepOwner_ = nullptr;
    if (stepped != halted.end()) {
        const TestSession& stepping = (*stepped)->testSession();
        // Passes the first owner on: if A steps into B and B into C, C gets A, not B.
        stepOwner_ = stepping.stepOwner_ ? stepping.stepOwner_ : *stepped;
    }
}

bool TestSession::isOpenedForAStepOf(const CMrvQuelleDoc& owner) const
{
    return openedForAStep_ && stepOwner_ == &owner;
}

bool TestSession::stepsOneHaltWith(const CMrvQuelleDoc& other) const
{
    const auto ownerOf = [](const TestSession& session) -> const CMrvQuelleDoc* {
        // A test without a step owner owns itself. With B and C both opened for steps of A, any
        // two of the three compare equal.
        return session.openedForAStep_ && session.stepOwner_ ? session.stepOwner_ : &session.document_;
    };
    return ownerOf(*this) == ownerOf(other.testSession());
}

void TestSession::forgetTheStepThatOpenedIt()
{
    openedForAStep_ = false;
    stepOwner_ = nullptr;
}

void TestSession::letGoOfTheTestsOpenedForItsSteps()
{
    for (CMrvQuelleDoc* other : theSourceDocuments) {
        // openedForAStep_ stays set there, but without an owner such a test counts as its own in
        // stepsOneHaltWith. This also keeps the pointer from outliving the document.
        if (other != &document_ && other->testSession().stepOwner_ == &document_)
            other->testSession().stepOwner_ = nullptr;
    }
}

bool TestSession::AddToTestDocList()
{
    // Listed once however often it is added; the result is true either way.
    if (std::ranges::find(testProcess().documentsUnderTest, &document_) == testProcess().documentsUnderTest.end())
        testProcess().documentsUnderTest.push_back(&document_);
    return true;
}

bool TestSession::RemoveFromTestDocList()
{
    // Cleared even when the document is not listed, so a second call, as from the destructor after
    // clearTest, does no more than return false.
    inTestList_ = false;
    const auto found = std::ranges::find(testProcess().documentsUnderTest, &document_);
    if (found == testProcess().documentsUnderTest.end())
        return false;
    testProcess().documentsUnderTest.erase(found);
    return true;
}

} // namespace workbench
