// Declares and finds identifiers.
#include "frontend/symbols/identifier_table.h"

namespace frontend {

namespace {

// Declares identifiers in a global and a block scope and finds them by name, whatever the letter
// case. Identifiers, components included, are made by rcNewIdentifier and live in one deque, so
// the pointers held by the scope maps and by structures stay valid as the table grows. A
// declaration checks only its own scope, so a block may reuse a global name, and a lookup then
// finds the block's identifier first.
constexpr size_t kMaxIdentifiers = 65530;

struct BuiltinConstant {
    std::string_view name;
    ConstantValue value;
};

constexpr BuiltinConstant kBuiltinConstants[] = {
    {"TRUE", {TypeCode::Bool, 1}},
    {"FALSE", {TypeCode::Bool, 0}},
    {"NIL", {TypeCode::AnyPointer, 0}},
};

std::optional<size_t> findExactly(const std::vector<Identifier*>& members, std::string_view name)
{
    for (size_t index = 0; index < members.size(); ++index) {
        if (host::equalsIgnoringCase(members[index]->name, name))
            return index;
    }
    return std::nullopt;
}

} // namespace

std::string internalName(std::string_view word)
{
    return std::string("\"\"").append(word);
}

void IdentifierTable::rcInstallBuiltins(const TypeTable& types)
{
    // The result of the declaration is used without a null check, so this must run once, on a
    // global scope that does not yet hold these names.
    for (const auto& [name, code] : builtinTypeNames())
        rcDeclareIdentifier(name, DeclarationClass::TypeName, Scope::Global)->type = types.rcTypeOfCode(code);

    for (const auto& [name, value] : kBuiltinConstants) {
        Identifier* constant = rcDeclareIdentifier(name, DeclarationClass::BuiltinConstant, Scope::Global);
        constant->access = Access::ReadOnly;
        constant->type = types.rcTypeOfCode(value.type);
        constant->constant = value;
    }
}

Identifier* IdentifierTable::rcFindIdentifier(std::string_view name, Scope scope) const
{
    const NameMap<Identifier*>& names = scopes_[static_cast<size_t>(scope)];
    const auto found = names.find(name);
    return found != names.end() ? found->second : nullptr;
}

Identifier* IdentifierTable::rcLookupIdentifier(std::string_view name) const
{
    Identifier* own = rcFindIdentifier(name, Scope::Block);
    return own ? own : rcFindIdentifier(name, Scope::Global);
}

Identifier* IdentifierTable::rcDeclareIdentifier(std::string_view name, DeclarationClass declarationClass, Scope scope)
{
    // Checking before making keeps a refused duplicate from using up one of the limited
    // identifiers.
    if (rcFindIdentifier(name, scope))
        return nullptr;
    Identifier* identifier = rcNewIdentifier(name, declarationClass);
    scopes_[static_cast<size_t>(scope)].emplace(name, identifier);
    return identifier;
}

Identifier* IdentifierTable::rcNewIdentifier(std::string_view name, DeclarationClass declarationClass)
{
    if (identifiers_.size() == kMaxIdentifiers)
        diagnostics_.fatal(Message::TooManyIdentifiers);
    return &identifiers_.emplace_back(Identifier{.name = std::string(name), .declarationClass = declarationClass});
}

Identifier* IdentifierTable::rcAddComponent(Type& structure, std::string_view name)
{
    if (findExactly(structure.components, name))
        return nullptr;
    return structure.components.emplace_back(rcNewIdentifier(name, DeclarationClass::Component));
}

std::optional<size_t> findMember(const std::vector<Identifier*>& members, std::string_view name)
{
    const auto index = findExactly(members, name);
    // The exact name wins, so a member whose own name starts with # is found first. Otherwise
    // "#Speed" is searched again as "Speed".
    return !index && name.starts_with('#') ? findExactly(members, name.substr(1)) : index;
}

} // namespace frontend
