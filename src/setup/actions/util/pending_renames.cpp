#include "setup/actions/util/pending_renames.h"

#include "host/registry/registry.h"

#include <optional>
#include <string>

namespace setup {
namespace {

constexpr char16_t kSessionManager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char16_t kValue[] = u"PendingFileRenameOperations";
constexpr TextView kSaveColumn = u"  SSavePendingRenameOp";
constexpr TextView kRestoreColumn = u"  SRestorePendingRenameOp";

struct SavedRenames {
    std::optional<std::string> value;
    bool absent = false;
    /// The last save could not read what was there; a restore must then leave the value alone.
    bool unknown = false;
};

SavedRenames& saved()
{
    static SavedRenames state;
    return state;
}

HKEY openSessionManager()
{
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key))
        return 0;
    return key;
}

} // namespace

int SavePendingRenameOp(CLogFile* log)
{
    SavedRenames& state = saved();
    state.absent = true;
    log->WriteLog(12, kSaveColumn, u"    SavePendingRenameOp function.");
    if (state.value) {
        state.value.reset();
        state.absent = false;
    }
    state.unknown = true;
    const HKEY key = openSessionManager();
    if (!key)
        return -3;
    DWORD size = 0;
    if (RegQueryValueExW(key, kValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        state.absent = true;
        state.unknown = false;
        RegCloseKey(key);
        return 0;
    }
    log->WriteLog(12, kSaveColumn, u"    SavePendingRenameOp (NT): Entry existing (Size %d)", size);
    state.absent = false;
    std::string bytes(size + 1, '\0');
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, kValue, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return -1;
    bytes.resize(size);
    state.value = std::move(bytes);
    state.unknown = false;
    return 0;
}

int RestorePendingRenameOp(CLogFile* log)
{
    SavedRenames& state = saved();
    log->WriteLog(12, kRestoreColumn, u"    RestorePendingRenameOp:");
    const HKEY key = openSessionManager();
    if (!key)
        return -5;
    if (state.unknown) {
        RegCloseKey(key);
        return -4;
    }
    if (state.absent) {
        DWORD size = 0;
        const bool exists = RegQueryValueExW(key, kValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        const int result = !exists ? -2 : RegDeleteValueW(key, kValue) == ERROR_SUCCESS ? 0 : -1;
        RegCloseKey(key);
        return result;
    }
    log->WriteLog(12, kRestoreColumn, u"    RestorePendingRenameOp: Entry existed, restore..");
    if (!state.value) {
        RegCloseKey(key);
        return -4;
    }
    const std::string bytes = std::move(*state.value);
    state.value.reset();
    const LSTATUS status = RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        log->WriteLog(1, kRestoreColumn, u"    RestorePendingRenameOp: Entry couldn\u00B4t restored!");
        return -3;
    }
    log->WriteLog(12, kRestoreColumn, u"    RestorePendingRenameOp: Entry restored (Size %d)",
                  static_cast<int>(bytes.size()));
    return 0;
}

} // namespace setup
