// A source's file holds its text in the application code page, and nothing else.
#include "workbench/source/document/source_file.h"

#include "host/code_page.h"
#include "host/scope_guard.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/path.h"
#include "workbench/app/workbench_instance.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench {
namespace {

namespace attribute = objapi::attribute;

constexpr host::TimeStamp kBlankStamp = {{' ', ' ', ' ', ' ', ' ', ' '}};
constexpr int64_t kMillisecondsPerSecond = 1000;

// Replacing a file asks only for the right to write its folder, so the file's own is checked here.
bool isReadOnly(const std::filesystem::path& file)
{
    struct stat status {};
    return stat(file.c_str(), &status) == 0 &&
           ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(file.c_str(), W_OK) != 0);
}

bool isThere(const std::filesystem::path& file)
{
    return access(file.c_str(), F_OK) == 0;
}

/// The lock of a window carries the mark of this run of the workbench, which the notes of its compiles name: another
/// program tells by it whether the window that compiled a text holds the file still.
host::FileDescriptor lockForTheWindow(const std::filesystem::path& file)
{
    host::FileDescriptor lock = host::lockFile(file, host::LockWait::FailIfHeld);
    if (lock)
        host::markLock(lock, thisInstance());
    return lock;
}

/// The descriptor is open on the file that the name leads to now.
bool isOpenOn(const host::FileDescriptor& descriptor, const std::filesystem::path& file)
{
    struct stat held {};
    struct stat named {};
    return descriptor && fstat(descriptor.get(), &held) == 0 && stat(file.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

size_t digestOf(std::string_view bytes)
{
    return std::hash<std::string_view>()(bytes);
}

SYSTEMTIME modificationTimeOf(const std::string& file)
{
    struct stat status {};
    return stat(file.c_str(), &status) == 0 ? host::localTime(status.st_mtime * kMillisecondsPerSecond)
                                            : host::localTime();
}

void setModificationTime(const std::string& file, const SYSTEMTIME& time)
{
    const timespec times[] = {{0, UTIME_OMIT}, {host::fromLocalTime(time) / kMillisecondsPerSecond, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

} // namespace

std::optional<SourceFile::Content> SourceFile::read(const std::filesystem::path& file, std::string& whyNot,
                                                    std::error_code* failure)
{
    const auto bytes = host::readRegularFile(file, kMaxBytes, whyNot, failure);
    if (!bytes)
        return std::nullopt;
    return Content{host::toWide(*bytes), bytes->find('\0') != std::string::npos, digestOf(*bytes)};
}

std::optional<std::filesystem::path> SourceFile::readOnlyFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty() || isReadOnly(file) || !isReadOnly(folder))
        return std::nullopt;
    return folder;
}

std::error_code SourceFile::write(const std::filesystem::path& file, std::u16string_view text, std::string& whyNot)
{
    if (const auto notAFile = host::whyNotARegularFile(file)) {
        whyNot = *notAFile;
        return std::make_error_code(std::errc::invalid_argument);
    }
    // A folder that nobody may write holds its files as they are, also for a user whom the system would let.
    if (isReadOnly(file) || readOnlyFolderOf(file))
        return std::make_error_code(std::errc::permission_denied);

    // The lock is held until the new file has taken the old one's place, and taken again however the write ends. The
    // document's own file may stand under another name, as after its folder was moved: its own lock is no other
    // program's hold then, and is taken again only where the write failed, since the window that takes over the new
    // file locks it itself.
    const bool isOwnName = file == path_.GetName();
    const bool isOwnFile = isOwnName || isOpenOn(lock_, file);
    const bool wasLocked = isOwnFile && lock_;
    if (isOwnFile)
        ReleaseFileLock();
    std::error_code error;
    const host::ScopeGuard relock([&] {
        if (wasLocked && (isOwnName || error))
            lock_ = lockForTheWindow(file);
    });
    host::FileDescriptor lock;
    if (isThere(file) && !(lock = host::lockFile(file, host::LockWait::FailIfHeld)))
        return error = std::make_error_code(std::errc::device_or_resource_busy);

    const std::string bytes = host::fromWide(text);
    error = host::replaceFile(file, bytes);
    lock = {};
    if (isOwnName && !error)
        rememberContent(digestOf(bytes));
    return error;
}

bool SourceFile::LockFile()
{
    if (!lock_ && writable_ && isThere(path_.GetName()) && !IsFileReadOnly())
        lock_ = lockForTheWindow(path_.GetName());
    return static_cast<bool>(lock_);
}

void SourceFile::LockReplacedFile()
{
    if (!lock_ || !isThere(path_.GetName()) || isOpenOn(lock_, path_.GetName()))
        return;
    ReleaseFileLock();
    LockFile();
}

void SourceFile::LockFileOnOpening()
{
    readOnlyWhenOpened_ = IsFileReadOnly();
    writable_ = LockFile() || !isThere(path_.GetName()) || readOnlyWhenOpened_;
}

bool SourceFile::hasChangedOnDisk() const
{
    if (!knownDigest_)
        return false;
    std::string whyNot;
    const auto bytes = host::readRegularFile(path_.GetName(), kMaxBytes, whyNot);
    return bytes ? digestOf(*bytes) != *knownDigest_ : isThere(path_.GetName());
}

bool SourceFile::wasRemovedFromDisk() const
{
    return knownDigest_ && !isThere(path_.GetName());
}

bool SourceFile::isWriteStamped() const
{
    const auto stamp = objapi::stampAttribute(path_.GetHObject(), attribute::kChangedStamp);
    const auto written = writtenStampOf(path_.GetName());
    return stamp && *stamp != kBlankStamp && written && !(*stamp < *written);
}

void SourceFile::rememberCompiledText(std::u16string_view text)
{
    compiledDigest_ = digestOf(host::fromWide(text));
    compiledLength_ = text.size();
    ++compiledTexts_;
}

bool SourceFile::isLastCompiledText(std::u16string_view text) const
{
    return compiledDigest_ && text.size() == compiledLength_ && digestOf(host::fromWide(text)) == *compiledDigest_;
}

void SourceFile::noteTextBackToSaved()
{
    if (!compiledDigest_ || !knownDigest_ || *compiledDigest_ == *knownDigest_)
        return;
    StampChangeTime();
    StoreChangeTime();
}

bool SourceFile::IsFileReadOnly() const
{
    return isReadOnly(path_.GetName());
}

bool SourceFile::canWriteInPlace()
{
    return LockFile() || !isThere(path_.GetName());
}

void SourceFile::SetChangeTime(const SYSTEMTIME& time)
{
    exactChangeTime_ = changeTime_ = time;
    changeTime_.wSecond -= time.wSecond % 2;
    changeTime_.wMilliseconds = 0;
}

std::optional<host::TimeStamp> SourceFile::GetEditStamp() const
{
    return isNew_ ? std::nullopt : std::optional(host::makeTimeStamp(exactChangeTime_));
}

void SourceFile::StampChangeTime()
{
    SetChangeTime(host::localTime());
    isNew_ = false;
}

void SourceFile::LoadChangeTime(bool mayStampObject)
{
    SetChangeTime(modificationTimeOf(path_.GetName()));
    sourceStamp_ = objapi::stampAttribute(path_.GetHObject(), attribute::kChangedStamp).value_or(kBlankStamp);
    if (sourceStamp_ != kBlankStamp) {
        // Blocks compiled before another program wrote the file are not of its text.
        if (const auto written = writtenStampOf(path_.GetName()); written && sourceStamp_ < *written)
            sourceStamp_ = *written;
        return;
    }
    sourceStamp_ = host::makeTimeStamp(exactChangeTime_);
    // A project that may not change the source would hold the stamp in the set for good, and refuse every later save
    // of the set for it, a save as of a copy into another project too.
    if (mayStampObject)
        AUTSetTimestampAttribute(path_.GetHObject(), attribute::kChangedStamp, &sourceStamp_);
}

bool SourceFile::setChangeStamps()
{
    sourceStamp_ = host::makeTimeStamp(exactChangeTime_);
    if (!path_.EnterObjectSet())
        return false;
    // A source that can no longer be found, as in a project damaged meanwhile, would otherwise leave nothing to save.
    const HObject source = path_.GetObject();
    return source && std::ranges::all_of(std::array{attribute::kChangedStamp, attribute::kContentStamp},
                                         [&](objapi::Attribute stamp) {
                                             return AUTSetTimestampAttribute(source, stamp, &sourceStamp_) >= 0;
                                         });
}

bool SourceFile::StoreChangeTime()
{
    const objapi::CurrentSetGuard currentSet;
    return setChangeStamps() && path_.SaveObjectSetLogged();
}

bool SourceFile::StampSavedFile()
{
    const objapi::CurrentSetGuard currentSet;
    setModificationTime(path_.GetName(), changeTime_);
    if (path_.EnterObjectSet()) {
        if (const auto stamp = objapi::stampAttribute(path_.GetProgramLink24Object(), attribute::kChangedStamp))
            AUTSetTimestampAttribute(path_.GetObject(), attribute::kFileStamp, &*stamp);
    }
    objapi::forgetLastFailure();
    return setChangeStamps() && AUTSaveObjectSet(objapi::set_mode::kWrite) >= 0;
}

} // namespace workbench
