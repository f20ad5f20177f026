// Block containers: the areas of a block as byte streams, and its code as networks.
//
// A container's handle is the block's object handle. Every function returns 0 or a code of status.h.
// From an open for writing until block_flush, every change of the block is provisional, be it of an area, an attribute
// or a cross-reference record: a close undoes it, and a save meanwhile stores the block as it was at the open.
#pragma once

#include "suite/compif/status.h"
#include "suite/objapi/object_model.h"

namespace compif {

using AreaId = uint32_t;

namespace area {
inline constexpr AreaId kCode = 0x1200000; ///< networks; network 1 of a data block is its initial image
inline constexpr AreaId kInterfaceBytes = 0x1200010;
inline constexpr AreaId kInterfaceText = 0x120006B;
inline constexpr AreaId kNetworkComments = 0x12000C8; ///< networks
inline constexpr AreaId kComment = 0x12000D8;         ///< empty in a new block
inline constexpr AreaId kTestInfo = 0x12001FB;
inline constexpr AreaId kSourceInfo = 0x1200204; ///< empty in a new block
} // namespace area

inline constexpr uint8_t kOpenForReading = 0;
inline constexpr uint8_t kOpenForWriting = 1;

inline constexpr uint16_t kSeekFromStart = 1;

/// Mode 0 acts like kOverwrite.
inline constexpr uint8_t kOverwrite = 1;
inline constexpr uint8_t kInsert = 2;

struct BlockInfo {
    uint16_t networkCount = 0;
};

/// What block_attach_symtab was given, while the container is open; else 0.
host::Handle attachedSymtab(HObject block);

/// An area or attribute without the provisional changes, so as it was at the open; nothing when it was absent.
std::optional<std::string> valueAtOpen(HObject block, objapi::Attribute attribute);

// These read without an open container, and give nothing for what is absent.
std::optional<std::string> readArea(HObject block, AreaId id);
std::optional<std::string> readNetwork(HObject block, AreaId id, uint16_t network = 1);

/// Undoes the block's last block_flush while its container is open for writing and its set has not been saved or
/// another block flushed since: the block is again as it was at the open. False when that flush cannot be undone.
bool takeBackFlush(HObject block);

/// Replaces all that an area holds; an area of networks then holds one. The container must be open for writing.
int32_t replaceArea(HObject block, AreaId id, std::string_view content);

/// Holds a container open for its own lifetime.
class [[nodiscard]] OpenContainer {
public:
    OpenContainer(HObject block, uint8_t access);
    OpenContainer(const OpenContainer&) = delete;
    OpenContainer& operator=(const OpenContainer&) = delete;
    ~OpenContainer();

    /// The result of the open.
    int32_t status() const { return status_; }

private:
    HObject block_;
    int32_t status_;
};

} // namespace compif

extern "C" {

int32_t block_init();
int32_t block_exit();

/// Opens are counted and take no lock; a close ends the latest. Every area's position starts at 0.
int32_t block_open(HObject block, host::Handle symtab, uint8_t access);
/// Also for a block that was deleted meanwhile.
int32_t block_close(HObject block);
/// Makes the provisional changes part of the set, which is not saved. Later changes are no longer provisional.
int32_t block_flush(HObject block, uint8_t options);
int32_t block_info(HObject block, compif::BlockInfo* info);

/// An absent area gives size 0 and 0xFFDE000D. The size of networks is that of their bytes.
int32_t block_size(HObject block, compif::AreaId id, uint32_t* size);
int32_t block_seek(HObject block, compif::AreaId id, uint16_t origin, int32_t offset);
/// Reads at most `*length` bytes at the position and leaves their number there.
int32_t block_read(HObject block, compif::AreaId id, uint32_t* length, void* buffer);
/// Creates an absent area. Networks are changed with the _net functions only.
int32_t block_write(HObject block, compif::AreaId id, uint32_t length, const void* data, uint8_t mode);
/// Removes at most `length` bytes at the position.
int32_t block_delete(HObject block, uint32_t length, compif::AreaId id);

// Networks count from 1. Each carries a 32-bit value for its writer.

int32_t block_size_net(HObject block, compif::AreaId id, uint16_t network, uint32_t* size);
/// `*length` is the buffer's size, then the network's. A buffer that is too small gives 0xFFDE000D.
int32_t block_read_net(HObject block, compif::AreaId id, uint16_t network, uint32_t* length, void* buffer,
                       uint32_t* value);
/// kInsert puts the new network behind the given one, which may be 0; kOverwrite replaces it.
int32_t block_write_net(HObject block, compif::AreaId id, uint16_t network, uint32_t length, const void* data,
                        uint32_t value, uint8_t mode);
int32_t block_delete_net(HObject block, compif::AreaId id, uint16_t network);

int32_t block_write_language(HObject block, compif::AreaId id, uint16_t language);
int32_t block_attach_symtab(HObject block, host::Handle symtab);
int32_t block_attach_bst_container_handle(HObject block, HObject folder);
/// Deletes the block's records from the three cross-reference lists of its folder and tells whether there were any.
int32_t block_delete_xref(HObject block, uint8_t options, uint8_t* hadRecords);
}
