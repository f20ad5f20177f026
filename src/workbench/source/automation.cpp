// The request state machine of the source document's automation. A request names an object by its identity and a
// verb; its worker opens the object through the current path and compiles, shows or prints it. What a request spans
// over several calls lies in the automation record, and every request puts back what it changed when it ends.
#include "workbench/source/automation.h"

#include "blockstore/blockstore.h"
#include "debugger/srcmap/source_position.h"
#include "host/ascii.h"
#include "host/message_port.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/browser/parent_path.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/logging.h"
#include "workbench/source/call_parameters.h"
#include "workbench/source/compile_messages.h"
#include "workbench/source/document.h"
#include "workbench/source/document_template.h"
#include "workbench/source/source_compiler.h"
#include "workbench/source/source_file.h"

#include <algorithm>
#include <charconv>

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kAskXref = 32234;
constexpr langres::TextId kBlockOlderThanSource = 32236;
constexpr langres::TextId kUnknownManyVerb = 32235;
constexpr int32_t kBlockNotInMake = 12813;
constexpr int32_t kRequestTraceCapacity = 20;
constexpr int32_t kMakeTraceCapacity = 1000;
/// Long attribute of a block's environment that marks a project whose blocks know their source lines.
constexpr int32_t kSourceLinesAttribute = 4104;
constexpr int32_t kBlocksWithSourceLines = 3;

/// Of a print object: non-zero asks for a preview instead of a print.
constexpr int32_t kPreviewAttribute = 1203;

// makeBlock accepts these types; showBlock accepts the narrower list below.
constexpr ObjectType kBlockTypes[] = {1138945, 1138946, 1138947, 1138948, 1138950};
constexpr ObjectType kShownBlockTypes[] = {1138945, 1138946, 1138948};

// Stands in whenever no window is set, so theWindow is never null and the workers call it without
// a check.
AutomationWindow plainWindow;
AutomationWindow* theWindow = &plainWindow;

bool isSource(const Identity& object)
{
    return object.ObjType == type::kSource || object.ObjType == kSecondSourceType;
}

template <size_t N>
bool isOneOf(const Identity& object, const ObjectType (&types)[N])
{
    return std::ranges::find(types, object.ObjType) != std::end(types);
}

/// A missing or unreadable number is 0.
int32_t numberOf(std::string_view word, int base = 10)
{
    int32_t value = 0;
    // On unreadable or overflowing text from_chars leaves the value at 0. It stops at the first
    // character that is no digit, so "12x" gives 12.
    std::from_chars(word.data(), word.data() + word.size(), value, base);
    return value;
}

std::string_view wordAt(const std::vector<std::string_view>& words, size_t index)
{
    return index < words.size() ? words[index] : std::string_view();
}

void logObjectFailure()
{
    AUTLogError("MRV", catalogue::kInternalError, catalogue::kInternalError, kSeverityShow, nullptr);
}

/// The ownership of the run: while the client owns it, a compile collects its messages itself.
void setOwnership(bool owned)
{
    theApp.state.jobRunning = owned;
}

// Copies the inverse of the ownership flag into the record. The workers call it after opening the
// document, so it reflects the ownership they chose before.
void applyOwnership()
{
    automation().userControl = !theApp.state.jobRunning;
}

/// The trace buffer that SetParam makes active; it goes with the next request or the connection.
class RequestTraceBuffer {
public:
    ~RequestTraceBuffer() { release(); }

    // Releasing first means that there is at most one request buffer, and that previous_ holds the
    // buffer active before this request rather than an older request's own.
    void renew()
    {
        release();
        buffer_ = AUTCreateTraceBuffer(kRequestTraceCapacity, kTraceBufferNormal);
        if (!buffer_)
            logObjectFailure();
        else
            previous_ = AUTSetActiveTraceBuffer(buffer_);
    }

    void release()
    {
        if (!buffer_)
            return;
        // The earlier buffer comes back only if ours is still the active one; a buffer that
        // someone else has activated since stays in place.
        if (AUTGetActiveTraceBuffer() == buffer_)
            AUTSetActiveTraceBuffer(previous_);
        // The handle is cleared as it is deleted, so a second release does nothing.
        AUTDeleteTraceBuffer(std::exchange(buffer_, 0));
    }

private:
    HTraceBuffer buffer_ = 0;
    HTraceBuffer previous_ = 0;
};

RequestTraceBuffer requestTraceBuffer;

/// Reads the object's name in a set of its own, which leaves the current one as it was.
std::string nameOf(const Identity& object)
{
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    host::SystemString name;
    if (const HObject handle = objectOf(object); !handle || AUTGetName(handle, name.out()) != kOk)
        logObjectFailure();
    return std::string(name.bytes());
}

void goTo(CMrvQuelleDoc& document, int32_t line, int32_t column)
{
    if (SourceEditor* editor = document.GetSourceView())
        editor->GoToPosition(line, column, false);
}

/// The template opens it again, which brings its frame to the front.
void bringForward(CMrvQuelleDoc& document)
{
    theApp.GetDocTemplate()->ShowDocument(document);
}

void closeDocumentOf(const Identity& object)
{
    if (CMrvQuelleDoc* document = theApp.FindDocumentOf(object))
        document->OnCloseDocument();
}

/// Posted closes come here; a document that has gone meanwhile is no harm.
HWND closer()
{
    static const HWND endpoint = host::createEndpoint([](const host::Message& message) -> LRESULT {
        if (const auto* object = message.payloadAs<Identity>())
            closeDocumentOf(*object);
        return 0;
    });
    return endpoint;
}

bool isPreviewAsked(const std::vector<Identity>& printObjects)
{
    // One object with a non-zero attribute is enough. An object that cannot be opened or read
    // counts as not asking.
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    for (const Identity& object : printObjects) {
        int32_t value = 0;
        if (const HObject handle = objectOf(object);
            handle && AUTGetLongAttribute(handle, kPreviewAttribute, &value) == kOk && value != 0)
            return true;
    }
    return false;
}

} // namespace

bool AutomationWindow::printNow(CMrvQuelleDoc&, bool)
{
    // Without windows there is no printer.
    logObjectFailure();
    return false;
}

std::vector<std::string_view> blankSeparatedWords(std::string_view text)
{
    // The words are views into the given text, which must outlive them. Only the blank separates,
    // and runs of blanks give no empty words: " A  12" yields "A" and "12". For the last word find
    // returns npos, which the minimum turns into the text's length.
    std::vector<std::string_view> words;
    for (size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(' ', end);
    }
    return words;
}

AutomationRecord& automation()
{
    // One record serves the whole program, because a request spreads over several calls: SetParam
    // or SetManyParam fills it and SetObjectArray works from it.
    static AutomationRecord record;
    return record;
}

void setAutomationWindow(AutomationWindow* window)
{
    theWindow = window ? window : &plainWindow;
}

// OpenCurrentObject takes no arguments and works from the current path, so the path must be
// complete before the call. Both flags are cleared first so that a value from an earlier request
// does not carry over. The result may be null, and the callers check for it.
CMrvQuelleDoc* openRequestedObject(const Identity& object, std::string_view pathText)
{
    CPath& path = *theApp.GetCurrentPath();
    path.SetObjectId(object.ObjType, object.ObjID, object.UnitType, object.UnitID, object.EnvType, object.EnvID);
    path.SetParentPath(std::string(pathText));
    path.SetHiddenOpen(false);
    path.SetAlreadyOpen(false);
    CMrvQuelleDoc* document = theApp.OpenCurrentObject();
    if (document && document->IsOpenedHidden())
        document->SetHiddenOpen(false);
    return document;
}

// The close is posted rather than done here, so the worker that calls this can still use the
// document until it returns. The message carries a copy of the identity instead of a pointer, and
// the document is looked up again when the message arrives.
void closeLater(CMrvQuelleDoc& document)
{
    document.SetRequestDocument(true);
    static const uint32_t kCloseDocument = host::registerMessage("MrvCloseRequestDocument");
    host::postMessage(
        closer(), {.number = kCloseDocument, .payload = std::make_shared<Identity>(document.GetPath().GetIdentity())});
}

RequestDocument::~RequestDocument()
{
    endRequest();
    automation().printFile.clear();
    requestTraceBuffer.release();
}

// Brings the record, the make options and the application flags back to rest. It may run when no
// request is active: the options are restored only if they were saved.
void RequestDocument::endRequest()
{
    AutomationRecord& record = automation();
    // This must look at the state before it is set to Idle below. Only a make by blocks leaves a
    // document here that nobody else would close; those of the edit and print requests stay.
    if (theApp.state.automationState == AutomationState::MakeBlock && record.requestDocument)
        closeLater(*record.requestDocument);
    theApp.state.automationState = AutomationState::Idle;
    record.requestDocument = nullptr;
    record.objectCount = record.itemCount = 0;
    restoreMakeOptions();
    theApp.state.quietAutomation = false;
    theApp.state.showProgress = true;
    setOwnership(false);
}

// Entry for a request on one object. The state is set before the worker runs because the worker
// may refine it: editWorker turns Edit into EditAtAddress or EditPositioned, printWorker turns
// Print into PrintDescribed. SetObjectArray later goes by that refined state when it receives the
// objects that follow.
int32_t RequestDocument::SetParam(const Identity& object, std::string_view verb, int32_t count,
                                  std::string_view parameter, std::string_view pathText, int32_t flags)
{
    const WaitCursor wait;
    AutomationRecord& record = automation();
    automationResult_ = result::kDone;
    requestTraceBuffer.renew();
    // Whatever the request does, the members that it sets do not outlive it.
    const host::ScopeGuard endOfCall([] { theApp.state.quietAutomation = false; });
    theApp.state.quietAutomation = flags & request_flag::kSilent;
    // A count other than 0 announces objects that will follow through SetObjectArray, so what an
    // earlier request left in the record is dropped. With 0 the counters stay as they are.
    if (count != 0) {
        record.requestDocument = nullptr;
        record.objectCount = 0;
        record.itemCount = count;
        record.many = false;
    }

    const auto is = [verb](const char* name) { return host::equalsIgnoringCase(verb, name); };
    const bool isMake = is("MAKE");
    if (!is("EDIT") && !is("PRINT") && !is("COMPILE") && !is("XREF") && !isMake && !is("MAKEEDIT"))
        return result::kFailed;
    // A make is quiet whatever the flags say, so the main window is shown for it only when
    // kShowWindow is given.
    if (isMake)
        theApp.state.quietAutomation = true;
    if (!theApp.state.quietAutomation || (flags & request_flag::kShowWindow))
        theWindow->ShowMainWindow();

    if (is("EDIT")) {
        theApp.state.automationState = AutomationState::Edit;
        return editWorker(object, parameter, pathText);
    }
    if (is("PRINT")) {
        theApp.state.automationState = AutomationState::Print;
        return printWorker(object, parameter, pathText, flags);
    }
    if (is("COMPILE")) {
        theApp.state.automationState = AutomationState::Compile;
        return compileWorker(object, parameter, pathText, flags);
    }
    if (is("XREF"))
        return xrefQuestion(object, parameter, pathText, flags);
    if (isMake) {
        theApp.state.automationState = AutomationState::MakeBlock;
        // With a count, the source is only opened and parsed here, and makeBlock compiles the
        // block named later. Without one, the whole source is compiled within this call.
        const int32_t made = count != 0 ? makeStartWorker(object, parameter, pathText, flags)
                                        : makeWorker(object, parameter, pathText, flags);
        if (made != result::kDone) {
            endRequest();
            // Kept for objects that still arrive: the state is Idle by then, and SetObjectArray
            // returns this value to them, for instance kBusy after a refused make.
            automationResult_ = made;
        }
        return made;
    }
    theApp.state.automationState = AutomationState::Compile;
    return makeEditWorker(object, parameter, pathText);
}

// A silent compile applies the call's parameters, minimizes the window and posts the close of its
// document; a visible one raises the window and leaves the document open. The answer is kDone in
// either case, even if the object could not be opened, so the outcome of the compile is not in the
// return value.
int32_t RequestDocument::compileWorker(const Identity& object, std::string_view parameter, std::string_view pathText,
                                       int32_t flags)
{
    const bool silent = theApp.state.quietAutomation;
    CallParameters parameters;
    bool applied = false;
    if (silent) {
        // Once a request has left a document open, a silent compile no longer takes ownership.
        if (!automation().leftOpen)
            setOwnership(!(flags & request_flag::kUserKeepsControl));
        applied = parameters.ApplyCallParameters(parameter);
        theWindow->minimizeMainWindow();
    } else {
        setOwnership(false);
        user().raiseMainWindow();
    }

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (automation().automatedRun)
        applyOwnership();
    if (document)
        document->compiler().OnCompile();
    // The call's parameters hold for this one compile. They are put back even when no document was
    // opened.
    if (applied)
        parameters.RestoreCallParameters();
    if (document) {
        if (silent)
            closeLater(*document);
        else
            automation().leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

int32_t RequestDocument::editWorker(const Identity& object, std::string_view parameter, std::string_view pathText)
{
    AutomationRecord& record = automation();
    setOwnership(false);
    int32_t line = 0;
    int32_t column = 0;
    if (!parameter.empty()) {
        const std::vector<std::string_view> words = blankSeparatedWords(parameter);
        if (parameter.starts_with("SAZ")) {
            record.codeAddress = numberOf(wordAt(words, 1));
            theApp.state.automationState = AutomationState::EditAtAddress;
        } else {
            theApp.state.automationState = AutomationState::EditPositioned;
            if (parameter.starts_with("XREF")) {
                line = numberOf(wordAt(words, 2));
                column = numberOf(wordAt(words, 3));
            }
        }
    }

    user().raiseMainWindow();
    std::string path(pathText);
    // When objects are to follow, the parent path is read from the object itself and the caller's
    // path text is not used.
    if (record.itemCount != 0) {
        const CurrentSetGuard current;
        const ScopedSet set(set_mode::kRead);
        host::SystemString parentPath;
        if (const HObject handle = objectOf(object); !handle || AUTGetParentPath(handle, parentPath.out()) != kOk)
            logObjectFailure();
        path = parentPath.bytes();
    }
    CMrvQuelleDoc* document = openRequestedObject(object, path);
    if (!document)
        return result::kFailed;
    record.userControl = true;
    bringForward(*document);
    if (!parameter.empty())
        goTo(*document, line, column);
    record.requestDocument = document;
    record.leftOpen = true;
    return result::kDone;
}

// Has two modes, chosen by kShowWindow. Without the flag the document is printed in this call.
// With it the document is only opened and the description read; printStep prints once the
// announced print objects have arrived through SetObjectArray.
int32_t RequestDocument::printWorker(const Identity& object, std::string_view parameter, std::string_view pathText,
                                     int32_t flags)
{
    AutomationRecord& record = automation();
    setOwnership(!(flags & request_flag::kUserKeepsControl));
    const bool forPrintServer = flags & request_flag::kShowWindow;
    // Left over from an earlier print request otherwise, and printStep would take them for this
    // one's.
    printObjects_.clear();
    printDescription_.reset();
    if (forPrintServer) {
        theApp.state.automationState = AutomationState::PrintDescribed;
        if (!parameter.empty())
            printDescription_ = readPrintDescription(parameter, currentPrintSettings());
    }
    if (!theApp.state.jobRunning)
        user().raiseMainWindow();

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (record.automatedRun)
        applyOwnership();
    if (!document) {
        setOwnership(false);
        return result::kDone;
    }
    // openRequestedObject clears this flag before opening, so it speaks of this opening alone. It
    // decides below whether the document may be closed again.
    const bool wasOpen = document->GetPath().IsAlreadyOpen();
    record.requestDocument = document;
    if (forPrintServer) {
        if (flags & request_flag::kToFront)
            user().raiseMainWindow();
    } else {
        theWindow->printNow(*document, false);
        // Only a document that this request opened itself, in a run the client owns, is closed.
        // One that was open before belongs to the user.
        if (theApp.state.jobRunning && !wasOpen)
            closeLater(*document);
        else
            record.leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

// Collects print objects and prints when the last announced object has come. Objects of other
// types count down too but are not collected: with a count of 3, the first two calls return at
// once and the third brings the counter to 0 and prints.
int32_t RequestDocument::printStep(const Identity& printObject)
{
    AutomationRecord& record = automation();
    --record.itemCount;
    if (printObject.ObjType == type::kPrintObject)
        printObjects_.push_back(printObject);
    CMrvQuelleDoc* document = record.requestDocument;
    if (record.itemCount > 0 || !document)
        return result::kDone;

    // The described settings replace the current ones for this print only, so those are saved
    // first and put back right after it.
    const PrintSettings saved = currentPrintSettings();
    if (printDescription_)
        applyPrintSettings(*printDescription_);
    const bool preview = isPreviewAsked(printObjects_);
    theWindow->printNow(*document, preview);
    applyPrintSettings(saved);
    theWindow->parametersChanged();
    // After a preview the document stays open, as does one that was open before the request; the
    // state then stays PrintDescribed.
    if (!preview && !document->GetPath().IsAlreadyOpen()) {
        closeLater(*document);
        theApp.state.automationState = AutomationState::Idle;
        theApp.state.quietAutomation = false;
    }
    return result::kDone;
}

int32_t RequestDocument::xrefQuestion(const Identity& object, std::string_view parameter, std::string_view pathText,
                                      int32_t flags)
{
    (void)parameter;
    const std::string name = nameOf(object);
    user().raiseMainWindow();
    if (user().ask(langres::text(kApplicationName), langres::format(kAskXref, name), Buttons::YesNo) != Answer::Yes) {
        // The state goes back to Idle so that objects arriving after a refusal start no work.
        theApp.state.automationState = AutomationState::Idle;
        return result::kDeclined;
    }
    theApp.state.automationState = AutomationState::Xref;
    return xrefWorker(object, pathText, flags);
}

int32_t RequestDocument::xrefWorker(const Identity& object, std::string_view pathText, int32_t)
{
    const bool owned = theApp.state.quietAutomation;
    setOwnership(owned);
    if (!owned)
        user().raiseMainWindow();
    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    applyOwnership();
    if (document) {
        CMrvCompileOptions& options = *theSettings.GetCompileOptions();
        // Copied by value before SetXref, since options refers to the live settings. The option is
        // on for this one compile only.
        const bool savedXref = options.Xref;
        theSettings.SetXref(true);
        document->compiler().OnCompile();
        theSettings.SetXref(savedXref);
        if (owned && !document->GetPath().IsAlreadyOpen())
            closeLater(*document);
        else
            automation().leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

// With visibleToo, open documents stand in the way only if at least one of them is visible. If a
// single hidden document is open, makeStartWorker goes ahead while makeWorker answers kBusy.
bool RequestDocument::isMakeRefused(bool visibleToo) const
{
    // The client's own object is not among the documents: any other is one too many.
    return theApp.GetOpenDocumentCount() > 0 && (!visibleToo || theApp.GetVisibleDocumentCount() > 0);
}

void RequestDocument::takeOwnershipForMake(int32_t flags)
{
    // The progress display stays off for the whole make. makeWorker turns it on again at its end,
    // and endRequest does so for a make by blocks.
    theApp.state.showProgress = false;
    theWindow->minimizeMainWindow();
    setOwnership(!(flags & request_flag::kUserKeepsControl));
    if (!theApp.state.jobRunning)
        user().raiseMainWindow();
}

// Saves only what is not already saved. If a second make starts before the first has been
// restored, the user's values are kept rather than the forced ones.
void RequestDocument::saveMakeOptions()
{
    const CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    if (!savedOverwrite_)
        savedOverwrite_ = options.Overwrite;
    if (!savedObjectCode_)
        savedObjectCode_ = options.ObjectCode;
}

// Taking the value out of the optional makes a repeated call harmless, and there are such calls:
// makeWorker restores, and then SetParam may call endRequest, which restores again.
void RequestDocument::restoreMakeOptions()
{
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    if (savedOverwrite_)
        options.Overwrite = *std::exchange(savedOverwrite_, std::nullopt);
    if (savedObjectCode_)
        options.ObjectCode = *std::exchange(savedObjectCode_, std::nullopt);
}

// First half of a make by blocks: it opens the source and runs the pre-parser, and makeBlock later
// looks the block up by name. The options are saved here but forced only in makeBlock. If the
// document cannot be opened the answer is still kDone, and makeBlock then finds no request
// document and does nothing.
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
    document->SetRequestDocument(true);
    return result::kDone;
}

// Turns the counted messages into an answer and writes them to the result file if one is named.
// With answersWithFile the caller gets the result of the writing, and kFailed if there is no file
// name. Without it the caller gets kMadeWithMessages, unless the file could not be written. A run
// with neither errors nor warnings writes no file.
int32_t RequestDocument::resultOfMake(CMrvQuelleDoc& document, bool answersWithFile)
{
    CompileMessages& messages = document.messages();
    // A run that failed without saying why must not look like a clean one.
    if (messages.outcome().failed && messages.outcome().errors == 0)
        messages.countFailure(catalogue::kInternalError);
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
        // Needed because the options were saved just above; nothing has been forced yet.
        restoreMakeOptions();
        return result::kBusy;
    }
    options.Overwrite = options.ObjectCode = true;
    takeOwnershipForMake(flags);

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    applyOwnership();
    int32_t made = result::kDone;
    if (document) {
        document->SetRequestDocument(true);
        automation().resultFile = resultFile;
        document->compiler().OnCompile();
        // The result file is written in here, so this must come before the trace buffer is
        // deleted.
        made = resultOfMake(*document, false);
        // While a make runs the compile keeps its trace buffer for the result file.
        deleteCompileTraceBuffer();
        closeLater(*document);
    }
    // Restored here and not left to endRequest, because SetParam skips that call when the answer
    // is kDone, as it is when no document was opened.
    restoreMakeOptions();
    theApp.state.automationState = AutomationState::Idle;
    theApp.state.showProgress = true;
    return made;
}

int32_t RequestDocument::makeEditWorker(const Identity& object, std::string_view digits, std::string_view pathText)
{
    AutomationRecord& record = automation();
    setOwnership(false);
    theApp.state.automationState = AutomationState::EditPositioned;
    int32_t line = 0;
    int32_t column = 0;
    constexpr size_t kDigitsLength = 9;
    if (digits.size() >= kDigitsLength) {
        for (size_t index = 0; index < kDigitsLength; index += 2)
            line = line * 16 + numberOf(digits.substr(index, 1), 16);
        column = 1;
    }
    line = std::max(line, 1);

    user().raiseMainWindow();
    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (!document)
        return result::kDone;
    record.userControl = true;
    bringForward(*document);
    goTo(*document, line, column);
    record.requestDocument = document;
    record.leftOpen = true;
    return result::kDone;
}

// Only prepares a request for many objects: it stores the verb as the state, with the parameter
// and the flags. The compiling happens in SetObjectArray, once per source handed over. For a verb
// other than COMPILE or XREF the user is told and the state is left alone, yet the answer is
// kDone.
int32_t RequestDocument::SetManyParam(int32_t objectCount, std::string_view verb, int32_t itemCount,
                                      std::string_view parameter, int32_t flags)
{
    AutomationRecord& record = automation();
    // Each object of the list is served silently or not by the flags kept here, not by what this call leaves set.
    const host::ScopeGuard endOfCall([] { theApp.state.quietAutomation = false; });
    theApp.state.quietAutomation = flags & request_flag::kSilent;
    theWindow->ShowMainWindow();
    if (objectCount != 0 || itemCount != 0) {
        record.requestDocument = nullptr;
        record.objectCount = objectCount;
        record.itemCount = itemCount;
        record.many = true;
    }
    const auto is = [verb](const char* name) { return host::equalsIgnoringCase(verb, name); };
    if (is("COMPILE") || is("XREF")) {
        if (is("XREF"))
            user().raiseMainWindow();
        theApp.state.automationState = is("COMPILE") ? AutomationState::Compile : AutomationState::Xref;
        record.parameterText = parameter;
        record.flagsCopy = flags;
    } else {
        theApp.state.quietAutomation = false;
        user().tell(langres::text(kApplicationName), langres::format(kUnknownManyVerb, verb));
    }
    return result::kDone;
}

// Receives the objects that follow a request, one per call. The state left by SetParam or
// SetManyParam alone decides what is done with each of them.
int32_t RequestDocument::SetObjectArray(const Identity& object)
{
    AutomationRecord& record = automation();
    // Called only after a source has been served, so objects of other types do not use up the
    // count. With a count of 2, the second source brings it to 0 and ends the request.
    const auto countDown = [&record] {
        if (--record.objectCount <= 0)
            theApp.state.automationState = AutomationState::Idle;
    };
    switch (theApp.state.automationState) {
    case AutomationState::Compile:
        if (!isSource(object))
            return result::kDone;
        theApp.state.quietAutomation = record.flagsCopy & request_flag::kSilent;
        compileWorker(object, record.parameterText, {}, record.flagsCopy);
        theApp.state.quietAutomation = false;
        countDown();
        return result::kDone;
    case AutomationState::Xref: {
        if (!isSource(object))
            return result::kDone;
        theApp.state.quietAutomation = record.flagsCopy & request_flag::kSilent;
        const int32_t answer = xrefWorker(object, {}, record.flagsCopy);
        theApp.state.quietAutomation = false;
        countDown();
        return answer;
    }
    case AutomationState::Print: return result::kDone;
    case AutomationState::PrintDescribed: return printStep(object);
    case AutomationState::Edit:
    case AutomationState::EditAtAddress: return showBlock(object);
    // SetParam has already moved the editor to the position, so the object only ends the request.
    case AutomationState::EditPositioned: theApp.state.automationState = AutomationState::Idle; return result::kDone;
    case AutomationState::MakeBlock: return makeBlock(object);
    case AutomationState::Idle: break;
    }
    // No request is waiting, so the object gets the answer of the last SetParam.
    return automationResult_;
}

// Moves the editor of the request's document to where the block begins, or to the stored code
// address within it. Blocks of other types, and those whose environment lacks the expected marker,
// are passed over with kDone and leave the item counter as it is.
int32_t RequestDocument::showBlock(const Identity& block)
{
    AutomationRecord& record = automation();
    CMrvQuelleDoc* document = record.requestDocument;
    if (!document || !isOneOf(block, kShownBlockTypes))
        return result::kDone;
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    const HObject handle = objectOf(block);
    int32_t marker = 0;
    const HObject environment = handle ? AUTGetEnvObject(handle) : 0;
    if (!environment || AUTGetLongAttribute(environment, kSourceLinesAttribute, &marker) != kOk ||
        marker != kBlocksWithSourceLines)
        return result::kDone;

    host::TimeStamp blockStamp;
    int32_t line = 1;
    int16_t column = 1;
    int32_t value3 = 0;
    int16_t value4 = 0;
    rg_d_get_source_info(handle, &blockStamp, &line, &column, &value3, &value4);
    // The user is only warned; the position is still shown, although it may no longer fit the
    // changed source.
    if (blockStamp < document->file().GetSourceStamp())
        user().tell(langres::text(kApplicationName),
                    langres::format(kBlockOlderThanSource, nameOf(block), document->GetObjectName()));
    if (theApp.state.automationState == AutomationState::EditAtAddress) {
        int sourceLine = 0;
        int sourceColumn = 0;
        // If the address cannot be resolved, the block's own position from above remains in use.
        if (SAZtoSource(handle, static_cast<uint32_t>(record.codeAddress), nullptr, &sourceLine, &sourceColumn) == 0) {
            line = sourceLine;
            // One is taken off because goTo below adds one: source column 5 is stored as 4 and
            // shown as 5.
            column = static_cast<int16_t>(sourceColumn - 1);
        }
    }
    goTo(*document, line, column + 1);
    --record.itemCount;
    return result::kDone;
}

// Second half of a make by blocks: compiles the one named block of the source that makeStartWorker
// opened, then ends the request. A further object therefore finds the state Idle and gets the
// stored answer of SetParam.
int32_t RequestDocument::makeBlock(const Identity& block)
{
    AutomationRecord& record = automation();
    CMrvQuelleDoc* document = record.requestDocument;
    if (!document || !isOneOf(block, kBlockTypes))
        return result::kDone;
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    options.Overwrite = options.ObjectCode = true;
    const std::string name = nameOf(block);
    document->compiler().needsReparse = false;

    int32_t made = result::kMadeClean;
    const int32_t index = document->compiler().blocks().FindBlockByName(name);
    CompileMessages& messages = document->messages();
    // Begun before the lookup result is used, so the message about an unknown block is counted
    // like those of a compile and reaches the result file.
    messages.begin();
    if (index < 0) {
        LogMessageAt(kBlockNotInMake, 0, 0, name);
        messages.collectRemaining();
        const bool isWritten = WriteTraceFile(messages.counted(), record.resultFile) != result::kFailed;
        // kFailed is answered only if a result file was named and could not be written; otherwise
        // the caller learns that the block does not exist.
        made = isWritten || record.resultFile.empty() ? result::kNoSuchBlock : result::kFailed;
    } else {
        const objapi::CurrentSetGuard currentSet;
        const ObjectSetBracket bracket(document->GetPath());
        document->compiler().blocks().CompileBlockAt(index);
        made = resultOfMake(*document, true);
    }
    // Only now, since both branches above write the result file from the messages of this run.
    deleteCompileTraceBuffer();
    closeLater(*document);
    endRequest();
    return made;
}

} // namespace workbench
