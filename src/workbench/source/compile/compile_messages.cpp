// From the trace buffer into the message list.
#include "workbench/source/compile/compile_messages.h"

#include "base/logging.h"
#include "host/ascii.h"
#include "host/sqlite.h"
#include "langres/langres.h"
#include "suite/catalogue/catalogue.h"
#include "suite/catalogue/shared_messages.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/commands/command_ids.h"
#include "workbench/compile/logging.h"
#include "workbench/source/document/document.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kCompileHeader = 41001;
constexpr langres::TextId kCompileHeaderBesideCopies = 47619;
constexpr langres::TextId kSummary = 41002;
constexpr langres::TextId kSummaryOfFullList = 47951;
constexpr langres::TextId kFailedWithFullListOfWarnings = 47952;
constexpr langres::TextId kCancelledAtQuestion = 48003;

constexpr int32_t kTraceCapacity = 1000;
constexpr size_t kMaxTextLength = 511;

HTraceBuffer traceBuffer = 0;
HTraceBuffer previousTraceBuffer = 0;

MessageKind kindOf(HTraceEntry entry)
{
    switch (static_cast<catalogue::Group>(AUTGetTraceErrGroup(entry))) {
    case catalogue::Group::Warning: return MessageKind::Warning;
    case catalogue::Group::Error: return MessageKind::Error;
    }
    return MessageKind::Other;
}

TraceMessage messageOf(HTraceEntry entry)
{
    host::SystemString text;
    AUTGetTraceText(entry, text.out());
    host::SystemString helpFile;
    if (AUTGetTraceHelpFile(entry, helpFile.out()) != objapi::kOk)
        helpFile = {};
    const uint32_t position = AUTGetTraceAdditionalInfo(entry);
    // The position value has room for 8 bits of the column only; the text has all of it.
    const std::optional<catalogue::TextPosition> written = catalogue::positionIn(text.bytes());
    return {kindOf(entry),
            AUTGetTraceErrorID(entry),
            AUTGetTraceServiceNumber(entry),
            static_cast<int32_t>(rgLineOf(position)),
            written ? written->column : rgColumnOf(position),
            std::string(text.bytes().substr(0, kMaxTextLength)),
            position,
            std::string(helpFile.bytes())};
}

/// A cancel at a block's question stands alone, with no place: the list says it in a sentence of its own.
std::string listedTextOf(const TraceMessage& message)
{
    return isCancelAtQuestion(message) ? cancelledAtQuestionText() : message.text;
}

int32_t listedNumberOf(const TraceMessage& message)
{
    return static_cast<int32_t>(static_cast<uint32_t>(message.serviceNumber) << 16 |
                                static_cast<uint16_t>(message.errorId));
}

std::string aboutSource(std::string_view text)
{
    host::SystemString typeName;
    AUTGetTypeName(objapi::type::kSource, typeName.out());
    return std::string(typeName.bytes()) + ": " + std::string(text);
}

} // namespace

bool isCancelAtQuestion(const TraceMessage& message)
{
    return message.errorId == catalogue::kCompileCancelled && message.line == 0;
}

std::string cancelledAtQuestionText()
{
    return langres::text(kCancelledAtQuestion);
}

bool isRefusedByFullDisk(const TraceMessage& message)
{
    return message.errorId == catalogue::kBlockNotWritten &&
           message.text.find(host::kFullDiskWords) != std::string::npos;
}

std::string compileSummary(int32_t errors, int32_t warnings)
{
    return langres::format(kSummary, errors, warnings);
}

std::string compileSummary(const CompileOutcome& outcome)
{
    if (!outcome.isListFull)
        return compileSummary(outcome.errors, outcome.warnings);
    // Those of the list that filled up, which for a make is one source's.
    const int32_t shown = outcome.errorsOfFullList + outcome.warningsOfFullList;
    // A failure whose error the buffer dropped is not told as a count of no error.
    if (outcome.failed && outcome.errorsOfFullList == 0)
        return langres::format(kFailedWithFullListOfWarnings, shown);
    return langres::format(kSummaryOfFullList, shown, outcome.errorsOfFullList, outcome.warningsOfFullList);
}

HTraceBuffer compileTraceBuffer()
{
    return traceBuffer;
}

bool isCompileTraceBufferFull()
{
    return traceBuffer && rgIsTraceBufferFull(traceBuffer);
}

void deleteCompileTraceBuffer()
{
    if (!traceBuffer)
        return;
    if (AUTGetActiveTraceBuffer() == traceBuffer)
        AUTSetActiveTraceBuffer(previousTraceBuffer);
    AUTDeleteTraceBuffer(std::exchange(traceBuffer, 0));
}

CompileMessages::CompileMessages(CMrvQuelleDoc& document) : document_(document)
{
    list_.SetDocument(&document);
    list_.SetListBox(user().messageListBox());
}

void CompileMessages::begin()
{
    restart();
    renewTraceBuffer();
}

void CompileMessages::restart()
{
    user().showMessagePane();
    // The arrow in the margin points at a message of the list that goes now.
    document_.UpdateAllViews(nullptr, Hint::MarkLine, -1);
    list_.RemoveAll();
    outcome_ = {};
    stoppedText_.clear();
    counted_.clear();
    makeGroup_ = 0;
    shownMakeDocument_ = nullptr;
    compiledSources_.clear();
    tracePosition_ = 0;
}

void CompileMessages::renewTraceBuffer()
{
    deleteCompileTraceBuffer();
    traceBuffer = AUTCreateTraceBuffer(kTraceCapacity, objapi::kTraceBufferNormal);
    if (expectSuccess(traceBuffer != 0))
        previousTraceBuffer = AUTSetActiveTraceBuffer(traceBuffer);
    tracePosition_ = 0;
}

void CompileMessages::addCompileHeader()
{
    const std::string& path = document_.GetPath().GetParentPath();
    const std::string folder = document_.folderBesideCopies();
    list_.AddSysMessage(folder.empty() ? langres::format(kCompileHeader, path)
                                       : langres::format(kCompileHeaderBesideCopies, path, folder),
                        MessageKind::CompileHeader, LineSeverity::Plain);
}

void CompileMessages::addAbortLine(std::string text, bool isListed, const std::string& statusNote)
{
    markFailed();
    stoppedText_ = statusNote.empty() ? text : text + " " + statusNote;
    list_.SetStatusText(stoppedText_);
    if (isListed)
        list_.AddSysMessage(std::move(text), MessageKind::Summary, LineSeverity::Failure);
}

void CompileMessages::addAbortNote(std::string text)
{
    // The note has no message number of its own: F1 on it opens the help on compiling, which tells of a stop.
    constexpr uint32_t kCompileHelp = 0x10000 + workbench::command::kCompile;
    list_.AddSysMessage(std::move(text), MessageKind::Summary, LineSeverity::Failure, 0, kCompileHelp);
}

void CompileMessages::addSummary()
{
    if (theApp.state.jobRunning)
        return;
    const std::string summary = compileSummary(outcome_);
    // The status bar shows only this line: a stopped run must not read there as a clean one.
    list_.SetStatusText(stoppedText_.empty() ? summary : stoppedText_ + " " + summary);
    list_.AddSysMessage(summary, MessageKind::Summary,
                        outcome_.errors > 0 || outcome_.failed ? LineSeverity::Failure : LineSeverity::Plain);
    list_.ScrollToEnd();
    if (outcome_.errors == 0 && !outcome_.failed && stoppedText_.empty())
        takeBackMakesErrorsOfThisSource();
}

void CompileMessages::takeBackMakesErrorsOfThisSource() const
{
    // A make's chosen message of this source holds no longer once the source has compiled clean since: the windows that
    // show the make's list no longer say it on the status bar. The list keeps its line, as the make found it.
    const std::string& name = document_.GetObjectName();
    for (CMrvQuelleDoc* make : theSourceDocuments) {
        CErrList& list = make->GetErrorList();
        const CErrEntry* chosen = list.GetCurrentEntry();
        if (make == &document_ || !chosen || !host::equalsIgnoringCase(list.FindSourceName(*chosen), name))
            continue;
        const std::string said = list.GetStatusText();
        list.takeBackStatusText(said);
    }
}

void CompileMessages::tellNotCompiled(std::string text)
{
    outcome_.refused = true;
    shownMakeDocument_ = nullptr;
    user().showMessagePane();
    if (!list_.GetListBox())
        list_.SetListBox(user().messageListBox());
    list_.Refill(true);
    const auto& entries = list_.GetEntries();
    if (!entries.empty() && entries.back()->GetText() == text) {
        markFailed();
        list_.SetStatusText(std::move(text));
        return;
    }
    addAbortLine(std::move(text));
    list_.ScrollToEnd();
}

void CompileMessages::tellMadeByMake(std::string text, bool hasFailed)
{
    outcome_ = {};
    stoppedText_.clear();
    counted_.clear();
    list_.ReplaceWhileNotShown(std::move(text), hasFailed ? LineSeverity::Failure : LineSeverity::Plain);
}

void CompileMessages::keepLinesOfMake(const CErrList& makeList, int32_t firstGroup)
{
    // The make's heading names the make file; its summary counts the other sources too, which this list leaves out.
    for (const auto& entry : makeList.GetEntries()) {
        const MessageKind kind = entry->GetKind();
        if (kind == MessageKind::CompileHeader || (entry->GetGroup() >= firstGroup && kind != MessageKind::Summary))
            list_.Add(entry->clone());
    }
}

void CompileMessages::showOwnListAfterMake()
{
    shownMakeDocument_ = nullptr;
    if (!list_.GetListBox())
        list_.SetListBox(user().messageListBox());
    list_.Refill(true);
    list_.SetStatusText(std::string(list_.GetStatusText()));
}

void CompileMessages::addNoteLine(const std::string& text)
{
    user().showMessagePane();
    list_.SetStatusText(text);
    list_.AddSysMessage(text, MessageKind::Summary, LineSeverity::Plain);
    list_.ScrollToEnd();
}

void CompileMessages::addDownloadLine(const std::string& text)
{
    constexpr uint32_t kDownloadHelp = 0x10000 + workbench::command::kDownload;
    user().showMessagePane();
    list_.SetStatusText(text);
    list_.AddSysMessage(text, MessageKind::Summary, LineSeverity::Plain, 0, kDownloadHelp);
    list_.ScrollToEnd();
}

void CompileMessages::addNoteToShownList(const std::string& text)
{
    addNoteLine(text);
    CErrList& shown = shownList();
    if (&shown == &list_)
        return;
    // Below the make's messages, which stay as they were.
    shown.SetStatusNote(text, document_);
    shown.AddSysMessage(text, MessageKind::Summary, LineSeverity::Plain);
    shown.ScrollToEnd();
}

void CompileMessages::addNoteBeforeWhatFollows(const std::string& text)
{
    addHeldSourceHeader();
    // Of the kind of a block's header, in the group of the messages so far: those that follow stand below it.
    list_.AddSysMessage(text, MessageKind::BlockHeader, LineSeverity::Plain, makeGroup_);
}

void CompileMessages::addErrorBeforeWhatFollows(std::string text)
{
    addHeldSourceHeader();
    list_.AddSysMessage(text, MessageKind::Error, LineSeverity::MakeFile, makeGroup_);
    count({MessageKind::Error, 0, objapi::kServiceNumberMrv, 0, 0, std::move(text)});
}

void CompileMessages::CollectTraceMessages(int32_t group)
{
    collect(group, true);
}

void CompileMessages::collectRemaining()
{
    const bool isListed = !theApp.state.jobRunning;
    // What a source logged before its session began, such as a comment left open, names no source of its own.
    if (isListed && hasUncollected())
        addHeldSourceHeader();
    collect(makeGroup_, isListed);
}

bool CompileMessages::hasUncollected() const
{
    for (int32_t position = tracePosition_, end = AUTGetNumberOfTraceEntries(traceBuffer); position < end; ++position)
        if (messageOf(AUTGetTraceEntry(traceBuffer, position)).kind != MessageKind::Other)
            return true;
    return false;
}

void CompileMessages::collect(int32_t group, bool isListed)
{
    for (const int32_t end = AUTGetNumberOfTraceEntries(traceBuffer); tracePosition_ < end; ++tracePosition_) {
        TraceMessage message = messageOf(AUTGetTraceEntry(traceBuffer, tracePosition_));
        if (message.kind == MessageKind::Other)
            continue;
        if (isListed)
            list_.AddMessage(listedTextOf(message), listedNumberOf(message), message.kind, group, message.line,
                             message.column);
        count(std::move(message));
    }
    if (outcome_.isListFull || !isCompileTraceBufferFull())
        return;
    outcome_.isListFull = true;
    for (int32_t position = 0, end = AUTGetNumberOfTraceEntries(traceBuffer); position < end; ++position) {
        const MessageKind kind = kindOf(AUTGetTraceEntry(traceBuffer, position));
        if (kind != MessageKind::Other)
            ++(kind == MessageKind::Error ? outcome_.errorsOfFullList : outcome_.warningsOfFullList);
    }
}

void CompileMessages::count(TraceMessage message)
{
    const bool isError = message.kind == MessageKind::Error;
    ++(isError ? outcome_.errors : outcome_.warnings);
    outcome_.failed |= isError;
    counted_.push_back(std::move(message));
}

void CompileMessages::nameSourceOfCounted(size_t first, std::string_view source)
{
    for (size_t index = first; index < counted_.size(); ++index)
        counted_[index].text = std::string(source) + ": " + counted_[index].text;
}

void CompileMessages::AddMessage(std::string text, int32_t group, int32_t line, int32_t column)
{
    list_.AddMessage(std::move(text), 0, MessageKind::BlockHeader, group, line, column);
}

void CompileMessages::addWarningAt(std::string text, int32_t group, int32_t line)
{
    constexpr int32_t kFirstColumn = 1;
    text = catalogue::positionText(line, kFirstColumn) + text;
    list_.AddMessage(text, 0, MessageKind::Warning, group, line, kFirstColumn);
    count({MessageKind::Warning, 0, objapi::kServiceNumberMrv, line, kFirstColumn, std::move(text),
           rgPositionValue(static_cast<uint32_t>(line), kFirstColumn)});
}

void CompileMessages::AddObjectMessage(std::string_view sourceName)
{
    list_.AddMessage(aboutSource(sourceName), 0, MessageKind::SourceHeader, nextMakeGroup(), kNoPosition, kNoPosition);
}

void CompileMessages::addHeldSourceHeader()
{
    if (heldSourceHeader_)
        AddObjectMessage(*std::exchange(heldSourceHeader_, std::nullopt));
}

void CompileMessages::AddMakeFileMessage(std::string_view text, std::string_view reason, int32_t line)
{
    const int32_t group = nextMakeGroup();
    std::string counted = aboutSource(text);
    list_.AddSysMessage(counted, MessageKind::Error, LineSeverity::MakeFile, group, 0, line);
    if (!reason.empty()) {
        // A plain line of the same group, which stays below its error; a result file's line holds both.
        list_.AddSysMessage(std::string(reason), MessageKind::BlockHeader, LineSeverity::Plain, group);
        counted += ": " + std::string(reason);
    }
    count({MessageKind::Error, 0, objapi::kServiceNumberMrv, 0, 0, std::move(counted)});
}

void CompileMessages::addFailureLine(std::string text)
{
    list_.AddSysMessage(text, MessageKind::Error, LineSeverity::Failure);
    count({MessageKind::Error, 0, objapi::kServiceNumberMrv, 0, 0, std::move(text)});
}

void CompileMessages::countUntoldFailure()
{
    if (outcome_.isListFull)
        count({MessageKind::Error, 0, objapi::kServiceNumberMrv, 0, 0, compileSummary(outcome_)});
    else
        countFailure(catalogue::kInternalError);
}

void CompileMessages::countFailure(int32_t number)
{
    count({MessageKind::Error, number, objapi::kServiceNumberMrv, 0, 0, catalogue::formatMessage(number)});
}

bool CompileMessages::compiledSource(const std::string& pathName) const
{
    return std::ranges::find(compiledSources_, pathName) != compiledSources_.end();
}

CErrList& CompileMessages::shownList()
{
    return shownMakeDocument_ ? shownMakeDocument_->GetErrorList() : list_;
}

void CompileMessages::GoToNextError()
{
    if (CErrEntry* error = shownList().GetNextErrorPos())
        shownList().SetCurrentEntry(error, true);
}

void CompileMessages::GoToPreviousError()
{
    if (CErrEntry* error = shownList().GetPrevErrorPos())
        shownList().SetCurrentEntry(error, true);
}

bool CompileMessages::ShowMessagePosition(const CErrEntry& entry)
{
    SourceEditor* editor = document_.GetSourceView();
    if (entry.GetLine() <= 0) {
        // The mark of the message shown before would point at a line that this one does not have.
        if (editor)
            editor->MarkLine(0, false);
        return true;
    }
    return editor && editor->GoToPosition(entry.GetLine(), entry.GetColumn(), true);
}

void CompileMessages::OnViewActivated()
{
    if (document_.IsOpenedHidden())
        return;
    if (theApp.state.makeNavigation && theApp.state.currentMakeDocument != &document_)
        shownMakeDocument_ = theApp.state.currentMakeDocument;
    CErrList& list = shownList();
    // The make's window let go of the box when this one was activated; the make's messages take it back here.
    if (&list != &list_ && !list.GetListBox())
        list.SetListBox(user().messageListBox());
    if (list.GetListBox() && list.GetListBox()->shownList() != &list)
        list.Refill(false);
    user().refreshCaptions();
}

} // namespace workbench
