// The life of a document: opening, saving and closing, its titles, and its text.
#include "workbench/source/document/document.h"

#include "controls/editor/interfaces.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/print/print_layout.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <span>

using namespace workbench;

namespace {

constexpr langres::TextId kCaption = 32207;
constexpr langres::TextId kSaveChangesQuestion = 32220;
constexpr langres::TextId kSaveChangesOfCompiledBlock = 47421;
constexpr langres::TextId kSaveChangesOfCompiledBlocks = 47422;
constexpr langres::TextId kSaveCommentsOfCompiledBlock = 48032;
constexpr langres::TextId kSaveCommentsOfCompiledBlocks = 48033;
constexpr langres::TextId kCompiledCommentsChangedOnDisk = 49031;
constexpr langres::TextId kCompiledCommentsOfBlocksChangedOnDisk = 49032;
constexpr langres::TextId kCompiledCodeChangedOnDisk = 49033;
constexpr langres::TextId kCompiledCodeOfBlocksChangedOnDisk = 49034;
constexpr langres::TextId kFileUnreadable = 32222;
constexpr langres::TextId kFileNotASource = 32230;
constexpr langres::TextId kFileMissing = 43450;
constexpr langres::TextId kFileUnreadableBecause = 43451;
constexpr langres::TextId kFileNotWritten = 32223;
constexpr langres::TextId kStampsNotStoredInDamagedProject = 47702;
constexpr langres::TextId kFileNotWrittenAsReadOnly = 46251;
constexpr langres::TextId kFileNotWrittenOnFullDisk = 46252;
constexpr langres::TextId kFileNotWrittenFolderMissing = 46802;
constexpr langres::TextId kFileNotWrittenFolderReadOnly = 47663;
constexpr langres::TextId kFileHeldNotWritten = 43282;
constexpr langres::TextId kReadOnlySavedElsewhere = 46147;
constexpr langres::TextId kChangedReadOnlySavedElsewhere = 47723;
constexpr langres::TextId kHeldSavedElsewhere = 46148;
constexpr langres::TextId kChangedOnDisk = 32227;
constexpr langres::TextId kRemovedFromDisk = 43521;
constexpr langres::TextId kReloadedFromDisk = 43540;
constexpr langres::TextId kNoTextKeptAtTheFront = 43741;
constexpr langres::TextId kNoTextNotReloaded = 43743;
constexpr langres::TextId kEmptiedFileTextKept = 47661;
constexpr langres::TextId kRenamedElsewhere = 46875;
constexpr langres::TextId kLostCharactersQuestion = 43295;
constexpr langres::TextId kLostCharactersNotSaved = 43296;
constexpr langres::TextId kLostCharactersKept = 47281;
constexpr langres::TextId kLostCharactersKeptAtClose = 47282;
constexpr langres::TextId kLostCharactersKeptAtExit = 47283;
constexpr langres::TextId kSourceRenamedNotSaved = 43410;
constexpr langres::TextId kSourceRemovedNotSaved = 43411;
constexpr langres::TextId kFolderGoneAtClose = 47571;
constexpr langres::TextId kCloseOverRedoOfCompiledBlock = 48721;
constexpr langres::TextId kCloseOverRedoOfCompiledBlocks = 48722;
constexpr langres::TextId kCloseOverUndoOfCompiledBlock = 48723;
constexpr langres::TextId kCloseOverUndoOfCompiledBlocks = 48724;
constexpr langres::TextId kKeptOpenForRedo = 48725;
constexpr langres::TextId kKeptOpenForUndo = 48726;
constexpr langres::TextId kChangesOverRedoOfCompiledBlock = 48895;
constexpr langres::TextId kChangesOverRedoOfCompiledBlocks = 48896;
constexpr langres::TextId kChangesOverUndoOfCompiledBlock = 48897;
constexpr langres::TextId kChangesOverUndoOfCompiledBlocks = 48898;

/// Of a source: 1 once the workbench has saved it.
constexpr objapi::Attribute kSavedMark = 4110;

constexpr const char* kTypeName = "MRV-Quelle";
constexpr const char* kNoPathName = "x$y$z$x$";

struct TitleParts {
    std::string name;
    std::string location;
};

// The path text is Project\Program\Sources\Name, or Project\Station\CPU\Program\Sources\Name.
TitleParts titlePartsOf(std::string_view pathText)
{
    constexpr size_t kPartsWithoutStation = 4;
    std::array<std::string, 6> parts;
    size_t count = 0;
    while (count < parts.size() && !pathText.empty()) {
        const size_t cut = pathText.front() == '\\' ? std::string_view::npos : pathText.find('\\');
        parts[count++] = pathText.substr(0, cut);
        pathText = cut == std::string_view::npos ? "" : pathText.substr(cut + 1);
    }
    if (count == kPartsWithoutStation)
        return {parts[count - 1], parts[0] + '\\' + parts[1]};
    return {parts.back(), parts[0] + '\\' + parts[1] + '\\' + parts[2]};
}

/// Where a character stands in a text, counted from 1, the character itself, and its code point in hex.
struct CharacterPlace {
    size_t line = 1;
    size_t column = 1;
    std::u16string letter;
    std::string codePoint;
};

bool isLineEnd(std::u16string_view text, size_t at)
{
    return text[at] == u'\n' || (text[at] == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n'));
}

char32_t codePointAt(std::u16string_view text, size_t at)
{
    constexpr char32_t kSurrogateBase = 0x10000;
    constexpr int kSurrogateBits = 10;
    constexpr char16_t kLowBits = 0x3FF;
    const bool isPair = (text[at] & 0xFC00) == 0xD800 && at + 1 < text.size() && (text[at + 1] & 0xFC00) == 0xDC00;
    if (!isPair)
        return text[at];
    return kSurrogateBase + ((char32_t(text[at] & kLowBits) << kSurrogateBits) | (text[at + 1] & kLowBits));
}

CharacterPlace placeOf(std::u16string_view text, size_t at)
{
    CharacterPlace place;
    for (size_t i = 0; i < at; ++i) {
        ++place.column;
        if (isLineEnd(text, i))
            place = {place.line + 1, 1};
    }
    const char32_t codePoint = codePointAt(text, at);
    place.letter = text.substr(at, codePoint > 0xFFFF ? 2 : 1);
    place.codePoint = fmt::format("{:04X}", static_cast<uint32_t>(codePoint));
    return place;
}

// The words with the letter itself at its insert, which the code page of the words has no place for.
std::u16string wordsNamingLetter(langres::TextId id, std::span<const std::string> inserts, std::u16string_view letter,
                                 std::string_view letterInsert)
{
    const std::string words = langres::text(id);
    const size_t at = words.find(letterInsert);
    if (at == std::string::npos)
        return host::toWide(langres::fill(words, inserts));
    const std::string_view before = std::string_view(words).substr(0, at);
    const std::string_view after = std::string_view(words).substr(at + letterInsert.size());
    return host::toWide(langres::fill(before, inserts)) + std::u16string(letter) +
           host::toWide(langres::fill(after, inserts));
}

// What stands in the way of reading the file, in the words of a sentence of its own.
std::string whyNotRead(const std::string& pathName, const std::string& whyNot, std::error_code failure)
{
    const std::string file = host::fromUtf8(pathName);
    if (!whyNot.empty())
        return langres::format(kFileNotASource, file, whyNot);
    if (failure == std::errc::no_such_file_or_directory)
        return langres::format(kFileMissing, file);
    if (failure)
        return langres::format(kFileUnreadableBecause, file, failure.message());
    return langres::format(kFileUnreadable, file);
}

/// A file that could not be written names the next step where one is known.
langres::TextId notSavedTextOf(std::error_code error)
{
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return kFileNotWrittenAsReadOnly;
    // A file that may grow no further is as good as a full disk.
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return kFileNotWrittenOnFullDisk;
    return kFileNotWritten;
}

} // namespace

CMrvQuelleDoc::CMrvQuelleDoc(CMrvMultiViewDocTemplate& owner)
    : template_(owner), pathName_(kTypeName), file_(std::make_unique<SourceFile>(path_)),
      printLayout_(std::make_unique<PrintLayout>()), messages_(std::make_unique<CompileMessages>(*this)),
      blockInfos_(std::make_unique<BlockInfos>()), compiler_(std::make_unique<SourceCompiler>(*this)),
      testSession_(std::make_unique<TestSession>(*this))
{
    theSourceDocuments.push_back(this);
}

CMrvQuelleDoc::~CMrvQuelleDoc()
{
    std::erase(theSourceDocuments, this);
    if (theApp.state.currentMakeDocument == this)
        theApp.state.currentMakeDocument = nullptr;
    // The blocks or print objects that a request hands over later find no source to show.
    if (workbench::automation().requestDocument == this)
        workbench::automation().requestDocument = nullptr;
    for (const CMrvQuelleDoc* other : theSourceDocuments) {
        if (other->messages().shownMakeDocument() == this)
            other->messages().showMessagesOf(nullptr);
    }
    if (accessToken_)
        theApp.ReleaseObjectAccess(&accessToken_);
}

void CMrvQuelleDoc::takeCurrentPath()
{
    path_ = *theApp.GetCurrentPath();
    path_.CopyTo(*theApp.GetLastOpenedPath());
    openedHidden_ = path_.IsHiddenOpen();
}

bool CMrvQuelleDoc::OnOpenDocument(const std::string& pathName)
{
    CMrvBaustein::SymbolCreationRefused = false;
    takeCurrentPath();
    if (!readText(pathName))
        return false;
    printLayout_->takeChoiceFor(objapi::Identity(path_.GetIdentity()));
    // The window itself says why such a source opens read-only, and what may be done with it.
    objectReadOnly_ = holdsZeroByte_ || path_.IsObjectReadOnly(true) != kWritable;
    file_->LoadChangeTime(!objectReadOnly_);
    theApp.state.interactive = true;
    file_->LockFileOnOpening();
    SetPathName(pathName);
    showMessagesOfItsMake();
    tellBlocksOfLostText();
    tellHaltOfEndedTest();
    UpdateAllViews(nullptr, Hint::DocumentOpened, pathName_);
    return true;
}

void CMrvQuelleDoc::tellBlocksOfLostText()
{
    if (openedHidden_ || !IsMrvSource())
        return;
    const objapi::CurrentSetGuard currentSet;
    const HObject folder = path_.EnterObjectSet() ? path_.GetProgramLink30Object() : 0;
    const HObject source = folder ? path_.GetObject() : 0;
    if (!source)
        return;
    const std::vector<std::string> lost = blocksCompiledFromLostText(folder, source, shownText());
    if (!lost.empty())
        messages_->addNoteLine(describeLostText(lost, GetObjectName()));
}

void CMrvQuelleDoc::tellHaltOfEndedTest()
{
    if (openedHidden_ || !IsMrvSource())
        return;
    // Only a controller that runs already is asked: opening a source starts none. A program without a CPU, as each of
    // a library's is, has no controller.
    const bool hasCpu = [this] {
        const ObjectSetBracket inPathSet(path_);
        return path_.HasCpu();
    }();
    const std::optional<std::string> online = hasCpu ? onlinePathOfTestedCpu(path_) : std::nullopt;
    if (!online || !isHaltOfEndedTest(*online))
        return;
    const ObjectSetBracket inPathSet(path_);
    const std::string halt =
        describeEndedHalt(path_.HasSelectedCpu() ? path_.GetSelectedCpuObject() : path_.GetCpuObject());
    messages_->addNoteLine(halt);
    user().setStatusText(halt);
    theApp.state.endedHaltWords.push_back({halt, *online});
}

void CMrvQuelleDoc::showMessagesOfItsMake()
{
    // A make closes the sources that it opened; the make file's window still holds what it said of them.
    if (openedHidden_)
        return;
    for (CMrvQuelleDoc* make : theSourceDocuments) {
        if (make != this && make->messages().compiledSource(pathName_))
            messages_->showMessagesOf(make);
    }
}

bool CMrvQuelleDoc::OnNewDocument()
{
    takeCurrentPath();
    objectReadOnly_ = path_.IsObjectReadOnly(false) != kWritable;
    theApp.state.interactive = true;
    file_->LoadChangeTime(!objectReadOnly_);
    SetPathName(path_.GetName());
    return true;
}

void CMrvQuelleDoc::OnCloseDocument()
{
    closeAllViews();
    template_.RemoveDocument(*this);
}

void CMrvQuelleDoc::OnChangedViewList()
{
    sourceView_ = nullptr;
    for (DocumentView* view : GetViews()) {
        if (view->viewClass() == ViewClass::Source)
            sourceView_ = static_cast<SourceEditor*>(view);
    }
    // A test view cannot stay alone. Its leaving calls this again.
    if (testSession_ && testSession_->testView() && !sourceView_)
        testSession_->onViewsChanged();
    else if (DocumentView* testView = sourceView_ ? nullptr : GetView(1, ViewClass::Debug))
        testView->closeView();
    else if (GetViews().empty() && AutoDelete)
        OnCloseDocument();
    else
        UpdateFrameCounts();
}

bool CMrvQuelleDoc::SaveModified()
{
    theApp.state.openState = OpenState::Closing;
    // With its folder gone, edited or not, the window holds the only copy of its text, and only another project can
    // take it: the question offers that.
    if (const auto folder = user().personAnswers() ? folderGoneUnderText() : std::nullopt) {
        const Answer answer = user().ask(langres::text(kCaption),
                                         langres::format(kFolderGoneAtClose, GetObjectName(), host::fromUtf8(*folder)),
                                         Buttons::YesNoCancel, Severity::Warning);
        if (answer != Answer::Yes)
            return answer == Answer::No;
        if (!user().saveAs(*this))
            return false;
        // Saved into another project, the text is shown by that project's source in a window of its own: the close
        // that asked takes that window too.
        CMrvQuelleDoc* successor = theApp.FindDocumentOf(theApp.GetCurrentPath()->GetIdentity());
        if (successor && successor != this)
            closeLater(*successor);
        return true;
    }
    const bool isOnlyCopy = !modified_ && offersToWriteRemovedFile();
    const std::optional<CompiledTextInHistory> inHistory = isOnlyCopy ? std::nullopt : compiledTextInHistory();
    if (!modified_ && !isOnlyCopy && !inHistory)
        return true;
    // Where another open source has the same name, the question names the project too, as the window's caption does,
    // and beside a copy of the project its folder.
    const std::string name = GetObjectName();
    const bool isNameShared = std::ranges::any_of(theSourceDocuments, [&](const CMrvQuelleDoc* other) {
        return other != this && host::equalsIgnoringCase(other->GetObjectName(), name);
    });
    std::string shownName = isNameShared ? GetTitle() : name;
    if (const std::string folder = isNameShared ? folderBesideCopies() : std::string(); !folder.empty())
        shownName += " (" + folder + ")";
    // Unedited, the text goes with the window all the same when nothing else holds it any more. F1 explains either
    // question by the help on closing, whichever way the window closes: Exit, Close All, its close button or the end
    // of the session.
    if (isOnlyCopy) {
        const Answer answer = user().askExplainedBy(command::kFileClose, langres::text(kCaption),
                                                    langres::format(kRemovedFromDisk, shownName), Buttons::YesNoCancel,
                                                    Severity::Warning);
        return answer == Answer::No || (answer == Answer::Yes && SaveOverChangesOnDisk());
    }
    if (inHistory && !modified_)
        return mayCloseOverCompiledTextInHistory(*inHistory, shownName);
    const Answer answer = user().askExplainedBy(command::kFileClose, langres::text(kCaption),
                                                saveChangesQuestion(shownName, inHistory), Buttons::YesNoCancel);
    // The window stays for Undo or Redo to bring the compiled text back.
    if (answer == Answer::Cancel && inHistory)
        user().setStatusText(langres::format(inHistory->isByRedo ? kKeptOpenForRedo : kKeptOpenForUndo, shownName));
    if (answer == Answer::No)
        file_->noteTextBackToSaved();
    return answer == Answer::No || (answer == Answer::Yes && Save());
}

std::optional<CMrvQuelleDoc::CompiledTextInHistory> CMrvQuelleDoc::compiledTextInHistory()
{
    if (!sourceView_ || openedHidden_ || !IsMrvSource())
        return std::nullopt;
    const objapi::CurrentSetGuard currentSet;
    const HObject folder = path_.EnterObjectSet() ? path_.GetProgramLink30Object() : 0;
    const HObject source = folder ? path_.GetObject() : 0;
    const std::vector<std::string> notHeld =
        source ? blocksCompiledFromTextNotHeld(folder, source, shownText()) : std::vector<std::string>{};
    if (notHeld.empty())
        return std::nullopt;
    const HistoryTexts reached = sourceView_->textsOfUndoAndRedo();
    if (std::vector<std::string> byRedo = blocksHeldByOneOf(folder, source, notHeld, reached.byRedo); !byRedo.empty())
        return CompiledTextInHistory{std::move(byRedo), true};
    if (std::vector<std::string> byUndo = blocksHeldByOneOf(folder, source, notHeld, reached.byUndo); !byUndo.empty())
        return CompiledTextInHistory{std::move(byUndo), false};
    return std::nullopt;
}

// The window shows what its file holds, but its Undo or Redo holds the text of compiled blocks that nothing else holds:
// a close drops it. So No, and Enter, keep the window open for the edits to be brought back and saved.
bool CMrvQuelleDoc::mayCloseOverCompiledTextInHistory(const CompiledTextInHistory& inHistory,
                                                      const std::string& shownName)
{
    if (DocumentFrame* frame = sourceView_->frame())
        frame->activateFrame();
    const bool isOne = inHistory.blocks.size() == 1;
    const langres::TextId question = inHistory.isByRedo
                                         ? (isOne ? kCloseOverRedoOfCompiledBlock : kCloseOverRedoOfCompiledBlocks)
                                         : (isOne ? kCloseOverUndoOfCompiledBlock : kCloseOverUndoOfCompiledBlocks);
    const Answer answer = user().askExplainedBy(command::kFileClose, langres::text(kCaption),
                                                langres::format(question, shownName, listOfNames(inHistory.blocks)),
                                                Buttons::YesNoDestructive, Severity::Warning);
    if (answer == Answer::Yes)
        return true;
    user().setStatusText(langres::format(inHistory.isByRedo ? kKeptOpenForRedo : kKeptOpenForUndo, shownName));
    return false;
}

// Blocks compiled from the changes have no other text: dropping the changes drops the only text of their code. Blocks
// compiled from a text that neither the file nor the window holds any more, as one that a window left unsaved when its
// program ended, or one saved over since, were not compiled from these changes: the question says what is true of them.
// Those whose text only this window's Undo or Redo brings back lose it at Yes as at No.
std::string CMrvQuelleDoc::saveChangesQuestion(const std::string& shownName,
                                               const std::optional<CompiledTextInHistory>& inHistory)
{
    const objapi::CurrentSetGuard currentSet;
    const HObject folder = path_.EnterObjectSet() ? path_.GetProgramLink30Object() : 0;
    const HObject source = folder && IsMrvSource() ? path_.GetObject() : 0;
    if (!source)
        return langres::format(kSaveChangesQuestion, shownName);
    const std::u16string text = shownText();
    std::vector<std::string> compiled = blocksCompiledFromUnsavedText(folder, source);
    std::vector<std::string> notHeld = blocksCompiledFromTextNotHeld(folder, source, text);
    std::erase_if(compiled, [&notHeld](const std::string& name) { return holdsName(notHeld, name); });
    std::string ofLost;
    if (inHistory) {
        std::erase_if(notHeld, [&inHistory](const std::string& name) { return holdsName(inHistory->blocks, name); });
        const bool isOne = inHistory->blocks.size() == 1;
        const langres::TextId ofHistory =
            inHistory->isByRedo ? (isOne ? kChangesOverRedoOfCompiledBlock : kChangesOverRedoOfCompiledBlocks)
                                : (isOne ? kChangesOverUndoOfCompiledBlock : kChangesOverUndoOfCompiledBlocks);
        ofLost = " " + langres::format(ofHistory, listOfNames(inHistory->blocks));
    }
    if (!notHeld.empty())
        ofLost = " " + describeLostText(notHeld, GetObjectName()) + ofLost;
    if (compiled.empty())
        return langres::format(kSaveChangesQuestion, shownName) + ofLost;
    const bool isOne = compiled.size() == 1;
    // Another program wrote the file after this window read it: the file may have held the compiled text then, so the
    // blocks are not said to be compiled from these changes, only that this window holds their text and the file not.
    if (file_->hasChangedOnDisk()) {
        const langres::TextId question =
            isCodeOfFile(source, text)
                ? (isOne ? kCompiledCommentsChangedOnDisk : kCompiledCommentsOfBlocksChangedOnDisk)
                : (isOne ? kCompiledCodeChangedOnDisk : kCompiledCodeOfBlocksChangedOnDisk);
        return langres::format(question, shownName, listOfNames(compiled)) + ofLost;
    }
    // Changes of comments alone leave the file with the code that was compiled.
    if (isCodeOfTextInFile(folder, source, compiled, text))
        return langres::format(isOne ? kSaveCommentsOfCompiledBlock : kSaveCommentsOfCompiledBlocks, shownName,
                               listOfNames(compiled)) +
               ofLost;
    return langres::format(isOne ? kSaveChangesOfCompiledBlock : kSaveChangesOfCompiledBlocks, shownName,
                           listOfNames(compiled)) +
           ofLost;
}

bool CMrvQuelleDoc::Save()
{
    return save(true);
}

bool CMrvQuelleDoc::SaveOverChangesOnDisk()
{
    return save(false);
}

bool CMrvQuelleDoc::save(bool askAboutChangesOnDisk)
{
    if (!isStillTheSourcesFile())
        return false;
    // With its folder gone, as when a plain file has taken the project's place, the file cannot be written: said as
    // the compile says it, with the way on, in place of the system's words for a path through a file.
    if (const auto folder = folderGoneUnderText())
        return tellFolderMissing(path_.GetName(), *folder);
    // Told at once: it is no file that another program holds, nor one that it changed.
    if (const auto notAFile = host::whyNotARegularFile(path_.GetName()))
        return tellNotSaved(path_.GetName(), *notAFile);
    if (const bool isReadOnly = file_->IsFileReadOnly(); isReadOnly || !file_->canWriteInPlace()) {
        // Save As takes the place of the save: the status bar says why while it is up, and that the file no longer
        // holds the text that the window read, where another program has written it.
        const langres::TextId reason = !isReadOnly                 ? kHeldSavedElsewhere
                                       : file_->hasChangedOnDisk() ? kChangedReadOnlySavedElsewhere
                                                                   : kReadOnlySavedElsewhere;
        const std::string why = langres::format(reason, GetObjectName());
        user().setStatusText(why);
        const host::ScopeGuard takeBack([&why] { user().clearStatusText(why); });
        return user().saveAs(*this);
    }
    switch (askAboutChangesOnDisk ? this->askAboutChangesOnDisk() : Answer::Save) {
    case Answer::Cancel: return false;
    case Answer::Reload: return Reload();
    default: break;
    }
    return DoSave(path_.GetName()) && TakeWrittenText();
}

bool CMrvQuelleDoc::TakeWrittenText()
{
    const objapi::CurrentSetGuard currentSet;
    if (path_.EnterObjectSet())
        AUTSetLongAttribute(path_.GetObject(), kSavedMark, 1);
    const bool isStored = file_->StampSavedFile();
    file_->LockFile();
    // Without the new stamps the project would take blocks compiled from the old text for this text's.
    if (!isStored) {
        // A damaged project file takes nothing ever again: a later save is no way on.
        const std::string failure = objapi::lastFailure();
        if (failure.find(objapi::kDamagedProjectWords) != std::string::npos)
            user().alert(langres::text(kCaption),
                         langres::format(kStampsNotStoredInDamagedProject, GetObjectName(), host::fromUtf8(failure)),
                         Severity::Error, false);
        else
            objapi::logMessage(objapi::kServiceMrv, catalogue::kStampsNotStored, objapi::kSeverityShow,
                               GetObjectName().c_str(), host::fromUtf8(failure).c_str());
        return false;
    }
    modified_ = false;
    if (sourceView_)
        sourceView_->onSaved();
    return true;
}

Answer CMrvQuelleDoc::askAboutChangesOnDisk()
{
    // A file that another program removed comes back as the user says; with nobody to ask it does, which loses
    // nothing. A source that the project keeps in another file now is not asked about: the save follows it there.
    // Nor is one whose folder has gone with it, which no answer could bring back: the save says what to do.
    if (offersToWriteRemovedFile())
        return user().ask(langres::text(kCaption), langres::format(kRemovedFromDisk, GetObjectName()), Buttons::YesNo,
                          Severity::Warning) == Answer::Yes
                   ? Answer::Save
                   : Answer::Cancel;
    if (!file_->hasChangedOnDisk())
        return Answer::Save;
    return user().ask(langres::text(kCaption), langres::format(kChangedOnDisk, GetObjectName()),
                      Buttons::SaveReloadCancel, Severity::Warning);
}

// A source that the project keeps in another file now is not asked about: the save follows it there. Nor is one whose
// folder has gone with it, which no answer could bring back: the save says what to do.
bool CMrvQuelleDoc::offersToWriteRemovedFile()
{
    return file_->wasRemovedFromDisk() && user().personAnswers() && keepsTheSourcesFile() && !missingFolder();
}

bool CMrvQuelleDoc::readText(const std::string& pathName)
{
    std::string whyNot;
    std::error_code failure;
    auto content = SourceFile::read(pathName, whyNot, &failure);
    if (!content) {
        if (openedHidden_ && readFailureOfHiddenOpen)
            *readFailureOfHiddenOpen = whyNotRead(pathName, whyNot, failure);
        else
            user().alert(langres::text(kCaption), whyNotRead(pathName, whyNot, failure), Severity::Error, false);
        return false;
    }
    // Cut at the zero, the text would lose the rest with the next save; whole, it is not what the compiler reads.
    holdsZeroByte_ = content->holdsZeroByte;
    text_ = std::move(content->text);
    file_->rememberContent(content->digest);
    UpdateAllViews(nullptr, Hint::TextLoaded);
    modified_ = false;
    return true;
}

bool CMrvQuelleDoc::FileOnDiskHoldsZeroByte() const
{
    std::string whyNot;
    const auto content = SourceFile::read(path_.GetName(), whyNot);
    return content && content->holdsZeroByte;
}

bool CMrvQuelleDoc::Reload()
{
    // Such bytes would stand in the window in place of its text, and its messages would lead into them.
    if (!holdsZeroByte_ && FileOnDiskHoldsZeroByte()) {
        user().alert(langres::text(kCaption), langres::format(kNoTextNotReloaded, host::fromUtf8(path_.GetName())),
                     Severity::Error, false);
        return false;
    }
    const std::optional<size_t> before = file_->knownContent();
    if (!readText(path_.GetName()))
        return false;
    file_->LockReplacedFile();
    file_->LoadChangeTime(!objectReadOnly_);
    // The other program left the project's stamp as it was: without a new one, blocks compiled from the old text
    // would pass for this text's. Another workbench stamped its save, and the blocks it compiled since are this text's.
    if (file_->knownContent() != before && !file_->isWriteStamped()) {
        file_->StampChangeTime();
        file_->StoreChangeTime();
    }
    return true;
}

bool CMrvQuelleDoc::FollowFileOnDisk()
{
    // The file that another program put in the old one's place is this window's as the old one was, whatever it holds.
    file_->LockReplacedFile();
    if (modified_ || openedHidden_ || testSession_->testView() || testSession_->GetTestState() != TestState::Off ||
        theApp.state.compileRunning || !file_->hasChangedOnDisk())
        return false;
    // What cannot be read is told by the compile, which refuses it; a box here would come back with every activation.
    std::string whyNot;
    const auto content = SourceFile::read(path_.GetName(), whyNot);
    if (!content)
        return false;
    if (content->holdsZeroByte) {
        if (refusedContent_ != content->digest)
            messages().addNoteToShownList(langres::format(kNoTextKeptAtTheFront, GetObjectName()));
        refusedContent_ = content->digest;
        return false;
    }
    if (KeepTextOverEmptiedFile() || !Reload())
        return false;
    tellReloaded(messages(), false);
    return true;
}

bool CMrvQuelleDoc::KeepTextOverEmptiedFile()
{
    const auto isBlank = [](std::u16string_view text) {
        return std::ranges::all_of(text, [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); });
    };
    if (objectReadOnly_ || openedHidden_ || !file_->hasChangedOnDisk())
        return false;
    std::string whyNot;
    const auto content = SourceFile::read(path_.GetName(), whyNot);
    CommitText();
    if (!content || !isBlank(content->text) || isBlank(text_))
        return false;
    if (sourceView_ && sourceView_->control())
        sourceView_->control()->SetModified(true);
    modified_ = true;
    if (refusedContent_ != content->digest)
        messages().addNoteToShownList(langres::format(kEmptiedFileTextKept, GetObjectName()));
    refusedContent_ = content->digest;
    return true;
}

void CMrvQuelleDoc::TellRenamedElsewhere()
{
    if (openedHidden_ || !file_->wasRemovedFromDisk())
        return;
    const std::optional<std::string> newName = renamedElsewhereTo();
    if (!newName || *newName == toldRenamedTo_)
        return;
    toldRenamedTo_ = *newName;
    messages().addNoteToShownList(langres::format(kRenamedElsewhere, GetObjectName(), *newName));
}

void CMrvQuelleDoc::tellReloaded(CompileMessages& messages, bool beforeItsCompile)
{
    const std::string note = langres::format(kReloadedFromDisk, GetObjectName());
    if (beforeItsCompile) {
        messages.addNoteBeforeWhatFollows(note);
        return;
    }
    messages.addNoteToShownList(note);
    wordOfText_ = WordOfText{note, textEdits_, std::nullopt};
}

void CMrvQuelleDoc::takeBackUntrueWordsOfText(bool saved)
{
    if (!wordOfText_)
        return;
    if (wordOfText_->letterAt && !saved) {
        const std::u16string text = shownText();
        const size_t lost = host::firstLostCharacter(text);
        if (lost != std::u16string::npos) {
            const CharacterPlace place = placeOf(text, lost);
            if (std::pair(place.line, place.column) == *wordOfText_->letterAt)
                return;
        }
    } else if (!wordOfText_->letterAt && wordOfText_->textEdits == textEdits_) {
        return;
    }
    const std::string said = std::exchange(wordOfText_, std::nullopt)->text;
    messages().list().takeBackStatusText(said);
    messages().shownList().takeBackStatusText(said);
    user().clearStatusText(said);
}

bool CMrvQuelleDoc::FitsSourceFile() const
{
    return host::firstLostCharacter(text_) == std::u16string::npos;
}

bool CMrvQuelleDoc::mayLoseCharacters()
{
    const size_t lost = host::firstLostCharacter(text_);
    if (lost == std::u16string::npos)
        return true;
    const CharacterPlace place = placeOf(text_, lost);
    // Nobody could say that the characters may go: the text stays unsaved, and the reason is told.
    if (!user().personAnswers()) {
        user().alert(
            langres::text(kCaption),
            langres::format(kLostCharactersNotSaved, GetObjectName(), place.line, place.column, place.codePoint),
            Severity::Error, false);
        return false;
    }
    const std::string inserts[] = {
        GetObjectName(), std::to_string(place.line), std::to_string(place.column), {}, place.codePoint};
    const std::u16string question = wordsNamingLetter(kLostCharactersQuestion, inserts, place.letter, "{3}");
    if (user().askWide(langres::text(kCaption), question, Buttons::YesNoDestructive, Severity::Warning) == Answer::Yes)
        return true;
    // The status bar keeps the answer in sight: what stays, and what the person does next, also where a close stops.
    const langres::TextId kept = theApp.state.exiting                           ? kLostCharactersKeptAtExit
                                 : theApp.state.openState == OpenState::Closing ? kLostCharactersKeptAtClose
                                                                                : kLostCharactersKept;
    const std::string said = langres::format(kept, GetObjectName(), place.line, place.column);
    user().setStatusText(said);
    wordOfText_ = WordOfText{said, textEdits_, std::pair(place.line, place.column)};
    return false;
}

void CMrvQuelleDoc::takeStoredCharacters()
{
    std::u16string stored = host::toWide(host::fromWide(text_));
    if (stored == text_)
        return;
    if (!sourceView_) {
        SetText(std::move(stored));
        return;
    }
    sourceView_->replaceText(stored);
    CommitText();
}

bool CMrvQuelleDoc::DoSave(const std::string& pathName)
{
    CommitText();
    if (!mayLoseCharacters())
        return false;
    std::string whyNot;
    const std::error_code error = file_->write(pathName, text_, whyNot);
    if (!error) {
        takeStoredCharacters();
        takeBackUntrueWordsOfText(true);
        return true;
    }
    if (error == std::errc::device_or_resource_busy) {
        user().alert(langres::text(kCaption), langres::format(kFileHeldNotWritten, host::fromUtf8(pathName)),
                     Severity::Error, false);
        return false;
    }
    if (!whyNot.empty())
        return tellNotSaved(pathName, whyNot);
    if (const auto folder = missingFolderOfFile(pathName); folder && error == std::errc::no_such_file_or_directory)
        return tellFolderMissing(pathName, folder->string());
    if (const auto folder = SourceFile::readOnlyFolderOf(pathName); folder && error == std::errc::permission_denied) {
        user().alert(
            langres::text(kCaption),
            langres::format(kFileNotWrittenFolderReadOnly, host::fromUtf8(pathName), host::fromUtf8(folder->string())),
            Severity::Error, false);
        return false;
    }
    user().alert(langres::text(kCaption),
                 langres::format(notSavedTextOf(error), host::fromUtf8(pathName), error.message()), Severity::Error,
                 false);
    return false;
}

bool CMrvQuelleDoc::tellFolderMissing(const std::string& pathName, const std::string& folder)
{
    user().alert(langres::text(kCaption),
                 langres::format(kFileNotWrittenFolderMissing, host::fromUtf8(pathName), host::fromUtf8(folder)),
                 Severity::Error, false);
    return false;
}

bool CMrvQuelleDoc::tellNotSaved(const std::string& pathName, const std::string& why)
{
    user().alert(langres::text(kCaption), langres::format(kFileNotWritten, host::fromUtf8(pathName), why),
                 Severity::Error, false);
    return false;
}

bool CMrvQuelleDoc::isStillTheSourcesFile()
{
    const TOD& identity = path_.GetIdentity();
    if (identity.IsEmpty())
        return true;
    // Read as the project has it now, not as this document's sets hold it.
    const objapi::ScopedSet now(objapi::set_mode::kRead);
    if (!now.handle())
        return true;
    const std::string file = host::fromUtf8(path_.GetName());
    const HObject source = path_.GetObject();
    if (!source) {
        // In a project that is damaged or gone nothing is found; the save then goes on, and says what the project took.
        if (!AUTGetObject(identity.EnvType, identity.EnvID, 0, 0, 0, 0))
            return true;
        user().alert(langres::text(kCaption), langres::format(kSourceRemovedNotSaved, file), Severity::Error, false);
        return false;
    }
    const std::string kept = objapi::fileOf(source).string();
    if (kept.empty() || kept == path_.GetName())
        return true;
    user().alert(langres::text(kCaption), langres::format(kSourceRenamedNotSaved, file, objapi::nameOf(source)),
                 Severity::Error, false);
    return false;
}

bool CMrvQuelleDoc::keepsTheSourcesFile()
{
    return !renamedElsewhereTo();
}

std::optional<std::string> CMrvQuelleDoc::missingFolder() const
{
    const auto folder = path_.MissingFolder();
    return folder ? std::optional(folder->string()) : std::nullopt;
}

std::optional<std::string> CMrvQuelleDoc::folderGoneUnderText() const
{
    return file_->wasRemovedFromDisk() ? missingFolder() : std::nullopt;
}

std::optional<std::string> CMrvQuelleDoc::renamedElsewhereTo()
{
    if (path_.GetIdentity().IsEmpty())
        return std::nullopt;
    const objapi::ScopedSet now(objapi::set_mode::kRead);
    const HObject source = now.handle() ? path_.GetObject() : 0;
    const std::string kept = source ? objapi::fileOf(source).string() : std::string();
    if (kept.empty() || kept == path_.GetName())
        return std::nullopt;
    return objapi::nameOf(source);
}

void CMrvQuelleDoc::SetPathName(const std::string& pathName, bool addToRecentList)
{
    pathName_ = pathName.empty() ? kNoPathName : pathName;
    UpdateFrameCounts();
    if (addToRecentList && !theApp.state.quietAutomation && !openedHidden_)
        user().addToRecentList(pathName_);
}

namespace {

/// What the open sources of other projects hold beside the CPU: a CPU of the same name, and the folder of a project
/// of the same name among them.
struct Namesakes {
    bool isCpuShared = false;
    std::filesystem::path projectFolder;
};

Namesakes namesakesOf(HObject cpu)
{
    Namesakes found;
    const HObject project = cpu ? AUTGetEnvObject(cpu) : 0;
    if (!project)
        return found;
    const std::string cpuName = objapi::nameOf(cpu);
    const std::string projectName = objapi::nameOf(project);
    const std::filesystem::path folder = objapi::folderOf(project);
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        CPath& path = document->GetPath();
        const ObjectSetBracket inPathSet(path);
        const HObject other = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
        const HObject otherProject = other ? AUTGetEnvObject(other) : 0;
        if (!otherProject || !host::equalsIgnoringCase(objapi::nameOf(other), cpuName) ||
            objapi::folderOf(otherProject) == folder)
            continue;
        found.isCpuShared = true;
        // Beside a project of the same name, as a copied folder gives, only the folder tells the two apart.
        if (host::equalsIgnoringCase(objapi::nameOf(otherProject), projectName)) {
            found.projectFolder = objapi::folderOf(otherProject);
            return found;
        }
    }
    return found;
}

} // namespace

std::string workbench::projectOfNamesakeCpu(HObject cpu)
{
    const Namesakes namesakes = namesakesOf(cpu);
    if (!namesakes.isCpuShared)
        return {};
    const HObject project = AUTGetEnvObject(cpu);
    const std::string projectName = objapi::nameOf(project);
    return namesakes.projectFolder.empty()
               ? projectName
               : projectName + " (" + host::fromUtf8(objapi::folderOf(project).string()) + ")";
}

std::filesystem::path workbench::folderOfNamesakeProject(HObject cpu)
{
    return namesakesOf(cpu).projectFolder;
}

std::string CMrvQuelleDoc::GetTitle() const
{
    const TitleParts parts = titlePartsOf(path_.GetParentPath());
    return parts.name + " -- " + parts.location;
}

namespace {

std::filesystem::path projectFolderOf(CPath& path)
{
    const ObjectSetBracket inPathSet(path);
    const HObject source = path.GetObject();
    return source ? objapi::folderOf(source) : std::filesystem::path();
}

} // namespace

std::string CMrvQuelleDoc::folderBesideCopies()
{
    const std::string title = GetTitle();
    const std::filesystem::path folder = projectFolderOf(path_);
    const bool isCopyOpen = std::ranges::any_of(theSourceDocuments, [&](CMrvQuelleDoc* other) {
        return other != this && !other->IsOpenedHidden() && host::equalsIgnoringCase(other->GetTitle(), title) &&
               projectFolderOf(other->GetPath()) != folder;
    });
    return isCopyOpen && !folder.empty() ? host::fromUtf8(folder.string()) : std::string();
}

void CMrvQuelleDoc::lookForNamesakes()
{
    const ObjectSetBracket inPathSet(path_);
    namesakeFolder_ = host::fromUtf8(objapi::folderBesideNamesakes(path_.GetObject()).string());
}

const std::string& CMrvQuelleDoc::folderBesideNamesakes()
{
    if (!namesakeFolder_)
        lookForNamesakes();
    return *namesakeFolder_;
}

std::string CMrvQuelleDoc::GetCaptionText() const
{
    const TitleParts parts = titlePartsOf(path_.GetParentPath());
    return parts.name + ";;" + parts.location + ";";
}

void CMrvQuelleDoc::SetHiddenOpen(bool hidden)
{
    openedHidden_ = hidden;
    path_.SetHiddenOpen(hidden);
}

std::string CMrvQuelleDoc::GetTextRange(int32_t first, int32_t end) const
{
    if (first < 0 || first >= end || first >= std::ssize(text_))
        return {};
    return host::fromWide(std::u16string_view(text_).substr(first, end - first));
}

void CMrvQuelleDoc::SetText(std::u16string text, DocumentView* sender)
{
    text_ = std::move(text);
    // A text ends at a zero, unless the file had one: then it is kept whole, to be saved as it was.
    if (!holdsZeroByte_)
        text_.resize(std::min(text_.find(u'\0'), text_.size()));
    UpdateAllViews(sender, Hint::TextReplaced);
    textEditsAtSetText_ = textEdits_;
}

void CMrvQuelleDoc::CommitText()
{
    if (sourceView_)
        sourceView_->CommitText();
}

std::u16string CMrvQuelleDoc::shownText() const
{
    return editorControl() ? editorControl()->GetText() : text_;
}

size_t CMrvQuelleDoc::shownTextLength() const
{
    return editorControl() ? editorControl()->GetTextLength() : text_.size();
}

void CMrvQuelleDoc::rememberCompiledText()
{
    file_->rememberCompiledText(text_);
    compiledMark_.reset();
    IRaVizAsciiView* control = editorControl();
    if (!control || textEdits_ != textEditsAtSetText_ || control->GetTextLength() != text_.size())
        return;
    control->MarkText();
    compiledMark_ = file_->compiledTextCount();
}

bool CMrvQuelleDoc::isShownTextLastCompiled() const
{
    if (!file_->mayBeLastCompiledText(shownTextLength()))
        return false;
    const uint64_t compiles = file_->compiledTextCount();
    // The editor knows from its edits since the compile, without a look at the rest of the text. A new text in it
    // drops its mark; that text is compared once.
    if (compiledMark_ == compiles) {
        if (const std::optional<bool> isMarked = editorControl() ? editorControl()->IsMarkedText() : std::nullopt)
            return *isMarked;
    }
    if (!editorControl() || !compiledTextLook_ || compiledTextLook_->textEdits != textEdits_ ||
        compiledTextLook_->compiles != compiles)
        compiledTextLook_ = CompiledTextLook{textEdits_, compiles, file_->isLastCompiledText(shownText())};
    return compiledTextLook_->isLastCompiled;
}

IRaVizAsciiView* CMrvQuelleDoc::editorControl() const
{
    return sourceView_ ? sourceView_->control() : nullptr;
}

void CMrvQuelleDoc::GetCaretPos(int32_t& line, int32_t& column) const
{
    const editor::Position caret =
        editorControl() ? editorControl()->GetCaretPos() : editor::Position{kNoPosition, kNoPosition};
    line = caret.line;
    column = caret.column;
}

int32_t CMrvQuelleDoc::GetLineCount() const
{
    if (editorControl())
        return editorControl()->GetLineCount();
    int32_t lines = 1;
    for (size_t i = 0; i < text_.size(); ++i)
        lines += text_[i] == u'\n' || (text_[i] == u'\r' && text_[i + 1] != u'\n');
    return lines;
}

void CMrvQuelleDoc::SetReadOnly(bool readOnly)
{
    // The end of a test gives the window back no more than it had before the test.
    if (sourceView_)
        sourceView_->SetReadOnly(readOnly || holdsZeroByte_ || !mayWriteSource());
}

bool CMrvQuelleDoc::mayWriteSource() const
{
    return !IsObjectReadOnly() && !file_->wasReadOnlyWhenOpened() && !file_->isHeldByAnother();
}

CErrList& CMrvQuelleDoc::GetErrorList() const
{
    return messages_->list();
}

workbench::MessageListBox* CMrvQuelleDoc::GetMakeErrorWindow() const
{
    const CMrvQuelleDoc* make = compiler_->GetMakeDocument();
    if (!make)
        make = messages_->shownMakeDocument();
    return make ? make->GetErrorList().GetListBox() : nullptr;
}
