// The plant that the tests of interrupted and failing recompiles store: FC1 to FCn, each giving 100 * n + the
// version, and an OB1 that puts FCn into MW(2n).
#pragma once

#include <fmt/format.h>

#include <string>

namespace test {

struct PlantShape {
    int functions;
    int loops;      ///< FOR loops in each function
    int spares = 0; ///< local variables beside the two that the loops use
};

inline std::string plantText(int version, PlantShape shape)
{
    std::string text;
    for (int n = 1; n <= shape.functions; ++n) {
        text += fmt::format("FUNCTION FC{} : INT\nVAR_TEMP i, s", n);
        for (int spare = 1; spare <= shape.spares; ++spare)
            text += fmt::format(", spare{}", spare);
        text += " : INT; END_VAR\nBEGIN\n  s := 0;\n";
        for (int loop = 0; loop < shape.loops; ++loop)
            text += fmt::format("  FOR i := 1 TO {} DO s := s + i * {}; END_FOR;\n", loop + 2, version);
        text += fmt::format("  FC{} := {};\nEND_FUNCTION\n", n, 100 * n + version);
    }
    text += "ORGANIZATION_BLOCK OB1\nBEGIN\n";
    for (int n = 1; n <= shape.functions; ++n)
        text += fmt::format("  MW{} := INT_TO_WORD(FC{}());\n", 2 * n, n);
    return text + "END_ORGANIZATION_BLOCK\n";
}

} // namespace test
