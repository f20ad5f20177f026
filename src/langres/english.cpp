// The English texts, in the order of their numbers.
#include "langres/english.h"

#include <algorithm>

namespace langres {
namespace {

constexpr Text kTexts[] = {
    {128, "MRV"},

    // Compiling and making
    {32027, "Source:"},
    {32028, "Block:"},
    {32029, "Remaining:"},
    {32030, "{0} lines"},
    {32031, "Make file:"},
    {32032, "Compiling {0}: {1} block(s)"},
    {32033, "Compiling a block of {0}"},
    {32034, "Compiling {0}: {1} of {2} block(s)"},
    {32035, "Making {0}: {1} source(s)"},
    {32037, "the source '{0}' was not found"},
    {32038, "'{0}' is not the name of a source"},
    {32039, "The compile was stopped."},
    {32052, "The compiler could not be loaded. Sources can be edited, but not compiled."},
    {32062, "Block"},

    // Documents
    {32206, "The workbench is already running."},
    {32207, "MRV"},
    {32220, "Save the changes to {0}?"},
    {32221, "Save {0} before it is compiled?"},
    {32222, "The file {0} cannot be read."},
    {32223, "The file {0} was not saved: {1}."},

    // Objects of the project
    {32303, "The project could not be opened."},
    {32304, "The source lies in no source folder."},
    {32305, "The source belongs to no program."},
    {32307, "The program has no block folder."},
    {32308, "The program has no symbol table."},
    {32309, "The name of the object could not be read."},
    {32311, "The source could not be opened."},

    // Testing
    {40050, "the source has changed since the block was compiled. Compile and download it again."},
    {40056, "{0} was not compiled from an MRV source."},
    {40057, "MRV debugger"},
    {40062, "MRV"},

    // The message list
    {41001, "Compiling {0}"},
    {41002, "{0} error(s), {1} warning(s)"},

    // Help topics
    {42000, "contents"},
    {42001, "language"},
    {42002, "first steps"},
    {42003, "using help"},
};

static_assert(std::ranges::adjacent_find(kTexts, std::greater_equal(), &Text::id) == std::end(kTexts),
              "the numbers must ascend");

} // namespace

Table englishTable()
{
    return kTexts;
}

} // namespace langres
