// What one object set has changed in one project, laid over the project's saved state.
//
// There are three layers. Reading takes the topmost that knows the object:
//   provisional   changes of a block that has a draft open, and of its cross-reference records
//   changes       what the next save stores
//   saved         the project file, as anybody has last saved it
#pragma once

#include "suite/objapi/store/record.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace objapi {

class ProjectFile;

/// What a read returns lasts until the next change or call.
class Overlay {
public:
    explicit Overlay(ProjectFile& project) : project_(project) {}

    ProjectFile& project() const { return project_; }

    /// Null when there is no such object. Its values are complete for blocks, symbols and cross-reference records;
    /// those of any other object are read with `value`.
    const Record* record(ObjectId id) const;
    const std::string* value(ObjectId id, Slot slot) const;
    /// A value of a block without the provisional changes.
    const std::string* valueBeneathDraft(ObjectId block, Slot slot) const;
    /// In the order of creation.
    std::vector<ObjectId> find(const Key& key) const;

    /// An id that no set has given out. With `ownUnit` its unit is new too.
    ObjectId drawId(bool ownUnit);
    /// Makes an object, or replaces a block.
    void put(ObjectId id, Record record);
    /// Makes a block that no save stores while its first draft is open.
    void putEmptyBlock(ObjectId id, Record record);
    void setValue(ObjectId id, Slot slot, std::string value);
    /// The values of a block, to be changed in place; not its links.
    Values& editBlock(ObjectId block);
    /// The file of the new source was made for it, and goes again when the source is dropped unsaved.
    void noteMadeFile(ObjectId id) { madeFiles_.insert(id); }
    /// Only this object, not its children. A source that no save has stored is dropped as if it had never been made.
    void remove(ObjectId id);
    /// Gives the object another name; its values stay. The name that was saved is remembered until the next save or
    /// discard, which remove the file of the name that is no longer the object's.
    void rename(ObjectId id, std::string name);
    /// The name that the last save stored, while a rename is unsaved.
    const std::string* savedNameOf(ObjectId id) const;

    /// False when the block already has a draft.
    bool beginDraft(ObjectId block);
    /// The draft's changes join those that the next save stores, all of them or, when memory is short, none.
    void commitDraft(ObjectId block);
    void dropDraft(ObjectId block);
    /// Until the next save, discard or commit: undoes the last commit of the block, and drops what the set changed
    /// first since then, as if the draft had been dropped. False when there is no such commit to undo.
    bool takeBackCommit(ObjectId block);

    /// Stores the changes. A failure leaves everything as it was.
    void save();
    /// Drops the changes and the drafts.
    void discard();

private:
    struct Change {
        enum class Kind { Patch, Whole, Deletion };

        Kind kind;
        Record record;         ///< of a patch, only the values that were set
        uint64_t sequence = 0; ///< saving goes in this order
        ObjectId draftOwner = kNoObject;
        bool isEmptyBlock = false;
        bool followsDeletion = false;
        std::optional<std::string> savedName; ///< of a renamed object
    };
    using Layer = std::unordered_map<ObjectId, Change>;

    /// What a commit replaced, to undo it.
    struct Commit {
        ObjectId block = kNoObject;
        uint64_t lastSequence = 0;
        std::vector<std::pair<ObjectId, std::optional<Change>>> replaced;
    };

    const Change* topChange(ObjectId id) const;
    bool hasKey(const Change& change, const Key& key) const;
    ObjectId draftOwnerOf(ObjectId id, const Record& record) const;
    /// Refuses a damaged record unless the change replaces or deletes it whole.
    Change& edit(ObjectId id, bool replacesWhole = false);
    void addToIndex(ObjectId id, const Record& record);
    void rebuildIndex();
    bool isHeldBack(ObjectId id, const Change& change) const;

    ProjectFile& project_;
    Layer changes_;
    Layer provisional_;
    std::unordered_set<ObjectId> drafts_;
    /// Objects that had a key at some time since the last save; `find` checks whether they still have it.
    std::map<Key, std::vector<ObjectId>> index_;
    /// New sources whose file this set made, until a save stores them.
    std::unordered_set<ObjectId> madeFiles_;
    uint64_t lastSequence_ = 0;
    Commit lastCommit_;
    ObjectId lastDrawnId_ = kNoObject;
};

} // namespace objapi
