// The interface bytes, which tell whether a block's data has changed its form or its initial values.
#pragma once

#include "suite/compif/declarations/layout.h"

namespace compif {

// Covers the names, types, bounds and initial values of the fields, and the fingerprints of the records in them.
Fingerprint fingerprintOf(const Record& record, bool isInstance);

// A format byte, the size in bytes (32 bits, little-endian) and the fingerprint.
std::string interfaceBytesOf(const Record& record);

} // namespace compif
