// A document's way from the compile command to its messages: save, pre-parse, compile the blocks or the listed sources.
// How it went is the outcome of the document's messages().
#pragma once

#include "compile/programs.h"
#include "host/time_stamp.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/make_list.h"

#include <functional>

class CMrvPreParser;

namespace workbench {

class CompileMessages;

class SourceCompiler {
public:
    explicit SourceCompiler(CMrvQuelleDoc& document);
    ~SourceCompiler();

    CMrvBausteinListe& blocks() { return blocks_; }
    CMrvQuellenListe& makeList() { return makeList_; }

    /// The compile command, for a source and for a make file.
    void OnCompile();
    /// After an edit of the text: once it is the compiled text again, as after an Undo of the keys typed during the
    /// compile, the words that those keys are in the text leave the status bar, and the output says that they went.
    void followTypedOnText();
    /// The compile of the blocks that `chooseBlocks` marks as selected; it returns false when the user cancels.
    void OnCompileSelection(const std::function<bool()>& chooseBlocks);
    /// Its core, inside the path's object set. Without `force` the blocks found last are compiled, if they still hold.
    void CompileSource(bool force);
    void DoCompileMakeFile(bool force);
    /// For a source of a make file. False ends the make.
    bool DoCompileDocforMake(CMrvQuelleDoc& makeDocument, const std::optional<CMrvCompileOptions>& options);
    /// What every compile does between messages().begin() and the deleting of the trace buffer: the header, the run of
    /// a list, the line that `whyStopped` gives when that is false, the remaining messages and the summary.
    void runAndReport(const std::function<bool()>& run, const std::function<std::string()>& whyStopped);
    void reportCause();

    /// False when the user cancels.
    bool SaveBeforeCompile();
    /// False, after a message, for a file that is no source text.
    bool IsCompilableText();

    /// Finds the blocks or the listed sources anew. With `report` its faults are logged, and faulty blocks are kept.
    void RunPreParser(bool report, const std::optional<CMrvCompileOptions>& startOptions = std::nullopt);
    /// The same without messages. Returns the number of blocks.
    int32_t PrepareBlocks();

    /// The make file for which this source is being compiled, or null.
    CMrvQuelleDoc* GetMakeDocument() const { return makeDocument_; }
    /// The make file's, else the document's own.
    CMrvQuelleDoc& reportingDocument() const { return makeDocument_ ? *makeDocument_ : document_; }

    /// Empty when the class cannot be created.
    com::Ptr<IMrvContext> GetCompileContext();
    /// Searched once, for the block browser. The compile component makes its own search.
    const compile::StandardLibraries& ResolveStandardLibraries();

    /// The text or the options have changed since the last pre-parse.
    bool forcePreParse = false;
    /// A block has created its symbol since then.
    bool needsReparse = false;

private:
    bool begin();
    /// A text without edits of its own is compiled as its file holds it now, not as it was read before another
    /// program wrote the file; a text with edits asks first, as its save does. False when the compile is not to go on.
    bool takeFileOnDisk(bool& reloaded);
    /// False, after saying so, when the program has lost its block folder, as when another program removed it.
    bool findsBlockFolder();
    /// Keeps the names of the blocks that failed with the source, so that a download can say why it leaves them out.
    /// A make reports into its own infos, for all its sources: this source's are those from `firstInfo` and
    /// `firstFailed` on.
    void recordOutcome(size_t firstInfo = 0, size_t firstFailed = 0, size_t firstCounted = 0);
    /// What the compile left on the stored blocks that it made, so that a download can tell them from a later
    /// compile's by another program or window.
    void recordCodeStamps(HObject blockFolder, const std::vector<std::string>& compiled);
    /// Below the line of a stopped run, the blocks that it did not reach.
    void tellNothingCompiled();
    void tellNotReached();
    std::string blocksLeftByTheStop() const;
    std::string nameOfCompiledText() const;
    /// After errors that failed no block: the blocks that the compile stored all the same.
    void tellStoredDespiteErrors();
    /// What an option of the compile keeps in a stored block, which a compile without it takes out: the option's
    /// test, whether the stored block holds it now (given the calls recorded in the folder), and the texts that say
    /// that it was taken out, for one block and for several.
    struct StoredKeep {
        bool (*isKeptBy)(const CMrvCompileOptions& options);
        bool (*isStoredIn)(HObject folder, objapi::BlockName block, const std::vector<objapi::RecordedCall>& calls);
        langres::TextId texts[2];
        /// The same for a compile without the window, such as tarvo's, whose way on is its own switch; none where the
        /// way on is the window's alone.
        langres::TextId textsWithoutWindow[2];
    };
    /// The debug information, which testing needs.
    static const StoredKeep kDebugInformation;
    /// The same in a make, whose way on is the make file's line.
    static const StoredKeep kDebugInformationInMake;
    /// The calls in the reference data, through which Call Environment shows a block's callers.
    static const StoredKeep kCalls;
    /// The blocks of the source that the compile is to make without the option and whose stored block holds now what
    /// it keeps.
    std::vector<std::string> storedBlocksCompiledWithout(const StoredKeep& keep);
    /// A line of the output names those of them that the compile replaced, and the way to keep it.
    void tellTakenOut(const StoredKeep& keep, const std::vector<std::string>& before);
    /// In the given list, where `failed` are the blocks of this compile that were not stored.
    void tellTakenOut(const StoredKeep& keep, const std::vector<std::string>& before,
                      const std::vector<std::string>& failed, CompileMessages& messages);
    /// The block of that name, one that this compile made, is the one that it stored, by its code stamp.
    bool isStoredByThisCompile(const std::string& name, const std::vector<std::string>& failed) const;
    std::unique_ptr<CMrvPreParser> CreatePreParser();
    /// Under the source's header in the make's list, why the make goes on without it; its blocks are kept for the
    /// download to name.
    void tellSkippedByMake(CMrvQuelleDoc& makeDocument, bool isSaveRefused, const std::string& whyNotTaken);
    /// Into the source's own list, which is shown once the make's has gone: what the make said of the source, whose
    /// messages stand in the make's list from `firstCounted` on, and its lines from the group `firstGroup` on.
    void tellOutcomeOfMake(const CMrvQuelleDoc& makeDocument, size_t firstCounted, int32_t firstGroup, bool isCompiled);
    /// Why the text is not compiled: in a box, or in a make on the line that `makeRefusal_` is to hold.
    void refuse(const std::string& why, bool isAlert = true);

    CMrvQuelleDoc& document_;
    CMrvBausteinListe blocks_;
    CMrvQuellenListe makeList_;
    /// False once the user would not have the text written again over a file that another program removed.
    bool savesBeforeCompile_ = true;
    /// The last question to save before the compile was answered with Cancel.
    bool isSaveCancelled_ = false;
    CMrvQuelleDoc* makeDocument_ = nullptr;
    /// Set while a make takes this source's file: no box holds the make up.
    std::string* makeRefusal_ = nullptr;
    /// When the last compile began: the blocks that it stores carry this time or a later one.
    host::TimeStamp compileStart_;
    com::Ptr<IMrvContext> context_;
    std::optional<compile::StandardLibraries> standardLibraries_;
};

} // namespace workbench
