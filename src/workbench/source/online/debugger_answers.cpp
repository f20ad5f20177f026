// The debugger's answers to a document's test: the positions it reports, its stop requests, and the step into a block
// of another source, which opens that source's test.
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

namespace workbench {

LRESULT TestSession::OnDebuggerPosition(uint32_t message, LPARAM value)
{
    statusLock_ = true;
    const bool isRunning = state_ == TestState::Monitoring || isBreakpointTest(state_);
    if (message == WM_DBG_CLOSED && isRunning && positionBlock_ && positionBlock_->blockWindow) {
        // Only the window of another block of this source has gone, such as that of a block that steps left for its
        // caller: the test goes on where it stands, and ends once the window of the block at its position goes too.
    } else if (message == WM_DBG_CLOSED) {
        // The tested block's window has closed by itself (the controller is lost, say): the test ends, as it does
        // when a load is refused, and no value stays that no longer comes.
        if (isRunning && positionBlock_ && !positionBlock_->blockWindow)
            endTest(TestEnd::BlockGone);
        SetTestState(TestState::Stopped);
    } else if (message == WM_DBG_STATUSPOS || message == WM_DBG_BREAKPOS) {
        if (state_ != TestState::Off)
            SetTestState(message == WM_DBG_STATUSPOS ? TestState::Monitoring : TestState::BreakpointTest);
        position_.firstLine = static_cast<int32_t>(static_cast<uint32_t>(value) >> 16);
        position_.lastLine = static_cast<uint16_t>(value);
        if (position_.lastLine == position_.firstLine)
            position_.lastLine = position_.firstLine + 1;
        int32_t line = position_.firstLine;
        positionBlock_ = FindBlockInfoAtLine(line, kSearchForward);
        document_.UpdateAllViews(nullptr, Hint::TestPositionChanged);
    }
    statusLock_ = false;
    return 0;
}

void TestSession::OnTestStopRequest()
{
    if (state_ == TestState::Monitoring && testView_) {
        testView_->ToggleStatus();
    } else if (state_ == TestState::BreakpointTest) {
        // Released before the state goes off: the view releases nothing once the test is off.
        if (testView_)
            testView_->ReleaseBreakpoints();
        SetTestState(TestState::Off);
    }
}

namespace {

class DocumentTestSessions final : public TestSessions {
public:
    CBlkInfo* FindBlockInfo(CMrvQuelleDoc& document, int32_t number, TCSRV_BLOCK_TYPE kind) override
    {
        return document.testSession().FindBlockInfo(number, kind);
    }

    LRESULT GetBlockTestHandle(CMrvQuelleDoc& document, CBlkInfo& block) override
    {
        if (block.GetFBWnd())
            return reinterpret_cast<LRESULT>(block.GetFBWnd());
        TestSession& session = document.testSession();
        // The test starts with the block asked for, not with the one at the caret, which may not be testable.
        if (isIdle(session.GetTestState())) {
            if (!session.testView())
                session.setOpenedForAStep();
            CMrvTestView* view = session.OpenTestPane();
            if (!view || !view->EnsureBlockLoaded(nullptr, 0, &block))
                return 0;
        }
        if (!session.StartBreakpointTest())
            return 0;
        if (block.GetFBWnd())
            return reinterpret_cast<LRESULT>(block.GetFBWnd());
        CMrvTestView* view = session.testView();
        return view ? reinterpret_cast<LRESULT>(view->GetBlockWindow(&block)) : 0;
    }

    void endFailedStart(CMrvQuelleDoc& document) override
    {
        if (document.testSession().testView())
            document.testSession().endTest(TestEnd::FailedStart);
    }

    void abandon(CMrvQuelleDoc& document) override
    {
        document.testSession().endTest(TestEnd::FailedStart);
        document.testSession().postCommand(command::kFileClose);
    }
};

} // namespace

TestSessions& documentTestSessions()
{
    static DocumentTestSessions sessions;
    return sessions;
}

} // namespace workbench
