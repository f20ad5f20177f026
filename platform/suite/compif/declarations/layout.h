// Where the variables of a data block or an instance lie. Offsets and sizes are in bits, and agree with those by which
// compiled code addresses the same data.
#pragma once

#include "host/ascii.h"
#include "suite/compif/declarations/declaration.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace compif {

struct Record;

// A declaration at its place in a record.
struct Field {
    const Declaration* declaration = nullptr;
    const Record* record = nullptr; // of a structure, user data type or instance, or of such elements
    bool isPointer = false;         // a structured in-out: the instance holds only its address
    uint64_t offset = 0;
    uint64_t bits = 0;
    uint64_t elementStride = 0;
    uint64_t rowStride = 0; // a row is the last dimension

    // From the start of the record. Elements count from 0, the last subscript fastest.
    uint64_t elementOffset(uint64_t index) const;
};

// Identifies all that decides a record's image.
using Fingerprint = std::array<uint8_t, 16>;

// A structure, a user data type or an instance.
struct Record {
    std::vector<Field> fields;
    std::map<std::string_view, size_t, host::LessIgnoringCase> fieldByName;
    uint64_t bits = 0;
    int depth = 1;
    Fingerprint fingerprint = {};

    // The innermost declaration of its own text that ends beyond 64 KiB, or null.
    const Declaration* firstBeyondLimit(uint64_t start = 0) const;
};

// Lays records out and owns them, with the interfaces of the blocks that they refer to; each is read once. Throws a
// SourceError for a missing block, a type that contains itself, or nesting without end.
class Layout {
public:
    using InterfaceReader = std::function<std::optional<Declarations>(BlockType)>;

    // `own` is the block that is being made, if it is a type. Nothing in it may refer to it.
    Layout(InterfaceReader read, BlockType own);

    // Temporaries are left out.
    const Record& ofInstance(const Declarations& interface) { return build(interface, true); }
    const Record& ofStructure(const Declarations& members) { return build(members, false); }
    // `position` is where the text refers to the block.
    const Record& ofBlock(BlockType block, Position position);

private:
    const Record& build(const Declarations& declarations, bool isInstance);
    const Record& readAndBuild(BlockType block);
    Field measure(const Declaration& declaration, bool isInstance);

    InterfaceReader read_;
    std::deque<Declarations> interfaces_;
    std::deque<Record> records_;
    std::map<BlockType, const Record*> blocks_; // null while the block is being laid out
    int depth_ = 0;
};

} // namespace compif
