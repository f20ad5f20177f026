// The installer: packages, sessions on them, and the functions by which custom actions reach a session.
//
// A package is an SQLite file with the tables Property, Binary, Feature, ActionText, CustomAction, InstallUISequence,
// InstallExecuteSequence, File, Registry and RVTCompClients; docs/installer.md describes them. A session works on an
// in-memory copy of its package, so rows that it adds die with it. The library loads as "msi.dll" too.
#pragma once

#include "host/registry/types.h"
#include "host/types.h"

using MSIHANDLE = uint32_t;

enum INSTALLMESSAGE : int32_t {
    INSTALLMESSAGE_ERROR = 0x01000000,
    INSTALLMESSAGE_WARNING = 0x02000000,
    INSTALLMESSAGE_USER = 0x03000000,
    INSTALLMESSAGE_INFO = 0x04000000,
    INSTALLMESSAGE_ACTIONSTART = 0x08000000,
    INSTALLMESSAGE_ACTIONDATA = 0x09000000,
    INSTALLMESSAGE_PROGRESS = 0x0A000000,
    INSTALLMESSAGE_COMMONDATA = 0x0B000000,
};

enum MSICONDITION : int32_t {
    MSICONDITION_FALSE = 0,
    MSICONDITION_TRUE = 1,
    MSICONDITION_NONE = 2,
    MSICONDITION_ERROR = 3,
};

enum INSTALLSTATE : int32_t {
    INSTALLSTATE_UNKNOWN = -1,
    INSTALLSTATE_ADVERTISED = 1,
    INSTALLSTATE_ABSENT = 2,
    INSTALLSTATE_LOCAL = 3,
    INSTALLSTATE_DEFAULT = 5,
};

inline constexpr UINT ERROR_NO_MORE_ITEMS_MSI = 259;
inline constexpr UINT ERROR_INSTALL_USEREXIT = 1602;
inline constexpr UINT ERROR_INSTALL_FAILURE = 1603;
inline constexpr UINT ERROR_UNKNOWN_PRODUCT = 1605;
inline constexpr UINT ERROR_UNKNOWN_FEATURE = 1606;
inline constexpr UINT ERROR_BAD_QUERY_SYNTAX = 1615;
inline constexpr UINT ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619;
inline constexpr UINT ERROR_INSTALL_LOG_FAILURE = 1622;
inline constexpr UINT ERROR_FUNCTION_FAILED = 1627;
inline constexpr UINT ERROR_INVALID_COMMAND_LINE = 1639;
inline constexpr UINT ERROR_SUCCESS_REBOOT_INITIATED = 1641;
inline constexpr UINT ERROR_SUCCESS_REBOOT_REQUIRED = 3010;

inline constexpr int IDOK = 1;

extern "C" {

// Properties: names are case-sensitive; an unset one reads as an empty text; setting the empty text removes it. A
// buffer that is too small gets the cut text and ERROR_MORE_DATA, and the size is the length without the NUL.
UINT MsiGetPropertyW(MSIHANDLE session, const char16_t* name, char16_t* value, DWORD* size);
UINT MsiSetPropertyW(MSIHANDLE session, const char16_t* name, const char16_t* value);

MSIHANDLE MsiGetActiveDatabase(MSIHANDLE session);
/// The package read-only, as a database of its own. The mode is not used.
UINT MsiOpenDatabaseW(const char16_t* package, const char16_t* mode, MSIHANDLE* database);

// Queries are SQLite's. Parameters "?" take the fields of the record given to the execution, from field 1.
UINT MsiDatabaseOpenViewW(MSIHANDLE database, const char16_t* query, MSIHANDLE* view);
UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
/// ERROR_NO_MORE_ITEMS past the last row.
UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record);
UINT MsiViewClose(MSIHANDLE view);

// Records count their fields from 1 and have a field 0 besides.
MSIHANDLE MsiCreateRecord(UINT fields);
UINT MsiRecordSetInteger(MSIHANDLE record, UINT field, int value);
UINT MsiRecordSetStringW(MSIHANDLE record, UINT field, const char16_t* value);
UINT MsiRecordGetStringW(MSIHANDLE record, UINT field, char16_t* value, DWORD* size);
/// Reads on from where the last read stopped; a null buffer asks for the bytes that are left.
UINT MsiRecordReadStream(MSIHANDLE record, UINT field, char* buffer, DWORD* size);

/// Writes to the session's log and, for errors, warnings and action starts, to the terminal. Answers IDOK, or -1 for
/// a handle that is not a session.
int MsiProcessMessage(MSIHANDLE session, INSTALLMESSAGE type, MSIHANDLE record);

/// ERROR_UNKNOWN_FEATURE for a feature that the package lacks. A selected feature has the action INSTALLSTATE_LOCAL.
UINT MsiGetFeatureStateW(MSIHANDLE session, const char16_t* feature, INSTALLSTATE* installed, INSTALLSTATE* action);
MSICONDITION MsiEvaluateConditionW(MSIHANDLE session, const char16_t* condition);

/// Runs a built-in or custom action by its name.
UINT MsiDoActionW(MSIHANDLE session, const char16_t* action);

/// INSTALLSTATE_DEFAULT for a registered product, else INSTALLSTATE_UNKNOWN.
INSTALLSTATE MsiQueryProductStateW(const char16_t* productCode);

/// Handle 0 gives ERROR_INVALID_HANDLE and does no harm.
UINT MsiCloseHandle(MSIHANDLE handle);
/// Closes the handles that were made in the running action, or outside any action; gives their number.
UINT MsiCloseAllHandles();

} // extern "C"
