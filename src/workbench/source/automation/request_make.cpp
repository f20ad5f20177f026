// The workers of MAKE: the source is compiled as a make, with its messages in the client's result file, either whole
// or one block at a time as the client hands the blocks over. A make is refused while several sources are open.
#include "workbench/source/automation/automation.h"

#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/logging.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <utility>

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

constexpr int32_t kBlockNotInMake = 12813;
constexpr ObjectType kBlockTypes[] = {1138945, 1138946, 1138947, 1138948, 1138950};

/// A source that the make of a whole source opened is the request's while it compiles, so that the user's sources
/// that it compiles keep what it said of them; one that the user had open stays theirs.
void markAsRequests(CMrvQuelleDoc& document)
{
    if (!document.GetPath().IsAlreadyOpen())
        document.SetRequestDocument(true);
}

/// A make file that the make opened closes after it, and its list with it: the user's source that showed that list
/// shows its own again, which holds what the make said of it.
void showOwnListsAfterMake(const CMrvQuelleDoc& makeDocument)
{
    if (makeDocument.GetPath().IsAlreadyOpen())
        return;
    for (CMrvQuelleDoc* source : theSourceDocuments) {
        if (source != &makeDocument && !source->IsOpenedHidden() && !source->IsRequestDocument() &&
            source->messages().shownMakeDocument() == &makeDocument)
            source->messages().showOwnListAfterMake();
    }
}

} // namespace

bool RequestDocument::isMakeRefused(bool visibleToo) const
{
    // One source beside the make is allowed; a make of one block also minds only the sources the user sees.
    return theApp.GetOpenDocumentCount() > 1 && (!visibleToo || theApp.GetVisibleDocumentCount() > 1);
}

void RequestDocument::takeOwnershipForMake(int32_t flags)
{
    theApp.state.showProgress = false;
    window().minimizeMainWindow();
    setOwnership(!(flags & request_flag::kUserKeepsControl));
    if (!theApp.state.jobRunning)
        user().raiseMainWindow();
}

void RequestDocument::saveMakeOptions()
{
    const CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    if (!savedOverwrite_)
        savedOverwrite_ = options.Overwrite;
    if (!savedObjectCode_)
        savedObjectCode_ = options.ObjectCode;
}

void RequestDocument::restoreMakeOptions()
{
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    if (savedOverwrite_)
        options.Overwrite = *std::exchange(savedOverwrite_, std::nullopt);
    if (savedObjectCode_)
        options.ObjectCode = *std::exchange(savedObjectCode_, std::nullopt);
}

int32_t RequestDocument::makeStartWorker(const Identity& object, std::string_view resultFile, std::string_view pathText,
                                         int32_t flags)
{
    saveMakeOptions();
    if (isMakeRefused(true))
        return result::kBusy;
    takeOwnershipForMake(flags);
    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    applyOwnership();
    if (!document)
        return result::kDone;
    document->compiler().RunPreParser(false);
    automation().requestDocument = document;
    automation().resultFile = resultFile;
    return result::kDone;
}

int32_t RequestDocument::resultOfMake(CMrvQuelleDoc& document, bool answersWithFile)
{
    CompileMessages& messages = document.messages();
    // A run that failed without saying why must not look like a clean one.
    if (messages.outcome().failed && messages.outcome().errors == 0)
        messages.countUntoldFailure();
    if (messages.outcome().errors == 0 && messages.outcome().warnings == 0)
        return result::kMadeClean;
    const std::string& file = automation().resultFile;
    if (file.empty())
        return answersWithFile ? result::kFailed : result::kMadeWithMessages;
    const int32_t written = WriteTraceFile(messages.counted(), file);
    return written == result::kFailed || answersWithFile ? written : result::kMadeWithMessages;
}

int32_t RequestDocument::makeWorker(const Identity& object, std::string_view resultFile, std::string_view pathText,
                                    int32_t flags)
{
    saveMakeOptions();
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    if (isMakeRefused(false)) {
        restoreMakeOptions();
        // Nothing was opened: the end of the request must not take the document of an earlier one for the make's.
        theApp.state.automationState = AutomationState::Idle;
        return result::kBusy;
    }
    options.Overwrite = options.ObjectCode = true;
    takeOwnershipForMake(flags);

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    applyOwnership();
    int32_t made = result::kDone;
    if (document) {
        markAsRequests(*document);
        automation().resultFile = resultFile;
        document->compiler().OnCompile();
        made = resultOfMake(*document, false);
        // While a make runs the compile keeps its trace buffer for the result file.
        deleteCompileTraceBuffer();
        showOwnListsAfterMake(*document);
        closeIfOpenedForMake(*document);
    }
    restoreMakeOptions();
    theApp.state.automationState = AutomationState::Idle;
    theApp.state.showProgress = true;
    // Also when no source was opened, and the answer is 0 and ends no request: the client owns no run any more.
    setOwnership(false);
    return made;
}

int32_t RequestDocument::makeBlock(const Identity& block)
{
    AutomationRecord& record = automation();
    CMrvQuelleDoc* document = record.requestDocument;
    if (!isOneOf(block, kBlockTypes))
        return result::kDone;
    // The make's source could not be opened: its block ends the request all the same, and the run is the user's again.
    if (!document) {
        endRequest();
        return result::kDone;
    }
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    options.Overwrite = options.ObjectCode = true;
    const std::string name = nameOf(block);
    document->compiler().needsReparse = false;

    int32_t made = result::kMadeClean;
    const int32_t index = document->compiler().blocks().FindBlockByName(name);
    CompileMessages& messages = document->messages();
    messages.begin();
    if (index < 0) {
        LogMessageAt(kBlockNotInMake, 0, 0, name);
        messages.collectRemaining();
        const bool isWritten = WriteTraceFile(messages.counted(), record.resultFile) != result::kFailed;
        made = isWritten || record.resultFile.empty() ? result::kNoSuchBlock : result::kFailed;
    } else {
        const objapi::CurrentSetGuard currentSet;
        const ObjectSetBracket bracket(document->GetPath());
        // Memory that runs out in the compile is a message of the make, which its result file then holds, as is all
        // that the compile logged outside its block, such as why its session could not begin.
        runCatchingNoMemory([document, index] { return document->compiler().blocks().CompileBlockAt(index); });
        messages.collectRemaining();
        made = resultOfMake(*document, true);
    }
    deleteCompileTraceBuffer();
    closeIfOpenedForMake(*document);
    endRequest();
    return made;
}

} // namespace workbench
