// Where the suite keeps the standard blocks for a source's project.
#pragma once

#include "suite/objapi/object_model.h"

namespace workbench {

/// What was not found names no object.
struct StandardLibraries {
    objapi::Identity library;
    objapi::Identity blockFolder;
    objapi::Identity symbolTable;
    objapi::Identity iecBlockFolder;
    objapi::Identity iecSymbolTable;
};

StandardLibraries findStandardLibraries(const objapi::Identity& source);

} // namespace workbench
