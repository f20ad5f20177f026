// Small registry helpers of the installer and the component program: texts, and keys with all below them.
#pragma once

#include "installer/machine.h"

#include "host/registry/registry.h"

#include <optional>

namespace installer {

/// Writes a REG_SZ value, creating the key. False when the key or the value cannot be written.
bool setRegistryText(HKEY root, TextView key, TextView name, TextView value, REGSAM view = 0);

/// A REG_SZ value read whole; nothing when the key or the value is missing or of another type.
std::optional<Text> readRegistryText(HKEY root, TextView key, TextView name, REGSAM view = 0);

/// Deletes a key with everything below it. Nothing happens for a key that does not exist.
void deleteRegistryTree(HKEY root, TextView key, REGSAM view = 0);

/// Removes a key that holds nothing any more, and so on upwards, but never a root's first level.
void deleteIfEmpty(HKEY root, Text key, REGSAM view);

} // namespace installer
