// BOOLs share bytes, BYTE and CHAR start on a byte, and everything else on a word. Arrays, structures and instances
// fill whole words; a STRING does not. In an array, a STRING is padded to a word and a row of BOOLs to a byte. Each
// section of an instance starts on a word.
#include "suite/compif/declarations/layout.h"

#include "host/scope_guard.h"
#include "suite/compif/declarations/fingerprint.h"
#include "suite/compif/declarations/types.h"

#include <algorithm>

namespace compif {
namespace {

// Places declarations one after another in a record, measuring nested structures and blocks first
// because their sizes and fingerprints are needed. Building, measuring and looking up blocks call
// one another recursively, and the depth counter and the null entries in the block map end that
// recursion. Records and the interfaces read for blocks are kept in deques, so the pointers
// between them hold while the Layout lives. The declarations passed in from outside must outlive
// their records too.
constexpr uint64_t kByteBits = 8;
constexpr uint64_t kWordBits = 16;
constexpr uint64_t kMaxRecordBits = 64 * 1024 * kByteBits;
// Levels of structures and of blocks within blocks together. It only protects the stack.
constexpr int kMaxDepth = 128;

uint64_t roundUp(uint64_t bits, uint64_t unit)
{
    // Whole units, upwards: 17 bits in units of 16 become 32, and 32 stay 32.
    return (bits + unit - 1) / unit * unit;
}

uint64_t alignmentOf(const Declaration& declaration)
{
    const uint64_t bits = simpleTypeBits(declaration.type);
    // A simple type is aligned to its own size, but to no more than a word: 1 bit to 1, 8 to 8, 32
    // to 16. A size of 0 marks a type that is not simple.
    return declaration.isArray || bits == 0 ? kWordBits : std::min(bits, kWordBits);
}

bool isPassedByAddress(const Declaration& declaration)
{
    const VarsType type = declaration.type;
    const bool isStructured = declaration.isArray || type == VarsType::DateAndTime || type == VarsType::String ||
                              type == VarsType::Struct || type == VarsType::UserDataType;
    return declaration.section == VarsSection::InOut && isStructured;
}

uint64_t elementBits(const Field& field)
{
    // The cap keeps later products and sums of huge nested records from wrapping.
    if (field.record)
        return std::min(field.record->bits, kSizeCap);
    if (field.declaration->type == VarsType::String)
        return (field.declaration->stringLength + 2) * kByteBits;
    return simpleTypeBits(field.declaration->type);
}

void measureArray(Field& field)
{
    const Declaration& array = *field.declaration;
    // For BOOLs in [1..3, 1..10] the stride is 1 and a row of 10 bits takes 16, so three rows make
    // 48 bits. A STRING[3] takes 5 bytes and gets a stride of 48 bits.
    field.elementStride = roundUp(field.bits, array.type == VarsType::String ? kWordBits : 1);
    field.rowStride = roundUp(cappedProduct(field.elementStride, array.dimensions.back().length()), kByteBits);
    uint64_t bits = field.rowStride;
    for (size_t dimension = 0; dimension + 1 < array.dimensions.size(); ++dimension)
        bits = cappedProduct(bits, array.dimensions[dimension].length());
    field.bits = roundUp(bits, kWordBits);
}

bool isDataTypeInterface(const Declarations& interface)
{
    // A user data type is stored as an interface whose first declaration is the structure; its
    // members are what gets laid out.
    return !interface.empty() && interface.front().type == VarsType::Struct && !interface.front().isArray;
}

} // namespace

uint64_t Field::elementOffset(uint64_t index) const
{
    if (!declaration->isArray)
        return offset;
    const uint64_t rowLength = declaration->dimensions.back().length();
    // With rows of 10 BOOLs, 16 bits apart, element 23 is in row 2 at place 3: 2 * 16 + 3 = 35
    // bits from the field's start.
    return offset + index / rowLength * rowStride + index % rowLength * elementStride;
}

const Declaration* Record::firstBeyondLimit(uint64_t start) const
{
    for (const Field& field : fields) {
        if (start + field.offset + field.bits <= kMaxRecordBits)
            continue;
        // The search goes into structures written in place. Data types and blocks have their
        // declarations in another text, so there the field itself is the answer.
        const bool isInline = field.declaration->type == VarsType::Struct && !field.isPointer;
        const Declaration* inner = isInline ? field.record->firstBeyondLimit(start + field.offset) : nullptr;
        // An array of structures can cross the limit though its first element ends before it; then
        // nothing is found inside and the array is returned.
        return inner ? inner : field.declaration;
    }
    return nullptr;
}

// The block being made is entered as null, the mark for unfinished, so a reference to it, direct
// or through other blocks, is reported as a type that contains itself.
Layout::Layout(InterfaceReader read, BlockType own) : read_(std::move(read)), blocks_{{own, nullptr}} {}

const Record& Layout::ofBlock(BlockType block, Position position)
{
    // The null entry must exist before the block is read: if A holds B and B holds A, the second
    // request for A finds it unfinished.
    const auto [entry, isNew] = blocks_.try_emplace(block, nullptr);
    if (!isNew && !entry->second)
        throw SourceError{Fault::TypeContainsItself, position, nameOf(block)};
    if (!isNew)
        return *entry->second;

    try {
        entry->second = &readAndBuild(block);
        return *entry->second;
    } catch (SourceError& error) {
        // Without this, a later request would take the failed block for one that contains itself.
        blocks_.erase(entry);
        // A position inside the other block's text means nothing to the caller. Nested calls
        // overwrite it in turn, so the reference in the outermost text remains.
        error.position = position;
        throw;
    }
}

const Record& Layout::readAndBuild(BlockType block)
{
    const bool isDataType = block.type == VarsType::UserDataType;
    std::optional<Declarations> read = read_(block);
    if (!read || (isDataType && !isDataTypeInterface(*read)))
        throw SourceError{isDataType ? Fault::DataTypeNotFound : Fault::FunctionBlockNotFound, {}, nameOf(block)};
    // Stored before it is laid out, because the fields point to these declarations and the names
    // are views into them.
    const Declarations& interface = interfaces_.emplace_back(std::move(*read));
    return isDataType ? ofStructure(interface.front().members) : ofInstance(interface);
}

const Record& Layout::build(const Declarations& declarations, bool isInstance)
{
    // Counts the builds in progress, which measure compares with the limit.
    const host::ScopedValue nested(depth_, depth_ + 1);
    Record record;
    VarsSection section = VarsSection::None;
    for (const Declaration& declaration : declarations) {
        // Stops at the first temporary, so whatever has to be laid out must come before the
        // temporaries.
        if (isInstance && declaration.section == VarsSection::Temporary)
            break;
        Field field = measure(declaration, isInstance);
        // A change of section moves even a BOOL to a new word: after 3 bits of inputs, the first
        // output starts at bit 16.
        const bool startsSection = isInstance && std::exchange(section, declaration.section) != declaration.section;
        field.offset = roundUp(record.bits, startsSection ? kWordBits : alignmentOf(declaration));
        record.bits = field.offset + field.bits;
        if (field.record)
            record.depth = std::max(record.depth, field.record->depth + 1);
        // Of names that are equal but for case, the first keeps its entry. The key is a view, not
        // a copy.
        record.fieldByName.emplace(declaration.name, record.fields.size());
        record.fields.push_back(field);
    }
    record.bits = roundUp(record.bits, kWordBits);
    // Comes last, as it reads the finished fields.
    record.fingerprint = fingerprintOf(record, isInstance);
    return records_.emplace_back(std::move(record));
}

Field Layout::measure(const Declaration& declaration, bool isInstance)
{
    // Tested before descending, so that deep nesting ends in an error and not in a stack overflow.
    if (depth_ > kMaxDepth)
        throw SourceError{Fault::NestedTooDeeply, declaration.position};

    Field field{.declaration = &declaration};
    if (declaration.type == VarsType::Struct)
        field.record = &ofStructure(declaration.members);
    else if (isBlockType(declaration.type))
        field.record = &ofBlock(declaration.blockType(), declaration.position);
    // A block that is already laid out adds nothing to the counter, so the depth stored in its
    // record is tested as well. Otherwise, reusing finished blocks could build up a record too
    // deep for the recursive walks over it.
    if (field.record && field.record->depth >= kMaxDepth)
        throw SourceError{Fault::NestedTooDeeply, declaration.position};

    field.isPointer = isInstance && isPassedByAddress(declaration);
    // For an array this is first the size of one element, from which measureArray derives the
    // strides and the full size. An array passed by address keeps strides of 0.
    field.bits = field.isPointer ? simpleTypeBits(VarsType::Pointer) : elementBits(field);
    if (declaration.isArray && !field.isPointer)
        measureArray(field);
    return field;
}

} // namespace compif
