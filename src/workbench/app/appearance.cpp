/*
 * Builds the default colour and style tables by category index, and cuts the full colour table
 * down to the part that printing uses.
 */
#include "workbench/app/appearance.h"

#include <algorithm>

namespace workbench {

Colours factoryColours()
{
    using namespace category;
    // The braces zero the table, so categories not named below, such as Text, are black.
    Colours colours{};
    colours[Keywords] = colours[Types] = colours[Identifiers] = colours[Functions] = rgb(0, 0, 255);
    colours[Operators] = rgb(128, 128, 0);
    colours[Constants] = colours[Strings] = rgb(255, 0, 255);
    colours[Comments] = colours[LineComments] = rgb(0, 128, 128);
    colours[Skz] = rgb(128, 0, 128);
    // A value whose statement no longer runs keeps its last text, in the grey of a button's shadow.
    colours[Debug3] = rgb(128, 128, 128);
    return colours;
}

Styles factoryStyles()
{
    Styles styles;
    styles.fill(style::kNormal);
    styles[category::Keywords] = style::kBold;
    return styles;
}

PrintStyles factoryPrintStyles()
{
    PrintStyles styles;
    styles.fill(style::kNormal);
    styles[category::Keywords] = style::kBold;
    styles[category::Comments] = styles[category::LineComments] = style::kItalic;
    return styles;
}

PrintColours syntaxColoursOf(const Colours& colours)
{
    PrintColours syntaxColours;
    // Takes the first 11 of 18 entries, Text to Skz, which works only while the syntax categories
    // lead the enumeration.
    std::copy_n(colours.begin(), syntaxColours.size(), syntaxColours.begin());
    return syntaxColours;
}

} // namespace workbench
