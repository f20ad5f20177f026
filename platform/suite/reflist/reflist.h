// Reference lists: what a block was compiled from and against. They live with the block, in the set of its handle.
// The library is loaded by name. Every function but KXrlHasList returns 0 or -1.
#pragma once

#include "suite/objapi/object_model.h"

#include <cstddef>

namespace reflist {

inline constexpr int32_t kStatementReferences = 0x101D;
inline constexpr int32_t kDeclarationReferences = 0x1019;
inline constexpr int32_t kSourceReference = 0x8007;

/// An item: a zero-terminated name, two time stamps, and a little-endian object type.
inline constexpr size_t kItemSize = 44;
inline constexpr size_t kNameSize = 25;
inline constexpr size_t kFirstStampOffset = 25;
inline constexpr size_t kSecondStampOffset = 31;
inline constexpr size_t kObjectTypeOffset = 40;

} // namespace reflist

extern "C" {
int32_t KXrlVersion(int32_t* major, int32_t* minor, int32_t* patch, int32_t* build, int32_t* variant);
/// 1 or 0.
int32_t KXrlHasList(HObject block, int32_t listNumber);
/// Gives a working copy, empty when the block has no such list. It lasts as long as the block handle's set.
/// The mode has no effect.
int32_t KXrlRead(HObject block, host::Handle* list, int32_t listNumber, int32_t* mode);
int32_t KXrlClear(host::Handle list);
int32_t KXrlPutItem(host::Handle list, const void* item);
/// Stores the working copy in its block.
int32_t KXrlWrite(host::Handle list);
int32_t KXrlGetCount(host::Handle list, int32_t* count);
/// Items count from 0.
int32_t KXrlGetItem(host::Handle list, void* item, int32_t index);
/// Frees the working copy early and sets the handle to 0.
int32_t KXrlClose(host::Handle* list);
}
