/*
 * Finds the symbols of one table by name or address and decides which of them are faulty. Names
 * and addresses are looked up through the keys of the project's index; a name with letters beyond
 * ASCII that misses its key is then compared with the table's symbols one by one. The find methods
 * hide a faulty symbol, while faultsOf and add work on the unfiltered lookups, since they must see
 * who holds a name or address. The flat functions at the end turn a handle into a SymbolTable and
 * pass the work on.
 */
#include "suite/objapi/store/symbol_table.h"

#include "host/code_page.h"
#include "suite/objapi/address.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/creation.h"

#include <fmt/core.h>

#include <algorithm>

namespace objapi {
namespace {

/// What is no address stays as it is.
std::string normalAddress(std::string_view text)
{
    // Spellings that parse to the same address get the same text, so comparing key texts is enough
    // to compare addresses.
    const std::optional<Address> address = parseAddress(text);
    return address ? toText(*address) : std::string(text);
}

std::string_view withoutQuotes(std::string_view name)
{
    // The length test keeps a lone quote, which is both first and last character, from becoming an
    // empty name. A quoted "Motor" has 7 characters, of which the 5 from index 1 remain.
    const bool isQuoted = name.size() >= 2 && name.front() == '"' && name.back() == '"';
    return isQuoted ? name.substr(1, name.size() - 2) : name;
}

SymbolTable tableFrom(HObject handle)
{
    return SymbolTable(Object::from(handle, type::kSymbolTable));
}

} // namespace

SymbolTable SymbolTable::of(const Object& symbol)
{
    // The table is the symbol's parent, seen through the symbol's own view.
    return SymbolTable({symbol.view(), symbol.record().parent, type::kSymbolTable});
}

std::optional<SymbolTable> SymbolTable::besideBlockFolder(const Object& folder)
{
    // The folder and the table are siblings, so the search is for a symbol table under the
    // folder's parent.
    const std::vector<Object> tables =
        folder.withKey(Key::child(folder.record().parent, type::kSymbolTable), type::kSymbolTable);
    return tables.empty() ? std::nullopt : std::optional(SymbolTable(tables.front()));
}

std::optional<Object> SymbolTable::first(const Key& key) const
{
    const std::vector<Object> symbols = table_.withKey(key, type::kSymbol);
    return symbols.empty() ? std::nullopt : std::optional(symbols.front());
}

std::optional<Object> SymbolTable::firstIfSound(const Key& key) const
{
    // If the first holder is faulty, no later one is tried: it shares the key with the first and
    // so is a duplicate itself.
    const std::optional<Object> symbol = first(key);
    return symbol && faultsOf(*symbol) == 0 ? symbol : std::nullopt;
}

std::vector<Object> SymbolTable::namedInAnyCase(std::string_view name) const
{
    // The key folds the case of ASCII letters alone, as it was always stored: a name of ASCII letters has every other
    // case of itself in it.
    std::vector<Object> named;
    if (std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return named;
    for (const Object& symbol : table_.children(type::kSymbol)) {
        const Record& record = symbol.storedRecord();
        // The name is dereferenced without a null test, so damaged and malformed records must be
        // sorted out first.
        if (!record.isDamaged && isWellFormedSymbol(record) &&
            host::equalsIgnoringLetterCase(*record.value(attribute::kSymbolName), name))
            named.push_back(symbol);
    }
    return named;
}

std::optional<Object> SymbolTable::firstNamed(std::string_view name) const
{
    // A table may hold two names that differ only in the case of a letter beyond ASCII, as tables took them before
    // such a letter matched its other case: each stays the symbol of its own name, and a third case is neither's.
    if (std::optional<Object> symbol = first(Key::symbolName(table_.id(), name)))
        return symbol;
    // With only "ÄÖ" in the table, "Äö" finds it. With "äö" there as well, "Äö" matches two
    // symbols and finds neither.
    const std::vector<Object> named = namedInAnyCase(name);
    return named.size() == 1 ? std::optional(named.front()) : std::nullopt;
}

std::optional<Object> SymbolTable::findName(std::string_view name) const
{
    const std::optional<Object> symbol = firstNamed(withoutQuotes(name));
    return symbol && faultsOf(*symbol) == 0 ? symbol : std::nullopt;
}

std::vector<Object> SymbolTable::namesakesOf(std::string_view name) const
{
    const std::string_view bare = withoutQuotes(name);
    // A name that hits its key has its symbol, whatever other cases of it the table holds.
    if (first(Key::symbolName(table_.id(), bare)))
        return {};
    std::vector<Object> named = namedInAnyCase(bare);
    return named.size() > 1 ? named : std::vector<Object>();
}

std::optional<Object> SymbolTable::findAddress(std::string_view address) const
{
    return firstIfSound(Key::symbolAddress(table_.id(), normalAddress(address)));
}

int32_t SymbolTable::faultsOf(const Object& symbol) const
{
    // A symbol that finds itself under its own name or address is no duplicate.
    const auto isTaken = [&](const std::optional<Object>& holder) { return holder && holder->id() != symbol.id(); };
    // The lookups give the first holder, so only later ones are marked: if symbols 7 and 9 were
    // created in that order with one name, both lookups by name give 7, and 9 alone is a
    // duplicate.
    const bool isDuplicate = isTaken(firstNamed(symbol.name())) ||
                             isTaken(first(Key::symbolAddress(table_.id(), symbol.text(attribute::kSymbolAddress))));
    // The two faults are separate bits, and a symbol can have both.
    return (isDuplicate ? kSymbolDuplicate : 0) | (isWellFormedSymbol(symbol.record()) ? 0 : kSymbolMalformed);
}

Object SymbolTable::add(std::string_view name, std::string_view addressText, std::string_view typeText) const
{
    const std::string address = normalAddress(addressText);
    // A record made only for the check, so that a bad name or address is refused before any object
    // exists.
    Record wanted;
    wanted.values = {{attribute::kSymbolName, std::string(name)}, {attribute::kSymbolAddress, address}};
    if (!isWellFormedSymbol(wanted))
        throw Failure(fmt::format("'{}' on '{}' is not a valid symbol", host::toUtf8(name), host::toUtf8(address)));
    // This does not use firstNamed, which finds nothing when two symbols match and would let a
    // third case of the name in. Here one match in any case is enough to refuse.
    if (first(Key::symbolName(table_.id(), name)) || !namedInAnyCase(name).empty())
        throw Failure(fmt::format("the symbol '{}' already exists", host::toUtf8(name)));
    if (first(Key::symbolAddress(table_.id(), address)))
        throw Failure(fmt::format("{} already has a symbol", address));

    const Object symbol = createObject(type::kSymbol, table_, name);
    symbol.setValue(attribute::kSymbolAddress, address);
    if (!typeText.empty())
        symbol.setValue(attribute::kSymbolType, std::string(typeText));
    return symbol;
}

void SymbolTable::setAttribute(const Object& symbol, Attribute attribute, std::string value) const
{
    // Unlike add, this does not itself test for duplicates or form; faultsOf reports them
    // afterwards. The address must be normalised here too, or lookups by address would miss it.
    symbol.setValue(attribute, attribute == attribute::kSymbolAddress ? normalAddress(value) : std::move(value));
    renewStamp();
}

void SymbolTable::renewStamp() const
{
    table_.setValue(attribute::kChangedStamp, presentStamp());
}

HObject createSymbol(HObject table, std::string_view name, std::string_view address, std::string_view typeText)
{
    return callForHandle([&] { return tableFrom(table).add(name, address, typeText).handle(); });
}

HObject findSymbolByName(HObject table, std::string_view name)
{
    return callForHandle([&] { return handleOf(tableFrom(table).findName(name)); });
}

// An empty result does not tell whether the name has a symbol: it may find its own one or match
// none.
std::vector<HObject> namesakesOfSymbol(HObject table, std::string_view name)
{
    return call(std::vector<HObject>(), [&] {
        std::vector<HObject> namesakes;
        for (const Object& symbol : tableFrom(table).namesakesOf(name))
            namesakes.push_back(symbol.handle());
        return namesakes;
    });
}

HObject findSymbolByAddress(HObject table, std::string_view address)
{
    return callForHandle([&] { return handleOf(tableFrom(table).findAddress(address)); });
}

} // namespace objapi
