#include "programs/program_file.h"

#include "host/ascii.h"

#include <fmt/core.h>

#include <sstream>

namespace test {
namespace {

void appendItems(std::vector<std::string>& items, std::string_view text, char separator)
{
    std::istringstream stream{std::string(text)};
    for (std::string item; std::getline(stream, item, separator);) {
        if (!host::trim(item).empty())
            items.emplace_back(host::trim(item));
    }
}

void readHeader(ProgramFile& program, std::string_view line)
{
    const size_t colon = line.find(':');
    if (!line.starts_with("//") || colon == std::string_view::npos)
        return;
    const std::string_view key = host::trim(line.substr(2, colon - 2));
    const std::string_view value = host::trim(line.substr(colon + 1));
    if (key == "flags")
        appendItems(program.flags, value, ' ');
    else if (key == "symbols")
        appendItems(program.symbols, value, ',');
    else if (key == "set")
        appendItems(program.assignments, value, ',');
    else if (key == "expect")
        appendItems(program.expectations, value, ',');
    else if (key == "cycles" && !value.empty())
        program.cycles = value;
}

void readMessages(ProgramFile& program, std::string_view line, const std::string& file, int lineNumber,
                  const std::string& severity)
{
    const std::string mark = severity + ':';
    for (size_t at = line.find(mark, line.find("//")); at != std::string_view::npos; at = line.find(mark, at + 1)) {
        const std::string_view rest = line.substr(at + mark.size());
        std::vector<std::string> numbers;
        appendItems(numbers, rest.substr(0, rest.find_first_not_of("0123456789, ")), ',');
        for (const std::string& number : numbers) {
            program.messages.insert(messageText(file, lineNumber, severity, number));
            program.hasErrors |= severity == "error";
        }
    }
}

} // namespace

ProgramFile parseProgramFile(const std::string& text, const std::string& file)
{
    ProgramFile program;
    std::istringstream stream(text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        ++lineNumber;
        readHeader(program, host::trim(line));
        readMessages(program, line, file, lineNumber, "error");
        readMessages(program, line, file, lineNumber, "warning");
    }
    return program;
}

void mergeProgramFile(ProgramFile& program, const ProgramFile& source)
{
    const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    append(program.flags, source.flags);
    append(program.symbols, source.symbols);
    append(program.assignments, source.assignments);
    append(program.expectations, source.expectations);
    program.messages.insert(source.messages.begin(), source.messages.end());
    program.hasErrors |= source.hasErrors;
}

std::string messageText(const std::string& file, int line, const std::string& severity, const std::string& number)
{
    return fmt::format("{} line {}: {} {}", file, line, severity, number);
}

} // namespace test
