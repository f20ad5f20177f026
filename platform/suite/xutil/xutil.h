// Queries on the cross-reference lists of a block folder.
#pragma once

#include "suite/objapi/object_model.h"

extern "C" {
/// Replaces the array's contents by the list's records that belong to a block, in the order of their creation.
/// `blockCode` is an objapi::XrefBlockCode. Returns 0 or -1.
int32_t AUTGetBlockObjectArray(int32_t recordType, HObject list, uint8_t blockCode, uint16_t blockNumber,
                               HObjectArray array);
}
