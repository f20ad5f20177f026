// Labels to jump targets and back, and the listing.
#include "suite/compif/lists/statement_list.h"

#include "controller/code/instruction_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace compif {
namespace {

using controller::Instruction;

std::string labelText(size_t number)
{
    // The letter counts blocks of 4096 labels and the three hex digits count within one: number
    // 4098 is 0x1002, giving B002.
    return fmt::format("{}{:03x}", static_cast<char>('A' + (number >> 12)), number & 0xFFF);
}

} // namespace

uint64_t StatementList::LabelText::key() const
{
    // The order of these keys follows the machine's byte order, not the alphabet, so they serve
    // for equality and lookup only.
    return std::bit_cast<uint64_t>(characters_);
}

StatementList::StatementList(controller::Code code) : code_(std::move(code))
{
    std::vector<uint32_t> targets;
    for (const Instruction& instruction : code_.instructions) {
        // value() throws for an instruction that has no form.
        formPositions_.push_back(controller::formPosition(instruction).value());
        if (isJump(instruction.operation))
            targets.push_back(instruction.value);
    }
    std::ranges::sort(targets);
    const auto [end, last] = std::ranges::unique(targets);
    targets.erase(end, last);

    // Ascending targets leave labels_ sorted by position, as labelAt() and listing() need. Jumps
    // to 9, 4 and 9 give A000 at 4 and A001 at 9; their values become 0, 1 and 2, and targets_
    // holds A001, A000, A001.
    for (size_t number = 0; uint32_t target : targets)
        labels_.push_back({target, LabelText(labelText(number++))});
    for (Instruction& instruction : code_.instructions) {
        if (!isJump(instruction.operation))
            continue;
        const auto number = std::ranges::lower_bound(targets, instruction.value) - targets.begin();
        instruction.value = static_cast<uint32_t>(targets_.size());
        targets_.push_back(labels_[number].text);
    }
}

// The list must not be empty. Both tests come before the pops, since size() and isJumpAt() read
// the instructions.
void StatementList::removeLast()
{
    if (isJumpAt(size() - 1))
        targets_.pop_back();
    if (labelAt(size() - 1))
        labels_.pop_back();
    code_.instructions.pop_back();
    formPositions_.pop_back();
    // size() is already the smaller one here. The offsets may lag behind when code() was not asked
    // since the last append, and then nothing is dropped.
    if (code_.offsets.size() > size() + 1)
        code_.offsets.pop_back();
}

const controller::Code& StatementList::code() const
{
    // Offsets hold one entry more than the instructions they cover, the last being the end:
    // lengths 2 and 4 give 0, 2, 6.
    for (size_t i = code_.offsets.size() - 1; i < size(); ++i)
        code_.offsets.push_back(code_.offsets.back() + controller::formLength(formPositions_[i]));
    return code_;
}

const StatementList::LabelText* StatementList::labelAt(size_t position) const
{
    const auto label = std::ranges::lower_bound(labels_, position, {}, &Label::position);
    return label != labels_.end() && label->position == position ? &label->text : nullptr;
}

std::optional<std::vector<uint8_t>> StatementList::assemble() const
{
    struct Target {
        uint64_t label;
        uint32_t position;
    };
    std::vector<Target> byLabel;
    byLabel.reserve(labels_.size());
    for (const Label& label : labels_)
        byLabel.push_back({label.text.key(), label.position});
    std::ranges::sort(byLabel, {}, &Target::label);
    // A doubled label fails the whole list, even if no jump uses it.
    if (std::ranges::adjacent_find(byLabel, {}, &Target::label) != byLabel.end())
        return std::nullopt;

    // Works on a copy, so that the stored jumps keep their places in targets_ and the list can
    // still grow.
    std::vector<Instruction> instructions = code_.instructions;
    for (Instruction& instruction : instructions) {
        if (!isJump(instruction.operation))
            continue;
        const uint64_t label = targets_[instruction.value].key();
        const auto target = std::ranges::lower_bound(byLabel, label, {}, &Target::label);
        if (target == byLabel.end() || target->label != label)
            return std::nullopt;
        // The encoder gets the index of the target instruction, not a byte offset.
        instruction.value = target->position;
    }
    return controller::encode(instructions, formPositions_);
}

std::string StatementList::listing() const
{
    std::string text;
    // One pass suffices, as labels_ is sorted by position.
    auto label = labels_.begin();
    for (size_t i = 0; i < size(); ++i) {
        const bool isLabelled = label != labels_.end() && label->position == i;
        const std::string own = isLabelled ? fmt::format("{}:", (label++)->text.text()) : "";
        const Instruction& instruction = code_.instructions[i];
        const std::string_view target = isJumpAt(i) ? targets_[instruction.value].text() : "";
        text += fmt::format("{:6}{}\n", own, instructionText(instruction, target));
    }
    return text;
}

} // namespace compif
