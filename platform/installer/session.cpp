// The handle table, properties, records, views and messages.
#include "installer/session.h"

#include "host/ascii.h"
#include "host/handle_table.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>

namespace installer {
namespace {

struct Entry {
    HandleObject object;
    uint64_t scope;
};

struct Handles {
    std::recursive_mutex mutex;
    host::HandleTable<Entry> table;
    uint64_t lastScope = 0;
};

Handles& handles()
{
    static auto* table = new Handles;
    return *table;
}

thread_local uint64_t currentScope = 0;

template <typename T>
std::shared_ptr<T> objectOf(MSIHANDLE handle)
{
    Handles& all = handles();
    std::lock_guard lock(all.mutex);
    const Entry* entry = handle ? all.table.find(handle) : nullptr;
    if (!entry)
        return nullptr;
    const auto* object = std::get_if<std::shared_ptr<T>>(&entry->object);
    return object ? *object : nullptr;
}

/// Copies a text into a caller's buffer by the installer's rules for sizes.
UINT copyOut(TextView text, char16_t* buffer, DWORD* size)
{
    if (!size)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD room = *size;
    *size = static_cast<DWORD>(text.size());
    if (!buffer)
        return ERROR_SUCCESS;
    if (room == 0)
        return ERROR_MORE_DATA;
    const size_t length = std::min<size_t>(text.size(), room - 1);
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = 0;
    return text.size() < room ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

Text textOf(const Field& field)
{
    switch (field.kind) {
    case Field::Kind::Integer: return wide(std::to_string(field.integer));
    case Field::Kind::String: return field.string;
    default: return {};
    }
}

Field* fieldOf(RecordState& record, UINT field)
{
    return field < record.fields.size() ? &record.fields[field] : nullptr;
}

UINT setField(MSIHANDLE record, UINT field, Field value);

/// A trailing TEMPORARY asks for rows that die with the session, which all rows of a session's copy do.
std::string withoutTemporary(std::string query)
{
    std::string_view trimmed = host::trim(query);
    constexpr std::string_view kTemporary = "TEMPORARY";
    if (trimmed.size() > kTemporary.size() &&
        host::equalsIgnoringCase(trimmed.substr(trimmed.size() - kTemporary.size()), kTemporary))
        return std::string(trimmed.substr(0, trimmed.size() - kTemporary.size()));
    return query;
}

Text messageText(const RecordState& record, Text format)
{
    Text text;
    if (!format.empty()) {
        for (size_t at = 0; at < format.size(); ++at) {
            const size_t end = format.find(u']', at);
            if (format[at] == u'[' && end != Text::npos) {
                const std::string number = utf8(format.substr(at + 1, end - at - 1));
                const int field = std::atoi(number.c_str());
                if (field > 0 && static_cast<size_t>(field) < record.fields.size())
                    text += textOf(record.fields[static_cast<size_t>(field)]);
                at = end;
            } else {
                text += format[at];
            }
        }
        return text;
    }
    for (size_t field = 1; field < record.fields.size(); ++field) {
        if (!text.empty())
            text += u' ';
        text += wide(std::to_string(field)) + u": " + textOf(record.fields[field]);
    }
    return text;
}

} // namespace

PackageDatabase::PackageDatabase(const std::filesystem::path& file)
{
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open(":memory:", &connection) == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(connection, "main", source, "main");
        const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
        // A file that is no database copies as nothing: it has no Property table.
        sqlite3_stmt* probe = nullptr;
        const bool isPackage =
            copied && sqlite3_prepare_v2(connection, "SELECT 1 FROM Property", -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (!isPackage) {
            sqlite3_close(connection);
            connection = nullptr;
        }
    }
    sqlite3_close(source);
}

PackageDatabase::~PackageDatabase()
{
    sqlite3_close_v2(connection);
}

ViewState::ViewState(ViewState&& other) noexcept
    : database(std::move(other.database)), statement(std::exchange(other.statement, nullptr)), executed(other.executed)
{
}

ViewState::~ViewState()
{
    sqlite3_finalize(statement);
}

Text SessionState::property(TextView name) const
{
    const auto found = properties.find(Text(name));
    return found == properties.end() ? Text() : found->second;
}

void SessionState::setProperty(TextView name, TextView value)
{
    if (value.empty())
        properties.erase(Text(name));
    else
        properties[Text(name)] = Text(value);
}

MSIHANDLE addHandle(HandleObject object)
{
    Handles& all = handles();
    std::lock_guard lock(all.mutex);
    return all.table.add(Entry{std::move(object), currentScope});
}

std::shared_ptr<SessionState> sessionOf(MSIHANDLE handle)
{
    return objectOf<SessionState>(handle);
}

UINT runInHandleScope(const std::function<UINT()>& action)
{
    uint64_t scope;
    {
        std::lock_guard lock(handles().mutex);
        scope = ++handles().lastScope;
    }
    const uint64_t outer = std::exchange(currentScope, scope);
    UINT result;
    try {
        result = action();
    } catch (...) {
        currentScope = outer;
        MsiCloseAllHandles();
        throw;
    }
    MsiCloseAllHandles();
    currentScope = outer;
    return result;
}

void appendToLog(TextView logFile, std::string_view line)
{
    if (logFile.empty())
        return;
    std::ofstream log(hostPath(logFile), std::ios::app | std::ios::binary);
    log << line << "\r\n";
}

void writeToLog(const SessionState& session, std::string_view line)
{
    appendToLog(session.logFile, line);
}

std::vector<std::vector<Text>> selectRows(PackageDatabase& database, const std::string& query)
{
    std::vector<std::vector<Text>> rows;
    sqlite3_stmt* statement = nullptr;
    if (!database.isOpen() ||
        sqlite3_prepare_v2(database.connection, query.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<Text>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.push_back(text ? wide(text) : Text());
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

Text formatText(const SessionState& session, TextView text)
{
    Text result;
    for (size_t at = 0; at < text.size(); ++at) {
        const size_t end = text.find(u']', at);
        if (text[at] != u'[' || end == TextView::npos) {
            result += text[at];
            continue;
        }
        const TextView inner = text.substr(at + 1, end - at - 1);
        if (inner.size() == 2 && inner[0] == u'\\')
            result += inner[1];
        else if (!inner.empty() && (host::isLetter(inner[0]) || inner[0] == u'_'))
            result += session.property(inner);
        at = end;
    }
    return result;
}

bool hasFeature(const SessionState& session, TextView feature)
{
    if (!session.database || !session.database->isOpen())
        return false;
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(session.database->connection, "SELECT 1 FROM Feature WHERE Feature = ?1", -1, &statement,
                           nullptr) == SQLITE_OK) {
        const std::string name = utf8(feature);
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return found;
}

namespace {

/// Whether a comma-separated list of features names this one or ALL.
bool listNames(TextView list, TextView feature)
{
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(u',', start), list.size());
        const TextView item = list.substr(start, end - start);
        if (item == feature || item == u"ALL")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool isInstalledFeature(const SessionState& session, TextView feature)
{
    if (session.property(u"Installed").empty())
        return false;
    // A product that was registered before its features were noted has them all.
    const std::optional<Text> features = installedFeatures(session.property(u"ProductCode"));
    return !features || listNames(*features, feature);
}

INSTALLSTATE featureAction(const SessionState& session, TextView feature)
{
    if (listNames(session.property(u"REMOVE"), feature))
        return INSTALLSTATE_ABSENT;
    if (listNames(session.property(u"ADDLOCAL"), feature))
        return INSTALLSTATE_LOCAL;
    // A repair installs again what is installed, and nothing else.
    if (listNames(session.property(u"REINSTALL"), feature) && isInstalledFeature(session, feature))
        return INSTALLSTATE_LOCAL;
    // A first installation without a choice takes every feature.
    if (session.property(u"Installed").empty() && session.property(u"ADDLOCAL").empty())
        return INSTALLSTATE_LOCAL;
    return INSTALLSTATE_UNKNOWN;
}

} // namespace installer

using namespace installer;

namespace installer {
namespace {

UINT setField(MSIHANDLE record, UINT field, Field value)
{
    const auto state = objectOf<RecordState>(record);
    if (!state)
        return ERROR_INVALID_HANDLE;
    Field* target = fieldOf(*state, field);
    if (!target)
        return ERROR_INVALID_PARAMETER;
    *target = std::move(value);
    return ERROR_SUCCESS;
}

} // namespace
} // namespace installer

extern "C" {

UINT MsiGetPropertyW(MSIHANDLE session, const char16_t* name, char16_t* value, DWORD* size)
{
    const auto state = sessionOf(session);
    if (!state)
        return ERROR_INVALID_HANDLE;
    if (!name)
        return ERROR_INVALID_PARAMETER;
    return copyOut(state->property(name), value, size);
}

UINT MsiSetPropertyW(MSIHANDLE session, const char16_t* name, const char16_t* value)
{
    const auto state = sessionOf(session);
    if (!state)
        return ERROR_INVALID_HANDLE;
    if (!name || !*name)
        return ERROR_INVALID_PARAMETER;
    state->setProperty(name, value ? TextView(value) : TextView());
    return ERROR_SUCCESS;
}

MSIHANDLE MsiGetActiveDatabase(MSIHANDLE session)
{
    const auto state = sessionOf(session);
    if (!state || !state->database)
        return 0;
    return addHandle(state->database);
}

UINT MsiOpenDatabaseW(const char16_t* package, const char16_t*, MSIHANDLE* database)
{
    if (!package || !database)
        return ERROR_INVALID_PARAMETER;
    auto opened = std::make_shared<PackageDatabase>(hostPath(package));
    if (!opened->isOpen())
        return ERROR_INSTALL_PACKAGE_OPEN_FAILED;
    *database = addHandle(std::move(opened));
    return ERROR_SUCCESS;
}

UINT MsiDatabaseOpenViewW(MSIHANDLE database, const char16_t* query, MSIHANDLE* view)
{
    const auto state = objectOf<PackageDatabase>(database);
    if (!state || !state->isOpen())
        return ERROR_INVALID_HANDLE;
    if (!query || !view)
        return ERROR_INVALID_PARAMETER;
    auto opened = std::make_shared<ViewState>();
    opened->database = state;
    const std::string sql = withoutTemporary(utf8(query));
    if (sqlite3_prepare_v2(state->connection, sql.c_str(), -1, &opened->statement, nullptr) != SQLITE_OK)
        return ERROR_BAD_QUERY_SYNTAX;
    *view = addHandle(std::move(opened));
    return ERROR_SUCCESS;
}

UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters)
{
    const auto state = objectOf<ViewState>(view);
    if (!state)
        return ERROR_INVALID_HANDLE;
    sqlite3_reset(state->statement);
    sqlite3_clear_bindings(state->statement);
    if (parameters) {
        const auto record = objectOf<RecordState>(parameters);
        if (!record)
            return ERROR_INVALID_HANDLE;
        for (size_t index = 1; index < record->fields.size(); ++index) {
            const Field& field = record->fields[index];
            const int at = static_cast<int>(index);
            if (field.kind == Field::Kind::Integer)
                sqlite3_bind_int(state->statement, at, field.integer);
            else if (field.kind == Field::Kind::String)
                sqlite3_bind_text(state->statement, at, utf8(field.string).c_str(), -1, SQLITE_TRANSIENT);
            else if (field.kind == Field::Kind::Stream)
                sqlite3_bind_blob(state->statement, at, field.bytes.data(), static_cast<int>(field.bytes.size()),
                                  SQLITE_TRANSIENT);
        }
    }
    state->executed = true;
    // A statement that changes rows does so now, as the installer's would.
    if (!sqlite3_stmt_readonly(state->statement)) {
        const int result = sqlite3_step(state->statement);
        state->executed = false;
        return result == SQLITE_DONE || result == SQLITE_ROW ? ERROR_SUCCESS : ERROR_FUNCTION_FAILED;
    }
    return ERROR_SUCCESS;
}

UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record)
{
    const auto state = objectOf<ViewState>(view);
    if (!state)
        return ERROR_INVALID_HANDLE;
    if (!record)
        return ERROR_INVALID_PARAMETER;
    if (!state->executed)
        return ERROR_FUNCTION_FAILED;
    const int step = sqlite3_step(state->statement);
    if (step == SQLITE_DONE) {
        state->executed = false;
        return ERROR_NO_MORE_ITEMS_MSI;
    }
    if (step != SQLITE_ROW)
        return ERROR_FUNCTION_FAILED;
    auto row = std::make_shared<RecordState>();
    const int columns = sqlite3_column_count(state->statement);
    row->fields.resize(static_cast<size_t>(columns) + 1);
    for (int column = 0; column < columns; ++column) {
        Field& field = row->fields[static_cast<size_t>(column) + 1];
        switch (sqlite3_column_type(state->statement, column)) {
        case SQLITE_INTEGER:
            field.kind = Field::Kind::Integer;
            field.integer = sqlite3_column_int(state->statement, column);
            break;
        case SQLITE_BLOB: {
            field.kind = Field::Kind::Stream;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(state->statement, column));
            field.bytes.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(state->statement, column)));
            break;
        }
        case SQLITE_NULL: break;
        default:
            field.kind = Field::Kind::String;
            field.string = wide(reinterpret_cast<const char*>(sqlite3_column_text(state->statement, column)));
        }
    }
    *record = addHandle(std::move(row));
    return ERROR_SUCCESS;
}

UINT MsiViewClose(MSIHANDLE view)
{
    const auto state = objectOf<ViewState>(view);
    if (!state)
        return ERROR_INVALID_HANDLE;
    sqlite3_reset(state->statement);
    state->executed = false;
    return ERROR_SUCCESS;
}

MSIHANDLE MsiCreateRecord(UINT fields)
{
    auto record = std::make_shared<RecordState>();
    record->fields.resize(static_cast<size_t>(fields) + 1);
    return addHandle(std::move(record));
}

UINT MsiRecordSetInteger(MSIHANDLE record, UINT field, int value)
{
    return setField(record, field, Field{.kind = Field::Kind::Integer, .integer = value});
}

UINT MsiRecordSetStringW(MSIHANDLE record, UINT field, const char16_t* value)
{
    return setField(record, field, value && *value ? Field{.kind = Field::Kind::String, .string = value} : Field{});
}

UINT MsiRecordGetStringW(MSIHANDLE record, UINT field, char16_t* value, DWORD* size)
{
    const auto state = objectOf<RecordState>(record);
    if (!state)
        return ERROR_INVALID_HANDLE;
    const Field* source = fieldOf(*state, field);
    return copyOut(source ? textOf(*source) : Text(), value, size);
}

UINT MsiRecordReadStream(MSIHANDLE record, UINT field, char* buffer, DWORD* size)
{
    const auto state = objectOf<RecordState>(record);
    if (!state)
        return ERROR_INVALID_HANDLE;
    Field* source = fieldOf(*state, field);
    if (!size || !source || source->kind != Field::Kind::Stream)
        return ERROR_INVALID_PARAMETER;
    const size_t left = source->bytes.size() - source->readPosition;
    if (!buffer) {
        *size = static_cast<DWORD>(left);
        return ERROR_SUCCESS;
    }
    const size_t count = std::min<size_t>(left, *size);
    std::memcpy(buffer, source->bytes.data() + source->readPosition, count);
    source->readPosition += count;
    *size = static_cast<DWORD>(count);
    return ERROR_SUCCESS;
}

int MsiProcessMessage(MSIHANDLE session, INSTALLMESSAGE type, MSIHANDLE record)
{
    const auto state = sessionOf(session);
    const auto fields = objectOf<RecordState>(record);
    if (!state || !fields)
        return -1;
    const int32_t kind = type & static_cast<int32_t>(0xFF000000);
    if (kind == INSTALLMESSAGE_PROGRESS || kind == INSTALLMESSAGE_COMMONDATA)
        return IDOK;
    Text format = fields->fields.empty() ? Text() : textOf(fields->fields[0]);
    if (kind == INSTALLMESSAGE_ACTIONSTART)
        state->actionTemplate = fields->fields.size() > 3 ? textOf(fields->fields[3]) : Text();
    if (kind == INSTALLMESSAGE_ACTIONDATA && format.empty())
        format = state->actionTemplate;
    const std::string text = utf8(messageText(*fields, std::move(format)));
    if (kind == INSTALLMESSAGE_ACTIONSTART || kind == INSTALLMESSAGE_ERROR || kind == INSTALLMESSAGE_WARNING) {
        const char* label = kind == INSTALLMESSAGE_ERROR     ? "Error: "
                            : kind == INSTALLMESSAGE_WARNING ? "Warning: "
                                                             : "Action: ";
        writeToLog(*state, label + text);
        if (!state->quiet && isatty(STDERR_FILENO))
            std::cerr << label << text << '\n';
        return IDOK;
    }
    writeToLog(*state, text);
    return IDOK;
}

UINT MsiGetFeatureStateW(MSIHANDLE session, const char16_t* feature, INSTALLSTATE* installed, INSTALLSTATE* action)
{
    const auto state = sessionOf(session);
    if (!state)
        return ERROR_INVALID_HANDLE;
    if (!feature || !installed || !action)
        return ERROR_INVALID_PARAMETER;
    if (!hasFeature(*state, feature))
        return ERROR_UNKNOWN_FEATURE;
    *installed = isInstalledFeature(*state, feature) ? INSTALLSTATE_LOCAL : INSTALLSTATE_ABSENT;
    *action = featureAction(*state, feature);
    return ERROR_SUCCESS;
}

MSICONDITION MsiEvaluateConditionW(MSIHANDLE session, const char16_t* condition)
{
    const auto state = sessionOf(session);
    if (!state)
        return MSICONDITION_ERROR;
    return evaluateCondition(*state, condition ? TextView(condition) : TextView());
}

UINT MsiDoActionW(MSIHANDLE session, const char16_t* action)
{
    const auto state = sessionOf(session);
    if (!state)
        return ERROR_INVALID_HANDLE;
    if (!action)
        return ERROR_INVALID_PARAMETER;
    return doAction(state, action);
}

UINT MsiCloseHandle(MSIHANDLE handle)
{
    Handles& all = handles();
    std::lock_guard lock(all.mutex);
    if (!handle || !all.table.find(handle))
        return ERROR_INVALID_HANDLE;
    all.table.remove(handle);
    return ERROR_SUCCESS;
}

UINT MsiCloseAllHandles()
{
    Handles& all = handles();
    std::lock_guard lock(all.mutex);
    std::vector<MSIHANDLE> closing;
    for (const auto& [handle, entry] : all.table) {
        if (entry.scope == currentScope)
            closing.push_back(handle);
    }
    for (MSIHANDLE handle : closing)
        all.table.remove(handle);
    return static_cast<UINT>(closing.size());
}

} // extern "C"
