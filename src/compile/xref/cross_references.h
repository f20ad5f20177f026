// The cross-reference data of a block: one record for the block, one for each data access and one for each call.
#pragma once

struct RG_GLOBAL_DATA;

namespace compile {

/// Writes what the context asks for, after the code has been generated. A failure is logged, and leaves the compiled
/// block valid.
void writeCrossReferences(const RG_GLOBAL_DATA& data);

} // namespace compile
