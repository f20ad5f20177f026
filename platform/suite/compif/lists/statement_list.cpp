// Labels to jump targets and back, and the listing.
#include "suite/compif/lists/statement_list.h"

#include "controller/code/instruction_text.h"

#include <fmt/format.h>

#include <set>
#include <unordered_map>

namespace compif {
namespace {

using controller::Instruction;

std::string labelText(size_t number)
{
    return fmt::format("{}{:03x}", static_cast<char>('A' + (number >> 12)), number & 0xFFF);
}

} // namespace

StatementList::StatementList(controller::Code code) : code_(std::move(code)), labels_(code_.instructions.size())
{
    std::set<uint32_t> targets;
    for (const Instruction& instruction : code_.instructions) {
        if (isJump(instruction.operation))
            targets.insert(instruction.value);
    }
    for (size_t number = 0; uint32_t target : targets)
        labels_[target].own = labelText(number++);
    for (size_t i = 0; i < size(); ++i) {
        if (isJump(code_.instructions[i].operation))
            labels_[i].target = labels_[code_.instructions[i].value].own;
    }
}

bool StatementList::append(const Instruction& instruction, std::string_view label, std::string_view target)
{
    const auto length = encodedLength(instruction);
    if (!length)
        return false;
    code_.instructions.push_back(instruction);
    code_.offsets.push_back(code_.offsets.back() + *length);
    labels_.push_back({std::string(label), std::string(target)});
    return true;
}

void StatementList::removeLast()
{
    code_.instructions.pop_back();
    code_.offsets.pop_back();
    labels_.pop_back();
}

std::optional<std::vector<uint8_t>> StatementList::assemble() const
{
    std::unordered_map<std::string_view, uint32_t> positions;
    for (uint32_t i = 0; i < size(); ++i) {
        if (!labels_[i].own.empty() && !positions.emplace(labels_[i].own, i).second)
            return std::nullopt;
    }

    std::vector<Instruction> instructions = code_.instructions;
    for (size_t i = 0; i < size(); ++i) {
        if (!isJump(instructions[i].operation))
            continue;
        const auto target = positions.find(labels_[i].target);
        if (target == positions.end())
            return std::nullopt;
        instructions[i].value = target->second;
    }
    return controller::encode(instructions);
}

std::string StatementList::listing() const
{
    std::string text;
    for (size_t i = 0; i < size(); ++i) {
        const auto& [own, target] = labels_[i];
        text += fmt::format("{:6}{}\n", own.empty() ? "" : own + ':', instructionText(code_.instructions[i], target));
    }
    return text;
}

} // namespace compif
