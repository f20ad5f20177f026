// tarvo import
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"
#include "workbench/source/document/source_file.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace objapi;

namespace tarvo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void refuse(const fs::path& file, std::string_view reason, ExitStatus status = ExitStatus::Failed)
{
    throw Failure(status, fmt::format("{}: {}", file.string(), reason));
}

std::string toCodePage(const fs::path& file, std::string_view bytes)
{
    if (!host::isValidUtf8(bytes))
        return std::string(bytes);
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    std::string text = host::fromUtf8(bytes);
    if (host::toUtf8(text) != bytes)
        fmt::print(stderr, "{}: warning: characters that Windows-1252 lacks were replaced by '?'\n", file.string());
    return text;
}

struct ImportedFile {
    ObjectType type;
    std::string name;
    std::string text;
};

/// Why what was opened is not a plain file that can be imported; empty for a plain file.
std::string_view whatIsNotAFile(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFDIR: return "a folder, not a file";
    case S_IFIFO: return "a named pipe, not a file";
    case S_IFSOCK: return "a socket, not a file";
    case S_IFBLK:
    case S_IFCHR: return "a device, not a file";
    default: return "not a file";
    }
}

/// The file is opened before it is looked at, so that what is read is what was looked at, whatever another program
/// puts in its place meanwhile: a link is not followed, and a named pipe does not hold the open.
host::FileDescriptor openPlainFile(const fs::path& file)
{
    host::FileDescriptor descriptor(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor) {
        const int error = errno;
        if (error == ELOOP)
            refuse(file, "a symbolic link, not a file", ExitStatus::WrongUsage);
        if (error == ENOENT)
            refuse(file, "no such file", ExitStatus::WrongUsage);
        refuse(file, fmt::format("the file cannot be read: {}", std::generic_category().message(error)));
    }
    struct stat status;
    if (fstat(descriptor.get(), &status) != 0)
        refuse(file, "the file cannot be reached");
    if (const std::string_view reason = whatIsNotAFile(status.st_mode); !reason.empty())
        refuse(file, reason, ExitStatus::WrongUsage);
    return descriptor;
}

// A larger file would be taken as a source that no program reads, after all of it was read.
constexpr size_t kMaxBytes = workbench::SourceFile::kMaxBytes;
constexpr std::string_view kTooLarge = "it holds more than 64 MiB, more than a source may";
static_assert(kMaxBytes == 64 << 20);

ImportedFile read(const fs::path& file)
{
    const host::FileDescriptor descriptor = openPlainFile(file);
    if (struct stat status; fstat(descriptor.get(), &status) == 0 && static_cast<uintmax_t>(status.st_size) > kMaxBytes)
        refuse(file, kTooLarge);
    const ObjectType type = sourceTypeOf(file);
    if (type == type::kAny)
        refuse(file, "neither a source (.mrv) nor a make file (.inp)", ExitStatus::WrongUsage);
    const std::optional<std::string> bytes = host::readFile(descriptor, kMaxBytes);
    if (!bytes)
        refuse(file, "the file cannot be read");
    // It may have grown since.
    if (bytes->size() > kMaxBytes)
        refuse(file, kTooLarge);
    if (bytes->find('\0') != std::string::npos)
        refuse(file, "not a text file: it holds a zero byte");

    const std::string name = host::fromUtf8(file.stem().string());
    if (host::toUtf8(name) != file.stem().string())
        refuse(file, "the name has characters that Windows-1252 lacks");
    return {type, name, toCodePage(file, *bytes)};
}

HObject findOrCreate(const Project& project, const ImportedFile& file)
{
    HObject source = findNamed(file.type, project.sources, file.name);
    if (!source)
        source = createNamed(file.type, project.sources, file.name);
    if (!source)
        failWithStoreReason();
    return source;
}

/// An open renews only a blank stamp, so the old one would pass the new text off as the compiled one.
void stampAsChanged(HObject source)
{
    const host::TimeStamp now = host::makeTimeStamp();
    for (Attribute stamp : {attribute::kChangedStamp, attribute::kContentStamp}) {
        if (AUTSetTimestampAttribute(source, stamp, &now) < 0)
            failWithStoreReason();
    }
}

/// A source that the import gives its text, held against other programs from before its text is written.
struct Target {
    const ImportedFile& file;
    fs::path path;
    bool isNew;
    host::FileDescriptor lock;
};

Target prepare(const Project& project, const ImportedFile& file)
{
    const bool isCreated = !findNamed(file.type, project.sources, file.name);
    const fs::path path = fileOf(findOrCreate(project, file));
    // A new source adopts the text of a file that is there already, which a failure must leave as it is.
    std::error_code unknown;
    const bool isNew = isCreated && fs::file_size(path, unknown) == 0 && !unknown;
    // The text is written through a link, which must be the user's as the project is.
    host::checkUsersOwn(path);
    if (const auto notAFile = host::whyNotARegularFile(path))
        refuse(path, *notAFile);
    host::FileDescriptor lock = host::lockFile(path, host::LockWait::FailIfHeld);
    if (access(path.c_str(), W_OK) != 0)
        refuse(path, "the source is read-only");
    if (!lock)
        refuse(path, "the source is open in the workbench, or in another program, which holds its file: close the "
                     "source's window there, saving it first if its edits are to be kept, then import again");
    return {file, path, isNew, std::move(lock)};
}

void write(const Target& target)
{
    if (const std::error_code error = host::replaceFile(target.path, target.file.text))
        refuse(target.path, error.message());
}

/// A new source is stored only with its text, so that a failure leaves the project as it was: its file gets the text
/// before the save, and loses it again when the save fails. A source that is there keeps its text until its changed
/// stamps are saved, so that its old stamps never pass a new text off as the compiled one.
void store(const Project& project, const std::vector<ImportedFile>& imported)
{
    std::vector<Target> targets;
    for (const ImportedFile& file : imported)
        targets.push_back(prepare(project, file));
    host::ScopeGuard removeNewTexts([&] {
        for (const Target& target : targets) {
            if (target.isNew)
                truncate(target.path.c_str(), 0);
        }
    });
    for (const Target& target : targets) {
        stampAsChanged(findNamed(target.file.type, project.sources, target.file.name));
        if (target.isNew)
            write(target);
    }
    project.save();
    removeNewTexts.dismiss();
    for (const Target& target : targets) {
        if (!target.isNew)
            write(target);
    }
}

class ImportCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.texts("FILE", files_, "Sources (.mrv) and make files (.inp), each named by its file's stem");
        arguments.footer("A file is read as UTF-8, or as Windows-1252 when it is not valid UTF-8.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        std::vector<ImportedFile> imported;
        for (const std::string& file : files_)
            imported.push_back(read(file));
        store(project, imported);
        return ExitStatus::Done;
    }

    std::vector<std::string> files_;
};

} // namespace

std::unique_ptr<Command> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}

} // namespace tarvo
