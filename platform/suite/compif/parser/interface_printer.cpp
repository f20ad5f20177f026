// The editor's call template reads this text with a very simple reader, which fixes its form: keywords in upper case,
// one declaration a line, and only `//` comments.
#include "suite/compif/parser/interface_printer.h"

#include "suite/compif/declarations/types.h"
#include "suite/compif/parser/literal_printer.h"

#include <fmt/format.h>

#include <algorithm>

namespace compif {
namespace {

int structureLevels(const Declarations& declarations)
{
    int levels = 0;
    for (const Declaration& declaration : declarations) {
        if (declaration.type == VarsType::Struct)
            levels = std::max(levels, structureLevels(declaration.members) + 1);
    }
    return levels;
}

template <typename Items, typename Print>
std::string joined(const Items& items, std::string_view separator, Print print)
{
    std::string text;
    for (const auto& item : items) {
        text += text.empty() ? "" : separator;
        text += print(item);
    }
    return text;
}

std::string printAttribute(const Attribute& attribute)
{
    return (isIdentifier(attribute.name) ? attribute.name : quoted(attribute.name)) + " := " + quoted(attribute.value);
}

std::string printBounds(const Bounds& bounds)
{
    return fmt::format("{}..{}", bounds.low, bounds.high);
}

std::string printRuns(const std::vector<Run>& runs, const Declaration& declaration)
{
    return joined(runs, ", ", [&](const Run& run) {
        const bool isGroup = !run.group.empty();
        const std::string text = isGroup ? printRuns(run.group, declaration) : printValue(run.value, declaration);
        return isGroup || run.count > 1 ? fmt::format("{}({})", run.count, text) : text;
    });
}

// A value in place is attached also where the source gave none, so its default is not worth writing.
bool showsValues(const Declaration& declaration)
{
    if (!declaration.isArray && hasValueInPlace(declaration.type))
        return declaration.effectiveValue() != defaultValue(declaration.type);
    return !declaration.values.empty();
}

std::string printDeclaration(const Declaration& declaration, const std::string& indent);

std::string printType(const Declaration& declaration, const std::string& indent)
{
    if (declaration.type == VarsType::String)
        return fmt::format("STRING[{}]", declaration.stringLength);
    if (isBlockType(declaration.type))
        return nameOf(declaration.blockType());
    if (declaration.type != VarsType::Struct)
        return std::string(simpleTypeName(declaration.type));

    std::string text = "STRUCT\n";
    for (const Declaration& member : declaration.members)
        text += printDeclaration(member, indent + "  ");
    return text + indent + "END_STRUCT";
}

std::string printDeclaration(const Declaration& declaration, const std::string& indent)
{
    std::string text = indent + (isKeyword(declaration.name) ? "#" : "") + declaration.name;
    if (!declaration.attributes.empty())
        text += " {" + joined(declaration.attributes, "; ", printAttribute) + "}";
    text += " : ";
    if (declaration.isArray)
        text += "ARRAY[" + joined(declaration.dimensions, ", ", printBounds) + "] OF ";
    text += printType(declaration, indent);
    if (showsValues(declaration))
        text += " := " + printRuns(declaration.values, declaration);
    return text + (declaration.comment.empty() ? ";" : "; //") + declaration.comment + "\n";
}

} // namespace

std::optional<std::string> printInterface(const Declarations& declarations)
{
    if (structureLevels(declarations) > kMaxStructureLevels)
        return std::nullopt;

    std::string text;
    for (const auto& [section, word] : kSectionWords) {
        std::string lines;
        for (const Declaration& declaration : declarations) {
            if (declaration.section == section)
                lines += printDeclaration(declaration, "  ");
        }
        if (!lines.empty())
            text += fmt::format("{}\n{}END_VAR\n", word, lines);
    }
    return text.empty() ? "\n" : text;
}

} // namespace compif
