// Messages as plain text, for callers that have no window to show a trace buffer in.
#include "compile/compiler_api.h"
#include "compile/messages.h"
#include "suite/catalogue/catalogue.h"

namespace compile {
namespace {

constexpr size_t kMaxServiceLength = 25; // what fits a prefix of 30 bytes

char severityLetter(catalogue::Group group)
{
    return group == catalogue::Group::Warning ? 'W' : group == catalogue::Group::Error ? 'E' : 'M';
}

// The compiler's own service and a missing one both come out as a single blank, so that an error
// of its own is printed as "E  :" and the text.
std::string serviceOf(HTraceEntry entry)
{
    host::SystemString service;
    AUTGetTraceServiceID(entry, service.out());
    const bool isShown = !service.bytes().empty() && service.bytes() != objapi::kServiceMrv;
    return std::string(isShown ? service.bytes().substr(0, kMaxServiceLength) : " ");
}

// No value means that the text could not be read, which is not the same as an empty text.
std::optional<std::string> textOf(HTraceEntry entry)
{
    host::SystemString text;
    if (AUTGetTraceText(entry, text.out()) != 0)
        return std::nullopt;
    return std::string(text.bytes());
}

} // namespace
} // namespace compile

using namespace compile;

// Stops with -1 at the first entry whose text cannot be read; the lines printed and the counts
// made up to then remain. Without a stream the output goes to stdout.
int32_t rgWriteMsgLog(HTraceBuffer buffer, FILE* stream, uint16_t& errors, uint16_t& warnings)
{
    errors = warnings = 0;
    for (int32_t index = 0; index < AUTGetNumberOfTraceEntries(buffer); ++index) {
        const HTraceEntry entry = AUTGetTraceEntry(buffer, index);
        const std::optional<std::string> text = textOf(entry);
        if (!text)
            return -1;
        const auto group = static_cast<catalogue::Group>(AUTGetTraceErrGroup(entry));
        errors += group == catalogue::Group::Error;
        warnings += group == catalogue::Group::Warning;
        // The line break comes before each message, so the last line is left open.
        std::fprintf(stream ? stream : stdout, "\n%c %s:%s", severityLetter(group), serviceOf(entry).c_str(),
                     text->c_str());
    }
    return 0;
}

// The text is obtained by logging the message into a buffer of its own and reading back the last
// entry, so the buffer must live until textOf has run.
std::optional<std::string> rgGetMsgText(int32_t number, const gl_dyn_strings& strings)
{
    const objapi::ScopedTraceBuffer buffer(1, objapi::kTraceBufferNormal);
    // Strings past the count become null: with a count of 2, the third and fourth inserts are
    // null.
    const auto insert = [&](uint32_t index) { return index < strings.count ? strings.texts[index] : nullptr; };
    // With too many strings the caller gets the text of the internal error instead of the one
    // asked for.
    if (strings.count > gl_dyn_strings::kMaxCount)
        logMessage(catalogue::kInternalError);
    else
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::Driver, insert(0), insert(1), insert(2), insert(3), 0, 0);
    return textOf(AUTGetLastTraceEntry(buffer.handle()));
}
