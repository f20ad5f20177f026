// The document of one source or make file. It holds the object's path and the text; each further topic is a component
// that it owns, in a header of its own (docs/workbench_core.md).
#pragma once

#include "workbench/app/path.h"
#include "workbench/app/services.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/document/multi_view_document.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CErrList;
class CMrvMultiViewDocTemplate;

namespace workbench {
class BlockInfos;
class CompileMessages;
class MessageListBox;
class PrintLayout;
class SourceCompiler;
class SourceFile;
class TestSession;

/// The name of the project that holds the CPU, where an open source of another project has a CPU of the same name, so
/// that words about the controller tell the two apart; beside a project of the same name, its folder too; nothing
/// otherwise.
std::string projectOfNamesakeCpu(HObject cpu);
/// The folder of that project of the same name, as a copy of the folder gives, whose CPU has the same name as this
/// one; empty beside none.
std::filesystem::path folderOfNamesakeProject(HObject cpu);

/// A block that the call template's browser gave, with its path id.
struct ChosenBlock {
    TOD block;
    uint32_t pathId = 0;
};
} // namespace workbench

class CMrvQuelleDoc final : public CMrvMultiViewDoc {
public:
    /// Use the template's CreateNewDocument or OpenDocumentFile.
    explicit CMrvQuelleDoc(CMrvMultiViewDocTemplate& owner);
    ~CMrvQuelleDoc() override;

    /// The file, its lock and the change time.
    workbench::SourceFile& file() const { return *file_; }
    /// The blocks or the make list, and the compile.
    workbench::SourceCompiler& compiler() const { return *compiler_; }
    /// What the last compile had to say, and its outcome.
    workbench::CompileMessages& messages() const { return *messages_; }
    /// The blocks to download.
    workbench::BlockInfos& blockInfos() const { return *blockInfos_; }
    workbench::PrintLayout& printLayout() const { return *printLayout_; }
    /// Block infos for the debugger, breakpoints, the test state and the test commands.
    workbench::TestSession& testSession() const { return *testSession_; }

    // Both take the application's current path over.
    bool OnOpenDocument(const std::string& pathName);
    bool OnNewDocument();
    /// Closes the views and deletes the document, without a question.
    void OnCloseDocument();
    /// Asks about a modified text, and about an unmodified one whose file another program removed, which only this
    /// window still holds. False when the document has to stay open.
    bool SaveModified();
    /// Writes the text and stamps the object, without a question. False, after a message, when the text is still
    /// unsaved.
    bool Save();
    /// The same when the user has chosen already to save over what another program has written into the file.
    bool SaveOverChangesOnDisk();
    /// Only writes the text, into any file. A text with characters that a source file cannot hold is written only
    /// when the user lets them become '?'; the document then holds what the file does. False after a message, or when
    /// the user declined.
    bool DoSave(const std::string& pathName);
    /// Whether a source file can hold every character of the text.
    bool FitsSourceFile() const;
    /// After the text was written into its own file: marks the object saved, stamps it and locks the file again. False,
    /// after a message, when the project did not take the stamps; the text then stays modified.
    bool TakeWrittenText();
    /// Save when the file holds what the document read or wrote last; else the user's choice: save over it, reload
    /// it, or cancel.
    workbench::Answer askAboutChangesOnDisk();
    /// Another program removed the file, and a person can be asked whether to write the window's text again.
    bool offersToWriteRemovedFile();
    /// The file's text replaces the document's. False after a message; a file that is no source text, as it holds a
    /// zero byte, is not taken.
    bool Reload();
    /// The source's name now, when another program, such as another workbench, has renamed it since this window read
    /// it, so that the project keeps its text in another file; none when it keeps it here, or cannot tell.
    std::optional<std::string> renamedElsewhereTo();
    /// The folder that should hold the source's file, when it is gone, as when another program moved the project away.
    std::optional<std::string> missingFolder() const;
    /// The folder of the file that this window read, when it has gone with the file, as when another program moved or
    /// removed the project: the window's text is then the only copy left, and the project cannot be reached.
    std::optional<std::string> folderGoneUnderText() const;
    /// Another program has put into the file what is no source text, as it holds a zero byte.
    bool FileOnDiskHoldsZeroByte() const;
    /// Another program has emptied the file, as a slip in a shell does, while this writable window holds text: the
    /// window keeps it as an edit of its own, so that a save writes it again and Reload at the save's question takes
    /// the empty file, and the output window is told once.
    bool KeepTextOverEmptiedFile();
    /// A text without edits of its own takes what another program has written into its file since it was read, and
    /// says so in the output window. False when it took nothing: the file is as read, cannot be read or holds no
    /// source text (which the output window is told once), or the text is edited, under test or a make's.
    bool FollowFileOnDisk();
    /// When another program, such as another workbench, has renamed the source since this window read it, the output
    /// window and the status line say so once for each new name, with the new name and the ways on.
    void TellRenamedElsewhere();
    /// Those messages say that the text is the file's again, as another program wrote it: before the messages of its
    /// compile that follow, or below those that stand.
    void tellReloaded(workbench::CompileMessages& messages, bool beforeItsCompile = true);
    /// After an edit of the window's text, or a save, the status line's words about that text go once they no longer
    /// hold: that the window shows the file's text, or where the letter is that the file could not take.
    void takeBackUntrueWordsOfText(bool saved = false);

    CPath& GetPath() { return path_; }
    const CPath& GetPath() const { return path_; }
    /// The short name.
    const std::string& GetObjectName() const { return path_.GetShortName(); }
    bool IsMrvSource() const { return path_.IsMrvSource(); }
    bool IsObjectReadOnly() const { return objectReadOnly_; }
    /// Then it is no source text. It is read-only, and kept whole.
    bool HoldsZeroByte() const { return holdsZeroByte_; }
    /// The file, in UTF-8.
    const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& pathName, bool addToRecentList = true);
    std::string GetTitle() const;
    /// The folder of the source's project, where another open window shows the same title, as a copy of the project
    /// gives; empty otherwise. Words that must tell the two apart add it to the title.
    std::string folderBesideCopies();
    /// The folder of the source's project, where another project of the home's list had the same name when its
    /// window first asked or another window opened since; empty otherwise. The window's title adds it, since the name
    /// alone does not tell the two apart. A source without a window never asks.
    const std::string& folderBesideNamesakes();
    void lookForNamesakes();
    std::string GetCaptionText() const;

    /// Opened for a make, without a window.
    bool IsOpenedHidden() const { return openedHidden_; }
    /// While set, a source opened without a window that cannot read its file says why here, not in a box: a make
    /// lists it and goes on.
    static inline std::string* readFailureOfHiddenOpen = nullptr;
    void SetHiddenOpen(bool hidden);
    /// Opened to serve a print or automation request.
    bool IsRequestDocument() const { return requestDocument_; }
    void SetRequestDocument(bool forRequest) { requestDocument_ = forRequest; }
    /// A request has opened or touched the document.
    bool IsRequestDone() const { return requestDone_; }
    void SetRequestDone() { requestDone_ = true; }
    /// The document gives the token back when it goes.
    void SetAccessToken(workbench::AccessToken token) { accessToken_ = token; }
    /// The block picked last for a call; none at first.
    workbench::ChosenBlock& lastChosenBlock() { return lastChosenBlock_; }

    /// As of the last commit.
    const std::u16string& GetText() const { return text_; }
    /// The characters [first, end) in the application code page.
    std::string GetTextRange(int32_t first, int32_t end) const;
    void SetText(std::u16string text, workbench::DocumentView* sender = nullptr);
    /// Fetches the editor's text, if there is an editor.
    void CommitText();
    /// The editor's text, committed or not; without an editor the committed one.
    std::u16string shownText() const;
    /// The length of shownText(), had without a copy of the text.
    size_t shownTextLength() const;
    /// The window's text is the one that the last compile read. Looked at after every key, it is told by the editor
    /// from its edits since that compile; a text that the editor did not mark is compared once a change of the text
    /// or of the compile.
    bool isShownTextLastCompiled() const;
    /// The window's editor has changed the text.
    void noteTextEdited() { ++textEdits_; }
    /// The text is the one that a compile has read now: the editor, when it shows that text still, marks it, and tells
    /// from its edits whether it is that text again.
    void rememberCompiledText();
    /// What this window's last download said of the blocks that its controller loaded, or held already, from the
    /// window's last compile; none before such a download.
    struct DownloadedCompile {
        std::string line;
        std::vector<std::string> blocks;
        /// The count of compiled texts that the download sent the last of.
        uint64_t compiles = 0;
        /// The status bar says that the text shown is not the one that the controller runs.
        bool isTextAwayTold = false;
    };
    std::optional<DownloadedCompile>& downloadedCompile() { return downloadedCompile_; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    workbench::SourceEditor* GetSourceView() const { return sourceView_; }
    /// Both -1 without an editor.
    void GetCaretPos(int32_t& line, int32_t& column) const;
    int32_t GetLineCount() const;
    /// False keeps the editor read-only still where the window may not write its source: the object or the file was
    /// read-only when it was opened, or another program holds the file.
    void SetReadOnly(bool readOnly);
    bool mayWriteSource() const;

    CErrList& GetErrorList() const;
    /// For a source that a make compiled, the box that shows the make's messages, which keeps the focus while they
    /// lead through the sources; null otherwise.
    workbench::MessageListBox* GetMakeErrorWindow() const;

private:
    void OnChangedViewList() override;
    bool save(bool askAboutChangesOnDisk);
    /// Blocks compiled from a text of this window that neither the text shown nor the file holds, whose code the
    /// window's Redo, or else its Undo, brings back: after the window has closed, no text of their code is left.
    struct CompiledTextInHistory {
        std::vector<std::string> blocks;
        bool isByRedo = false;
    };
    /// The question before the changes are dropped, as the window names the source.
    std::string saveChangesQuestion(const std::string& shownName,
                                    const std::optional<CompiledTextInHistory>& inHistory = std::nullopt);
    std::optional<CompiledTextInHistory> compiledTextInHistory();
    /// Asks whether to close all the same. False keeps the window open.
    bool mayCloseOverCompiledTextInHistory(const CompiledTextInHistory& inHistory, const std::string& shownName);
    void takeCurrentPath();
    void showMessagesOfItsMake();
    /// Blocks compiled from a text of this source that no file and not this window holds any more, as one that a
    /// window left unsaved when its program ended: the output bar says so as the window opens, with the way on.
    void tellBlocksOfLostText();
    /// A controller of the source's CPU that stands at a halt of a test that has ended holds the machine still until
    /// someone lets it go: the source says so as it opens, with the ways on.
    void tellHaltOfEndedTest();
    /// The file's text becomes the document's, unmodified. False after a message.
    bool readText(const std::string& pathName);
    /// True when the text fits its file, or the user lets the characters that do not become '?'.
    bool mayLoseCharacters();
    /// After a save that turned characters into '?': the editor shows what the file holds, as one edit to undo.
    void takeStoredCharacters();
    /// The box of a save that failed for that reason. Always false.
    bool tellNotSaved(const std::string& pathName, const std::string& why);
    /// The box of a save whose file's folder is missing, with the way on. Always false.
    bool tellFolderMissing(const std::string& pathName, const std::string& folder);
    /// The project still keeps the text in the file of this path: another program may have renamed the source or
    /// removed it meanwhile, and a save would then write a file that no source is. False after a message.
    bool isStillTheSourcesFile();
    /// The same without a message, and true when the project cannot tell.
    bool keepsTheSourcesFile();
    IRaVizAsciiView* editorControl() const;

    CMrvMultiViewDocTemplate& template_;
    CPath path_;
    std::string pathName_;
    std::optional<std::string> namesakeFolder_;
    std::u16string text_;
    workbench::SourceEditor* sourceView_ = nullptr;
    workbench::AccessToken accessToken_ = 0;
    workbench::ChosenBlock lastChosenBlock_;
    bool modified_ = false;
    uint64_t textEdits_ = 0;
    /// The answer of isShownTextLastCompiled, for the text edits and the compile that it was given for.
    struct CompiledTextLook {
        uint64_t textEdits = 0;
        uint64_t compiles = 0;
        bool isLastCompiled = false;
    };
    mutable std::optional<CompiledTextLook> compiledTextLook_;
    /// The text edits as the last SetText left them, when the editor showed the document's text.
    uint64_t textEditsAtSetText_ = 0;
    /// The count of compiled texts when the editor marked the text of the last of them.
    std::optional<uint64_t> compiledMark_;
    bool objectReadOnly_ = false;
    bool holdsZeroByte_ = false;
    std::optional<DownloadedCompile> downloadedCompile_;
    /// The file's content that was told to be no source text when the window came to the front.
    std::optional<size_t> refusedContent_;
    /// The name that another program gave the source, as told when the window came to the front.
    std::string toldRenamedTo_;
    /// What the status line says of the window's text while it holds.
    struct WordOfText {
        std::string text;
        /// The text's edits when the words were said: any later one makes them untrue.
        uint64_t textEdits = 0;
        /// Where the words put the letter that the file could not take, as line and column: they hold while the text
        /// has its first such letter there and is not saved.
        std::optional<std::pair<size_t, size_t>> letterAt;
    };
    std::optional<WordOfText> wordOfText_;
    bool openedHidden_ = false;
    bool requestDocument_ = false;
    bool requestDone_ = false;

    std::unique_ptr<workbench::SourceFile> file_;
    std::unique_ptr<workbench::PrintLayout> printLayout_;
    std::unique_ptr<workbench::CompileMessages> messages_;
    std::unique_ptr<workbench::BlockInfos> blockInfos_;
    std::unique_ptr<workbench::SourceCompiler> compiler_;
    std::unique_ptr<workbench::TestSession> testSession_;
};
