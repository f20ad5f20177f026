// The rules of a program's symbol table.
#pragma once

#include "suite/objapi/store/object.h"

namespace objapi {

/// Of two symbols with one name or address, the later one is faulty.
class SymbolTable {
public:
    explicit SymbolTable(const Object& table) : table_(table) {}

    static SymbolTable of(const Object& symbol);
    /// Nothing for a folder outside a program.
    static std::optional<SymbolTable> besideBlockFolder(const Object& folder);

    // These skip faulty symbols.
    std::optional<Object> findName(std::string_view name) const;
    std::optional<Object> findAddress(std::string_view address) const;
    /// The symbols that the name stands for in other cases of its letters where there are several, so that it finds
    /// none of them; empty where it finds its symbol or stands for none.
    std::vector<Object> namesakesOf(std::string_view name) const;

    /// The value of attribute::kSymbolFaults.
    int32_t faultsOf(const Object& symbol) const;

    /// Throws, and changes nothing, when the symbol would be faulty.
    Object add(std::string_view name, std::string_view address, std::string_view typeText) const;
    void setAttribute(const Object& symbol, Attribute attribute, std::string value) const;
    void renewStamp() const;

private:
    std::optional<Object> first(const Key& key) const;
    /// The symbols whose name is this one in any case of the application code page's letters beyond ASCII; none for a
    /// name of ASCII letters, which its key finds in any case.
    std::vector<Object> namedInAnyCase(std::string_view name) const;
    /// The first symbol of this name, else the one whose name is this one in another case of those letters.
    std::optional<Object> firstNamed(std::string_view name) const;
    std::optional<Object> firstIfSound(const Key& key) const;

    Object table_;
};

} // namespace objapi
