// Owns the identifiers of a compile and finds them by name. A table that is full ends the compile.
#pragma once

#include "frontend/symbols/identifier.h"
#include "frontend/symbols/name_map.h"
#include "frontend/types/type_table.h"

#include <deque>

namespace frontend {

enum class Scope : uint8_t {
    Global, // the built-in names, the flags, and what is read from the project
    Block,  // what the block declares
};

// A name for the compiler's own use, which no name in a source can equal.
std::string internalName(std::string_view word);

class IdentifierTable {
public:
    explicit IdentifierTable(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    // The names of the types, TRUE, FALSE and NIL.
    void rcInstallBuiltins(const TypeTable& types);

    Identifier* rcFindIdentifier(std::string_view name, Scope scope) const;

    // In the block's scope, then in the global one.
    Identifier* rcLookupIdentifier(std::string_view name) const;

    // Null if the scope already has the name.
    Identifier* rcDeclareIdentifier(std::string_view name, DeclarationClass declarationClass, Scope scope);

    // An identifier that is in no scope, such as a parameter of a called block.
    Identifier* rcNewIdentifier(std::string_view name, DeclarationClass declarationClass);

    // Null if the structure already has a component of that name.
    Identifier* rcAddComponent(Type& structure, std::string_view name);

private:
    Diagnostics& diagnostics_;
    std::deque<Identifier> identifiers_;
    NameMap<Identifier*> scopes_[2];
};

// The place of a name among components or parameters. A name with a leading # also finds the one without.
std::optional<size_t> findMember(const std::vector<Identifier*>& members, std::string_view name);

} // namespace frontend
