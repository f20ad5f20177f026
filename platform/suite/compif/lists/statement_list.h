// A block's instructions with their labels.
#pragma once

#include "controller/code/encoding.h"

#include <string>

namespace compif {

class StatementList {
public:
    StatementList() = default;
    /// Names the jump targets A000, A001 and so on, in the order in which they stand.
    explicit StatementList(controller::Code code);

    /// False for what is no instruction. `label` is empty for none; `target` counts only for a jump.
    bool append(const controller::Instruction& instruction, std::string_view label, std::string_view target);
    void removeLast();

    size_t size() const { return labels_.size(); }
    /// For the offsets. Where a jump goes is known only to assemble().
    const controller::Code& code() const { return code_; }

    /// Nothing when a label is unknown or stands twice.
    std::optional<std::vector<uint8_t>> assemble() const;
    std::string listing() const;

private:
    struct Labels {
        std::string own;
        std::string target;
    };

    controller::Code code_{{}, {0}};
    std::vector<Labels> labels_;
};

} // namespace compif
