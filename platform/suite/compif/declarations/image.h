// The bytes of a data block, as the controller loads them.
#pragma once

#include "suite/compif/declarations/layout.h"

namespace compif {

class Image {
public:
    // With the record's initial values. The record is within the size limit.
    explicit Image(const Record& record);

    // Sets one variable or element of the declaration's type, at an offset in bits.
    void store(uint64_t offset, const Declaration& declaration, const Value& value);

    const std::string& bytes() const { return bytes_; }

private:
    void fill(const Record& record, uint64_t start);
    void fillRecords(const Field& field, uint64_t start);
    void fillValues(const Field& field, uint64_t start);
    void fillRuns(const std::vector<Run>& runs, const Field& field, uint64_t start, uint64_t& index);

    std::string bytes_;
};

} // namespace compif
