// A forward jump is judged when the list that holds its label ends: it must by then have come out to that list.
#include "frontend/statements/label_table.h"

namespace frontend {

namespace {

constexpr size_t kMaxLabels = 1024;

} // namespace

void LabelTable::rcDeclareLabel(Identifier& identifier)
{
    if (labels_.size() == kMaxLabels)
        diagnostics_.fatal(Message::TooManyLabels);
    identifier.number = static_cast<uint16_t>(labels_.size());
    identifier.access = Access::None;
    labels_.emplace_back();
}

std::optional<Label> LabelTable::rcDefineLabel(const Identifier& identifier, size_t depth)
{
    Record& label = labels_.at(identifier.number);
    if (label.state != State::Declared) {
        diagnostics_.error(Message::LabelPlacedTwice);
        return std::nullopt;
    }
    label = {State::Defined, depth};
    return Label{identifier.number};
}

std::optional<Label> LabelTable::rcUseLabel(const Identifier& identifier, size_t depth)
{
    const State state = labels_.at(identifier.number).state;
    if (state == State::Closed) {
        diagnostics_.error(Message::JumpIntoClosedList);
        return std::nullopt;
    }
    if (state == State::Declared)
        forwardJumps_.push_back({identifier.number, depth, diagnostics_.position()});
    return Label{identifier.number};
}

void LabelTable::rcCloseLabels(size_t depth)
{
    for (Record& label : labels_) {
        if (label.state == State::Defined && label.depth >= depth)
            label.state = State::Closed;
    }

    std::vector<ForwardJump> open;
    for (ForwardJump jump : forwardJumps_) {
        const Record& label = labels_[jump.label];
        if (label.state != State::Closed && depth > 0) {
            jump.depth = std::min(jump.depth, depth - 1);
            open.push_back(jump);
        } else if (label.state != State::Closed || jump.depth < label.depth) {
            diagnostics_.error(Message::JumpTargetUnreachable, jump.position);
        }
    }
    forwardJumps_ = std::move(open);
}

} // namespace frontend
