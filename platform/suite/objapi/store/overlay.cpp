/*
 * Keeps the unsaved changes of one set over a project file, in two layers. What belongs to a block
 * with an open draft goes to provisional_, the rest to changes_, and only changes_ is saved. Reads
 * look at the provisional layer first, then at changes_, then at the project. Committing a draft
 * moves its changes down; the latest commit can be taken back until a save or discard. The index
 * only gathers candidates and may be out of date, so find() tests each against its top change.
 */
#include "suite/objapi/store/overlay.h"

#include "suite/objapi/store/call.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/project_file.h"
#include "suite/objapi/store/source_files.h"

#include <algorithm>
#include <random>

namespace objapi {
namespace {

/// Two sets that change such an object do not mix their values: the later save wins.
bool isSavedWhole(ObjectType type)
{
    return isBlockType(type) || type == type::kSymbol || xrefListOfRecord(type);
}

Record withoutValues(const Record& record)
{
    return {record.type, record.parent, record.name, {}};
}

template <typename Layer>
auto* changeIn(Layer& layer, ObjectId id)
{
    const auto found = layer.find(id);
    return found == layer.end() ? nullptr : &found->second;
}

// Layers have no order of their own; sorting by sequence gives the order in which the objects were
// first changed.
template <typename Layer>
std::vector<const typename Layer::value_type*> inSequence(const Layer& layer)
{
    std::vector<const typename Layer::value_type*> entries;
    for (const auto& entry : layer)
        entries.push_back(&entry);
    std::ranges::sort(entries, {}, [](const auto* entry) { return entry->second.sequence; });
    return entries;
}

} // namespace

const Overlay::Change* Overlay::topChange(ObjectId id) const
{
    const Change* change = changeIn(provisional_, id);
    return change ? change : changeIn(changes_, id);
}

// For a patch this is the project's record, without the patched values; those are seen only
// through value().
const Record* Overlay::record(ObjectId id) const
{
    const Change* change = topChange(id);
    if (!change || change->kind == Change::Kind::Patch)
        return project_.record(id);
    return change->kind == Change::Kind::Whole ? &change->record : nullptr;
}

const std::string* Overlay::value(ObjectId id, Slot slot) const
{
    const Change* change = topChange(id);
    // With only slot A patched, A comes from the patch and slot B from the project's record.
    if (change && change->kind == Change::Kind::Patch) {
        if (const std::string* patched = change->record.value(slot))
            return patched;
    }
    const Record* whole = record(id);
    return whole ? whole->value(slot) : nullptr;
}

// Blocks are changed as whole records, so an earlier change holds all their values and needs no
// fallback. A deletion has none and gives null.
const std::string* Overlay::valueBeneathDraft(ObjectId block, Slot slot) const
{
    const Change* change = changeIn(changes_, block);
    const Record* record = change ? &change->record : project_.record(block);
    return record ? record->value(slot) : nullptr;
}

bool Overlay::hasKey(const Change& change, const Key& key) const
{
    if (change.kind == Change::Kind::Deletion)
        return false;
    // A patch holds the links only if it changes them.
    if (change.kind == Change::Kind::Patch && !change.record.value(kLinksSlot))
        return true;
    const std::vector<Key> keys = keysOf(change.record);
    return std::ranges::find(keys, key) != keys.end();
}

// Saved objects come first, without those whose change took the key away, then the unsaved ones.
// An object that was saved and changed since can be in both, hence the set.
std::vector<ObjectId> Overlay::find(const Key& key) const
{
    std::vector<ObjectId> ids = project_.find(key);
    std::erase_if(ids, [&](ObjectId id) {
        const Change* change = topChange(id);
        return change && !hasKey(*change, key);
    });
    const auto unsaved = index_.find(key);
    if (unsaved == index_.end())
        return ids;
    std::unordered_set<ObjectId> seen(ids.begin(), ids.end());
    for (ObjectId id : unsaved->second) {
        const Change* change = topChange(id);
        if (change && hasKey(*change, key) && seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}

// Draws once at random and then counts on: n, n + 1, n + 2. An own unit becomes the one that later
// ids count on in.
ObjectId Overlay::drawId(bool ownUnit)
{
    if (!ownUnit && lastDrawnId_ != kNoObject)
        return ++lastDrawnId_;
    std::random_device random;
    // The upper half of the numbers is left for counting on.
    const ObjectId id = makeId(std::uniform_int_distribution(1, INT32_MAX)(random),
                               std::uniform_int_distribution(kFirstDrawnNumber, INT32_MAX / 2)(random));
    return lastDrawnId_ = id;
}

// Only ever adds; ids under keys they have lost are sorted out by find(). The test of the last id
// merely avoids a run of repeats when one object is changed again and again.
void Overlay::addToIndex(ObjectId id, const Record& record)
{
    for (Key& key : keysOf(record)) {
        std::vector<ObjectId>& ids = index_[std::move(key)];
        if (ids.empty() || ids.back() != id)
            ids.push_back(id);
    }
}

void Overlay::rebuildIndex()
{
    index_.clear();
    for (const Layer* layer : {&changes_, &provisional_}) {
        for (const auto* entry : inSequence(*layer))
            addToIndex(entry->first, entry->second.record);
    }
}

/// The block with an open draft that the object is, or is a record of.
ObjectId Overlay::draftOwnerOf(ObjectId id, const Record& record) const
{
    const std::optional<BlockName> owner = ownerOfXrefRecord(record);
    const ObjectId block = owner ? blockId(record.parent, *owner) : id;
    return drafts_.contains(block) ? block : kNoObject;
}

// Finds or starts the change that may be written to. A change already in the right layer is
// reused. A change below an open draft is copied up instead, so that dropping the draft brings the
// earlier state back.
Overlay::Change& Overlay::edit(ObjectId id, bool replacesWhole)
{
    if (Change* provisional = changeIn(provisional_, id))
        return *provisional;
    const Record* current = record(id);
    if (!current)
        throw Failure("the object has been deleted");
    if (current->isDamaged && !replacesWhole)
        throw DamagedRecord(project_.damageOf(*current));

    Change* earlier = changeIn(changes_, id);
    const ObjectId owner = draftOwnerOf(id, *current);
    if (earlier && owner == kNoObject)
        return *earlier;

    const bool whole = isSavedWhole(current->type);
    // A copied change keeps its number, so a block first changed as number 4 is still saved in
    // that place after its draft is committed.
    Change change{whole ? Change::Kind::Whole : Change::Kind::Patch, whole ? *current : withoutValues(*current),
                  earlier ? earlier->sequence : ++lastSequence_, owner};
    return (owner == kNoObject ? changes_ : provisional_).emplace(id, std::move(change)).first->second;
}

void Overlay::put(ObjectId id, Record record)
{
    // Indexed first, because the record is moved away below.
    addToIndex(id, record);
    if (drafts_.contains(id))
        edit(id, true).record = std::move(record);
    else
        changes_.insert_or_assign(id, Change{Change::Kind::Whole, std::move(record), ++lastSequence_});
}

void Overlay::putEmptyBlock(ObjectId id, Record record)
{
    // Read before put() overwrites the earlier change. Any earlier change counts, not only a
    // deletion.
    const bool followsDeletion = changes_.contains(id);
    // With the draft still open, put() would write to the provisional layer and not to changes_,
    // where the block is looked up next.
    dropDraft(id);
    put(id, std::move(record));
    Change& change = changes_.at(id);
    change.isEmptyBlock = true;
    change.followsDeletion = followsDeletion;
}

void Overlay::setValue(ObjectId id, Slot slot, std::string value)
{
    Change& change = edit(id);
    change.record.values.insert_or_assign(slot, std::move(value));
    if (!affectsKeys(change.record.type, slot))
        return;
    addToIndex(id, change.record);

    // Only its content tells whose a new cross-reference record is.
    if (change.draftOwner == kNoObject) {
        // A new record lies in changes_ until its content names its block. If that block has an
        // open draft, the record moves up to share the draft's fate. The reference stays good, as
        // extracting moves the node and not the element.
        change.draftOwner = draftOwnerOf(id, change.record);
        if (change.draftOwner != kNoObject)
            provisional_.insert(changes_.extract(id));
    }
}

// Values written through this reference do not reach the index, unlike those given to setValue().
Values& Overlay::editBlock(ObjectId block)
{
    return edit(block).record.values;
}

void Overlay::remove(ObjectId id)
{
    // Closes the draft first, so that the deletion of a block lands in changes_ and is saved
    // rather than waiting for a commit.
    dropDraft(id);
    const Change* earlier = changeIn(changes_, id);
    // Nobody else has seen this block, and another set may have saved one of that name meanwhile.
    if (earlier && earlier->isEmptyBlock && !earlier->followsDeletion) {
        changes_.erase(id);
        return;
    }
    // Nor has anybody seen a new source: a deletion left for the next save would be tried on a project that may
    // refuse it again, and would remove a file that somebody may have put there meanwhile.
    if (earlier && hasFile(earlier->record.type) && earlier->kind == Change::Kind::Whole && !project_.record(id)) {
        if (madeFiles_.erase(id))
            removeUnusedSourceFile(project_, earlier->record, FileRemoval::IfEmpty);
        changes_.erase(id);
        return;
    }
    // Throws when the object is already deleted. A damaged record may be deleted, since nothing of
    // it is kept.
    Change& change = edit(id, true);
    change = {Change::Kind::Deletion, withoutValues(change.record), change.sequence, change.draftOwner};
}

void Overlay::rename(ObjectId id, std::string name)
{
    Change& change = edit(id);
    if (change.kind == Change::Kind::Patch) {
        // A patch stores values only; the name goes with the whole record.
        Record whole = *project_.record(id);
        for (auto& [slot, value] : change.record.values)
            whole.values.insert_or_assign(slot, std::move(value));
        change.kind = Change::Kind::Whole;
        change.record = std::move(whole);
    }
    // Notes only the name that the project has. Saved as "a" and renamed to "b" and "c", the
    // object still has "a" here; renaming it back to "a" clears the note. An object never saved
    // has none.
    if (!change.savedName && project_.record(id))
        change.savedName = change.record.name;
    change.record.name = std::move(name);
    if (change.savedName == change.record.name)
        change.savedName.reset();
    addToIndex(id, change.record);
}

const std::string* Overlay::savedNameOf(ObjectId id) const
{
    const Change* change = changeIn(changes_, id);
    return change && change->savedName ? &*change->savedName : nullptr;
}

// Only marks the block; later edits then go to the provisional layer. False when a draft is
// already open.
bool Overlay::beginDraft(ObjectId block)
{
    return drafts_.insert(block).second;
}

void Overlay::commitDraft(ObjectId block)
{
    if (!drafts_.contains(block))
        return;
    // All that allocates comes first; moving the changes across then cannot fail.
    Commit commit{block, lastSequence_, {}};
    for (const auto& [id, change] : provisional_) {
        if (change.draftOwner == block)
            commit.replaced.emplace_back(id, std::nullopt);
    }
    changes_.reserve(changes_.size() + commit.replaced.size());

    lastCommit_ = std::move(commit);
    drafts_.erase(block);
    for (auto& [id, earlier] : lastCommit_.replaced) {
        auto moved = provisional_.extract(id);
        moved.mapped().draftOwner = kNoObject;
        auto inserted = changes_.insert(std::move(moved));
        // The insertion fails where the object had an earlier change. That one is kept for
        // takeBackCommit() and the draft's takes its place.
        if (!inserted.inserted) {
            earlier.emplace(std::move(inserted.position->second));
            inserted.position->second = std::move(inserted.node.mapped());
        }
    }
    // The block now counts as having content, so a later draft no longer holds it back from a
    // save.
    if (Change* change = changeIn(changes_, block))
        change->isEmptyBlock = false;
}

// Works only for the block committed last, and once. If the commit was made at number 7, a change
// numbered 8 is dropped too, whichever object it belongs to; then the replaced changes return.
bool Overlay::takeBackCommit(ObjectId block)
{
    if (lastCommit_.block != block || block == kNoObject)
        return false;
    std::erase_if(changes_, [&](const auto& entry) { return entry.second.sequence > lastCommit_.lastSequence; });
    for (auto& [id, earlier] : lastCommit_.replaced) {
        if (earlier)
            changes_.insert_or_assign(id, std::move(*earlier));
        else
            changes_.erase(id);
    }
    lastCommit_ = {};
    return true;
}

// Also drops the block's cross-reference records in the draft. Earlier changes in changes_ show
// again.
void Overlay::dropDraft(ObjectId block)
{
    if (drafts_.erase(block))
        std::erase_if(provisional_, [&](const auto& entry) { return entry.second.draftOwner == block; });
}

// A new block whose draft is still open is not written; it stays in changes_ across saves.
bool Overlay::isHeldBack(ObjectId id, const Change& change) const
{
    return change.isEmptyBlock && drafts_.contains(id);
}

void Overlay::save()
{
    std::vector<ProjectFile::Update> updates;
    std::vector<Record> deletedSources;
    for (const auto* entry : inSequence(changes_)) {
        const auto& [id, change] = *entry;
        const bool isDeletion = change.kind == Change::Kind::Deletion;
        if (!isHeldBack(id, change))
            updates.push_back({id, isDeletion ? nullptr : &change.record, change.kind == Change::Kind::Patch});
        if (isDeletion && hasFile(change.record.type))
            deletedSources.push_back(change.record);
        if (!isDeletion && change.savedName && hasFile(change.record.type))
            deletedSources.push_back({change.record.type, change.record.parent, *change.savedName, {}});
    }
    if (updates.empty())
        return;
    // Nothing has been cleared yet, so if this throws the changes remain for another save. The
    // updates point into changes_, which therefore must not be touched before.
    project_.apply(updates);
    lastCommit_ = {};

    std::erase_if(changes_, [&](const auto& entry) { return !isHeldBack(entry.first, entry.second); });
    std::erase_if(madeFiles_, [&](ObjectId id) { return !changes_.contains(id); });
    rebuildIndex();
    // Files go last, once the project no longer refers to them. The records are copies, as their
    // changes have been erased by now.
    for (const Record& source : deletedSources)
        removeUnusedSourceFile(project_, source, FileRemoval::Always);
}

void Overlay::discard()
{
    // Files come first, since the names needed for them are in changes_. Patches are passed over:
    // they neither make nor rename a source.
    for (const auto& [id, change] : changes_) {
        if (!hasFile(change.record.type) || change.kind == Change::Kind::Patch)
            continue;
        if (change.savedName)
            removeRenamedSourceFile(project_, change.record, *change.savedName);
        else if (madeFiles_.contains(id))
            removeUnusedSourceFile(project_, change.record, FileRemoval::IfEmpty);
    }
    madeFiles_.clear();
    changes_ = Layer();
    provisional_ = Layer();
    drafts_.clear();
    lastCommit_ = {};
    index_.clear();
}

} // namespace objapi
