// Whether a container owns its elements.
#pragma once

class RGShouldDelete {
public:
    enum DeleteType {
        NoDelete = 0,
        DefDelete = 1, ///< as the container's ownership says
        Delete = 2,
    };

    explicit RGShouldDelete(DeleteType type = Delete) : owns_(type != NoDelete) {}

    bool ownsElements() const { return owns_; }
    void ownsElements(bool owns) { owns_ = owns; }

protected:
    /// Whether to delete an element that is dropped.
    bool delObj(DeleteType type) const { return type == Delete || (type == DefDelete && owns_); }

private:
    bool owns_;
};
