#include "suite/objapi/store/source_files.h"

#include "host/code_page.h"
#include "host/files.h"
#include "suite/objapi/store/call.h"
#include "suite/objapi/store/project_file.h"

#include <fcntl.h>
#include <fmt/core.h>

#include <algorithm>

namespace objapi {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kDelete = 0x7F;
constexpr mode_t kReadWriteForAll = 0666;

bool isAllowedInName(uint8_t c)
{
    return c >= ' ' && c != kDelete && c != '/' && c != '\\';
}

} // namespace

std::string sourceFileName(ObjectType type, std::string_view name)
{
    if (name.empty() || !std::ranges::all_of(name, isAllowedInName))
        throw Failure("the name of a source must not be empty or hold a slash, a backslash or a control character");
    return host::toUtf8(name) + (type == type::kSource ? ".mrv" : ".inp");
}

void createSourceFile(ProjectFile& project, const Record& source)
{
    const fs::path file = project.fileOf(source);
    if (!project.isWritable())
        throw Failure(fmt::format("{}: the project is read-only", project.folder().string()));
    // Tools that copy a project may drop an empty folder.
    fs::create_directory(file.parent_path());
    if (!host::FileDescriptor(open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kReadWriteForAll)))
        throw Failure(fmt::format("{}: {}", file.string(), std::generic_category().message(errno)));
}

void removeUnusedSourceFile(ProjectFile& project, const Record& source, FileRemoval when) noexcept
{
    callForStatus([&] {
        const fs::path file = project.fileOf(source);
        for (ObjectId id : project.find(Key::uniqueName(source.type, source.name))) {
            const Record* saved = project.record(id);
            if (!saved || saved->name == source.name)
                return;
        }
        if (when == FileRemoval::Always || fs::is_empty(file))
            fs::remove(file);
    });
}

} // namespace objapi
