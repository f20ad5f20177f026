// The workbench's messages in the compiler's form.
#include "workbench/compile/logging.h"

#include "base/logging.h"
#include "base/no_heap.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"

#include <fmt/format.h>

namespace workbench {

void LogMessageAt(int32_t number, int32_t line, int32_t column, const std::string& text)
{
    rgLogMRVMessage(number, RG_MRV_COMPONENTS::Driver, fmt::format("{:05}", line).c_str(),
                    fmt::format("{:05}", column + 1).c_str(), text.c_str(), line, static_cast<uint16_t>(column + 1));
}

void LogMessageAt(int32_t number, int32_t line, int32_t column, const std::string& text, const std::string& text2)
{
    rgLogMRVMessage(number, RG_MRV_COMPONENTS::Driver, fmt::format("{:05}", line).c_str(),
                    fmt::format("{:05}", column + 1).c_str(), text.c_str(), text2.c_str(), line,
                    static_cast<uint16_t>(column + 1));
}

bool runCatchingNoMemory(const std::function<bool()>& run)
{
    // Reports with constants alone, at line and column 0: formatting a text here would ask for
    // memory just when it has run out.
    return onNoMemory(run, [] { rgLogMRVMessage(catalogue::kOutOfMemory, RG_MRV_COMPONENTS::Driver, 0, 0); });
}

bool expectSuccess(bool succeeded)
{
    // The argument comes back unchanged, so a caller can wrap a call in its own condition and
    // still branch on the failure.
    if (!succeeded)
        objapi::showError(catalogue::kInternalError);
    return succeeded;
}

} // namespace workbench
