// The call of a block as a ready-made text: its name, its parameters one a line with their sections and types as
// comments, the instance placeholder of a function block and the result type of a function.
#pragma once

#include "suite/objapi/object_model.h"

#include <optional>
#include <string>
#include <string_view>

class CMrvQuelleDoc;

namespace workbench {

/// Reads an interface text word by word.
class InterfaceScanner {
public:
    explicit InterfaceScanner(std::string_view text) : text_(text) {}

    /// Empty at the end of the text.
    std::string_view nextWord();
    void skipLine();

private:
    std::string_view text_;
    size_t position_ = 0;
};

enum class ParameterKind : int32_t { End = 0, Input = 1, Output = 2, InOut = 3, Result = 4 };

struct Parameter {
    ParameterKind kind = ParameterKind::End;
    std::string name;
    std::string type;
    std::string prefix;
};

/// The next parameter of the interface; End also at a static one.
Parameter ClassifyDeclarationSection(InterfaceScanner& scanner, int32_t& sectionKind, std::string& prefix);

/// The name under which a block is called: its symbol, in double quotes unless it is a plain name.
std::string GetSymbolicBlockName(HObject block);
/// The call text, which ends on a new line with the indent. It calls the block by `name`, else by
/// GetSymbolicBlockName.
std::string FormatCallTemplate(HObject block, std::string_view indent, std::string_view name = {});

/// The indent of a call that begins at the column (counted from 1) of the line: what stands before it, each tab kept
/// and every other character a blank, so that the call's lines stand under its parenthesis at any tab width.
std::string indentBefore(std::u16string_view line, int32_t column);

/// Lets the user choose a block and gives the text of its call, with the indent before its lines. A block that the
/// source's program lacks is copied into it, with its symbol. Nothing after a cancel.
std::optional<std::string> BuildCallTemplate(CMrvQuelleDoc& document, std::string_view indent);

} // namespace workbench
