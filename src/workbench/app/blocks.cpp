// The application's work on compiled blocks: their download, and the way from a block back to its source.
#include "suite/compif/blocks.h"
#include "debugger/data/block_info.h"
#include "host/scope_guard.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/compif/parser/declaration_parser.h"
#include "suite/compif/parser/stored_interfaces.h"
#include "workbench/app/application.h"
#include "workbench/app/browsing_place.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/reports.h"
#include "workbench/app/settings.h"
#include "workbench/app/test_sessions.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

using namespace objapi;
using namespace workbench;

namespace {

constexpr langres::TextId kTextNotFromMrv = 40056;
constexpr langres::TextId kDebuggerCaption = 40057;

ObjectType codeBlockTypeOf(TCSRV_BLOCK_TYPE kind)
{
    switch (kind) {
    case TCSRV_OB: return blockType(BlockKind::Ob);
    case TCSRV_FB: return blockType(BlockKind::Fb);
    case TCSRV_FC: return blockType(BlockKind::Fc);
    default: return type::kAny;
    }
}

/// Else the user is told.
bool isFromMrv(HObject block)
{
    uint16_t language = 0;
    if (AUTGetShortAttribute(block, attribute::kLanguage, &language) == kOk && language == kLanguageMrv)
        return true;
    user().tell(langres::text(kDebuggerCaption), langres::format(kTextNotFromMrv, nameOf(block)));
    return false;
}

/// The block was compiled from the text that the window shows: neither the file nor an edit in the window is newer,
/// or the text is the one that the block's compile read. Else the user is told.
bool isUpToDate(HObject block, HObject sourceObject, const CMrvQuelleDoc& source)
{
    const std::optional<host::TimeStamp> compiled = stampAttribute(block, attribute::kCodeStamp);
    const std::optional<host::TimeStamp> edited = source.IsModified() ? source.file().GetEditStamp() : std::nullopt;
    if (compiled && source.file().GetSourceStamp() <= *compiled && !(edited && *compiled < *edited))
        return true;
    if (compiled && isCompiledFromText(block, sourceObject, source.shownText()))
        return true;
    user().tell(langres::text(kDebuggerCaption), whyOlderThanSource(source, nameOf(block), sourceObject));
    return false;
}

} // namespace

bool workbench::isHeldUnchanged(HObject block, HObject target)
{
    const std::optional<BlockName> name = blockNameOf(block);
    const HObject held = name ? findBlock(target, *name) : 0;
    if (!held)
        return false;
    // A type has no code: it is held as long as the controller's blocks reach it as it is.
    if (name->kind == BlockKind::Udt)
        return isSameInterface(held, block);
    const std::optional<std::string> code = compif::readNetwork(block, compif::area::kCode);
    if (!code || code != compif::readNetwork(held, compif::area::kCode))
        return false;
    // A data block compiled again to the same start values and layout is the one that the controller holds: sent, it
    // would only set the machine's running values back to those start values.
    if (name->kind == BlockKind::Db)
        return isSameInterface(held, block);
    const std::optional<host::TimeStamp> compiled = stampAttribute(block, attribute::kCodeStamp);
    return compiled && compiled == stampAttribute(held, attribute::kCodeStamp);
}

namespace {

/// The names, types and places of the record's variables, nested records within, without their start values; without
/// their names too where `withNames` is false.
std::string describeLayout(const compif::Record& record, bool withNames)
{
    std::string text = std::to_string(record.bits) + "{";
    for (const compif::Field& field : record.fields) {
        const compif::Declaration& declared = *field.declaration;
        text += (withNames ? host::toUpper(declared.name) : std::string()) + ":" +
                std::to_string(static_cast<int>(declared.type)) + "/" + std::to_string(declared.blockNumber) + "/" +
                std::to_string(declared.stringLength) + "@" + std::to_string(field.offset) + "+" +
                std::to_string(field.bits);
        for (const compif::Bounds& bounds : declared.dimensions)
            text += "[" + std::to_string(bounds.low) + ".." + std::to_string(bounds.high) + "]";
        text += field.isPointer ? "*" : "";
        if (field.record)
            text += describeLayout(*field.record, withNames);
        text += ";";
    }
    return text + "}";
}

/// A data block, a user data type or a function block: the blocks whose interface others reach as it is laid out.
bool hasLaidOutInterface(const std::optional<BlockName>& name)
{
    return name && (name->kind == BlockKind::Db || name->kind == BlockKind::Udt || name->kind == BlockKind::Fb);
}

/// None when the block has no interface that can be laid out with the blocks of its folder.
std::optional<std::string> layoutOf(HObject block, bool withNames = true)
{
    const std::optional<BlockName> name = blockNameOf(block);
    const std::optional<std::string> text =
        hasLaidOutInterface(name) ? compif::readArea(block, compif::area::kInterfaceText) : std::nullopt;
    const std::optional<compif::Declarations> interface = text ? compif::parseInterface(*text) : std::nullopt;
    if (!interface || interface->empty())
        return std::nullopt;
    const compif::Declaration& whole = interface->front();
    try {
        compif::Layout layout = compif::layoutInFolder(parentOf(block), *name);
        if (name->kind == BlockKind::Fb)
            return describeLayout(layout.ofInstance(*interface), withNames);
        return describeLayout(whole.type == VarsType::Struct ? layout.ofStructure(whole.members)
                                                             : layout.ofBlock(whole.blockType(), whole.position),
                              withNames);
    } catch (const compif::SourceError&) {
        return std::nullopt;
    }
}

} // namespace

bool workbench::isLaidOutAlike(HObject held, HObject sent)
{
    const std::optional<std::string> before = layoutOf(held);
    return before && before == layoutOf(sent);
}

InterfaceChange workbench::interfaceChangeOf(HObject held, HObject sent)
{
    if (isLaidOutAlike(held, sent))
        return InterfaceChange::StartValues;
    const std::optional<std::string> before = layoutOf(held, false);
    return before && before == layoutOf(sent, false) ? InterfaceChange::Names : InterfaceChange::Layout;
}

bool workbench::isSameInterface(HObject held, HObject sent)
{
    const std::optional<host::TimeStamp> interface = stampAttribute(held, attribute::kInterfaceStamp);
    if (interface && interface == stampAttribute(sent, attribute::kInterfaceStamp))
        return true;
    // A compile stamps a data block, a type or a function block anew whenever its text differs from the one stored
    // before it, also when a change compiled in between has been taken back: the stamp alone would call the block so
    // made another one. It is the same when it is laid out alike with the same start values: those of a data block
    // are its code, those of a type or a function block are in its interface's text, with its names and their order.
    const std::optional<BlockName> name = blockNameOf(sent);
    if (!hasLaidOutInterface(name) || blockNameOf(held) != name || !isLaidOutAlike(held, sent))
        return false;
    const auto startValuesOf = [&name](HObject block) {
        return name->kind == BlockKind::Db ? compif::readNetwork(block, compif::area::kCode)
                                           : compif::readArea(block, compif::area::kInterfaceText);
    };
    const std::optional<std::string> startValues = startValuesOf(sent);
    return startValues && startValues == startValuesOf(held);
}

namespace {

/// The user data types and the function blocks whose instances the declarations name, nested ones within.
void addTypesNamed(const compif::Declarations& declarations, std::vector<compif::BlockType>& named)
{
    for (const compif::Declaration& declared : declarations) {
        const bool isType = declared.type == VarsType::UserDataType || declared.type == VarsType::FbInstance;
        if (isType && std::ranges::find(named, declared.blockType()) == named.end())
            named.push_back(declared.blockType());
        addTypesNamed(declared.members, named);
    }
}

} // namespace

std::vector<HObject> workbench::typesUsedBy(const std::vector<HObject>& blocks)
{
    std::vector<HObject> types;
    std::vector<compif::BlockType> named;
    // Read once each: the blocks given, then the types and function blocks that their interfaces name.
    std::vector<HObject> pending = blocks;
    std::vector<HObject> read;
    while (!pending.empty()) {
        const HObject block = pending.back();
        pending.pop_back();
        if (std::ranges::find(read, block) != read.end())
            continue;
        read.push_back(block);
        const std::optional<std::string> text = compif::readArea(block, compif::area::kInterfaceText);
        const std::optional<compif::Declarations> interface = text ? compif::parseInterface(*text) : std::nullopt;
        if (!interface)
            continue;
        const size_t known = named.size();
        addTypesNamed(*interface, named);
        for (size_t index = known; index < named.size(); ++index) {
            const BlockName name = compif::blockNameOf(named[index]);
            const HObject found = findBlock(parentOf(block), name);
            if (!found)
                continue;
            pending.push_back(found);
            if (name.kind == BlockKind::Udt && std::ranges::find(blocks, found) == blocks.end())
                types.push_back(found);
        }
    }
    return types;
}

HObject FindObjectByNumber(HObject parent, ObjectType type, int32_t number)
{
    if (!parent || number < 0 || number > UINT16_MAX)
        return 0;
    return findBlock(parent, {blockKindOf(type), static_cast<uint16_t>(number)});
}

bool CMrvApp::CopyBlockObjects(HObject blockFolder, HObject target, const BlockInfos& blocks,
                               const std::vector<HObject>& types) const
{
    ObjectArray copied;
    if (AUTGetLinkedObjects(blockFolder, relation::kBlocks, type::kAny, ObjectArray().handle()) < 0) {
        showError(catalogue::kFolderUnreadable);
        return false;
    }
    bool isAnyHeld = false;
    std::vector<HObject> seen;
    for (const auto& info : blocks.all()) {
        if (info->workbenchMark == kNotToBeDownloaded)
            continue;
        const HObject block = findBlock(blockFolder, parseBlockName(info->blockName).value_or(BlockName()));
        // A make file that names a source twice has its blocks twice; each is sent once.
        if (block && std::ranges::find(seen, block) != seen.end())
            continue;
        if (block)
            seen.push_back(block);
        if (block && isHeldUnchanged(block, target))
            isAnyHeld = true;
        else if (block)
            copied.add(block);
        else
            logMessage(objapi::kServiceMrv, catalogue::kBlockNotWritten, objapi::kSeverityShow,
                       "the compiled block is missing from the block folder");
    }
    // Only the blocks are asked about: a type holds no values, and the controller loads nothing of it.
    const size_t blocksCopied = copied.objects().size();
    for (HObject type : types) {
        if (!isHeldUnchanged(type, target))
            copied.add(type);
    }
    if (copied.objects().empty() && isAnyHeld)
        return true;

    // Without asking, each replaced block still passes the question's hook, which answers yes for the person and notes
    // which window's download replaced a block under test, for that test's box.
    int32_t mode = copy_mode::kAsk;
    const host::ScopedValue asksAnew(theApp.state.replacesAllInStation, false);
    const host::ScopedValue asksAnewForData(theApp.state.replacesAllDataInStation, false);
    theApp.state.keptInStation.clear();
    theApp.state.notSentWithKept.clear();
    const host::ScopedValue counted(theApp.state.blocksInDownload, blocksCopied);
    const std::vector<HObject> offered = copied.objects();
    std::vector<std::string> heldData;
    for (HObject block : std::span(offered).first(blocksCopied)) {
        const std::optional<BlockName> name = blockNameOf(block);
        if (name && name->kind == BlockKind::Db && findBlock(target, *name))
            heldData.push_back(nameOf(block));
    }
    const host::ScopedValue heldDataAsked(theApp.state.heldDataInDownload, std::move(heldData));
    if (!copied.objects().empty() && AUTCopyManyObjects(copied.handle(), 0, &mode, target) == kOk)
        return true;
    // A block that the user chose to keep is no failure; the caller says what was not sent.
    if (theApp.state.keptInStation.empty()) {
        showError(catalogue::kDownloadFailed);
        return false;
    }
    // The blocks go together or not at all: the line names the one kept by the No, and apart from it those that were
    // not sent with it, those answered Yes before among them. Those that the station holds as compiled had nothing to
    // send.
    // The types behind the blocks are not named: none of them was asked about.
    for (HObject block : std::span(offered).first(blocksCopied)) {
        if (std::string name = nameOf(block); !host::equalsIgnoringCase(name, theApp.state.keptInStation))
            theApp.state.notSentWithKept.push_back(std::move(name));
    }
    return false;
}

bool CMrvApp::HoldsBlocksUnchanged(HObject blockFolder, HObject target, const BlockInfos& blocks) const
{
    bool isAnyListed = false;
    for (const auto& info : blocks.all()) {
        if (info->workbenchMark == kNotToBeDownloaded)
            continue;
        const HObject block = findBlock(blockFolder, parseBlockName(info->blockName).value_or(BlockName()));
        if (!block || !isHeldUnchanged(block, target))
            return false;
        isAnyListed = true;
    }
    return isAnyListed;
}

std::vector<std::string> CMrvApp::BlocksReplacedByCopy(HObject blockFolder, HObject target,
                                                       const BlockInfos& blocks) const
{
    std::vector<std::string> names;
    for (const auto& info : blocks.all()) {
        const std::optional<BlockName> name = parseBlockName(info->blockName);
        const HObject block = name && info->workbenchMark != kNotToBeDownloaded ? findBlock(blockFolder, *name) : 0;
        if (block && findBlock(target, *name) && !isHeldUnchanged(block, target))
            names.push_back(info->blockName);
    }
    return names;
}

namespace {

void takeBackStatusWord(const std::string& text)
{
    for (CMrvQuelleDoc* document : theSourceDocuments)
        document->GetErrorList().takeBackStatusText(text);
    user().clearStatusText(text);
}

} // namespace

void CMrvApp::ForgetUnknownRunStates()
{
    for (CMrvQuelleDoc* document : theSourceDocuments)
        document->testSession().ForgetUnknownRunState();
}

void CMrvApp::ForgetRunStatesOfLostController(const std::string& online)
{
    for (CMrvQuelleDoc* document : theSourceDocuments)
        document->testSession().ForgetRunStateOfLostController(online);
}

void CMrvApp::TakeBackWordsOfResetController(const std::string& online)
{
    std::erase_if(state.loadedWords, [&](const State::DownloadWord& word) {
        if (word.online != online)
            return false;
        takeBackStatusWord(word.text);
        return true;
    });
}

void CMrvApp::NoteHeldInStation(State::DownloadWord& word, HObject station, const std::vector<std::string>& names)
{
    if (!station)
        return;
    word.station = identityOf(station);
    for (const std::string& name : names) {
        const std::optional<BlockName> parsed = parseBlockName(name);
        const HObject held = parsed ? findBlock(station, *parsed) : 0;
        word.held[name] = held ? stampAttribute(held, attribute::kCodeStamp) : std::nullopt;
    }
}

void CMrvApp::KeepDownloadWord(std::vector<State::DownloadWord>& words, State::DownloadWord word)
{
    for (std::vector<State::DownloadWord>* kept :
         {&state.leftOutWords, &state.loadedWords, &state.loadAtStartWords, &state.haltedWords})
        std::erase_if(*kept, [&word](const State::DownloadWord& earlier) {
            return earlier.text == word.text && earlier.online == word.online;
        });
    words.push_back(std::move(word));
}

namespace {

/// Blocks that the station holds otherwise now, with the sources that the station's blocks were compiled from; a
/// block that the station no longer holds, or one without its source, names none.
struct ChangedBlocks {
    std::vector<std::string> names;
    std::vector<std::string> sources;
    bool isEverySourceKnown = true;
};

/// The source of a block of the station: the copy names it, or else the block of the same compile among the CPU's
/// programs does.
std::string sourceOfStationBlock(HObject station, HObject held, const BlockName& name)
{
    if (const HObject source = firstLinked(held, relation::kSourceOfBlock))
        return nameOf(source);
    const std::optional<host::TimeStamp> stamp = stampAttribute(held, attribute::kCodeStamp);
    const HObject cpu = stamp ? AUTGetEnvObject(station) : 0;
    for (HObject program : linkedObjects(cpu ? AUTGetEnvObject(cpu) : 0, relation::kPrograms)) {
        const HObject folder = firstLinked(program, relation::kBlockFolder, type::kBlockFolder);
        const HObject compiled = folder ? findBlock(folder, name) : 0;
        if (!compiled || stampAttribute(compiled, attribute::kCodeStamp) != stamp)
            continue;
        if (const HObject source = firstLinked(compiled, relation::kSourceOfBlock))
            return nameOf(source);
    }
    return {};
}

/// Adds the block, which the station holds otherwise now, to those changed.
void addChanged(ChangedBlocks& changed, HObject station, const std::string& name)
{
    changed.names.push_back(name);
    const std::optional<BlockName> parsed = parseBlockName(name);
    const HObject held = station && parsed ? findBlock(station, *parsed) : 0;
    if (const std::string source = held ? sourceOfStationBlock(station, held, *parsed) : std::string(); source.empty())
        changed.isEverySourceKnown = false;
    else if (!holdsName(changed.sources, source))
        changed.sources.push_back(source);
}

/// The blocks that the words are about that the station holds otherwise now; none when it cannot be read.
ChangedBlocks changedInStation(const CMrvApp::State::DownloadWord& word)
{
    ChangedBlocks changed;
    const HObject station = word.held.empty() ? 0 : objectOf(word.station);
    if (!station)
        return changed;
    for (const auto& [name, stamp] : word.held) {
        const std::optional<BlockName> parsed = parseBlockName(name);
        const HObject held = parsed ? findBlock(station, *parsed) : 0;
        if ((held ? stampAttribute(held, attribute::kCodeStamp) : std::nullopt) != stamp)
            addChanged(changed, station, name);
    }
    return changed;
}

/// A note that the download's word holds no longer: as the output says it below the word's line, and as the status bar
/// says it alone, in the word's place.
struct Untrue {
    std::string belowLine;
    std::string alone;
};

/// The texts of a note: below the line, then alone.
struct NoteTexts {
    langres::TextId belowLine;
    langres::TextId alone;
};

constexpr NoteTexts kStartedAndLoaded{46786, 46867};

Untrue untrue(NoteTexts texts)
{
    return {langres::text(texts.belowLine), langres::text(texts.alone)};
}

/// The list's last line is the text.
bool endsWithLine(const CErrList& list, const std::string& text)
{
    return !list.GetEntries().empty() && list.GetEntries().back()->GetText() == text;
}

/// Puts the note in the place of the word wherever it is the last word: in the status bar, and in each window whose
/// last word it was, where the note goes below the line in the output too. A window that `speaksAnew`, as its own
/// download does now, only takes the word back: its new line follows. With `belowLastLine`, a window whose output ends
/// with the word's line gets the note below it also when its status no longer says the word.
void noteUntrue(const CMrvApp::State::DownloadWord& word, const Untrue& note, const CMrvQuelleDoc* speaksAnew = nullptr,
                bool belowLastLine = false)
{
    bool isSpokenAnew = false;
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        CErrList& list = document->GetErrorList();
        if (document == speaksAnew) {
            isSpokenAnew = list.GetStatusText() == word.text;
            list.takeBackStatusText(word.text);
            continue;
        }
        const bool isLastLine = belowLastLine && endsWithLine(list, word.text);
        if (!list.replaceStatusText(word.text, note.alone) && !isLastLine)
            continue;
        list.AddSysMessage(note.belowLine, MessageKind::Summary, LineSeverity::Plain);
        list.ScrollToEnd();
    }
    if (isSpokenAnew)
        user().clearStatusText(word.text);
    else
        user().replaceStatusText(word.text, note.alone);
}

/// The note of blocks that another download has put into the station since the word was said, naming the sources that
/// the download sent them from where all of them are known.
Untrue changedInStationNote(const ChangedBlocks& changed)
{
    // Texts for one block, then for several.
    constexpr NoteTexts kChangedSince[] = {{46673, 46862}, {46674, 46863}};
    constexpr NoteTexts kDownloadedFrom[] = {{47983, 47985}, {47984, 47986}};
    const size_t count = changed.names.size() == 1 ? 0 : 1;
    const std::string names = listOfNames(changed.names);
    if (!changed.isEverySourceKnown || changed.sources.empty())
        return {langres::format(kChangedSince[count].belowLine, names),
                langres::format(kChangedSince[count].alone, names)};
    const std::string sources = listOfNames(changed.sources);
    return {langres::format(kDownloadedFrom[count].belowLine, names, sources),
            langres::format(kDownloadedFrom[count].alone, names, sources)};
}

constexpr NoteTexts kControllerGone{46783, 46864};

/// The note that the word's controller has gone, put in the word's place; its text alone is kept until another
/// controller serves the word's CPU.
void noteControllerGone(const CMrvApp::State::DownloadWord& word, std::vector<CMrvApp::State::GoneNote>& goneNotes)
{
    const Untrue note = untrue(kControllerGone);
    noteUntrue(word, note);
    goneNotes.push_back({note.alone, word.online});
}

/// Why what was said of the controller that had loaded the blocks holds no longer, by the run that serves it now.
NoteTexts whyUntrue(const compif::ControllerLife& now, const compif::ControllerLife& then)
{
    constexpr NoteTexts kStartedAgain{46784, 46865};
    constexpr NoteTexts kReset{46785, 46866};
    return now.process != then.process ? kStartedAgain : kReset;
}

} // namespace

void CMrvApp::TakeBackWordsOfLostController(const std::string& online)
{
    std::erase_if(state.loadedWords, [&](const State::DownloadWord& word) {
        if (word.online != online)
            return false;
        noteControllerGone(word, state.goneNotes);
        return true;
    });
}

void CMrvApp::TakeBackWordOfLoadAtStart(bool withNote)
{
    std::erase_if(state.loadAtStartWords, [withNote](const State::DownloadWord& word) {
        if (compif::controllerPresence(word.online) != compif::ControllerPresence::Served)
            return false;
        if (withNote)
            noteUntrue(word, untrue(kStartedAndLoaded));
        else
            takeBackStatusWord(word.text);
        return true;
    });
}

void CMrvApp::TakeBackWordsOfLeftOut(const std::string& online, const std::vector<std::string>& sent)
{
    std::erase_if(state.leftOutWords, [&](const State::DownloadWord& word) {
        std::vector<std::string> sentNow;
        std::ranges::copy_if(word.leftOut, std::back_inserter(sentNow),
                             [&sent](const std::string& name) { return holdsName(sent, name); });
        if (word.online != online || sentNow.empty())
            return false;
        // Another window's line that the block was not downloaded stays in its output, with the note below it.
        const ScopedSet fresh(set_mode::kRead);
        ChangedBlocks changed;
        for (const std::string& name : sentNow)
            addChanged(changed, objectOf(word.station), name);
        noteUntrue(word, changedInStationNote(changed), state.downloadingDocument);
        return true;
    });
}

void CMrvApp::TakeBackWordsOfChangedStation()
{
    // A download under way reads the station in its own set.
    if (state.downloadingDocument || state.compileRunning)
        return;
    std::vector<State::DownloadWord>* const lists[] = {&state.leftOutWords, &state.loadedWords,
                                                       &state.loadAtStartWords};
    if (std::ranges::all_of(lists, [](const auto* words) { return words->empty(); }))
        return;
    const ScopedSet fresh(set_mode::kRead);
    const auto changedSince = [&](const State::DownloadWord& word) {
        const ChangedBlocks changed = changedInStation(word);
        if (changed.names.empty())
            return false;
        noteUntrue(word, changedInStationNote(changed));
        return true;
    };
    for (std::vector<State::DownloadWord>* words : lists)
        std::erase_if(*words, changedSince);
}

void CMrvApp::TakeBackWordsOfReplacedBlocks(const std::string& online, const std::vector<std::string>& replaced)
{
    std::erase_if(state.loadedWords, [&](const State::DownloadWord& word) {
        if (word.online != online || std::ranges::none_of(word.named, [&replaced](const std::string& name) {
                return holdsName(replaced, name);
            }))
            return false;
        takeBackStatusWord(word.text);
        return true;
    });
}

void CMrvApp::NoteControllerLife(State::DownloadWord& word)
{
    if (const std::optional<compif::ControllerLife> life = compif::controllerLifeOf(word.online))
        word.life = *life;
}

void CMrvApp::TakeBackWordsOfChangedController(bool withLoadAtStart)
{
    TakeBackWordsOfStoppedController();
    TakeBackWordsOfEndedHalt();
    if (state.downloadingDocument || state.compileRunning ||
        (state.loadedWords.empty() && state.loadAtStartWords.empty() && state.goneNotes.empty()))
        return;
    // Asked once for each controller.
    std::map<std::string, std::optional<compif::ControllerLife>> lives;
    const auto lifeOf = [&lives](const std::string& online) -> const std::optional<compif::ControllerLife>& {
        const auto found = lives.find(online);
        return found != lives.end() ? found->second
                                    : lives.emplace(online, compif::controllerLifeOf(online)).first->second;
    };
    std::erase_if(state.loadAtStartWords, [&](const State::DownloadWord& word) {
        if (!withLoadAtStart || !lifeOf(word.online))
            return false;
        noteUntrue(word, untrue(kStartedAndLoaded));
        return true;
    });
    std::erase_if(state.loadedWords, [&](const State::DownloadWord& word) {
        const std::optional<compif::ControllerLife>& life = lifeOf(word.online);
        if (!word.life || life == word.life)
            return false;
        if (life)
            noteUntrue(word, untrue(whyUntrue(*life, *word.life)));
        else
            noteControllerGone(word, state.goneNotes);
        return true;
    });
    std::erase_if(state.goneNotes, [&](const State::GoneNote& note) {
        if (!lifeOf(note.online))
            return false;
        takeBackStatusWord(note.text);
        return true;
    });
}

void CMrvApp::TakeBackWordsOfLoadedBlocks()
{
    static constexpr NoteTexts kLoadedSince{47141, 47142};
    if (state.downloadingDocument || state.compileRunning)
        return;
    std::erase_if(state.haltedWords, [this](const State::DownloadWord& word) {
        if (!isLoadedSince(word.named, word.online))
            return false;
        const std::string names = listOfNames(word.named);
        const Untrue note{langres::format(kLoadedSince.belowLine, names), langres::format(kLoadedSince.alone, names)};
        noteUntrue(word, note, nullptr, true);
        // A load takes every block that waits in the station.
        if (!state.waitingWord.empty())
            user().replaceStatusText(std::exchange(state.waitingWord, {}), note.alone);
        return true;
    });
}

void CMrvApp::TakeBackWordsOfStoppedController()
{
    if (state.downloadingDocument || state.compileRunning)
        return;
    std::erase_if(state.stoppedWords, [this](const State::StoppedWord& word) {
        uint32_t link = 0;
        if (compif::controllerPresence(word.online) != compif::ControllerPresence::Served ||
            tis_connect(word.online.c_str(), &link, nullptr) != compif::kOk)
            return false;
        std::vector<std::string> mode;
        const bool isRunning = compif::controllerCommand(link, "state", {}, mode) == compif::kOk && !mode.empty() &&
                               mode.front() != "stop";
        tis_disconnect(&link);
        if (!isRunning)
            return false;
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            document->GetErrorList().replaceStatusText(word.text, word.started);
            // An edit's words of the text shown give the download's line back, as it holds now, once undone.
            if (std::optional<CMrvQuelleDoc::DownloadedCompile>& downloaded = document->downloadedCompile();
                downloaded && downloaded->line == word.text)
                downloaded->line = word.started;
        }
        user().replaceStatusText(word.text, word.started);
        // Later notes of the line find it by what it says now.
        for (std::vector<State::DownloadWord>* words : {&state.loadedWords, &state.leftOutWords})
            for (State::DownloadWord& said : *words)
                if (said.text == word.text)
                    said.text = word.started;
        return true;
    });
}

void CMrvApp::TakeBackWordsOfEndedHalt()
{
    std::erase_if(state.endedHaltWords, [this](const State::EndedHaltWord& word) {
        if (isHaltOfEndedTest(word.online))
            return false;
        for (CMrvQuelleDoc* document : theSourceDocuments)
            document->GetErrorList().takeBackStatusText(word.text);
        user().clearStatusText(word.text);
        return true;
    });
}

std::string CMrvApp::DescribeBlocksWaitingInStation() const
{
    // Texts for one block, then for several.
    constexpr langres::TextId kWaiting[] = {46454, 46455};
    const ScopedSet fresh(set_mode::kRead);
    std::map<std::string, std::vector<std::string>> byDownload;
    for (const auto& [name, block] : state.refusedInStation) {
        const std::optional<BlockName> parsed = parseBlockName(name);
        const HObject station = objectOf(block.station);
        const HObject held = station && parsed ? findBlock(station, *parsed) : 0;
        // Another compile of it that went there since is not what the download here put there.
        if (held && block.stamp && block.stamp == stampAttribute(held, attribute::kCodeStamp))
            byDownload[block.putThereBy].push_back(name);
    }
    std::string text;
    for (const auto& [by, names] : byDownload)
        text += (text.empty() ? "" : " ") +
                langres::format(kWaiting[names.size() == 1 ? 0 : 1], langres::listOfNames(names), by);
    return text;
}

void CMrvApp::TellBlocksWaitingInStation(const std::string& haltedWord)
{
    TakeBackWordOfWaitingBlocks();
    state.waitingWord = DescribeBlocksWaitingInStation();
    if (state.waitingWord.empty()) {
        // Nothing of the download waits in the station: the halt's line, which sends the person to download once the
        // controller runs on, is followed by the word that it does now.
        constexpr langres::TextId kRunsOnWithoutThem = 48473;
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            CErrList& list = document->GetErrorList();
            if (!haltedWord.empty() && endsWithLine(list, haltedWord)) {
                list.AddSysMessage(langres::text(kRunsOnWithoutThem), MessageKind::Summary, LineSeverity::Plain);
                list.ScrollToEnd();
            }
        }
        return;
    }
    bool isNotedBelow = false;
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        CErrList& list = document->GetErrorList();
        if (haltedWord.empty() || !endsWithLine(list, haltedWord))
            continue;
        list.AddSysMessage(state.waitingWord, MessageKind::Summary, LineSeverity::Plain);
        list.ScrollToEnd();
        isNotedBelow = true;
    }
    // A load since finds the line by what it says now.
    if (isNotedBelow)
        for (State::DownloadWord& word : state.haltedWords)
            if (word.text == haltedWord)
                word.text = state.waitingWord;
    user().setStatusText(state.waitingWord);
}

void CMrvApp::TakeBackWordOfWaitingBlocks()
{
    if (!state.waitingWord.empty())
        user().clearStatusText(std::exchange(state.waitingWord, {}));
}

std::string CMrvApp::WhyDownloadAsksAgain() const
{
    constexpr langres::TextId kLostWhileAsked = 46671;
    constexpr langres::TextId kOffWhileAsked = 46672;
    if (state.stationUnserved || state.onlineOfDownload.empty())
        return {};
    switch (compif::controllerPresence(state.onlineOfDownload)) {
    case compif::ControllerPresence::Lost: return langres::text(kLostWhileAsked);
    case compif::ControllerPresence::None: return langres::text(kOffWhileAsked);
    default: return {};
    }
}

LRESULT CMrvApp::OpenBlockSource(uint32_t kindAndNumber, const Identity& blockFolder, TestSessions& sessions)
{
    const auto kind = static_cast<TCSRV_BLOCK_TYPE>(kindAndNumber >> 16);
    const auto number = static_cast<uint16_t>(kindAndNumber);
    const ScopedSet set(set_mode::kRead);
    const HObject block = FindObjectByNumber(objectOf(blockFolder), codeBlockTypeOf(kind), number);
    if (!block || !isFromMrv(block))
        return 0;
    const HObject source = firstLinked(block, relation::kSourceOfBlock);
    if (!source)
        return 0;

    if (CMrvQuelleDoc* owner = FindDocumentOf(identityOf(source))) {
        CBlkInfo* info = sessions.FindBlockInfo(*owner, number, kind);
        if (!info || !isUpToDate(block, source, *owner))
            return 0;
        // A test that the step began here and that did not start, for want of debug information say, goes again.
        const bool wasTested = owner->testSession().testView() != nullptr;
        const LRESULT window = sessions.GetBlockTestHandle(*owner, *info);
        if (!window && !wasTested)
            sessions.endFailedStart(*owner);
        return window;
    }

    // A source opened only for the box that refuses its test is none that the user chose: its window closes again, and
    // the browsers start where they did.
    workbench::BrowsingPlaceGuard browsingPlace;
    CMrvQuelleDoc* opened = OpenObject(source, true);
    if (!opened)
        return 0;

    // A source changed since the block's compile, even one that no longer declares the block, stays open, where the
    // person sees why the step went on in the caller; one whose test does not start was opened for nothing.
    if (!isUpToDate(block, source, *opened)) {
        browsingPlace.keep();
        return 0;
    }
    CBlkInfo* info = sessions.FindBlockInfo(*opened, number, kind);
    if (!info) {
        browsingPlace.keep();
        return 0;
    }
    const LRESULT window = sessions.GetBlockTestHandle(*opened, *info);
    if (window)
        browsingPlace.keep();
    else
        sessions.abandon(*opened);
    return window;
}
