// A subtree in a file of its own, which is a small hive with one topmost key.
#include "host/registry/operation.h"
#include "host/registry/registry.h"
#include "host/registry/text_forms.h"
#include "host/scope_guard.h"

using namespace host::registry;

namespace {

namespace fs = std::filesystem;

constexpr REGSAM kRightsToReplace = KEY_WRITE | KEY_DELETE | KEY_WRITE_ACCESS_LIST;

fs::path pathOf(const char* file)
{
    if (!file || !*file)
        throw Failure(ERROR_INVALID_PARAMETER);
    return fs::absolute(file);
}

void save(const Subtree& tree, const fs::path& file)
{
    if (fs::exists(fs::symlink_status(file)))
        throw Failure(ERROR_ALREADY_EXISTS);
    std::error_code ignored;
    host::ScopeGuard removeIncomplete([&] { fs::remove(file, ignored); });
    Hive saved(file, host::Database::Access::Create);
    host::Transaction transaction(saved.database());
    saved.createTables();
    saved.write(saved.addKey(Hive::kTop, tree.name, tree.descriptor).id, tree);
    transaction.commit();
    removeIncomplete.dismiss();
}

Subtree load(const fs::path& file)
{
    if (!fs::exists(file))
        throw Failure(ERROR_FILE_NOT_FOUND);
    Hive saved(file, host::Database::Access::ReadOnly);
    const std::vector<Key> topmost = saved.children(Hive::kTop);
    if (topmost.size() != 1)
        throw Failure(ERROR_REGISTRY_IO_FAILED);
    return saved.read(topmost.front());
}

} // namespace

LSTATUS RegSaveKeyA(HKEY key, const char* file, const void*)
{
    return Operation::read([&](Operation& operation) {
        save(operation.hive().read(operation.keyOf(key, KEY_READ).key), pathOf(file));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegRestoreKeyA(HKEY key, const char* file, DWORD)
{
    return Operation::write([&](Operation& operation) {
        const KeyId id = operation.open(key, "", kRightsToReplace).key.id;
        operation.hive().write(id, load(pathOf(file)));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegReplaceKeyA(HKEY key, const char* subKey, const char* newFile, const char* backupFile)
{
    return Operation::write([&](Operation& operation) {
        const Key replaced = operation.open(key, nameOf(subKey), kRightsToReplace | KEY_READ).key;
        const Subtree replacement = load(pathOf(newFile));
        save(operation.hive().read(replaced), pathOf(backupFile));
        operation.hive().write(replaced.id, replacement);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegLoadKeyA(HKEY key, const char* subKey, const char* file)
{
    return Operation::write([&](Operation& operation) {
        DWORD disposition = 0;
        const KeyId id = operation.create(key, nameOf(subKey), kRightsToReplace, &disposition).key.id;
        if (disposition != REG_CREATED_NEW_KEY)
            return ERROR_ALREADY_EXISTS;
        operation.hive().write(id, load(pathOf(file)));
        operation.hive().markLoaded(id);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegUnLoadKeyA(HKEY key, const char* subKey)
{
    return Operation::write([&](Operation& operation) {
        const Key loaded = operation.open(key, nameOf(subKey), KEY_DELETE).key;
        if (!loaded.isLoaded)
            return ERROR_ACCESS_DENIED;
        operation.hive().removeKey(loaded.id);
        return ERROR_SUCCESS;
    });
}
