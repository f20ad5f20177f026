// A download sends a block only while it is what its source says. A block whose last compile failed is named so by
// the record that compiles leave on its source. Else whether it is current is read from time stamps: the block's
// compile against its source's last change. A block older than its source is then told apart by the blocks that the
// source declares today (it is gone from the text), or else it was passed over by a compile of other blocks.
#include "workbench/app/download_choice.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "host/message_port.h"
#include "host/modules.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/browsing_place.h"
#include "workbench/app/reference_lists.h"
#include "workbench/app/settings.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/make_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/preparser/make_pre_parser.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace workbench {
namespace {

using Names = std::vector<std::string>;

Names blockNamesOf(const CMrvQuelleDoc& document)
{
    Names names;
    for (const auto& block : document.compiler().blocks().GetBlocks()) {
        if (!block->Junk)
            names.push_back(block->Name);
    }
    return names;
}

/// Pre-parsed in a document of its own, as a compile finds its blocks; none when it cannot be opened, as without the
/// application's core.
std::optional<Names> preParse(HObject source)
{
    if (!theApp.GetDocTemplate())
        return std::nullopt;
    const objapi::CurrentSetGuard projectSet;
    const BrowsingPlaceGuard browsingPlace;
    // A source whose file cannot be read declares nothing that the download could learn: it is passed over, with no
    // box in the middle of the download.
    std::string whyNotRead;
    CMrvQuelleDoc* document = nullptr;
    {
        const host::ScopedValue told(CMrvQuelleDoc::readFailureOfHiddenOpen, &whyNotRead);
        document = theApp.OpenObject(source, false);
    }
    if (!document)
        return std::nullopt;
    const host::ScopeGuard close([document] {
        document->OnCloseDocument();
        host::drainMessages();
    });
    // With its faults reported, a faulty block is kept in the list; the report goes to no one.
    document->compiler().RunPreParser(true);
    return blockNamesOf(*document);
}

bool isDataBlockWithoutSource(HObject block)
{
    const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
    return name && name->kind == objapi::BlockKind::Db && !objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
}

/// The program's sources, each with the blocks that it declares, read on first need. An open document answers
/// with the blocks of its last pre-parse and its unsaved edit; it is not pre-parsed again, which would report to
/// its window.
class Sources {
public:
    explicit Sources(HObject folder)
        : all_(folder ? objapi::linkedObjects(folder, objapi::relation::kAny, objapi::type::kSource)
                      : std::vector<HObject>())
    {
    }

    const std::vector<HObject>& all() const { return all_; }

    static const CMrvQuelleDoc* openDocumentOf(HObject source)
    {
        return source ? theApp.FindDocumentOf(objapi::identityOf(source)) : nullptr;
    }

    /// None when it cannot be read, or is open and was not pre-parsed yet.
    const std::optional<Names>& declaredBy(HObject source)
    {
        auto found = declared_.find(source);
        if (found != declared_.end())
            return found->second;
        std::optional<Names> names;
        if (const CMrvQuelleDoc* open = openDocumentOf(source)) {
            if (Names held = blockNamesOf(*open); !held.empty())
                names = std::move(held);
        } else {
            names = preParse(source);
        }
        return declared_.emplace(source, std::move(names)).first->second;
    }

    /// An edited window's text is the source's; otherwise its file is.
    static bool isOlderThan(HObject block, HObject source)
    {
        const CMrvQuelleDoc* open = openDocumentOf(source);
        if (open && open->IsModified())
            return workbench::isOlderThan(block, source, open->file().GetEditStamp(), open->shownText());
        return workbench::isOlderThan(block, source);
    }

private:
    std::vector<HObject> all_;
    std::map<HObject, std::optional<Names>> declared_;
};

enum class Verdict {
    Send,
    Failed,
    PassedOver,
    Undeclared,
    CompiledElsewhere,
    UnsavedText,
    LostText,
    CompiledSince,
    HeldAsCompiled
};

/// The names that a make file's text lists, as its make would read them now.
Names sourcesListedBy(CMrvQuelleDoc& makeDocument)
{
    CMrvQuellenListe list(makeDocument);
    CMrvPreparseInp(list).Parse(makeDocument.GetText(), false);
    Names names;
    for (const CMrvQuellenListe::CMrvMakeQuelle& entry : list.GetEntries()) {
        if (!entry.InvalidName)
            names.push_back(entry.SourceName);
    }
    return names;
}

/// The sources whose window downloads, one source or those that a make file lists, and the blocks that they declare.
/// The window's last compile counts as well as its text: a block that it made stays its own after an edit of the text
/// that drops it, or drops its source from the make.
class Downloading {
public:
    Downloading(CMrvQuelleDoc* document, HObject sourceFolder, Sources& sources)
    {
        if (!document)
            return;
        infos_ = &document->blockInfos();
        // A block that the compile only found called names no source.
        std::vector<const CBlkInfo*> compiled;
        for (const auto& info : document->blockInfos().all()) {
            if (!info->sourceName.empty())
                compiled.push_back(info.get());
        }
        for (const CBlkInfo* info : compiled)
            declared_.push_back(info->blockName);
        if (document->IsMrvSource()) {
            identities_.push_back(document->GetPath().GetIdentity());
            declaredNow_ = blockNamesOf(*document);
            std::ranges::copy(declaredNow_, std::back_inserter(declared_));
            declaringNow_.assign(declaredNow_.size(), document->GetObjectName());
            return;
        }
        const auto listedFrom = static_cast<std::ptrdiff_t>(declared_.size());
        for (const std::string& name : sourcesListedBy(*document)) {
            const HObject source = objapi::findNamed(objapi::type::kSource, sourceFolder, name);
            const size_t before = declared_.size();
            addSource(source, sources);
            declaringNow_.resize(declaringNow_.size() + declared_.size() - before,
                                 source ? objapi::nameOf(source) : "");
        }
        declaredNow_.assign(declared_.begin() + listedFrom, declared_.end());
        for (const CBlkInfo* info : compiled)
            addSource(objapi::findNamed(objapi::type::kSource, sourceFolder, info->sourceName), sources);
    }

    /// Declared by the window's text as it stands: a compile there makes it.
    bool declaresNow(std::string_view name) const { return holdsName(declaredNow_, name); }

    /// The name of the window's source, or of the make's, whose text declares the block now; empty for none.
    std::string sourceDeclaringNow(std::string_view name) const
    {
        const auto found = std::ranges::find_if(
            declaredNow_, [name](const std::string& declared) { return host::equalsIgnoringCase(declared, name); });
        return found == declaredNow_.end() ? std::string()
                                           : declaringNow_[static_cast<size_t>(found - declaredNow_.begin())];
    }

    /// Declared here, but compiled last from a source that is not one of these.
    bool isOtherSourcesBlock(HObject linked, std::string_view name) const
    {
        return holdsName(declared_, name) && !isOwnSource(linked);
    }

    /// Made by the window's last compile.
    bool isMade(std::string_view name) const
    {
        return infos_ && std::ranges::any_of(infos_->all(), [name](const auto& info) {
                   return !info->sourceName.empty() && host::equalsIgnoringCase(info->blockName, name);
               });
    }

    /// Only found called by the window's last compile, as a block of another source that a compiled block needs.
    bool isOnlyFoundCalled(std::string_view name) const
    {
        return infos_ && !isMade(name) && std::ranges::any_of(infos_->all(), [name](const auto& info) {
                   return host::equalsIgnoringCase(info->blockName, name);
               });
    }

    /// One of the sources whose window downloads.
    bool isOwnSource(HObject source) const
    {
        return std::ranges::find(identities_, objapi::identityOf(source)) != identities_.end();
    }

    /// Kept as stored by the window's last compile.
    bool isKept(std::string_view name) const { return infos_ && holdsName(infos_->kept(), name); }

    /// Made by the window's last compile and stored again since, by another program or window.
    bool isCompiledSince(HObject block, const std::string& name) const
    {
        const std::optional<host::TimeStamp> made = infos_ ? infos_->codeStampOf(name) : std::nullopt;
        return made && objapi::stampAttribute(block, objapi::attribute::kCodeStamp) != made;
    }

private:
    void addSource(HObject source, Sources& sources)
    {
        if (!source)
            return;
        identities_.push_back(objapi::identityOf(source));
        if (const std::optional<Names>& names = sources.declaredBy(source))
            std::ranges::copy(*names, std::back_inserter(declared_));
    }

    const BlockInfos* infos_ = nullptr;
    std::vector<TOD> identities_;
    Names declared_;
    Names declaredNow_;
    /// For each of `declaredNow_`, the name of the source that declares it.
    Names declaringNow_;
};

/// The record is read first: a compile can fail on a text whose change the source's stamp does not show, as one made
/// by another program, or on a change of another source.
Verdict judgeLinked(HObject block, HObject source, Sources& sources, HObject& cause)
{
    cause = source;
    const std::string name = objapi::nameOf(block);
    if (holdsName(failedBlocksOf(source), name))
        return Verdict::Failed;
    // A window that this program does not hold compiled a text that it has not saved: the controller would run code
    // that no file holds, and that Monitor refuses. Once no window holds the file, that text is gone with it.
    if (!Sources::isOlderThan(block, source)) {
        if (Sources::openDocumentOf(source) || !isCompiledFromUnsavedText(block, source))
            return Verdict::Send;
        return mayAWindowHoldTheTextOf(block, source) ? Verdict::UnsavedText : Verdict::LostText;
    }
    const std::optional<Names>& declared = sources.declaredBy(source);
    return declared && !holdsName(*declared, name) ? Verdict::Undeclared : Verdict::PassedOver;
}

/// The source whose compile stored the data block, when it declares the block still: the note of the text that the
/// compile read tells it. None when no note does, as for a block that an earlier version of the program compiled.
HObject makerOf(HObject block, Sources& sources)
{
    const auto made =
        std::ranges::find_if(sources.all(), [block](HObject source) { return isCompiledBy(block, source); });
    if (made == sources.all().end())
        return 0;
    const std::optional<Names>& names = sources.declaredBy(*made);
    return names && holdsName(*names, objapi::nameOf(block)) ? *made : 0;
}

/// An instance data block that a call brings in is declared with its function block. The source that stored the block
/// answers for it alone: another that declares it too, such as a copy saved under another name and changed since,
/// did not make it.
Verdict judgeDataBlock(HObject block, Sources& sources, HObject& cause)
{
    const std::string name = objapi::nameOf(block);
    const std::string functionBlock = functionBlockOf(block);
    std::vector<HObject> declaring;
    bool isUnknown = false;
    bool isOwnerDeclared = false;
    const auto look = [&](bool openOnly) {
        for (HObject source : sources.all()) {
            if (openOnly != (Sources::openDocumentOf(source) != nullptr))
                continue;
            const std::optional<Names>& names = sources.declaredBy(source);
            isUnknown = isUnknown || !names;
            isOwnerDeclared = isOwnerDeclared || (names && !functionBlock.empty() && holdsName(*names, functionBlock));
            if (names && holdsName(*names, name))
                declaring.push_back(source);
        }
    };
    if (const HObject maker = makerOf(block, sources)) {
        declaring.push_back(maker);
    } else {
        look(true);
        if (declaring.empty() && !isOwnerDeclared)
            look(false);
    }
    for (HObject source : declaring) {
        if (holdsName(failedBlocksOf(source), name)) {
            cause = source;
            return Verdict::Failed;
        }
    }
    for (HObject source : declaring) {
        if (Sources::isOlderThan(block, source)) {
            cause = source;
            return Verdict::PassedOver;
        }
    }
    return declaring.empty() && !isOwnerDeclared && !isUnknown ? Verdict::Undeclared : Verdict::Send;
}

/// An instance data block keeps no link to its source. The source that compiled its function block last, when it
/// declares the data block too, stands for it: one compile of that text stored both, and another source that declares
/// them as well, such as a copy saved under another name, does not make them stale.
HObject sourceOfFunctionBlockOf(HObject dataBlock, const std::vector<HObject>& blocks, Sources& sources)
{
    const std::string functionBlock = functionBlockOf(dataBlock);
    if (functionBlock.empty())
        return 0;
    const auto found =
        std::ranges::find_if(blocks, [&](HObject block) { return holdsName({objapi::nameOf(block)}, functionBlock); });
    const HObject source = found == blocks.end() ? 0 : objapi::firstLinked(*found, objapi::relation::kSourceOfBlock);
    if (!source)
        return 0;
    const std::optional<Names>& declared = sources.declaredBy(source);
    return declared && holdsName(*declared, objapi::nameOf(dataBlock)) ? source : 0;
}

/// An instance data block keeps no link to its source: the source outside ours that compiled its function block last
/// and declares it too, if there is one.
HObject otherSourceOfInstance(HObject dataBlock, const std::vector<HObject>& blocks, const Downloading& own,
                              Sources& sources)
{
    const std::string functionBlock = functionBlockOf(dataBlock);
    if (functionBlock.empty())
        return 0;
    const auto found =
        std::ranges::find_if(blocks, [&](HObject block) { return holdsName({objapi::nameOf(block)}, functionBlock); });
    if (found == blocks.end())
        return 0;
    const HObject source = objapi::firstLinked(*found, objapi::relation::kSourceOfBlock);
    if (!source || !own.isOtherSourcesBlock(source, functionBlock))
        return 0;
    const std::optional<Names>& declared = sources.declaredBy(source);
    return declared && holdsName(*declared, objapi::nameOf(dataBlock)) ? source : 0;
}

/// Every block that the choice leaves out, for whatever reason.
bool isLeftOut(const LeftOut& leftOut, std::string_view name)
{
    return holdsName(leftOut.failed, name) || holdsName(leftOut.cancelled, name) ||
           holdsName(leftOut.passedOver, name) || holdsName(leftOut.undeclared, name) ||
           holdsName(leftOut.compiledSince, name) || holdsName(leftOut.kept, name) ||
           std::ranges::any_of(leftOut.compiledElsewhere,
                               [name](const LeftOut::OfOtherSource& other) { return holdsName(other.blocks, name); }) ||
           std::ranges::any_of(leftOut.calledCompiledSince,
                               [name](const LeftOut::OfOtherSource& other) { return holdsName(other.blocks, name); }) ||
           std::ranges::any_of(leftOut.ofOtherInterface,
                               [name](const LeftOut::OfOtherInterface& other) {
                                   return host::equalsIgnoringCase(other.functionBlock, name);
                               }) ||
           std::ranges::any_of(
               leftOut.fitsNoHeld,
               [name](const LeftOut::FitsNoHeld& misfit) { return host::equalsIgnoringCase(misfit.block, name); }) ||
           std::ranges::any_of(
               leftOut.needsUnheld,
               [name](const LeftOut::FitsNoHeld& needing) { return host::equalsIgnoringCase(needing.block, name); }) ||
           std::ranges::any_of(
               leftOut.fitsNoHeldUser,
               [name](const LeftOut::FitsNoHeld& misfit) { return host::equalsIgnoringCase(misfit.block, name); }) ||
           std::ranges::any_of(leftOut.fitsNoSent, [name](const LeftOut::FitsNoHeld& misfit) {
               return host::equalsIgnoringCase(misfit.block, name);
           });
}

/// The name of the one source that declares all of those blocks now; empty when there are several, or none.
std::string theSourceDeclaringAll(const Names& blocks, Sources& sources)
{
    HObject declaring = 0;
    for (HObject source : sources.all()) {
        const std::optional<Names>& declared = sources.declaredBy(source);
        const auto isDeclared = [&declared](const std::string& name) { return holdsName(*declared, name); };
        if (!declared || std::ranges::none_of(blocks, isDeclared))
            continue;
        if (declaring || !std::ranges::all_of(blocks, isDeclared))
            return {};
        declaring = source;
    }
    return declaring ? objapi::nameOf(declaring) : std::string();
}

/// A function block runs on the memory of its instance data blocks as their interface lays it out: one whose
/// interface has changed since they were made would read and write the machine's data at the wrong places. It stays
/// out until they are made again, also when they would go with it: sent, they keep the layout of the old interface.
void leaveOutFunctionBlocksOfOtherInterfaces(DownloadChoice& choice, Sources& sources)
{
    std::erase_if(choice.sent, [&](HObject block) {
        const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
        const HObject folder = name && name->kind == objapi::BlockKind::Fb ? objapi::parentOf(block) : 0;
        const std::optional<host::TimeStamp> interface =
            folder ? objapi::stampAttribute(block, objapi::attribute::kInterfaceStamp) : std::nullopt;
        if (!interface)
            return false;
        const std::string functionBlock = objapi::nameOf(block);
        // The controller's function block of that name, where it has this one's interface under another stamp: a data
        // block made for it fits this one too, and so does one that the controller holds as it is, which runs with it.
        const HObject station = objapi::programObjectsOf(block).station;
        const HObject held = station ? objapi::findBlock(station, *name) : 0;
        const bool isHeldAlike = held && isSameInterface(held, block);
        const std::optional<host::TimeStamp> heldInterface =
            isHeldAlike ? objapi::stampAttribute(held, objapi::attribute::kInterfaceStamp) : std::nullopt;
        std::vector<std::string> madeForAnother;
        for (HObject dataBlock : objapi::linkedObjects(folder, objapi::relation::kBlocks)) {
            if (!host::equalsIgnoringCase(functionBlockOf(dataBlock), functionBlock))
                continue;
            const std::optional<host::TimeStamp> made =
                objapi::stampAttribute(dataBlock, objapi::attribute::kInterfaceStamp);
            if (made && *made != *interface && made != heldInterface &&
                !(isHeldAlike && isHeldUnchanged(dataBlock, station)))
                madeForAnother.push_back(objapi::nameOf(dataBlock));
        }
        if (madeForAnother.empty())
            return false;
        const std::string source = theSourceDeclaringAll(madeForAnother, sources);
        // That source may declare the function block too: then each compile takes the number from the other.
        const HObject compiledFrom = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        const auto named = std::ranges::find_if(
            sources.all(), [&source](HObject each) { return !source.empty() && objapi::nameOf(each) == source; });
        const HObject declaring = named == sources.all().end() ? 0 : *named;
        const std::optional<Names> declaresItToo =
            declaring && compiledFrom && objapi::identityOf(declaring) != objapi::identityOf(compiledFrom)
                ? sources.declaredBy(declaring)
                : std::nullopt;
        const std::string functionBlockSource =
            declaresItToo && holdsName(*declaresItToo, functionBlock) ? objapi::nameOf(compiledFrom) : std::string();
        choice.leftOut.ofOtherInterface.push_back(
            {functionBlock, std::move(madeForAnother), source, functionBlockSource});
        return true;
    });
}

/// The controller's function block and its instance data stay a pair: a data block sent without its function block
/// would set the data that the running function block works on back to its start values.
void leaveOutInstancesOfLeftOut(DownloadChoice& choice)
{
    std::erase_if(choice.sent, [&choice](HObject block) {
        const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
        if (!name || name->kind != objapi::BlockKind::Db)
            return false;
        const std::string functionBlock = functionBlockOf(block);
        if (functionBlock.empty() || !isLeftOut(choice.leftOut, functionBlock))
            return false;
        choice.leftOut.ofLeftOutFunctionBlock.push_back(objapi::nameOf(block));
        if (isHeldUnchanged(block, objapi::programObjectsOf(block).station))
            choice.leftOut.ofLeftOutFunctionBlockHeld.push_back(objapi::nameOf(block));
        return true;
    });
}

/// The blocks that a block's statements were compiled against, each with its interface stamp of then.
class References {
public:
    std::vector<std::pair<std::string, host::TimeStamp>> of(HObject block) const
    {
        std::vector<std::pair<std::string, host::TimeStamp>> references;
        for (BlockReference& reference : lists_.of(block, reflist::kStatementReferences))
            references.emplace_back(std::move(reference.name), reference.interface);
        return references;
    }

    /// An instance data block keeps no list: it was made against the interface of its function block, whose stamp it
    /// takes, and against those of the function blocks whose instances that interface holds, as the program held them
    /// when it was made. Their start values are its own. One of those changed before the data block was made is taken
    /// as the program holds it now, any other as its function block was compiled against it. None for another block.
    std::vector<std::pair<std::string, host::TimeStamp>> madeAgainst(HObject dataBlock) const
    {
        const std::string functionBlock = functionBlockOf(dataBlock);
        const std::optional<objapi::BlockName> ownerName = objapi::parseBlockName(functionBlock);
        const HObject folder = objapi::parentOf(dataBlock);
        const HObject owner = ownerName && folder ? objapi::findBlock(folder, *ownerName) : 0;
        const std::optional<host::TimeStamp> interface =
            objapi::stampAttribute(dataBlock, objapi::attribute::kInterfaceStamp);
        const std::optional<host::TimeStamp> made = objapi::stampAttribute(dataBlock, objapi::attribute::kCodeStamp);
        if (!owner || !interface || !made)
            return {};
        std::vector<std::pair<std::string, host::TimeStamp>> references{{functionBlock, *interface}};
        for (BlockReference& reference : lists_.of(owner, reflist::kDeclarationReferences)) {
            const std::optional<objapi::BlockName> name = objapi::parseBlockName(reference.name);
            const HObject now = name ? objapi::findBlock(folder, *name) : 0;
            const std::optional<host::TimeStamp> changed =
                now ? objapi::stampAttribute(now, objapi::attribute::kInterfaceStamp) : std::nullopt;
            references.emplace_back(
                std::move(reference.name),
                changed && *changed != reference.interface && !(*made < *changed) ? *changed : reference.interface);
        }
        return references;
    }

private:
    ReferenceLists lists_;
};

/// The blocks that the station holds, by name in capitals: what the controller runs.
std::map<std::string, HObject> heldBlocks(HObject station)
{
    std::map<std::string, HObject> held;
    for (HObject block : objapi::linkedObjects(station, objapi::relation::kBlocks))
        held[host::toUpper(objapi::nameOf(block))] = block;
    return held;
}

/// What the controller runs as a block of the program: a user data type or a system block is never downloaded.
bool isDownloadedKind(std::string_view name)
{
    const std::optional<objapi::BlockName> block = objapi::parseBlockName(name);
    return block && (block->kind == objapi::BlockKind::Ob || block->kind == objapi::BlockKind::Fb ||
                     block->kind == objapi::BlockKind::Fc || block->kind == objapi::BlockKind::Db);
}

bool isSystemBlock(std::string_view name)
{
    const std::optional<objapi::BlockName> block = objapi::parseBlockName(name);
    return block && (block->kind == objapi::BlockKind::Sfc || block->kind == objapi::BlockKind::Sfb);
}

/// A block calls its blocks and reaches its data blocks as their interfaces were at its compile. One of those that
/// is not sent stays on the controller as the station holds it; held with another interface, the block would pass
/// the wrong parameters or reach the data at the wrong places, so it stays out too, and the controller keeps its
/// own, which fits. One that the station does not hold at all would be called in vain. In the same way a block with a
/// new interface stays out while the controller keeps a block, not sent, that reaches it as it was. A block left out so
/// may in turn leave out those that need it.
void leaveOutBlocksThatFitNoHeldBlock(DownloadChoice& choice)
{
    const objapi::ProgramObjects program =
        choice.sent.empty() ? objapi::ProgramObjects{} : objapi::programObjectsOf(choice.sent.front());
    const HObject station = program.station;
    if (!station)
        return;
    // Each name, stamp and reference list is read from the store once: a download of some hundred blocks would
    // otherwise read them for every pair of blocks.
    std::map<HObject, std::string> names;
    const auto nameOf = [&names](HObject block) -> const std::string& {
        auto found = names.find(block);
        if (found == names.end())
            found = names.emplace(block, objapi::nameOf(block)).first;
        return found->second;
    };
    std::map<HObject, std::optional<host::TimeStamp>> interfaces;
    const auto interfaceOf = [&interfaces](HObject block) -> const std::optional<host::TimeStamp>& {
        auto found = interfaces.find(block);
        if (found == interfaces.end())
            found = interfaces.emplace(block, objapi::stampAttribute(block, objapi::attribute::kInterfaceStamp)).first;
        return found->second;
    };
    const References references;
    std::map<HObject, std::vector<std::pair<std::string, host::TimeStamp>>> referencesOf;
    const auto referencesOfBlock = [&](HObject block) -> const std::vector<std::pair<std::string, host::TimeStamp>>& {
        auto found = referencesOf.find(block);
        if (found == referencesOf.end())
            found = referencesOf.emplace(block, references.of(block)).first;
        return found->second;
    };
    // What a block sent would have to find on the controller: an instance data block has no list of its own.
    std::map<HObject, std::vector<std::pair<std::string, host::TimeStamp>>> instanceReferences;
    const auto againstOf = [&](HObject block) -> const std::vector<std::pair<std::string, host::TimeStamp>>& {
        if (functionBlockOf(block).empty())
            return referencesOfBlock(block);
        auto found = instanceReferences.find(block);
        if (found == instanceReferences.end())
            found = instanceReferences.emplace(block, references.madeAgainst(block)).first;
        return found->second;
    };
    // The data blocks that a block's code opens by number, as DB99.DBW0 does, and the blocks it calls: an absolute
    // access was compiled against no interface, yet the controller must hold the block when the code runs.
    std::map<HObject, std::vector<objapi::BlockName>> codeUses;
    const auto codeUsesOf = [&codeUses](HObject block) -> const std::vector<objapi::BlockName>& {
        auto found = codeUses.find(block);
        if (found == codeUses.end())
            found = codeUses.emplace(block, compif::blocksUsedBy(block)).first;
        return found->second;
    };
    const std::map<std::string, HObject> held = heldBlocks(station);
    // The block of that name in the folder that has the same interface as `block`, whatever its stamp.
    const auto sameInterfaceIn = [&](HObject folder, const std::string& name, HObject block) -> HObject {
        const std::optional<objapi::BlockName> blockName = objapi::parseBlockName(name);
        if (!folder || !blockName)
            return 0;
        const HObject other = objapi::findBlock(folder, *blockName);
        return other && other != block && isSameInterface(other, block) ? other : 0;
    };
    // A user compiled against the interface `reached` of the block `name` fits `block` when that is the interface of
    // `block`, or of a block of that name in the station or the program that has the same interface as `block`.
    const auto fits = [&](const std::string& name, const host::TimeStamp& reached, HObject block) {
        const std::optional<host::TimeStamp>& interface = interfaceOf(block);
        if (!interface || *interface == reached)
            return true;
        return std::ranges::any_of(std::array{station, program.blocks}, [&](HObject folder) {
            const HObject other = sameInterfaceIn(folder, name, block);
            return other && interfaceOf(other) == reached;
        });
    };
    // A block that the station holds runs with the station's data block of that name, which the download that sent
    // it found fitting, by whichever stamp: it fits that block, and the same interface of another compile.
    const auto fitsHeldUser = [&](const std::string& name, const host::TimeStamp& reached, HObject block) {
        if (fits(name, reached, block))
            return true;
        const std::optional<objapi::BlockName> blockName = objapi::parseBlockName(name);
        const auto ofStation = held.find(host::toUpper(name));
        const bool isStations = blockName && blockName->kind == objapi::BlockKind::Db && ofStation != held.end() &&
                                ofStation->second == block;
        return isStations || sameInterfaceIn(station, name, block) != 0;
    };
    // A block sent as the station holds it is such a block.
    std::map<HObject, bool> sentAsHeld;
    const auto fitsSent = [&](HObject user, const std::string& name, const host::TimeStamp& reached, HObject block) {
        if (fits(name, reached, block))
            return true;
        auto found = sentAsHeld.find(user);
        if (found == sentAsHeld.end())
            found = sentAsHeld.emplace(user, isHeldUnchanged(user, station)).first;
        return found->second && fitsHeldUser(name, reached, block);
    };
    // The blocks that the station holds, by each block they reach: the user and the interface it reached.
    std::map<std::string, std::vector<std::pair<std::string, host::TimeStamp>>, host::LessIgnoringCase> heldUsersOf;
    for (HObject user : objapi::linkedObjects(station, objapi::relation::kBlocks)) {
        for (const auto& [name, interface] : referencesOfBlock(user))
            heldUsersOf[name].emplace_back(nameOf(user), interface);
    }
    std::map<std::string, HObject, host::LessIgnoringCase> sentByName;
    const auto sentNamed = [&sentByName](std::string_view name) -> HObject {
        const auto found = sentByName.find(name);
        return found == sentByName.end() ? 0 : found->second;
    };
    std::map<std::string, HObject, host::LessIgnoringCase> offered;
    for (HObject block : choice.sent)
        offered.emplace(nameOf(block), block);
    // A held user that this download offered as compiled against the block's interface stays out only for the blocks
    // that its own reason names: those are what the download lacks, not a compile of the user.
    const std::vector<std::pair<std::string, host::TimeStamp>> noReferences;
    const auto whatUsersWaitFor = [&](const std::string& blockName, const host::TimeStamp& interface,
                                      const std::vector<std::string>& users) {
        std::vector<std::string> missing;
        for (const std::string& user : users) {
            const auto candidate = offered.find(user);
            const auto& reached = candidate == offered.end() ? noReferences : referencesOfBlock(candidate->second);
            const auto fits = [&](const auto& reference) {
                return host::equalsIgnoringCase(reference.first, blockName) && reference.second == interface;
            };
            if (std::ranges::none_of(reached, fits))
                return std::vector<std::string>();
            bool hasReason = false;
            for (const auto* reasons : {&choice.leftOut.fitsNoHeld, &choice.leftOut.needsUnheld}) {
                for (const LeftOut::FitsNoHeld& reason : *reasons) {
                    if (!host::equalsIgnoringCase(reason.block, user))
                        continue;
                    for (const std::string& name : reason.held) {
                        hasReason = true;
                        if (!host::equalsIgnoringCase(name, blockName) && !holdsName(missing, name))
                            missing.push_back(name);
                    }
                }
            }
            if (!hasReason)
                return std::vector<std::string>();
        }
        return missing;
    };
    for (bool changed = true; changed;) {
        changed = false;
        leaveOutInstancesOfLeftOut(choice);
        sentByName.clear();
        for (HObject block : choice.sent)
            sentByName.emplace(nameOf(block), block);
        for (auto block = choice.sent.begin(); block != choice.sent.end(); ++block) {
            std::vector<std::string> misfits;
            // Whether each of them differs from the controller's by the names of its variables alone.
            bool areMisfitsOfNames = true;
            std::vector<std::string> unheld;
            std::vector<std::string> sentAnew;
            for (const auto& [name, interface] : againstOf(*block)) {
                // Sent with it, such a block must be the one it was compiled against. An instance data block is made
                // anew by the compile of its call, after the call took its interface, and goes with its function
                // block, whose interface the rules above hold it to.
                if (const HObject other = sentNamed(name)) {
                    if (other != *block && !fitsSent(*block, name, interface, other) &&
                        functionBlockOf(other).empty() && !holdsName(sentAnew, name))
                        sentAnew.push_back(name);
                    continue;
                }
                const auto found = held.find(host::toUpper(name));
                if (found == held.end()) {
                    if (isDownloadedKind(name) && !holdsName(unheld, name))
                        unheld.push_back(name);
                } else if (!fitsSent(*block, name, interface, found->second) && !holdsName(misfits, name)) {
                    misfits.push_back(name);
                    const std::optional<objapi::BlockName> misfitName = objapi::parseBlockName(name);
                    const HObject reached = misfitName ? objapi::findBlock(program.blocks, *misfitName) : 0;
                    areMisfitsOfNames = areMisfitsOfNames && reached && interfaceOf(reached) == interface &&
                                        interfaceChangeOf(found->second, reached) == InterfaceChange::Names;
                }
            }
            for (const objapi::BlockName used : codeUsesOf(*block)) {
                const std::string name = objapi::toText(used);
                if (!sentNamed(name) && !held.contains(host::toUpper(name)) && !holdsName(unheld, name))
                    unheld.push_back(name);
            }
            // The blocks that the controller keeps reach this one as it was at their compile.
            std::vector<std::string> heldUsers;
            const std::string& blockName = nameOf(*block);
            const std::optional<host::TimeStamp>& interface = interfaceOf(*block);
            const auto users = heldUsersOf.find(blockName);
            if (interface && users != heldUsersOf.end()) {
                for (const auto& [userName, reached] : users->second) {
                    if (!sentNamed(userName) && !fitsHeldUser(blockName, reached, *block) &&
                        !holdsName(heldUsers, userName))
                        heldUsers.push_back(userName);
                }
            }
            if (misfits.empty() && unheld.empty() && heldUsers.empty() && sentAnew.empty())
                continue;
            if (!sentAnew.empty()) {
                // Their start values alone, or the names alone, where that is all that changed in each of them since
                // the compile.
                const auto isChangeInEach = [&](InterfaceChange change) {
                    return std::ranges::all_of(sentAnew, [&](const std::string& name) {
                        const auto heldOfName = held.find(host::toUpper(name));
                        return heldOfName != held.end() &&
                               interfaceChangeOf(heldOfName->second, sentNamed(name)) == change;
                    });
                };
                const InterfaceChange change = isChangeInEach(InterfaceChange::StartValues)
                                                   ? InterfaceChange::StartValues
                                               : isChangeInEach(InterfaceChange::Names) ? InterfaceChange::Names
                                                                                        : InterfaceChange::Layout;
                choice.leftOut.fitsNoSent.push_back({blockName, std::move(sentAnew), {}, change});
            }
            if (!misfits.empty())
                choice.leftOut.fitsNoHeld.push_back(
                    {blockName,
                     std::move(misfits),
                     {},
                     areMisfitsOfNames ? InterfaceChange::Names : InterfaceChange::Layout});
            if (!unheld.empty())
                choice.leftOut.needsUnheld.push_back({blockName, std::move(unheld)});
            if (!heldUsers.empty()) {
                std::vector<std::string> missing = whatUsersWaitFor(blockName, *interface, heldUsers);
                const auto heldOfName = held.find(host::toUpper(blockName));
                const InterfaceChange change =
                    heldOfName == held.end() ? InterfaceChange::Layout : interfaceChangeOf(heldOfName->second, *block);
                choice.leftOut.fitsNoHeldUser.push_back({blockName, std::move(heldUsers), std::move(missing), change});
            }
            choice.sent.erase(block);
            changed = true;
            break;
        }
    }
}

/// What a stored block's code calls and opens, and what its statements were compiled against.
std::vector<std::string> blocksUsedBy(HObject block, const References& references)
{
    std::vector<std::string> used;
    for (const objapi::BlockName name : compif::blocksUsedBy(block))
        used.push_back(objapi::toText(name));
    for (const auto& [name, interface] : references.of(block)) {
        if (!holdsName(used, name))
            used.push_back(name);
    }
    return used;
}

using NameSet = std::set<std::string, host::LessIgnoringCase>;

/// The blocks that the window's last compile only found called, which made blocks that the download leaves out use,
/// directly or through other such blocks, and no made block that it sends does.
NameSet usedOnlyByLeftOut(const DownloadChoice& choice, const std::vector<HObject>& blocks, const Downloading& own)
{
    std::map<std::string, HObject, host::LessIgnoringCase> byName;
    for (HObject block : blocks)
        byName.emplace(objapi::nameOf(block), block);
    const References references;
    std::map<HObject, std::vector<std::string>> usedBy;
    const auto isSent = [&choice](HObject block) { return std::ranges::find(choice.sent, block) != choice.sent.end(); };
    // The found-called blocks that the made blocks which are sent, or else those left out, use.
    const auto usedFrom = [&](bool sent) {
        NameSet reached;
        std::vector<HObject> pending;
        for (const auto& [name, block] : byName) {
            if (own.isMade(name) && isSent(block) == sent)
                pending.push_back(block);
        }
        while (!pending.empty()) {
            const HObject block = pending.back();
            pending.pop_back();
            auto uses = usedBy.find(block);
            if (uses == usedBy.end())
                uses = usedBy.emplace(block, blocksUsedBy(block, references)).first;
            for (const std::string& name : uses->second) {
                const auto found = byName.find(name);
                if (found != byName.end() && own.isOnlyFoundCalled(name) && reached.insert(name).second)
                    pending.push_back(found->second);
            }
        }
        return reached;
    };
    NameSet onlyByLeftOut = usedFrom(false);
    if (onlyByLeftOut.empty())
        return onlyByLeftOut;
    for (const std::string& name : usedFrom(true))
        onlyByLeftOut.erase(name);
    return onlyByLeftOut;
}

/// A block that the window's last compile only found called goes with the blocks that use it. Once every block made
/// by that compile that uses it, directly or through other such blocks, stays out, as one that another source compiled
/// since, it is not needed: it is another source's code, which the user did not ask for here, as for a block whose
/// compile failed. One that no made block uses, as one checked alone in Download Selection, goes as chosen. True when
/// the download sends fewer blocks now.
bool leaveOutWhatOnlyLeftOutBlocksUse(DownloadChoice& choice, const std::vector<HObject>& blocks,
                                      const Downloading& own)
{
    const NameSet unneeded = usedOnlyByLeftOut(choice, blocks, own);
    if (unneeded.empty())
        return false;
    // The instance data block of a function block that is left out for its own reason is named with it, below.
    return std::erase_if(choice.sent, [&](HObject block) {
               const std::string name = objapi::nameOf(block);
               const std::string functionBlock = functionBlockOf(block);
               return unneeded.contains(name) && (functionBlock.empty() || !isLeftOut(choice.leftOut, functionBlock));
           }) > 0;
}

/// A found-called block that its own source compiled again since the window's compile is sent by a compile here again
/// only with a made block that needs it. Once only blocks that stay out need it, that compile would not send it: the
/// words name the source that would, the one that compiled it. One of no source that can be told stays out unnamed, as
/// it would if it had not been compiled again.
void nameTheSourcesOfUnneededCalledBlocks(DownloadChoice& choice, const std::vector<HObject>& blocks,
                                          const Downloading& own, Sources& sources)
{
    if (choice.leftOut.compiledSince.empty())
        return;
    const NameSet unneeded = usedOnlyByLeftOut(choice, blocks, own);
    std::erase_if(choice.leftOut.compiledSince, [&](const std::string& name) {
        if (!unneeded.contains(name))
            return false;
        const auto block =
            std::ranges::find_if(blocks, [&name](HObject block) { return holdsName({objapi::nameOf(block)}, name); });
        if (block == blocks.end())
            return false;
        HObject source = objapi::firstLinked(*block, objapi::relation::kSourceOfBlock);
        if (!source && isDataBlockWithoutSource(*block))
            source = sourceOfFunctionBlockOf(*block, blocks, sources);
        if (source)
            choice.leftOut.addCalledCompiledSince(name, source);
        return true;
    });
}

/// The source that compiled the stored block last: for an instance data block, which keeps no link to its source, the
/// one of its function block.
HObject sourceOfStored(HObject block)
{
    if (const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock))
        return source;
    const std::string functionBlock = functionBlockOf(block);
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(functionBlock);
    const HObject owner = name ? objapi::findBlock(objapi::parentOf(block), *name) : 0;
    return owner ? objapi::firstLinked(owner, objapi::relation::kSourceOfBlock) : 0;
}

/// A called block that its own source compiled again since is that source's to send. The window of that source sends
/// what it needs only as its last compile left it: a needed block that the controller lacks, and that another source
/// has compiled since that window's compile, is named with the source that sends it, so that the words lead there
/// first. A window that is not open compiles before it downloads, and then finds what it needs as it is.
void nameWhatTheSourcesOfCalledBlocksDoNotSend(DownloadChoice& choice, const std::vector<HObject>& blocks,
                                               const Downloading& own)
{
    if (choice.leftOut.calledCompiledSince.empty() || blocks.empty())
        return;
    const HObject folder = objapi::parentOf(blocks.front());
    const std::map<std::string, HObject> held = heldBlocks(objapi::programObjectsOf(blocks.front()).station);
    const References references;
    for (const LeftOut::OfOtherSource& other : choice.leftOut.calledCompiledSince) {
        for (const std::string& name : other.blocks) {
            const auto block = std::ranges::find_if(
                blocks, [&name](HObject block) { return holdsName({objapi::nameOf(block)}, name); });
            const HObject source = block == blocks.end() ? 0 : sourceOfStored(*block);
            const CMrvQuelleDoc* window = source ? theApp.FindDocumentOf(objapi::identityOf(source)) : nullptr;
            if (!window)
                continue;
            std::vector<std::string> needed;
            for (const std::string& used : blocksUsedBy(*block, references)) {
                const std::optional<objapi::BlockName> usedName = objapi::parseBlockName(used);
                const HObject stored = usedName ? objapi::findBlock(folder, *usedName) : 0;
                const HObject from = stored ? sourceOfStored(stored) : 0;
                if (!from || from == source || own.isOwnSource(from) || held.contains(host::toUpper(used)) ||
                    std::ranges::find(choice.sent, stored) != choice.sent.end() ||
                    window->blockInfos().codeStampOf(used) ==
                        objapi::stampAttribute(stored, objapi::attribute::kCodeStamp))
                    continue;
                needed.push_back(used);
                choice.leftOut.addNeededOfOtherSource(used, from);
            }
            if (!needed.empty())
                choice.leftOut.calledNeedUnsent.push_back(
                    {.block = name, .source = other.source, .needed = std::move(needed)});
        }
    }
}

/// A block left out because it needs blocks that the download neither sends nor leaves out for a reason of their own
/// is told what sends those: Download Selection with them checked too, when the window's last compile has them, or
/// else the window of the source that compiled them last. A block that no compile stored has nothing to send it.
void nameWhatSendsTheNeededBlocks(DownloadChoice& choice, const std::vector<HObject>& blocks, const Downloading& own)
{
    const auto isCandidate = [&blocks](const std::string& name) {
        return std::ranges::any_of(blocks, [&name](HObject block) { return holdsName({objapi::nameOf(block)}, name); });
    };
    const HObject folder = blocks.empty() ? 0 : objapi::parentOf(blocks.front());
    for (const LeftOut::FitsNoHeld& needing : choice.leftOut.needsUnheld) {
        for (const std::string& name : needing.held) {
            if (isCandidate(name) || isLeftOut(choice.leftOut, name) || holdsName(choice.leftOut.neededUnchecked, name))
                continue;
            const std::optional<objapi::BlockName> blockName = objapi::parseBlockName(name);
            const HObject stored = folder && blockName ? objapi::findBlock(folder, *blockName) : 0;
            if (!stored)
                continue;
            if (own.isMade(name) || own.isOnlyFoundCalled(name)) {
                choice.leftOut.neededUnchecked.push_back(name);
                continue;
            }
            if (const HObject source = sourceOfStored(stored); source && !own.isOwnSource(source))
                choice.leftOut.addNeededOfOtherSource(name, source);
        }
    }
}

} // namespace

namespace {

/// The source that compiled the program's block of that name; empty for one that names none, as an instance data
/// block.
std::string sourceNameOf(HObject programBlocks, std::string_view name)
{
    const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
    const HObject block = parsed && programBlocks ? objapi::findBlock(programBlocks, *parsed) : 0;
    const HObject source = block ? objapi::firstLinked(block, objapi::relation::kSourceOfBlock) : 0;
    return source ? objapi::nameOf(source) : std::string();
}

/// The source that compiled the block, or else the one that declares it: a data block keeps no link to the source
/// that declares it. Empty when none does.
std::string sourceNameOf(HObject programBlocks, std::string_view name, Sources& sources)
{
    if (std::string linked = sourceNameOf(programBlocks, name); !linked.empty())
        return linked;
    for (HObject source : sources.all()) {
        if (const std::optional<Names>& declared = sources.declaredBy(source); declared && holdsName(*declared, name))
            return objapi::nameOf(source);
    }
    return {};
}

/// The sources that a make file lists: its window's text where it is open, else its file's.
Names sourcesListedBy(HObject makeFile, CMrvQuelleDoc& listing)
{
    if (CMrvQuelleDoc* open = theApp.FindDocumentOf(objapi::identityOf(makeFile)))
        return sourcesListedBy(*open);
    std::ifstream in(objapi::fileOf(makeFile), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::u16string text;
    std::ranges::transform(bytes, std::back_inserter(text),
                           [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
    CMrvQuellenListe list(listing);
    CMrvPreparseInp(list).Parse(text, false);
    Names names;
    for (const CMrvQuellenListe::CMrvMakeQuelle& entry : list.GetEntries()) {
        if (!entry.InvalidName)
            names.push_back(entry.SourceName);
    }
    return names;
}

/// Whether the held blocks, all of one other source, call or open the block in their own code: that source's compile
/// then finds it called, and its download sends it with them. A block reached only through another, as a function
/// block through its caller's instance, is not found so.
bool goesWithTheHeldBlocksSource(HObject programBlocks, const LeftOut::FitsNoHeld& misfit, const Names& sources)
{
    const std::optional<objapi::BlockName> block = objapi::parseBlockName(misfit.block);
    if (sources.size() != 2 || !programBlocks || !block)
        return false;
    return std::ranges::all_of(misfit.held, [&](const std::string& name) {
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const HObject held = parsed ? objapi::findBlock(programBlocks, *parsed) : 0;
        if (!held || !host::equalsIgnoringCase(sourceNameOf(programBlocks, name), sources[1]))
            return false;
        const std::vector<objapi::BlockName> used = compif::blocksUsedBy(held);
        return std::ranges::find(used, *block) != used.end();
    });
}

/// A block left out because it fits only blocks of other sources that the controller keeps, or that keep it, goes to
/// the controller only in one download with them: the make file that lists all their sources sends them, and so does
/// the download of the held blocks' source where those use the block themselves.
void nameTheMakeThatSendsThemTogether(DownloadChoice& choice, HObject sourceFolder, CMrvQuelleDoc* downloading,
                                      Sources& declaring)
{
    if (!downloading || !downloading->IsMrvSource() || !sourceFolder)
        return;
    const HObject programBlocks = objapi::programObjectsOf(sourceFolder).blocks;
    std::string downloadingName;
    for (HObject source : objapi::linkedObjects(sourceFolder, objapi::relation::kAny, objapi::type::kSource)) {
        if (objapi::identityOf(source) == downloading->GetPath().GetIdentity())
            downloadingName = objapi::nameOf(source);
    }
    std::vector<std::pair<HObject, Names>> makeFiles;
    for (HObject makeFile : objapi::linkedObjects(sourceFolder, objapi::relation::kAny, objapi::type::kMakeFile))
        makeFiles.emplace_back(makeFile, sourcesListedBy(makeFile, *downloading));
    for (const std::vector<LeftOut::FitsNoHeld>* misfits :
         {&choice.leftOut.fitsNoHeld, &choice.leftOut.fitsNoHeldUser}) {
        for (const LeftOut::FitsNoHeld& misfit : *misfits) {
            Names sources;
            for (const std::string& name : misfit.held) {
                if (std::string source = sourceNameOf(programBlocks, name, declaring);
                    !source.empty() && !holdsName(sources, source))
                    sources.push_back(std::move(source));
            }
            // A data block names no source; the window's compile made it.
            std::string own = sourceNameOf(programBlocks, misfit.block);
            if (own.empty())
                own = downloadingName;
            std::erase_if(sources, [&own](const std::string& source) { return host::equalsIgnoringCase(source, own); });
            if (own.empty() || sources.empty())
                continue;
            sources.insert(sources.begin(), own);
            const auto listsAll = [&sources](const std::pair<HObject, Names>& make) {
                return std::ranges::all_of(
                    sources, [&make](const std::string& source) { return holdsName(make.second, source); });
            };
            const auto make = std::ranges::find_if(makeFiles, listsAll);
            std::string heldSource =
                goesWithTheHeldBlocksSource(programBlocks, misfit, sources) ? sources[1] : std::string();
            choice.leftOut.onlyTogether.push_back(
                {.block = misfit.block,
                 .others = misfit.held,
                 .sources = std::move(sources),
                 .makeFile = make == makeFiles.end() ? std::string() : objapi::nameOf(make->first),
                 .heldSource = std::move(heldSource)});
        }
    }
}

} // namespace

DownloadChoice chooseBlocksToDownload(const std::vector<HObject>& blocks, HObject sourceFolder, const Names& failed,
                                      CMrvQuelleDoc* downloading)
{
    DownloadChoice choice{.leftOut{.failed = failed}};
    Sources sources(sourceFolder);
    const Downloading own(downloading, sourceFolder, sources);
    for (HObject block : blocks) {
        const std::string name = objapi::nameOf(block);
        // The controller has its system blocks built in: a compile stores the interface of one that it calls, and
        // the station needs none of them.
        if (isSystemBlock(name))
            continue;
        if (std::string damage = objapi::damageOfObject(block); !damage.empty()) {
            choice.leftOut.damaged.push_back({name, std::move(damage)});
            continue;
        }
        HObject linked = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        const bool isWithoutSource = !linked && isDataBlockWithoutSource(block);
        if (isWithoutSource)
            linked = sourceOfFunctionBlockOf(block, blocks, sources);
        HObject cause = linked;
        Verdict verdict = holdsName(failed, name)                           ? Verdict::Failed
                          : linked && own.isOtherSourcesBlock(linked, name) ? Verdict::CompiledElsewhere
                          : own.isCompiledSince(block, name)                ? Verdict::CompiledSince
                          : linked                                          ? judgeLinked(block, linked, sources, cause)
                          : isWithoutSource                                 ? judgeDataBlock(block, sources, cause)
                                                                            : Verdict::Send;
        // A called block of another source that the station holds as its latest compile made it is where this download
        // would put it: nothing is to be compiled or sent for it, and nothing said. So is one whose last compile the
        // user cancelled, which left it as stored, while its source still says what that block was compiled from; a
        // source changed since is named, as the cancel kept its change from the controller. The blocks that call it
        // find it there, as any block that the controller holds.
        const bool isCancelled = verdict == Verdict::Failed && cause && holdsName(cancelledBlocksOf(cause), name) &&
                                 !Sources::isOlderThan(block, cause);
        if ((verdict == Verdict::CompiledSince || isCancelled) && own.isOnlyFoundCalled(name) &&
            isHeldUnchanged(block, objapi::programObjectsOf(block).station))
            verdict = Verdict::HeldAsCompiled;
        // A block kept at the overwrite question that the station holds as it is stored goes as it is there: the
        // download names it among those that the station and the controller hold as compiled already.
        if (verdict == Verdict::PassedOver && own.isKept(name) &&
            isHeldUnchanged(block, objapi::programObjectsOf(block).station))
            verdict = Verdict::Send;
        if (verdict == Verdict::CompiledSince && isWithoutSource) {
            if (const HObject other = otherSourceOfInstance(block, blocks, own, sources)) {
                verdict = Verdict::CompiledElsewhere;
                cause = other;
            }
        }
        switch (verdict) {
        case Verdict::Send: choice.sent.push_back(block); break;
        case Verdict::Failed:
            // As the record of its source says, the user's cancel kept it from its last compile.
            if (cause && holdsName(cancelledBlocksOf(cause), name)) {
                std::erase_if(choice.leftOut.failed,
                              [&name](const std::string& failed) { return host::equalsIgnoringCase(failed, name); });
                if (!holdsName(choice.leftOut.cancelled, name))
                    choice.leftOut.cancelled.push_back(name);
            } else if (!holdsName(choice.leftOut.failed, name)) {
                choice.leftOut.failed.push_back(name);
            }
            break;
        case Verdict::PassedOver:
            if (own.isKept(name)) {
                choice.leftOut.kept.push_back(name);
                break;
            }
            choice.leftOut.addPassedOver(name, cause);
            if (isHeldUnchanged(block, objapi::programObjectsOf(block).station))
                choice.leftOut.addPassedOverHeld(name, cause);
            break;
        case Verdict::Undeclared: choice.leftOut.undeclared.push_back(name); break;
        case Verdict::CompiledElsewhere:
            choice.leftOut.addCompiledElsewhere(name, cause);
            if (!own.declaresNow(name))
                choice.leftOut.notDeclaredHere.push_back(name);
            else if (const std::optional<Names>& there = sources.declaredBy(cause); there && holdsName(*there, name))
                choice.leftOut.declaredTwice.push_back({name, own.sourceDeclaringNow(name)});
            break;
        case Verdict::UnsavedText: choice.leftOut.addUnsavedText(name, cause); break;
        case Verdict::LostText: choice.leftOut.addLostText(name, cause); break;
        case Verdict::CompiledSince: choice.leftOut.compiledSince.push_back(name); break;
        case Verdict::HeldAsCompiled: break;
        }
    }
    choice.leftOut.isPassedOverCompiledHere =
        !choice.leftOut.sourcesOfPassedOver.empty() &&
        std::ranges::all_of(choice.leftOut.sourcesOfPassedOver,
                            [&own](HObject source) { return own.isOwnSource(source); });
    leaveOutWhatOnlyLeftOutBlocksUse(choice, blocks, own);
    leaveOutFunctionBlocksOfOtherInterfaces(choice, sources);
    leaveOutInstancesOfLeftOut(choice);
    // A block that those rules leave out no longer needs what it uses.
    do
        leaveOutBlocksThatFitNoHeldBlock(choice);
    while (leaveOutWhatOnlyLeftOutBlocksUse(choice, blocks, own));
    nameTheSourcesOfUnneededCalledBlocks(choice, blocks, own, sources);
    nameWhatSendsTheNeededBlocks(choice, blocks, own);
    nameWhatTheSourcesOfCalledBlocksDoNotSend(choice, blocks, own);
    nameTheMakeThatSendsThemTogether(choice, sourceFolder, downloading, sources);
    return choice;
}

bool asksBeforeReplacing(bool resetsRunningData)
{
    return !theSettings.GetOverwrite() || resetsRunningData;
}

bool isDeclaredBy(HObject source, std::string_view block)
{
    Sources sources(0);
    const std::optional<Names>& declared = sources.declaredBy(source);
    return declared && holdsName(*declared, block);
}

std::string describeNothingDownloaded(const LeftOut& leftOut)
{
    constexpr langres::TextId kNothingDownloaded = 43256;
    std::string text = langres::text(kNothingDownloaded);
    for (const std::string& sentence : describeLeftOut(leftOut))
        text += " " + sentence;
    return text;
}

Waiting waitingInStation(uint32_t online, const std::vector<std::string>& replaced)
{
    Waiting waiting;
    if (compif::waitingBlocks(online, waiting.blocks, waiting.reset) != compif::kOk)
        return {};
    for (std::vector<std::string>* names : {&waiting.blocks, &waiting.reset})
        std::erase_if(*names, [&replaced](const std::string& name) { return holdsName(replaced, name); });
    return waiting;
}

bool isLoadedSince(const std::vector<std::string>& names, const std::string& online)
{
    uint32_t link = 0;
    if (names.empty() || compif::controllerPresence(online) != compif::ControllerPresence::Served ||
        tis_connect(online.c_str(), &link, nullptr) != compif::kOk)
        return false;
    std::vector<std::string> waiting;
    std::vector<std::string> reset;
    const int32_t status = compif::waitingBlocks(link, waiting, reset);
    tis_disconnect(&link);
    return status == compif::kOk &&
           std::ranges::none_of(names, [&waiting](const std::string& name) { return holdsName(waiting, name); });
}

std::string describeWaiting(const Waiting& waiting,
                            const std::function<std::optional<std::string>(const std::string&)>& putThereBy,
                            HObject station)
{
    // The words for one block, then for several.
    constexpr langres::TextId kWait[] = {44891, 44892};
    constexpr langres::TextId kWaitPutThereBy[] = {48338, 48339};
    if (waiting.blocks.empty())
        return {};
    Names ofEarlier;
    std::vector<std::pair<std::string, Names>> byDownload;
    for (const std::string& name : waiting.blocks) {
        const std::optional<std::string> by = putThereBy ? putThereBy(name) : std::nullopt;
        if (!by) {
            ofEarlier.push_back(name);
            continue;
        }
        const auto found = std::ranges::find(byDownload, *by, &std::pair<std::string, Names>::first);
        (found == byDownload.end() ? byDownload.emplace_back(*by, Names()) : *found).second.push_back(name);
    }
    std::string text;
    const auto add = [&text](std::string sentence) { text += (text.empty() ? "" : " ") + std::move(sentence); };
    for (const auto& [by, names] : byDownload)
        add(langres::format(kWaitPutThereBy[names.size() == 1 ? 0 : 1], listOfNames(names), by));
    if (!ofEarlier.empty())
        add(langres::format(kWait[ofEarlier.size() == 1 ? 0 : 1], listOfNames(ofEarlier)));
    if (!waiting.reset.empty())
        text += " " + describeResetByLoad(waiting.reset, station);
    return text;
}

} // namespace workbench
