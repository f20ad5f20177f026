// Reading the "PARAM" text of an outside call.
#include "workbench/source/automation/call_parameters.h"

#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"

#include <sstream>

namespace workbench {
namespace {

/// In the order of their words.
constexpr bool CMrvCompileOptions::*kOptions[] = {
    &CMrvCompileOptions::Overwrite,  &CMrvCompileOptions::ObjectCode, &CMrvCompileOptions::Optimize,
    &CMrvCompileOptions::RangeCheck, &CMrvCompileOptions::DebugInfo,  &CMrvCompileOptions::OKFlag,
    &CMrvCompileOptions::Xref,       &CMrvCompileOptions::ServAttr,
};

std::string nextWord(std::istream& words)
{
    std::string word;
    words >> word;
    return word;
}

void readSwitch(std::istream& words, bool& option)
{
    if (const std::string word = nextWord(words); !word.empty())
        option = word.front() != '0';
}

} // namespace

bool CallParameters::ApplyCallParameters(std::string_view text)
{
    if (text.empty())
        return false;
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    savedOptions_ = options;
    host::SystemString traceFile;
    AUTGetTraceFile(traceFile.out());
    savedTraceFile_ = traceFile.bytes();
    constexpr std::string_view kMarker = "PARAM";
    if (!text.starts_with(kMarker))
        return true;

    // Twelve words apart by blanks: the one that begins with the marker, the options, the progress display, one left
    // unread and the trace file.
    std::istringstream words{std::string(text)};
    nextWord(words);
    for (const auto option : kOptions)
        readSwitch(words, options.*option);
    readSwitch(words, theApp.state.showProgress);
    nextWord(words);
    if (const std::string name = nextWord(words); !name.empty())
        AUTSetTraceFile(host::SystemString(name).in(), TRUE);
    return true;
}

void CallParameters::RestoreCallParameters()
{
    if (!savedOptions_)
        return;
    for (const auto option : kOptions)
        theSettings.GetCompileOptions()->*option = *savedOptions_.*option;
    savedOptions_.reset();
    theApp.state.showProgress = true;
    AUTSetTraceFile(host::SystemString(savedTraceFile_).in(), FALSE);
}

} // namespace workbench
