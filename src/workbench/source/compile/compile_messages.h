// What a document's last compile had to say: the way of the messages from the trace buffer into the message list, the
// outcome, and the moves from error to error.
#pragma once

#include "suite/objapi/trace.h"
#include "workbench/compile/message_list.h"

#include <optional>
#include <string>
#include <utility>

namespace workbench {

struct CompileOutcome {
    int32_t errors = 0;
    int32_t warnings = 0;
    /// Also without a counted error: the run broke off, or a block failed whose messages a full buffer dropped.
    bool failed = false;
    /// The compile did not begin: it was refused, as for a missing folder, and said why.
    bool refused = false;
    /// The trace buffer took no more messages at some point: the counts are of those it took.
    bool isListFull = false;
    /// The errors and warnings that the buffer that filled up took: a make gives each source a buffer of its own.
    int32_t errorsOfFullList = 0;
    int32_t warningsOfFullList = 0;
};

/// An error or a warning as it was logged.
struct TraceMessage {
    MessageKind kind;
    int32_t errorId;
    int32_t serviceNumber;
    int32_t line;
    int32_t column;
    std::string text;
    /// As logged: the position, 0 for none.
    uint32_t additionalInfo = 0;
    /// Empty when none is known.
    std::string helpFile;
};

/// The cancel that a block's overwrite question logs, and the sentence that the list and the status bar say it in.
bool isCancelAtQuestion(const TraceMessage& message);
std::string cancelledAtQuestionText();
/// A block that the project did not take because its disk is full.
bool isRefusedByFullDisk(const TraceMessage& message);

/// The line that ends a compile's messages: how many errors and warnings it counted.
std::string compileSummary(int32_t errors, int32_t warnings);
/// The same for a whole outcome: a full buffer has left messages out, which the count must not pass over.
std::string compileSummary(const CompileOutcome& outcome);

/// The trace buffer of the running compile; 0 for none. There is one in the process.
HTraceBuffer compileTraceBuffer();
/// Makes the buffer that was active before it active again.
void deleteCompileTraceBuffer();
/// The buffer of the running compile has taken all the messages that it takes: any later ones are dropped.
bool isCompileTraceBufferFull();

class CompileMessages {
public:
    explicit CompileMessages(CMrvQuelleDoc& document);

    CErrList& list() { return list_; }
    const CompileOutcome& outcome() const { return outcome_; }
    /// All that were counted, listed or not, in the order of their logging.
    const std::vector<TraceMessage>& counted() const { return counted_; }

    /// Forgets the last compile and starts a new trace buffer.
    void begin();
    /// Forgets the last compile, but keeps what the trace buffer holds already.
    void restart();
    /// Starts a new trace buffer for the same compile. Collect what is left in the old one first.
    void renewTraceBuffer();
    void addCompileHeader();
    /// The closing lines also take the status bar, which shows no earlier message then; one that the list says
    /// already takes only the status bar.
    /// The status bar shows `statusNote` after the text, where the list has it on a line of its own.
    void addAbortLine(std::string text, bool isListed = true, const std::string& statusNote = {});
    /// A line below the closing one that says more of what the stop left undone.
    void addAbortNote(std::string text);
    /// Left out while automation owns the run. A run that failed shows it in the failure colour.
    void addSummary();
    /// A line of its own below the compile's messages, such as what a download has done.
    void addNoteLine(const std::string& text);
    /// The line of what a download did or left out: F1 on it opens the help on downloading.
    void addDownloadLine(const std::string& text);
    /// The same, also at the end of the make's list while the output bar shows that with this document: a note of
    /// what the window did at the front must be seen there.
    void addNoteToShownList(const std::string& text);
    /// A line about what happened before the messages that follow, such as a compile's text taken from its file.
    void addNoteBeforeWhatFollows(const std::string& text);
    /// The same for an error that no block logged, such as a make's source left out; it is counted.
    void addErrorBeforeWhatFollows(std::string text);
    void markFailed() { outcome_.failed = true; }
    /// A compile that went no further than its checks says so below the messages of the one before, which still lead
    /// into the text, in this source's own list, which the output bar shows from now on.
    void tellNotCompiled(std::string text);
    /// The only line of a source's own list after a make compiled it, and its status text: what the make said of it.
    /// The messages of a compile before would otherwise stand for this one once the make's list has gone.
    void tellMadeByMake(std::string text, bool hasFailed);
    /// Above that line, the make's heading and what the make's list holds of this source, from the header of
    /// `firstGroup` on: its make file goes with the request that made it, and a make in the window would show these
    /// lines, which lead into the text.
    void keepLinesOfMake(const CErrList& makeList, int32_t firstGroup);
    /// The make's list goes with its make file: the output window shows this source's own list again.
    void showOwnListAfterMake();
    /// Puts `source` before the text of each message counted from `first` on: the lines of a make name their source.
    void nameSourceOfCounted(size_t first, std::string_view source);
    /// An error that nobody logged, such as a failure that gave no reason.
    void countFailure(int32_t number);
    /// The error of a run that failed with none counted, so that it does not look like a clean one: where the list
    /// filled up, the summary that says its error may be among those left out; else an internal failure.
    void countUntoldFailure();
    /// An error of the whole source, such as a damage of its project, that ends the compile.
    void addFailureLine(std::string text);

    /// Lists and counts what has been logged since the last call, under the header of that group.
    void CollectTraceMessages(int32_t group);
    /// The same for what no block has collected. While automation owns the run it is only counted.
    void collectRemaining();

    /// A block's header.
    void AddMessage(std::string text, int32_t group, int32_t line, int32_t column);
    /// A warning of the workbench's own at the start of a block's line, in the group of its header; it is counted.
    void addWarningAt(std::string text, int32_t group, int32_t line);

    // In a make every header opens a group of its own.
    int32_t nextMakeGroup() { return ++makeGroup_; }
    int32_t lastMakeGroup() const { return makeGroup_; }
    /// A source's header.
    void AddObjectMessage(std::string_view sourceName);
    /// A source's header in a make, written once its blocks' session has begun, or before the first line that the
    /// source gives before then: a source with nothing to compile and nothing to say gets none.
    void holdSourceHeader(std::string sourceName) { heldSourceHeader_ = std::move(sourceName); }
    void addHeldSourceHeader();
    void dropHeldSourceHeader() { heldSourceHeader_.reset(); }
    /// An error about a line of the make file, with the line that gives its reason below it when there is one.
    void AddMakeFileMessage(std::string_view text, std::string_view reason = {}, int32_t line = kNoPosition);

    /// The list that the output bar shows with this document; the moves from error to error go through it.
    CErrList& shownList();
    bool HasNextError() { return shownList().GetNextErrorPos() != nullptr; }
    bool HasPreviousError() { return shownList().GetPrevErrorPos() != nullptr; }
    void GoToNextError();
    void GoToPreviousError();
    /// True also for an entry without a line, which moves nothing.
    bool ShowMessagePosition(const CErrEntry& entry);

    /// The make file whose messages the output bar shows with this source; null for its own.
    CMrvQuelleDoc* shownMakeDocument() const { return shownMakeDocument_; }
    void showMessagesOf(CMrvQuelleDoc* makeDocument) { shownMakeDocument_ = makeDocument; }
    /// For a make file: the files of the sources that its last make compiled, so that one opened later shows the
    /// make's messages as an open one does. A source's own compile takes it out again.
    void noteCompiledSource(const std::string& pathName) { compiledSources_.push_back(pathName); }
    bool compiledSource(const std::string& pathName) const;
    void forgetCompiledSource(const std::string& pathName) { std::erase(compiledSources_, pathName); }
    /// The source view has become active.
    void OnViewActivated();

private:
    /// Takes back what the status bar says of a make's chosen message of this source, which a clean compile of it
    /// has made untrue.
    void takeBackMakesErrorsOfThisSource() const;
    void collect(int32_t group, bool isListed);
    void count(TraceMessage message);
    bool hasUncollected() const;

    CMrvQuelleDoc& document_;
    CErrListAscii list_;
    CompileOutcome outcome_;
    /// The line that told why the run broke off; empty while it has not.
    std::string stoppedText_;
    std::vector<TraceMessage> counted_;
    int32_t tracePosition_ = 0;
    int32_t makeGroup_ = 0;
    std::optional<std::string> heldSourceHeader_;
    CMrvQuelleDoc* shownMakeDocument_ = nullptr;
    std::vector<std::string> compiledSources_;
};

} // namespace workbench
