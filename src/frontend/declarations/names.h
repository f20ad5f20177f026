// Which names may be declared. One that is taken can still be used, by writing it with a leading # everywhere.
#pragma once

#include "frontend/symbols/identifier_table.h"

namespace frontend {

struct Context;

// Reports a name that is taken, and a # before one that is free. The variables of the block take no name from a
// component.
void rcCheckDeclName(Context& context, std::string_view name, DeclarationClass declarationClass);

// What holds a name of the language, said after 4626: a person who finds no second declaration of it would look in
// vain. A block's name may be written in quotes, as a symbol, instead. Empty for an address, a symbol and a name of
// the block.
std::string rcHolderOf(const Context& context, std::string_view name, bool quotable);

// Said after 4622 where the structure holds the component only under the name written with a leading #: the name
// written bare is the language's, not the component's.
std::string rcReachedWithHash(const Context& context, std::string_view name);

// Checks and declares the name in the block's scope. One that is already there gives an identifier all the same.
Identifier& declareName(Context& context, std::string_view name, DeclarationClass declarationClass);

// The name by which a source knows a member of an interface, and the reverse.
std::string rcInterfaceName(const Context& context, std::string_view storedName);
std::string_view storedName(std::string_view name);

} // namespace frontend
