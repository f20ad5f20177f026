// The declaration part of a block: the sections between its attributes and its statements.
#pragma once

namespace frontend {

class TypeParser;
struct Context;

// Declares the names and stores the block's interface. After any error so far it ends the compile.
void rcDeclarationPart(Context& context, TypeParser& types);

} // namespace frontend
