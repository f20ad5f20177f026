// The suite's layout object with which a document is printed, in an object set that lasts as long as the document.
#pragma once

#include "suite/objapi/object_model.h"

#include <array>

namespace workbench {

class PrintLayout {
public:
    static constexpr objapi::Attribute kFirstText = 50;

    /// Takes the standard layout. The current object set stays.
    PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;
    ~PrintLayout();

    HObjectSet objectSet() const { return objectSet_; }

    /// As a print begins: the layout of the number in the source's environment, and then the one that its number
    /// attribute names. A layout that is not there is logged.
    void refetch(int32_t environmentType, int32_t environmentId);
    /// The chosen layout becomes the document's; its id becomes the number.
    void take(HObject chosen);

    HObject object = 0;
    int32_t number = 1;
    /// The object's text attributes from kFirstText on.
    std::array<std::string, 6> texts;

private:
    HObjectSet objectSet_ = 0;
};

} // namespace workbench
