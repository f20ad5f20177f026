// The tables of project.db, and all SQL on them.
#pragma once

#include "host/sqlite.h"
#include "suite/objapi/store/record.h"

namespace objapi::tables {

void create(host::Database& database);

/// Throws unless the database is a project in a format that we know.
void checkFormat(host::Database& database);

/// Changes whenever another connection has committed.
int64_t dataVersion(host::Database& database);

std::optional<Record> read(host::Database& database, ObjectId id);
std::vector<ObjectId> find(host::Database& database, const Key& key);

/// Goes from the stored record to a new one. Either may be null, for an object that does not exist.
void replace(host::Database& database, ObjectId id, const Record* stored, const Record* record);

} // namespace objapi::tables
