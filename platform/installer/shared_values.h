// Values that several products share.
//
// A row that the package's SharedRegistry table names holds a value that other products of the suite write too. It
// is written only where it is missing, and it goes with the last product that uses it. The products that use such a
// value are noted below the installer's own key, at the value's place; a value that was there before any package
// noted it belongs to whoever wrote it, and no removal takes it away. Private to the installer library.
#pragma once

#include "installer/session.h"

#include "host/registry/types.h"

namespace installer {

/// The place of a value that a row of the Registry table names.
struct RegistryValue {
    HKEY root;
    Text key;
    Text name;
    REGSAM view;
};

/// The place that a row of Root, Key, Name and View names, its key formatted.
RegistryValue valueOfRow(const SessionState& session, const std::vector<Text>& row);

/// Whether the package's SharedRegistry table names the row.
bool isSharedRow(SessionState& session, TextView row);

/// Notes the product as a user of the shared value, unless a program that notes nothing wrote it. True when the
/// value is missing and so is the product's to write.
bool claimSharedValue(const RegistryValue& value, TextView product);

/// Whether this product was the last to use the shared value, which must go now.
bool releaseSharedValue(const RegistryValue& value, TextView product);

} // namespace installer
