// Descriptors, advisory locks, and whole files that are replaced all or nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace host {

/// Owns one descriptor.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept { std::swap(descriptor_, other.descriptor_); }
    ~FileDescriptor();

    FileDescriptor& operator=(FileDescriptor other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

enum class LockWait { Wait, FailIfHeld };

/// Takes the exclusive advisory lock on a file, which is made when missing. The lock lasts as long as the descriptor.
/// Nothing is waited for, nor locked, where anything but a regular file stands, such as a named pipe.
FileDescriptor lockFile(const std::filesystem::path& file, LockWait wait);

/// Marks the lock that the descriptor holds with a number, below 2^40, that another process can look for without
/// taking the lock. The mark lasts as long as the descriptor, also when its process ends without a word.
bool markLock(const FileDescriptor& lock, uint64_t mark);
/// Whether a descriptor open on the file carries the mark.
bool isLockMarked(const std::filesystem::path& file, uint64_t mark);

/// Makes a missing file, empty and for its owner alone whatever the umask; an existing one is left as it is.
void makePrivateFile(const std::filesystem::path& file);

/// Takes from the group and from others the right to write what was just made: an access list that the folder above
/// hands down overrides the umask.
void keepOthersFromWriting(const std::filesystem::path& made);

/// Nothing when the file cannot be read to its end.
std::optional<std::string> readFile(const std::filesystem::path& file);
/// From where the descriptor stands, and one byte beyond the bound at most, to tell that there is more.
std::optional<std::string> readFile(const FileDescriptor& descriptor, size_t maxBytes);

/// The same for a file that must be a regular one of at most so many bytes. One that is not, or a named pipe that no
/// one writes, is not waited for, nor read beyond the bound: then `whyNot` says what it is. One that cannot be opened
/// or read leaves it empty and gives the system's reason in `failure`, when asked for.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& whyNot,
                                           std::error_code* failure = nullptr);

/// Looks, without opening it, at what stands behind the name and any links: "it is a named pipe, not a file" (or a
/// folder, a socket, a device); nothing when it is a regular file or nothing is there.
std::optional<std::string> whyNotARegularFile(const std::filesystem::path& file);

/// Whether a file can be written where it is named, without opening it: nothing when it can; else the system's reason
/// for the file or for the folder that would hold it ("Permission denied", "No such file or directory"), or what
/// stands there in place of a file.
std::optional<std::string> whyNotWritable(const std::filesystem::path& file);

/// Writes everything, also across interruptions and short writes.
std::error_code writeAll(int descriptor, std::string_view content);

/// Writes a temporary file beside the target, flushes it and renames it over the target, which keeps its
/// permissions. A failure or an interruption leaves the target as it was.
std::error_code replaceFile(const std::filesystem::path& file, std::string_view content);

} // namespace host
