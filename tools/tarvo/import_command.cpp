// tarvo import
#include "host/code_page.h"
#include "host/files.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"

#include <fmt/core.h>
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

/// Why a path that is not a plain file cannot be imported; empty for a plain file.
std::string_view whatIsNotAFile(const fs::path& file)
{
    std::error_code error;
    switch (fs::status(file, error).type()) {
    case fs::file_type::regular: return {};
    case fs::file_type::directory: return "a folder, not a file";
    case fs::file_type::fifo: return "a named pipe, not a file";
    case fs::file_type::socket: return "a socket, not a file";
    case fs::file_type::block:
    case fs::file_type::character: return "a device, not a file";
    case fs::file_type::not_found: return "no such file";
    default: return error ? "the file cannot be reached" : "not a file";
    }
}

ImportedFile read(const fs::path& file)
{
    if (const std::string_view reason = whatIsNotAFile(file); !reason.empty())
        refuse(file, reason, ExitStatus::WrongUsage);
    const ObjectType type = sourceTypeOf(file);
    if (type == type::kAny)
        refuse(file, "neither a source (.mrv) nor a make file (.inp)", ExitStatus::WrongUsage);
    const std::optional<std::string> bytes = host::readFile(file);
    if (!bytes)
        refuse(file, "the file cannot be read");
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

void store(const Project& project, const ImportedFile& file)
{
    const HObject source = findOrCreate(project, file);
    const fs::path target = fileOf(source);
    const host::FileDescriptor lock = host::lockFile(target, host::LockWait::FailIfHeld);
    if (access(target.c_str(), W_OK) != 0)
        refuse(target, "the source is read-only");
    if (!lock)
        refuse(target, "the source is open in another program");
    stampAsChanged(source);
    project.save();
    if (const std::error_code error = host::replaceFile(target, file.text))
        refuse(target, error.message());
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
        for (const ImportedFile& file : imported)
            store(project, file);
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
