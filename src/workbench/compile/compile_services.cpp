// The overwrite question, the progress within a block, and the blocks that a download needs.
#include "workbench/compile/compile_services.h"

#include "host/code_page.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/progress.h"

using namespace workbench;

HRESULT CMRVCopileServices::QueryOverwrite(BSTR blockName, int32_t* answer)
{
    if (!answer)
        return E_POINTER;
    return com::guarded([&] {
        *answer = answerFor(host::fromWide(host::wideOf(blockName)));
        return S_FALSE;
    });
}

int32_t CMRVCopileServices::answerFor(const std::string& blockName)
{
    // A block kept earlier in the run stays kept without a second question; after an answer of all the question
    // comes only while some block of the run was kept, and the others are replaced.
    if (list_.wasKeptInRun(blockName))
        return compile::overwrite_answer::kKeep;
    if (list_.IsOverwriteAll())
        return compile::overwrite_answer::kOverwrite;
    user().raiseMainWindow();
    switch (user().askOverwrite(blockName)) {
    case OverwriteChoice::Overwrite: return compile::overwrite_answer::kOverwrite;
    case OverwriteChoice::OverwriteAll: list_.SetOverwriteAll(true); return compile::overwrite_answer::kOverwriteAll;
    case OverwriteChoice::Cancel:
    case OverwriteChoice::Closed:
        theProgress.LogAbortOnce();
        theProgress.Cancelled = true;
        break;
    case OverwriteChoice::Keep: list_.noteKept(blockName); break;
    }
    return compile::overwrite_answer::kKeep;
}

BOOL CMRVCopileServices::ContinuePhase(uint32_t phase)
{
    return !theApp.state.showProgress || advanceToPhase(phase);
}

HRESULT CMRVCopileServices::ReportBlockToLoad(IMrvBlock* block)
{
    const auto reported = com::Ptr<IMrvBlock>::adopt(block);
    return com::guarded([&] {
        if (reported)
            list_.ReportBlockToLoad(*block);
        return S_OK;
    });
}
