// Follows a path through the records of a data block.
#include "suite/compif/parser/assignments.h"

namespace compif {
namespace {

// Finds one component of the path in `record` and moves the scanner past it. A pointer member is
// refused at any depth, because each component of a path comes through here.
const Field& readMember(Scanner& scanner, DeclarationParser& parser, const Record& record)
{
    if (!scanner.token().isName())
        scanner.fail(Fault::IdentifierExpected);
    // Kept before name() moves the scanner on, so that the faults below point at the name itself.
    const Position position = scanner.token().position;
    const std::string name = parser.name();
    const auto found = record.fieldByName.find(name);
    if (found == record.fieldByName.end())
        throw SourceError{Fault::NoSuchMember, position, name};
    const Field& field = record.fields[found->second];
    if (field.isPointer)
        throw SourceError{Fault::ValueNotAllowed, position};
    return field;
}

// The number of the element, from 0; also 0 for what is no array.
uint64_t readSubscripts(Scanner& scanner, const Declaration& declaration)
{
    if (!declaration.isArray) {
        if (scanner.token().is("["))
            scanner.fail(Fault::NotAnArray);
        return 0;
    }
    scanner.expect("[", Fault::LeftBracketExpected);
    uint64_t index = 0;
    for (const Bounds& bounds : declaration.dimensions) {
        if (&bounds != &declaration.dimensions.front())
            scanner.expect(",", Fault::SubscriptOutOfBounds);
        const Position position = scanner.token().position;
        const int subscript = readInt(scanner);
        // This has to come before the subtraction below, where a subscript under `low` would
        // become a huge unsigned number.
        if (subscript < bounds.low || subscript > bounds.high)
            throw SourceError{Fault::SubscriptOutOfBounds, position};
        // The last subscript runs fastest: in ARRAY[1..2, 0..3] the element [2,3] gives 0 * 2 + 1
        // = 1, then 1 * 4 + 3 = 7.
        index = index * bounds.length() + static_cast<uint64_t>(subscript - bounds.low);
    }
    scanner.expect("]", scanner.token().is(",") ? Fault::TooManyDimensions : Fault::RightBracketExpected);
    return index;
}

} // namespace

void readAssignment(Scanner& scanner, DeclarationParser& parser, const Record& block, Image& image)
{
    const Field* field = nullptr;
    uint64_t offset = 0;
    // The step runs after the body, so `field` is set by then and its record becomes the one that
    // the next name is looked up in, while `offset` adds up over the levels.
    for (const Record* record = &block;; record = field->record) {
        field = &readMember(scanner, parser, *record);
        offset += field->elementOffset(readSubscripts(scanner, *field->declaration));
        if (!scanner.token().is("."))
            break;
        // A field without a record ends the path; going on would dereference null.
        if (!field->record)
            scanner.fail(Fault::NotAStructure);
        scanner.take();
    }
    scanner.expect(":=", Fault::AssignExpected);
    image.store(offset, *field->declaration, readValue(scanner, *field->declaration, Dialect::Source));
    scanner.expect(";", Fault::SemicolonExpected);
}

} // namespace compif
