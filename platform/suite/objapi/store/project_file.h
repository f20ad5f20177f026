// The saved state of one project: its project.db, with a cache that is dropped whenever somebody has saved.
#pragma once

#include "host/sqlite.h"
#include "suite/objapi/store/record.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace objapi {

/// Every failure is a Failure that names the file. What a read returns lasts until the next call or update.
class ProjectFile {
public:
    /// A record to store, or null to delete the object. A patch sets its values in what is stored, if anything is.
    struct Update {
        ObjectId id;
        const Record* record;
        bool isPatch = false;
    };

    /// The folders that `create` had to make.
    struct Created {
        bool folder = false;
        bool sources = false;
    };

    /// Makes the file, which appears complete or not at all, and leaves no folder behind when it fails.
    static Created create(const std::filesystem::path& folder, const Record& root);
    /// Takes away a file that `create` made, and the folders that it made while they are empty.
    static void discard(const std::filesystem::path& folder, const Created& created);

    /// Writes nothing to a file that is not a sound project.
    explicit ProjectFile(std::filesystem::path folder);
    /// A store in memory that holds one object.
    ProjectFile(ObjectId id, const Record& record);
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;
    ~ProjectFile();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(const Record& source) const;
    bool isWritable() const;
    /// Whether the folder now holds another file than the one that is open, or allows another access.
    bool isOutdated() const;
    /// Empty while no damage has shown.
    const std::string& damage() const { return damage_; }
    /// The message that says the file has been moved or deleted from its folder; empty while it is there.
    std::string absence() const;
    /// The same for the file that a project in that folder would have.
    static std::string absenceFrom(const std::filesystem::path& folder);
    /// Throws the damage that the file shows, or has shown, once it has changed since its every page was found sound.
    void checkSound();

    /// Null when there is no such object.
    const Record* record(ObjectId id);
    /// What a person is told of a damaged record of this file, with the ways on.
    std::string damageOf(const Record& record) const;
    /// In the order of creation.
    const std::vector<ObjectId>& find(const Key& key);

    /// One transaction: all of the updates, in their order, or none.
    void apply(const std::vector<Update>& updates);

    /// Closes the connection, which the next access opens again.
    void disconnect();

    ObjectType environmentType = type::kAny;
    int32_t environmentNumber = 0; ///< from the home's list

private:
    template <typename Action>
    decltype(auto) withDatabase(Action&& action);
    template <typename Action>
    decltype(auto) reachDatabase(Action&& action);

    std::filesystem::path file() const;
    void connect();
    /// A connection whose file has been found sound.
    std::unique_ptr<host::Database> openChecked(host::Database::Access access);
    void checkSoundIfChanged();
    /// Whether the folder holds another file, log or index than the connection has, or the file has been emptied.
    bool isConnectedToAnotherFile() const;
    /// Closes a connection whose file is no longer the folder's, without copying its log into any file, so that the
    /// next access serves the file that is there now, checked as at the first open.
    void leaveReplacedFile();
    void forgetDamageOfReplacedFile();
    void dropCacheIfStale();
    void dropCache();

    std::filesystem::path folder_; ///< empty for a store in memory
    std::filesystem::path file_;   ///< its project.db, kept so that looking at it takes no memory
    /// The same with its log and the log's index.
    std::array<std::filesystem::path, 3> withSideFiles_;
    std::unique_ptr<host::Database> database_;
    bool connectedForWriting_ = true;
    /// Why a writer could not connect, while a full disk leaves the file to be read alone.
    std::string fullDisk_;
    uint64_t inode_ = 0;
    /// The file, its log and the log's index whose pages the connection has, by inode; 0 for one that it has not.
    std::array<uint64_t, 3> connectedInodes_{};
    /// Whether this process has saved into the file that it is connected to.
    bool hasSaved_ = false;
    /// What this process saved into a file that has since been replaced, emptied or removed, and is lost with it;
    /// said by each failure until a save, which fails for it unless a failure has said it.
    std::string lost_;
    bool isLossTold_ = false;
    uint64_t lookedAtFileInCall_ = 0;
    /// The file as it was when its every page was found sound: its inode, the time it was changed and its size.
    std::array<int64_t, 3> checkedStamp_{};
    /// What is wrong with the file. Once damage shows, the file is neither read nor written again; another file put in
    /// its place, a copy from a backup, is checked as the first one was.
    std::string damage_;
    std::array<int64_t, 3> damagedStamp_{};

    std::optional<int64_t> dataVersion_;
    uint64_t checkedInCall_ = 0;
    std::unordered_map<ObjectId, std::optional<Record>> records_;
    std::map<Key, std::vector<ObjectId>> searches_;
};

} // namespace objapi
