// The labels that a block declares. A jump may stay in its statement list or leave it, but never enter one.
#pragma once

#include "frontend/emit/emitter.h"
#include "frontend/symbols/identifier.h"

namespace frontend {

// A depth is the number of statements that enclose a statement list.
class LabelTable {
public:
    explicit LabelTable(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    // Gives the identifier its number.
    void rcDeclareLabel(Identifier& identifier);

    // These report what is wrong and then give no label.
    std::optional<Label> rcDefineLabel(const Identifier& identifier, size_t depth);
    std::optional<Label> rcUseLabel(const Identifier& identifier, size_t depth);

    // The statement list at this depth has ended.
    void rcCloseLabels(size_t depth);

private:
    enum class State { Declared, Defined, Closed };

    struct Record {
        State state = State::Declared;
        size_t depth = 0;
    };

    struct ForwardJump {
        uint16_t label;
        size_t depth; // of the innermost list around it that is still open
        SourcePosition position;
    };

    Diagnostics& diagnostics_;
    std::vector<Record> labels_;
    std::vector<ForwardJump> forwardJumps_;
};

} // namespace frontend
