#include "host/files.h"
#include "host/sqlite.h"
#include "installer/installer.h"

#include <stdexcept>

namespace installer {
namespace {

// The tables of every package. A package's own SQL fills them.
constexpr const char* kSchema = R"(
CREATE TABLE Property (Property TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE Binary (Name TEXT PRIMARY KEY, Data BLOB);
CREATE TABLE Feature (Feature TEXT PRIMARY KEY, Title TEXT, Level INTEGER);
CREATE TABLE ActionText (Action TEXT PRIMARY KEY, Description TEXT, Template TEXT);
CREATE TABLE CustomAction (Action TEXT PRIMARY KEY, Type INTEGER, Source TEXT, Target TEXT);
CREATE TABLE InstallUISequence (Action TEXT PRIMARY KEY, Condition TEXT, Sequence INTEGER);
CREATE TABLE InstallExecuteSequence (Action TEXT PRIMARY KEY, Condition TEXT, Sequence INTEGER);
CREATE TABLE File (File TEXT PRIMARY KEY, Source TEXT, Target TEXT, Feature TEXT);
CREATE TABLE Registry (Registry TEXT PRIMARY KEY, Root INTEGER, Key TEXT, Name TEXT, Value TEXT, Feature TEXT,
                       View TEXT);
CREATE TABLE SharedRegistry (Registry TEXT PRIMARY KEY);
CREATE TABLE RVTCompClients (Component TEXT, Client TEXT);
)";

} // namespace

void buildPackage(std::string_view sql, const std::map<std::string, std::filesystem::path>& binaries,
                  const std::filesystem::path& package)
{
    std::error_code ignored;
    std::filesystem::remove(package, ignored);
    host::Database database(package, host::Database::Access::Create);
    host::Transaction transaction(database);
    database.executeScript(kSchema);
    database.executeScript(std::string(sql).c_str());
    for (const auto& [name, file] : binaries) {
        const std::optional<std::string> content = host::readFile(file);
        if (!content)
            throw std::runtime_error("cannot read " + file.string());
        const auto* bytes = reinterpret_cast<const uint8_t*>(content->data());
        database.execute("INSERT OR REPLACE INTO Binary (Name, Data) VALUES (?, ?)", name,
                         std::span<const uint8_t>(bytes, content->size()));
    }
    transaction.commit();
}

} // namespace installer
