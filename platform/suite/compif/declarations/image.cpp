// Fills an image with defaults and initial values.
#include "suite/compif/declarations/image.h"

#include "suite/compif/declarations/types.h"

#include <algorithm>

namespace compif {

// Starts from zeroed bytes and writes the record's values over them, recursing into nested
// records. Offsets are in bits from the start of the image: a nested record is filled at its
// field's offset plus the start of the record around it. Runs of values go through one shared
// element index, and each value ends up in store.
Image::Image(const Record& record) : bytes_(record.bits / 8, '\0')
{
    fill(record, 0);
}

void Image::store(uint64_t offset, const Declaration& declaration, const Value& value)
{
    char* target = &bytes_[offset / 8];
    if (declaration.type == VarsType::Bool) {
        // Bit offset 13 is bit 5 of byte 1, so the mask is 32. The other bits of the byte belong
        // to neighbours and are kept.
        const int mask = 1 << offset % 8;
        *target = static_cast<char>(value[0] ? *target | mask : *target & ~mask);
        return;
    }
    if (declaration.type == VarsType::String) {
        *target++ = static_cast<char>(declaration.stringLength);
        *target++ = static_cast<char>(value.size());
        // Clears what a longer earlier value may have left behind the new one.
        std::fill_n(target, declaration.stringLength, '\0');
    }
    std::ranges::copy(value, target);
}

void Image::fill(const Record& record, uint64_t start)
{
    for (const Field& field : record.fields) {
        // An address is not known here, so its bytes stay zero.
        if (field.isPointer || field.bits == 0)
            continue;
        if (field.record)
            fillRecords(field, start);
        else
            fillValues(field, start);
    }
}

void Image::fillRecords(const Field& field, uint64_t start)
{
    // The first element is built from its declarations and the others are byte copies of it, so it
    // must be complete before the loop.
    fill(*field.record, start + field.offset);
    const char* first = &bytes_[(start + field.offset) / 8];
    for (uint64_t index = 1, count = field.declaration->elementCount(); index < count; ++index)
        std::copy_n(first, field.record->bits / 8, &bytes_[(start + field.elementOffset(index)) / 8]);
}

void Image::fillValues(const Field& field, uint64_t start)
{
    const Declaration& declaration = *field.declaration;
    uint64_t index = 0;
    fillRuns(declaration.values, field, start, index);
    // `index` carries on from the initial values: with 4 of them for 10 elements, the defaults go
    // to elements 4 to 9.
    fillRuns({{UINT32_MAX, defaultValue(declaration.type), {}}}, field, start, index);
}

// Stops at the end of the field.
void Image::fillRuns(const std::vector<Run>& runs, const Field& field, uint64_t start, uint64_t& index)
{
    const uint64_t count = field.declaration->elementCount();
    for (const Run& run : runs) {
        // The test on `index` ends the run of UINT32_MAX defaults and cuts off surplus values,
        // also inside groups.
        for (uint32_t done = 0; done < run.count && index < count; ++done) {
            if (run.group.empty())
                store(start + field.elementOffset(index++), *field.declaration, run.value);
            else
                fillRuns(run.group, field, start, index);
        }
    }
}

} // namespace compif
