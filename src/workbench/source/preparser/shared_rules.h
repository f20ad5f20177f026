// The rules that sources and make files have in common.
#pragma once

#include "workbench/source/preparser/grammar.h"

namespace workbench::grammar {

inline constexpr std::u16string_view kOperators = u"[];:,<>=+/*&";

/// Consumes a line break and counts the line. The end of the text is a line break too.
Node lineBreak();
/// The same as the terminator of a loop, which leaves it in place.
Node atLineBreak();
/// Blanks, comments and line breaks: the children of a repeat.
Nodes space();
Node optionalSpace();
/// Captures up to the next blank, delimiter or line break.
Node name();
/// Leaves its value in the pre-parser.
Node number(int32_t min, int32_t max);
/// { MRV_CreateDebugInfo := 'yes'; ResetOptions }
Node pragma();

} // namespace workbench::grammar
