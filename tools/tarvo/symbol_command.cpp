// tarvo symbol
#include "host/code_page.h"
#include "suite/objapi/address.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"

#include "host/ascii.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

using namespace objapi;

namespace tarvo {
namespace {

constexpr size_t kLongestName = 24;
constexpr size_t kLongestCharacter = 4;

/// Where the first byte lies that no character of UTF-8 takes in, counted from 1; nothing for valid text.
std::optional<size_t> firstByteThatIsNoText(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        while (length <= kLongestCharacter && !host::isValidUtf8(text.substr(at, length)))
            ++length;
        if (length > kLongestCharacter || at + length > text.size())
            return at + 1;
        at += length;
    }
    return std::nullopt;
}

/// The number of an address of a block, however large it is written; nothing for any other address.
std::optional<uint64_t> blockNumberOf(std::string_view address)
{
    const std::string_view text = host::trim(address);
    const size_t digits = text.find_last_not_of("0123456789") + 1;
    if (digits == text.size())
        return std::nullopt;
    const std::optional<Address> sample = parseAddress(std::string(text.substr(0, digits)) + "1");
    if (!sample || sample->area != AddressArea::Block)
        return std::nullopt;
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data() + digits, text.data() + text.size(), number);
    return error == std::errc() ? number : std::numeric_limits<uint64_t>::max();
}

class SymbolCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("NAME", name_, "At most 24 characters");
        arguments.text("ADDRESS", address_, "Such as I0.0, QW4, MD8, T5, FB10 or DB20");
        arguments.footer("A name and an address can each stand in the symbol table only once. A symbol, once added, is "
                         "neither renamed nor removed here.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        // Each such byte would be stored as a question mark.
        if (const std::optional<size_t> at = firstByteThatIsNoText(name_))
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("the name is not UTF-8 text: its byte {} (16#{:02X}) is part of no character",
                                      *at, static_cast<uint8_t>(name_[*at - 1])));
        refuseLostLetter(name_, fmt::format("'{}' cannot be a symbol's name", name_), "a symbol");
        // A longer one could never be written in a source.
        if (host::fromUtf8(name_).size() > kLongestName)
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("'{}' is longer than {} characters", name_, kLongestName));
        // Its symbol would name a block that no source can be compiled into or call.
        if (const std::optional<uint64_t> number = blockNumberOf(address_); number && *number > kLargestBlockNumber)
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("'{}' is not a block that can be compiled: block numbers go up to {}", address_,
                                      kLargestBlockNumber));
        if (!parseAddress(address_))
            throw Failure(ExitStatus::WrongUsage, fmt::format("'{}' is not an address", address_));
        const std::string name = host::fromUtf8(name_);
        const HObject present = findSymbolByName(project.symbols, name);
        const HObject onAddress = findSymbolByAddress(project.symbols, address_);
        if (present && present == onAddress)
            return ExitStatus::Done;
        if (!present)
            refuseNamesakes(namesakesOfSymbol(project.symbols, name), onAddress);
        refuseTaken(present, onAddress);
        if (!createSymbol(project.symbols, name, address_))
            failWithStoreReason();
        project.save();
        return ExitStatus::Done;
    }

    /// A name that finds no symbol since the table holds it in several other cases of its letters is theirs all the
    /// same: the refusal names them, as a source finds each only when it is written exactly so.
    void refuseNamesakes(const std::vector<HObject>& namesakes, HObject onAddress) const
    {
        if (namesakes.empty())
            return;
        const bool isOneOfThem = std::ranges::find(namesakes, onAddress) != namesakes.end();
        const std::string otherwise = !onAddress    ? fmt::format(", or give {} another name", address_)
                                      : isOneOfThem ? std::string()
                                                    : fmt::format(", and '{}' for {}", host::toUtf8(nameOf(onAddress)),
                                                                  textAttribute(onAddress, attribute::kSymbolAddress));
        throw Failure(ExitStatus::Failed,
                      fmt::format("'{}' is not added: in other cases of its letters it is already the name of {} "
                                  "symbols, {}, and as it is written it finds none of them; tarvo symbol changes no "
                                  "symbol: in the sources, write the one that is meant exactly as it is spelt here{}",
                                  name_, namesakes.size(), spellingsOf(namesakes), otherwise));
    }

    /// A symbol is added and never changed here: the refusal names the symbol that stands in the way, and what can be
    /// done instead.
    void refuseTaken(HObject withName, HObject onAddress) const
    {
        // The symbol by its stored spelling, and the one given here beside it where only the case of letters differs.
        const std::string stored = withName ? host::toUtf8(nameOf(withName)) : std::string();
        const std::string given = stored == name_ ? std::string() : fmt::format(" (given here as '{}')", name_);
        if (withName && onAddress)
            throw Failure(ExitStatus::Failed,
                          fmt::format("the symbol '{0}'{4} already exists, for {1}, and {2} already has the symbol "
                                      "'{3}'; tarvo symbol changes no symbol: write '{0}' for {1} and '{3}' for {2} in "
                                      "the sources",
                                      stored, textAttribute(withName, attribute::kSymbolAddress),
                                      textAttribute(onAddress, attribute::kSymbolAddress),
                                      host::toUtf8(nameOf(onAddress)), given));
        if (withName)
            throw Failure(ExitStatus::Failed,
                          fmt::format("the symbol '{0}'{3} already exists, for {1}; tarvo symbol changes no symbol: "
                                      "write '{0}' for {1} in the sources, or give {2} another name",
                                      stored, textAttribute(withName, attribute::kSymbolAddress), address_, given));
        if (onAddress) {
            const std::string address = textAttribute(onAddress, attribute::kSymbolAddress);
            throw Failure(ExitStatus::Failed,
                          fmt::format("{0} already has the symbol '{1}'; tarvo symbol changes no symbol: write '{1}' "
                                      "for {0} in the sources, or give '{2}' another address",
                                      address, host::toUtf8(nameOf(onAddress)), name_));
        }
    }

    std::string name_;
    std::string address_;
};

} // namespace

std::unique_ptr<Command> makeSymbolCommand()
{
    return std::make_unique<SymbolCommand>();
}

} // namespace tarvo
