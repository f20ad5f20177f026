// The file behind a document: its bytes, its lock, and the change time that is kept in step with the project object.
#pragma once

#include "host/files.h"
#include "host/time_stamp.h"

#include <optional>
#include <string>

class CPath;

namespace workbench {

class SourceFile {
public:
    explicit SourceFile(CPath& path) : path_(path) {}

    struct Content {
        std::u16string text;
        /// A source never does: the file is another program's, or damaged.
        bool holdsZeroByte = false;
        /// Of the bytes, to tell later whether the file still holds them.
        size_t digest = 0;
    };
    /// Far beyond any source, which a link to a device would otherwise pass off as one.
    static constexpr size_t kMaxBytes = 64 << 20;

    /// The folder of the file, when it refuses the new file that a save writes beside the old one, while the file
    /// itself may be written; none otherwise.
    static std::optional<std::filesystem::path> readOnlyFolderOf(const std::filesystem::path& file);
    /// Every byte of it. Nothing when the file cannot be read; `whyNot` then says why, unless the system did not
    /// let it be opened or read: then `failure` gives the system's reason, when asked for.
    static std::optional<Content> read(const std::filesystem::path& file, std::string& whyNot,
                                       std::error_code* failure = nullptr);
    /// All or nothing, into the object's own file or any other. Fails for a file that is read-only or locked by
    /// another, and where anything but a file stands: `whyNot` then says what it is.
    std::error_code write(const std::filesystem::path& file, std::u16string_view text, std::string& whyNot);

    /// Keeps other programs from saving the file. False when it is read-only or another holds it.
    bool LockFile();
    /// The same for a document being opened: when another holds the file then, or it is read-only, the document
    /// stays read-only.
    void LockFileOnOpening();
    void ReleaseFileLock() { lock_ = {}; }
    /// After another program put a new file in the old one's place, as an editor's save does, the lock held the old
    /// file alone: it moves to the new one, where none holds that.
    void LockReplacedFile();
    bool IsFileReadOnly() const;
    /// Another program, another workbench say, held the file for writing when the document was opened.
    bool isHeldByAnother() const { return !writable_; }
    /// The file was read-only when the document was opened. A file made read-only later leaves the window editable;
    /// only its save turns into a save as.
    bool wasReadOnlyWhenOpened() const { return readOnlyWhenOpened_; }
    /// Takes the lock, if it is to be had by now.
    bool canWriteInPlace();

    /// The document holds what the file held then: read or written by it.
    void rememberContent(size_t digest) { knownDigest_ = digest; }
    std::optional<size_t> knownContent() const { return knownDigest_; }
    /// Since it was read or written, another program has written other bytes into the file, or put there what cannot
    /// be read back as a source.
    bool hasChangedOnDisk() const;
    /// Since it was read or written, another program has removed the file, or renamed it.
    bool wasRemovedFromDisk() const;
    /// The project's change stamp is as late as the file's last write: the program that wrote the file, another
    /// workbench say, has stamped the text's change.
    bool isWriteStamped() const;
    /// The text that the document's last compile read, saved or not.
    void rememberCompiledText(std::u16string_view text);
    /// The text is the one that the document's last compile read.
    bool isLastCompiledText(std::u16string_view text) const;
    /// Whether a text of this length may be the one that the last compile read: a cheap look before isLastCompiledText.
    bool mayBeLastCompiledText(size_t length) const { return compiledDigest_ && length == compiledLength_; }
    /// How many compiles have noted their text: a change of it is a new text to compare with.
    uint64_t compiledTextCount() const { return compiledTexts_; }
    /// The text is the file's again: an edit took it back, or its edits are dropped. When the last compile read another
    /// text, that counts as an edit made now, also in the project: the blocks of that text would otherwise pass for
    /// the file's.
    void noteTextBackToSaved();

    /// Local time, in even seconds.
    const SYSTEMTIME& GetChangeTime() const { return changeTime_; }
    /// The change time as the project object has it. The debugger compares it with the stamps of blocks.
    const host::TimeStamp& GetSourceStamp() const { return sourceStamp_; }
    /// The time of the last edit, to the millisecond, whether saved or not; none before the first edit.
    std::optional<host::TimeStamp> GetEditStamp() const;
    /// No edit has been stamped yet.
    bool IsNewDocument() const { return isNew_; }

    void SetChangeTime(const SYSTEMTIME& time);
    /// The text has been edited now.
    void StampChangeTime();
    /// A source without a stamp gets its file's time, also in its object unless its project may not change it.
    void LoadChangeTime(bool mayStampObject);
    /// Into the project object, which is saved; a refusal of the project is shown.
    bool StoreChangeTime();
    /// The same after a save; the file gets the change time, and the object the stamp of its symbol table. A refusal
    /// is not shown: objapi::lastFailure tells it.
    bool StampSavedFile();

private:
    bool setChangeStamps();
    CPath& path_;
    host::FileDescriptor lock_;
    bool writable_ = true;
    bool readOnlyWhenOpened_ = false;
    std::optional<size_t> knownDigest_;
    std::optional<size_t> compiledDigest_;
    /// Its length, which tells most other texts apart without a digest.
    size_t compiledLength_ = 0;
    uint64_t compiledTexts_ = 0;
    SYSTEMTIME changeTime_{};
    /// The same to the millisecond, for the stamp: the file's even seconds would make an edit that follows a compile
    /// within them look older than the compiled blocks.
    SYSTEMTIME exactChangeTime_{};
    host::TimeStamp sourceStamp_;
    bool isNew_ = true;
};

} // namespace workbench
