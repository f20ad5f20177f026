// What the handles of the installer stand for. Private to the installer library.
#pragma once

#include "installer/installer.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace installer {

/// An in-memory copy of a package.
struct PackageDatabase {
    explicit PackageDatabase(const std::filesystem::path& file);
    PackageDatabase(const PackageDatabase&) = delete;
    PackageDatabase& operator=(const PackageDatabase&) = delete;
    ~PackageDatabase();

    sqlite3* connection = nullptr;
    bool isOpen() const { return connection != nullptr; }
};

struct SessionState {
    std::map<Text, Text> properties;
    std::shared_ptr<PackageDatabase> database;
    Text logFile;
    bool quiet = false;
    /// The package's path as the run was started with it.
    Text originalPackage;
    /// The template of the last action start, which its action data fill.
    Text actionTemplate;
    /// Whether the user-interface sequence has run the execute sequence already.
    bool executed = false;
    /// A removal that a note names keeps the product's cached package until the note goes, as the note needs it.
    bool keepsCachedPackage = false;

    Text property(TextView name) const;
    void setProperty(TextView name, TextView value);
};

struct Field {
    enum class Kind { Null, Integer, String, Stream } kind = Kind::Null;
    int integer = 0;
    Text string;
    std::string bytes;
    size_t readPosition = 0;
};

struct RecordState {
    std::vector<Field> fields; ///< field 0 first
};

struct ViewState {
    std::shared_ptr<PackageDatabase> database;
    sqlite3_stmt* statement = nullptr;
    bool executed = false;

    ViewState() = default;
    ViewState(ViewState&& other) noexcept;
    ViewState& operator=(ViewState&&) = delete;
    ~ViewState();
};

using HandleObject = std::variant<std::shared_ptr<SessionState>, std::shared_ptr<PackageDatabase>,
                                  std::shared_ptr<ViewState>, std::shared_ptr<RecordState>>;

MSIHANDLE addHandle(HandleObject object);
std::shared_ptr<SessionState> sessionOf(MSIHANDLE handle);

/// Runs a function with a scope of handles of its own; those that it leaves open are closed after it.
UINT runInHandleScope(const std::function<UINT()>& action);

/// [NAME] by the property's value; [\x] gives x, [[ and unknown forms give nothing.
Text formatText(const SessionState& session, TextView text);

MSICONDITION evaluateCondition(const SessionState& session, TextView condition);

INSTALLSTATE featureAction(const SessionState& session, TextView feature);
/// Whether the installed product has the feature.
bool isInstalledFeature(const SessionState& session, TextView feature);
/// The features that a registered product has, separated by commas; nothing for a product registered before they
/// were noted, or not at all.
std::optional<Text> installedFeatures(TextView productCode);
bool hasFeature(const SessionState& session, TextView feature);

/// The action by its name: built-in, custom, or a test's.
UINT doAction(const std::shared_ptr<SessionState>& session, TextView action);

bool isRegisteredProduct(TextView productCode);

/// Adds a line to a log file; nothing where no log was asked for.
void appendToLog(TextView logFile, std::string_view line);
void writeToLog(const SessionState& session, std::string_view line);

/// Rows of a query, each column as text; for the engine's own tables.
std::vector<std::vector<Text>> selectRows(PackageDatabase& database, const std::string& query);

} // namespace installer
