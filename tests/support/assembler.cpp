// There is no grammar here: a statement means the instruction whose listing it is, found by trying the forms with the
// values that its last number could stand for.
#include "support/assembler.h"

#include "controller/code/encoding.h"
#include "controller/code/instruction_set.h"
#include "controller/code/instruction_text.h"

#include <bit>
#include <map>
#include <sstream>

namespace test {
namespace {

using namespace controller;

// Lists the values that the statement's last number could stand for. Wrong guesses do no harm,
// since parseStatement keeps only one whose listing gives the same text.
std::vector<uint32_t> candidateValues(const std::string& statement)
{
    const size_t last = statement.find_last_of("0123456789");
    if (last == std::string::npos && statement.find("16#") == std::string::npos)
        return {0};
    // A hexadecimal number is taken as it stands and is the only candidate.
    if (const size_t hex = statement.find("16#"); hex != std::string::npos)
        return {static_cast<uint32_t>(std::stoul(statement.substr(hex + 3), nullptr, 16))};

    // Takes the longest run of number characters up to the last digit. "4.3" gives whole 4 and bit
    // 3, so bits is 4 * 8 + 3 = 35; "-2.3" gives -19, kept to 16 bits as 0xFFED.
    const std::string number = statement.substr(statement.find_last_not_of("0123456789.-+e", last) + 1);
    const auto whole = static_cast<uint32_t>(std::atoll(number.c_str()));
    const auto bit = static_cast<uint32_t>(statement[last] - '0');
    const uint32_t bits = number.starts_with('-') ? (whole * 8 - bit) & 0xFFFF : whole * 8 + bit;
    std::vector<uint32_t> values{0, whole & 0xFFFF, whole, whole * 8, bits};
    // The same digits read as a REAL.
    values.push_back(std::bit_cast<uint32_t>(std::strtof(number.c_str(), nullptr)));
    // Pointers with an area in the top byte: 4.3 with area 0x83 is 0x83000023.
    for (uint32_t area = 0x80; area <= 0x87; ++area)
        values.push_back(area << 24 | bits);
    return values;
}

// Tries each operation with each form it accepts and each candidate; the first match wins.
Instruction parseStatement(const std::string& statement, const std::string& target)
{
    const std::vector<uint32_t> values = candidateValues(statement);
    // An int, because a uint8_t would wrap after 255 and the loop would not end.
    for (int code = 0; code <= UINT8_MAX; ++code) {
        const auto operation = static_cast<Operation>(code);
        // A quick filter: the mnemonic has to start within the first three characters. An empty
        // one would be found at 0 in any statement.
        if (statement.find(mnemonic(operation)) > 2 || mnemonic(operation).empty())
            continue;
        for (const FormEntry& entry : forms()) {
            for (uint32_t value : accepts(operation, entry) ? std::span(values) : std::span<uint32_t>()) {
                const Instruction instruction{operation, entry.form, value};
                if (instructionText(instruction, target) == statement && encodedLength(instruction))
                    return instruction;
            }
        }
    }
    throw std::invalid_argument("no instruction: " + statement);
}

} // namespace

std::vector<Instruction> parseProgram(std::string_view program)
{
    std::vector<Instruction> instructions;
    std::vector<std::string> targets;
    std::map<std::string, uint32_t> labels;
    std::istringstream stream{std::string(program)};
    // Skipping white space first also means that nothing after the last ';' makes no empty
    // statement.
    for (std::string statement; std::getline(stream >> std::ws, statement, ';');) {
        if (const size_t colon = statement.find(": "); colon != std::string::npos) {
            labels[statement.substr(0, colon)] = instructions.size();
            statement.erase(0, colon + 2);
        }
        // The last word, which for a jump is its label. It is passed on so that the listing of the
        // jump can match.
        targets.push_back(statement.substr(statement.rfind(' ') + 1));
        // Kept between calls, as the search is long and tests repeat statements.
        static std::map<std::string, Instruction> known;
        if (!known.contains(statement))
            known.emplace(statement, parseStatement(statement, targets.back()));
        instructions.push_back(known[statement]);
    }
    // Done last, since a jump may name a label further down. The value becomes the index of the
    // labelled instruction; an unknown label throws.
    for (size_t i = 0; i < instructions.size(); ++i) {
        if (isJump(instructions[i].operation))
            instructions[i].value = labels.at(targets[i]);
    }
    return instructions;
}

std::vector<uint8_t> assemble(std::string_view program)
{
    return encode(parseProgram(program));
}

} // namespace test
