// The compiler's front end. It compiles one block at a time, on the caller's thread.
#pragma once

struct RG_GLOBAL_DATA;

// Compiles the text in the source area of data->blockSource. It leaves the block's interface and attributes in the
// block source, the types, local data and called interfaces in data->code, and the statements in the three streams of
// frontend/emit/stream_format.h. The block has failed if data->errorCount is not 0; the messages are in the active
// trace buffer. Only memory that runs out while the compile is being set up is thrown, as RGErrorNoHeap; memory that
// runs out later fails the block with message 4954.
void rc_main(RG_GLOBAL_DATA* data);

// Frees the load list of the compile context that rc_main was last called with.
void rcDeleteLoadList();
