// The rule for the names of variables, constants, labels and components.
#include "frontend/declarations/names.h"

#include "frontend/calls/builtin_table.h"
#include "frontend/context.h"
#include "frontend/scanner/keywords.h"

namespace frontend {

namespace {

// Built-in functions are left out here. isFree() adds them, whereas rcInterfaceName() relies on
// their absence and writes no # before such a name.
bool belongsToLanguage(const Context& context, std::string_view name)
{
    return isReservedWord(name) || isAddress(name, context.scanner.mnemonics()) ||
           context.identifiers.rcFindIdentifier(name, Scope::Global);
}

// Without besideVariables the block's scope is not searched, so a component may share its name
// with a variable of the block.
bool isFree(const Context& context, std::string_view name, bool besideVariables)
{
    return !belongsToLanguage(context, name) && !rcFindBuiltin(name) &&
           !(besideVariables && context.identifiers.rcFindIdentifier(name, Scope::Block));
}

} // namespace

namespace {

// The first match wins. Addresses and global names of other classes fall through to an empty
// result, although isFree() counts them as taken. The views returned refer to string literals and
// stay valid.
std::string_view holderOf(const Context& context, std::string_view name)
{
    if (isReservedWord(name))
        return "a reserved word";
    if (rcFindBuiltin(name))
        return "a built-in function";
    if (const Identifier* global = context.identifiers.rcFindIdentifier(name, Scope::Global)) {
        if (global->declarationClass == DeclarationClass::TypeName)
            return "a type";
        if (global->declarationClass == DeclarationClass::BuiltinConstant)
            return "a constant";
    }
    return {};
}

} // namespace

std::string rcHolderOf(const Context& context, std::string_view name, bool quotable)
{
    const std::string_view holder = holderOf(context, name);
    if (holder.empty())
        return {};
    // Begins with a space because it continues a message. For a built-in function that is not
    // quotable it reads " by a built-in function of the language: choose another name".
    std::string said = " by " + std::string(holder) + " of the language: ";
    if (quotable)
        said += "write the name in quotes (\"" + std::string(name) + "\") or ";
    return said + "choose another name";
}

void rcCheckDeclName(Context& context, std::string_view name, DeclarationClass declarationClass)
{
    // The # is an escape for taken names only, so the name behind it must fail the test that a
    // bare name has to pass.
    if (name.starts_with('#')) {
        if (isFree(context, storedName(name), true))
            context.diagnostics.error(Message::IdentifierExpected);
    } else if (!isFree(context, name, declarationClass != DeclarationClass::Component)) {
        context.diagnostics.error(Message::NameInUse, name, rcHolderOf(context, name, false));
    }
}

Identifier& declareName(Context& context, std::string_view name, DeclarationClass declarationClass)
{
    // A second declaration gets an identifier of its own, so the caller can fill in type and
    // attributes without overwriting those of the first.
    if (context.identifiers.rcFindIdentifier(name, Scope::Block)) {
        context.diagnostics.error(Message::NameInUse, name);
        return *context.identifiers.rcNewIdentifier(name, declarationClass);
    }
    // An error reported here does not stop the declaration: the name is entered anyway, and later
    // uses of it find an identifier.
    rcCheckDeclName(context, name, declarationClass);
    return *context.identifiers.rcDeclareIdentifier(name, declarationClass, Scope::Block);
}

std::string rcReachedWithHash(const Context& context, std::string_view name)
{
    const std::string_view holder = holderOf(context, name);
    const std::string what = holder.empty() ? "a name" : std::string(holder);
    return ": the name is " + what + " of the language, and the component of that name is reached as #" +
           std::string(name);
}

// A member named like a built-in function is found with and without the #.
std::string rcInterfaceName(const Context& context, std::string_view storedName)
{
    // OK is a global name, so a member stored as OK is written #OK; storedName() leads back to OK.
    return (belongsToLanguage(context, storedName) ? "#" : "") + std::string(storedName);
}

// Removes one # at most and returns a view into the argument, whose characters must outlive the
// result.
std::string_view storedName(std::string_view name)
{
    return name.starts_with('#') ? name.substr(1) : name;
}

} // namespace frontend
