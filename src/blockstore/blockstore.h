// The block store: the compiler's access to the project. One compile at a time uses it.
//
// A session is rg_d_init_global, a database, any number of block sources within it, and the same ends in reverse.
// Unless stated otherwise a function returns 0, one of the codes below, or a code of the compiler interface.
#pragma once

#include "blockstore/descriptors.h"

namespace blockstore {

inline constexpr int32_t kFailed = -1;
inline constexpr int32_t kBadArgument = host::statusCode(0x82002100);
inline constexpr int32_t kNoMemory = host::statusCode(0x820020FF);
inline constexpr int32_t kCannotCreateBlock = host::statusCode(0xFFDE0022);

// Message numbers, which the caller logs.
inline constexpr int32_t kOutOfMemoryMessage = 8447;
inline constexpr int32_t kObjectFailureMessage = 8448;
inline constexpr int32_t kBlockNotFoundMessage = 12813;

// Positions for rg_d_set_pos.
inline constexpr int32_t kAreaStart = -1;
inline constexpr int32_t kAreaEnd = -2;

// Flags of rg_d_set_timestamp.
inline constexpr uint8_t kCodeStamps = 1;
inline constexpr uint8_t kInterfaceStamps = 2;

/// Why a block that only a library holds is not copied into the program: a symbol of the program stands in the way of
/// the one that the copy brings. Nothing for any other block.
std::optional<objapi::SymbolClash> librarySymbolClash(const rg_d_base_desc& database, objapi::BlockName block);

} // namespace blockstore

extern "C" {

// Phases

int32_t rg_d_init_global(RG_D_OBJ_ID symbolList, SYSTEMTIME startTime);
int32_t rg_d_exit_global();
/// Makes the phase's symbol table unless it exists, and returns the result of making it.
int32_t rg_d_init_comp2(rg_d_base_desc* database, blockstore::Phase phase);
int32_t rg_d_init_comp(blockstore::Phase phase);
int32_t rg_d_exit_comp(blockstore::Phase phase);
int32_t rg_d_get_symtab_handle(host::Handle* symtab, blockstore::Phase phase);
/// New block sources get the phase's symbol table.
int32_t rg_d_attach_symtab(rg_d_base_desc* database, blockstore::Phase phase);

// Databases

/// `program` is a block folder. The database works in the current set when that has mode 1, else in one of its own;
/// the work set is left current. A parser mode of 2 selects the international mnemonics.
int32_t rg_d_open_database3(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                            rg_d_base_desc** database, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                            RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule,
                            bool objectSetLookups, bool* setChanged);
int32_t rg_d_open_database2(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                            rg_d_base_desc** database, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                            RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule,
                            bool objectSetLookups);
int32_t rg_d_open_database(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                           rg_d_base_desc** database, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                           RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule);
int32_t rg_d_close_database(rg_d_base_desc** database);
HObject rg_d_get_progoff_handle(rg_d_base_desc* database);
HObject rg_d_get_sigli_handle(rg_d_base_desc* database);
HMODULE rg_d_get_referenz_liste(rg_d_base_desc* database);
/// While it is 0, opening an existing block deletes that block's cross-reference records.
void rg_d_set_xref_flag(rg_d_base_desc* database, uint8_t flag);

// Block sources

/// Opens an FB, FC or OB, which is created when missing. The name has at most 8 characters.
int32_t rg_d_open_bst(rg_d_base_desc* database, blockstore::BlockKind kind, const char* name, uint16_t number,
                      uint16_t flags, rg_d_bst_desc** source);
/// With kCommit the block becomes part of the work set, which is saved unless `keepSet`. Without it an existing
/// block stays exactly as it was, and a new one is gone.
int32_t rg_d_close_bst2(rg_d_bst_desc** source, uint16_t flags, bool keepSet);
int32_t rg_d_close_bst(rg_d_bst_desc** source, uint16_t flags);
/// Whether the folder holds the block in its saved state: 1, 0, or -1 when that cannot be told.
int32_t rg_d_bst_exist(HObject program, blockstore::BlockKind kind, uint16_t number);
void rg_d_free_comment(rg_d_bst_desc* source);

// Other blocks. An OB is never found. All lookups but rg_d_find_block record in the current reference map.

HObject rg_d_find_block(rg_d_base_desc* database, blockstore::BlockKind kind, uint16_t number, RG_D_OBJ_ID& id);
/// A block that only a library holds is copied into the program; the result is then the library's block, and
/// `copied` becomes 0.
HObject rg_d_find_block_in_lib(rg_d_base_desc* database, blockstore::BlockKind kind, uint16_t& number, uint8_t& copied);
/// The FB, SFB or UDT that a data block was made from; a shared one gives itself. Leaves the work set current.
int32_t rg_d_get_db_type(rg_d_base_desc* database, blockstore::BlockKind kind, uint16_t number,
                         blockstore::BlockKind* ownerKind, uint16_t* ownerNumber);
void rg_d_fill_RefList(blockstore::ReferenceMap* references, HObject block, blockstore::BlockKind kind,
                       uint16_t number);
/// A block's interface as a variable list. The store owns the list, until a block source is closed or the code
/// generator's phase ends.
int32_t rg_d_read_ssb_to_vars(rg_d_base_desc* database, blockstore::BlockKind kind, uint16_t number,
                              host::Handle* variables, RG_D_OBJ_ID& id);
/// Stores the interface of the block being compiled, as text and as bytes.
int32_t rg_d_write_vars_to_ssb(rg_d_base_desc* database, rg_d_bst_desc* source, uint8_t symbolServer,
                               host::Handle variables);

// Areas. A stored area reaches the block when it is closed; a memory area lasts as long as the block source.

int32_t rg_d_open_abs(rg_d_bst_desc* source, blockstore::Area area, uint16_t flags);
int32_t rg_d_close_abs(rg_d_bst_desc* source, blockstore::Area area);
int32_t rg_d_remove_abs(rg_d_bst_desc* source, blockstore::Area area);
int32_t rg_d_clr_abs(rg_d_bst_desc* source, blockstore::Area area);
int32_t rg_d_abs_size(rg_d_bst_desc* source, blockstore::Area area);
int32_t rg_d_act_pos(rg_d_bst_desc* source, blockstore::Area area);
int32_t rg_d_set_pos(rg_d_bst_desc* source, blockstore::Area area, int32_t position);
/// Returns the number of bytes read.
int32_t rg_d_read(rg_d_bst_desc* source, blockstore::Area area, void* buffer, uint32_t count);
int32_t rg_d_write(rg_d_bst_desc* source, blockstore::Area area, const void* data, uint32_t count);
int32_t rg_d_set_net(rg_d_bst_desc* source, uint32_t networkCount, uint16_t flag);

// Memory that passes between the store and its callers

int32_t rg_d_alloc(int32_t size, void** memory);
int32_t rg_d_realloc(int32_t size, void** memory);
void rg_d_free(void* memory);

// Attributes

void rg_d_make_timestamp(host::TimeStamp* stamp, SYSTEMTIME time);
/// The stamp of the session's start time.
int32_t rg_d_get_timestamp(rg_d_bst_desc* source, host::TimeStamp* stamp);
void rg_d_set_timestamp(HObject block, const host::TimeStamp* stamp, uint8_t flags);
int32_t rg_d_set_source_info(rg_d_bst_desc* source, RG_D_OBJ_ID sourceId, int32_t startLine, int16_t value2,
                             int32_t value3, int16_t value4);
/// The code stamp and the place in its source of a block as it is saved.
int32_t rg_d_get_source_info(HObject block, host::TimeStamp* stamp, int32_t* startLine, int16_t* value2,
                             int32_t* value3, int16_t* value4);
int32_t rg_d_set_header(rg_d_bst_desc* source);
int32_t rg_d_write_comment(rg_d_bst_desc* source);
int32_t rg_d_write_block_attribute(rg_d_bst_desc* source, const _cit_user_attribute* attribute);
int32_t rg_d_get_loclen(rg_d_bst_desc* source, uint16_t* length);
int32_t rg_d_set_loclen(rg_d_bst_desc* source, uint16_t length);
}
