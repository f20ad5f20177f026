// The table of messages, in the order of their numbers (codes last). A text follows "error 4448: " or a position,
// so it begins in lower case and has no full stop. It says what is wrong in the source's own terms.
#include "suite/catalogue/catalogue.h"

#include <algorithm>

namespace catalogue {
namespace {

constexpr Message error(uint32_t number, std::string_view text)
{
    return {static_cast<int32_t>(number), Group::Error, false, text};
}

constexpr Message errorAt(int32_t number, std::string_view text)
{
    return {number, Group::Error, true, text};
}

constexpr Message warning(int32_t number, std::string_view text)
{
    return {number, Group::Warning, false, text};
}

constexpr Message warningAt(int32_t number, std::string_view text)
{
    return {number, Group::Warning, true, text};
}

constexpr Message kMessages[] = {
    // The front end.
    warningAt(4096, "the name is too long and is cut"),
    warningAt(4100, "the destination string is shorter than the source; the value may be cut"),
    errorAt(4448, "'{1}' is not declared"),
    warningAt(4464, "an initial value in parentheses is ignored"),
    warningAt(4631, "the attribute is ignored"),
    warningAt(4662, "the instance data block belongs to another function block"),
    warningAt(4678, "the loop never runs: its start lies above its end"),
    warningAt(4679, "the loop never runs: its start lies below its end"),
    warningAt(4928, "the message number of the parameter cannot be determined"),

    // The structure of sources and make files.

    // The project and the tools themselves.
    errorAt(8447, "there is not enough memory"),
    errorAt(8448, "an internal operation failed; the project or the installation may be damaged"),
    errorAt(8449, "the program has no block folder"),
    errorAt(8450, "the CPU does not have exactly one block folder of its own"),
    errorAt(8451, "the program or its symbol table was not found"),
    errorAt(8452, "the program is not assigned to a CPU"),
    errorAt(8454, "the contents of the block folder cannot be read"),
    errorAt(8455, "the block cannot be opened or written in the project"),
    errorAt(8456, "the blocks could not be downloaded to the CPU"),
    errorAt(8457, "there is nothing to download; compile the source first"),
    errorAt(8459, "the compile was cancelled"),
    errorAt(12813, "the block was not found"),

    // The optimizer.

    // The code generator and the driver.
    warning(20530, "a negative shift count shifts nothing"),
    warning(20533, "the debug information is too large and is not stored; split the block"),
    warningAt(20536, "the block has too many operands to show them all while testing"),

    // Codes of the suite and the block store.
    error(0x8000005C, "the object is read-only"),
    error(0x820020FF, "there is not enough memory for the block"),
    error(0x82002100, "the block store was asked for a block, area or position that does not exist"),
    error(0xFFDE0001, "there is not enough memory for the block"),
    error(0xFFDE000D, "the block is too large"),
};

constexpr bool isOutOfOrder(const Message& first, const Message& second)
{
    return static_cast<uint32_t>(first.number) >= static_cast<uint32_t>(second.number);
}

static_assert(std::ranges::adjacent_find(kMessages, isOutOfOrder) == std::end(kMessages),
              "each number has one row, in ascending order");

} // namespace

std::span<const Message> allMessages()
{
    return kMessages;
}

} // namespace catalogue
