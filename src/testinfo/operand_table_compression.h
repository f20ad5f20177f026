// Reduces the table of test operands to what the test view can show.
#pragma once

#include "testinfo/test_operand.h"

class TITOPTabCompr {
public:
    explicit TITOPTabCompr(TestOperands* table) : table_(table) {}

    /// An access is visible, with all its parts, when it has a position and code was generated for its end and for
    /// each subscript that is not constant. All other entries are hidden.
    void markVisibleEntries();

    /// Deletes the hidden entries and renumbers the links. When a visible entry links to one that is not, it fails and
    /// leaves the table unchanged.
    bool compressTOPTable();

private:
    TestOperands* table_;
};
