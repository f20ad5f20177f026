// The statement part of a block.
#pragma once

namespace frontend {

struct Context;

// Compiles the statements up to the block's end keyword, which stays the next token, and checks the jumps to labels.
void rcParseStatements(Context& context);

// ENO := OK
void emitEnoFromOk(Context& context);

} // namespace frontend
