// A block's instructions with their labels.
#pragma once

#include "controller/code/encoding.h"

#include <array>
#include <string>
#include <string_view>

namespace compif {

class StatementList {
public:
    /// The longest label that an item carries.
    static constexpr size_t kMaxLabelLength = 7;

    StatementList() = default;
    /// Names the jump targets A000, A001 and so on, in the order in which they stand.
    explicit StatementList(controller::Code code);

    /// False for what is no instruction, or a label that is too long. `label` is empty for none; `target` counts
    /// only for a jump. Inline, since every item of every list that a compile builds passes here.
    bool append(const controller::Instruction& instruction, std::string_view label, std::string_view target);
    void removeLast();

    size_t size() const { return code_.instructions.size(); }
    /// For the offsets, which it works out for the items appended since it was last asked. Where a jump goes is known
    /// only to assemble().
    const controller::Code& code() const;

    /// Nothing when a label is unknown or stands twice.
    std::optional<std::vector<uint8_t>> assemble() const;
    std::string listing() const;

private:
    /// A label's text in place, padded with zeros, so that labels compare as numbers.
    class LabelText {
    public:
        explicit LabelText(std::string_view text) { text.copy(characters_.data(), kMaxLabelLength); }

        std::string_view text() const { return characters_.data(); }
        uint64_t key() const;

    private:
        std::array<char, kMaxLabelLength + 1> characters_{};
    };

    struct Label {
        uint32_t position;
        LabelText text;
    };

    const LabelText* labelAt(size_t position) const;
    bool isJumpAt(size_t position) const { return controller::isJump(code_.instructions[position].operation); }

    // Few items carry a label or jump, so the texts stand apart. Until assemble(), a jump's value is the place of its
    // target's text.
    mutable controller::Code code_{{}, {0}};
    std::vector<uint8_t> formPositions_; ///< of each instruction, as the encoder wants them
    std::vector<Label> labels_;          ///< by position
    std::vector<LabelText> targets_;
};

inline bool StatementList::append(const controller::Instruction& instruction, std::string_view label,
                                  std::string_view target)
{
    const auto form = controller::formPosition(instruction);
    if (!form || label.size() > kMaxLabelLength || target.size() > kMaxLabelLength)
        return false;
    const auto position = static_cast<uint32_t>(size());
    code_.instructions.push_back(instruction);
    formPositions_.push_back(*form);
    if (!label.empty())
        labels_.push_back({position, LabelText(label)});
    if (isJump(instruction.operation)) {
        code_.instructions.back().value = static_cast<uint32_t>(targets_.size());
        targets_.emplace_back(target);
    }
    return true;
}

} // namespace compif
