// Comments, white space, numbers and option pragmas.
#include "workbench/source/preparser/shared_rules.h"

#include "workbench/app/settings.h"
#include "workbench/source/preparser/pre_parser.h"

namespace workbench::grammar {
namespace {

constexpr std::u16string_view kBlanks = u" \t\v\f";
constexpr std::u16string_view kLineBreaks = u"\n\r";
// The apostrophe has to be among these: in `:= '200'` the capture then stops at "200" and leaves
// the closing apostrophe for assignment().
constexpr std::u16string_view kNameDelimiters = u"[]();:,. <>=+-/*&%#'";
constexpr int32_t kMaxStringLength = 254;

struct SwitchPragma {
    std::u16string_view keyword;
    bool CMrvCompileOptions::*option;
};

constexpr SwitchPragma kSwitchPragmas[] = {
    {u"OverwriteBlocks", &CMrvCompileOptions::Overwrite},   {u"GenerateReferenceData", &CMrvCompileOptions::Xref},
    {u"KXServerActive", &CMrvCompileOptions::ServAttr},     {u"CreateObjectCode", &CMrvCompileOptions::ObjectCode},
    {u"OptimizeObjectCode", &CMrvCompileOptions::Optimize}, {u"MonitorArrayLimits", &CMrvCompileOptions::RangeCheck},
    {u"CreateDebugInfo", &CMrvCompileOptions::DebugInfo},   {u"SetOKFlag", &CMrvCompileOptions::OKFlag},
};

Node lineComment()
{
    // The loop ends on lineBreak(), not atLineBreak(), so the line is counted here.
    return sequence({keyword(u"//"), skipTo({lineBreak()})});
}

Node commentStart()
{
    return keyword(u"(*").then(&CMrvPreParser::OpenComment);
}

Node commentEnd()
{
    return keyword(u"*)").then(&CMrvPreParser::CloseComment);
}

// An inner "(*" is plain text here, so "(* a (* b *)" is a whole comment, closed by the first
// "*)".
Node flatComment()
{
    return sequence({commentStart(), scan({keyword(u"*)"), lineBreak()}), commentEnd()});
}

// As in the scanner, "//" hides the rest of its line, and so a "*)" on it.
Node nestedComment()
{
    // The index of the scan in the sequence below, where commentStart() is step 0. A step put in
    // front of the scan has to move this number too. In "(* a (* b *) c *)" the inner "(*" jumps
    // back here at depth 2, the first "*)" leaves depth 1 and jumps back again, and the second one
    // ends the comment. Text that ends inside the comment leaves the sequence before commentEnd()
    // could fail.
    constexpr size_t kCommentText = 1;
    return sequence({
        commentStart(),
        scan({keyword(u"//"), keyword(u"(*"), keyword(u"*)"), lineBreak()}).yielding(true),
        jumpIf(lineComment(), kCommentText),
        jumpIf(commentStart(), kCommentText),
        jumpIf(endOfText(), kSequenceEnd),
        commentEnd(),
        jumpIf(act(&CMrvPreParser::isInComment), kCommentText),
    });
}

// A function rather than a value, because the source grammar is built once and kept: a setting
// read while building would hold for good.
bool NestedCommentsAllowed(CMrvPreParser&)
{
    return theSettings.GetNestedComments();
}

Node assignment(Node value)
{
    return sequence({optionalSpace(), keyword(u":="), optionalSpace(), keyword(u"'"), std::move(value), keyword(u"'")});
}

Node yesOrNo()
{
    const auto flag = [](std::u16string_view text, bool on) {
        return keyword(text).then([on](CMrvPreParser& parser) { return parser.SetFlagValue(on); });
    };
    // The long spellings come first. If "Y" were tried first on 'Yes', "es" would stand where
    // assignment() expects the apostrophe.
    return any({flag(u"Yes", true), flag(u"Y", true), flag(u"No", false), flag(u"N", false)});
}

bool resetOptions(CMrvPreParser& parser)
{
    parser.SetOptions(std::nullopt);
    return true;
}

Node option()
{
    Nodes options = {keyword(u"ResetOptions").then(resetOptions)};
    for (const SwitchPragma& row : kSwitchPragmas) {
        // The reference to the row stays valid after this function returns, since the table has
        // static storage.
        const auto set = [&row](CMrvPreParser& parser) { return parser.SetOption(row.option); };
        options.push_back(sequence({keyword(row.keyword), assignment(yesOrNo())}).then(set));
    }
    // An empty value reads as 0, which is below the minimum of 1 and therefore refused.
    options.push_back(sequence({keyword(u"SetMaximumStringLength"), assignment(number(1, kMaxStringLength))})
                          .then(&CMrvPreParser::setMaxStringLength));
    return any(std::move(options));
}

} // namespace

Node lineBreak()
{
    // The pair is tried before the single characters, so that "\r\n" counts one line and not two.
    return any({keyword(u"\r\n").then(&CMrvPreParser::CountLine), oneOf(kLineBreaks).then(&CMrvPreParser::CountLine)})
        .consuming();
}

Nodes space()
{
    return {skipAll(kBlanks).consuming(), lineComment().consuming(),
            ifElse(NestedCommentsAllowed, nestedComment(), flatComment()).consuming(), lineBreak()};
}

Node optionalSpace()
{
    // Yields true even where there is nothing to skip, so it cannot fail the sequence it stands
    // in.
    return repeat(space()).yielding(true);
}

Node name()
{
    return capture({oneOf(kBlanks), oneOf(kNameDelimiters), atLineBreak()});
}

Node atLineBreak()
{
    return oneOf(kLineBreaks);
}

Node number(int32_t min, int32_t max)
{
    // This overload passes on to the virtual ReadNumber, so a derived pre-parser can add its own
    // reporting.
    return name().then([min, max](CMrvPreParser& parser) { return parser.ReadNumber(min, max); });
}

Node pragma()
{
    // The step behind the brace. After a ";" another option is required, and the MRV_ prefix may
    // be given again or left out.
    constexpr size_t kNextOption = 1;
    return sequence({
        keyword(u"{"),
        optionalSpace(),
        keyword(u"MRV_").yielding(true),
        option(),
        optionalSpace(),
        jumpIf(keyword(u";"), kNextOption),
        keyword(u"}"),
    });
}

} // namespace workbench::grammar
