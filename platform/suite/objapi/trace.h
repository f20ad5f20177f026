// The error log of the project object API: numbered messages, and the trace buffers that collect them.
//
// Statuses are 0 or negative. Texts are the addresses of system strings with 8-bit text, and the caller frees those
// that it is given. Only the component text and the inserts of the log calls are C strings.
#pragma once

#include "host/system_string.h"

#include <cstdarg>
#include <functional>

using HTraceBuffer = host::Handle;
using HTraceEntry = host::Handle;

extern "C" {

// The inserts end at a null pointer, or behind the last one that the message's catalogue row uses. The functions in
// namespace objapi below append that null pointer.
[[gnu::sentinel]] int32_t AUTLogError(const char* component, int32_t errorId, int32_t number, int32_t severity, ...);
int32_t AUTLogErrorVar(const char* component, int32_t errorId, int32_t number, int32_t severity, va_list inserts);
[[gnu::sentinel]] int32_t AUTLogErrorNumber(int32_t code, int32_t severity, ...);
int32_t AUTLogErrorNumberVar(int32_t code, int32_t severity, va_list inserts);
/// AUTLogError with none, one or two inserts.
int32_t AUTLogError0(const char* component, int32_t errorId, int32_t number, int32_t severity);
int32_t AUTLogError1(const char* component, int32_t errorId, int32_t number, int32_t severity, const char* insert);
int32_t AUTLogError2(const char* component, int32_t errorId, int32_t number, int32_t severity, const char* first,
                     const char* second);

/// Remembers a mode for a pair of numbers and returns the previous one.
int32_t AUTSetErrMode(int32_t group, int32_t errorClass, int32_t mode);
int32_t AUTSetErrorTitle(BSTR* title);
int32_t AUTFlushDelayedError(HTraceEntry entry, int32_t flags);

/// While a file is set, each message outside a silent buffer is also written to it as one line. `startAnew` empties
/// the file first, and an empty name ends the tracing.
int32_t AUTSetTraceFile(BSTR* name, BOOL startAnew);
int32_t AUTGetTraceFile(BSTR* name);

/// A full buffer drops its oldest entry.
HTraceBuffer AUTCreateTraceBuffer(int32_t capacity, int32_t kind);
int32_t AUTDeleteTraceBuffer(HTraceBuffer buffer);

/// One buffer is active per process, or none. Returns the previous one.
HTraceBuffer AUTSetActiveTraceBuffer(HTraceBuffer buffer);
HTraceBuffer AUTGetActiveTraceBuffer();

/// Entries count from 0 and belong to their buffer; releasing one is optional.
int32_t AUTGetNumberOfTraceEntries(HTraceBuffer buffer);
HTraceEntry AUTGetTraceEntry(HTraceBuffer buffer, int32_t index);
HTraceEntry AUTGetLastTraceEntry(HTraceBuffer buffer);
int32_t AUTReleaseTraceEntry(HTraceEntry entry);

int32_t AUTGetTraceText(HTraceEntry entry, BSTR* text);
/// A catalogue::Group, or -1 without such an entry.
int32_t AUTGetTraceErrGroup(HTraceEntry entry);
int32_t AUTGetTraceErrorID(HTraceEntry entry);
uint32_t AUTGetTraceAdditionalInfo(HTraceEntry entry);
int32_t AUTSetTraceAdditionalInfo(HTraceEntry entry, uint32_t value, int32_t reserved);
int32_t AUTGetTraceServiceID(HTraceEntry entry, BSTR* service);
int32_t AUTGetTraceServiceNumber(HTraceEntry entry);
/// Fails: no message has a help file.
int32_t AUTGetTraceHelpFile(HTraceEntry entry, BSTR* file);
int32_t AUTConvertServiceNumber2ID(int32_t serviceNumber, BSTR* service);

} // extern "C"

namespace objapi {

inline constexpr const char* kServiceMrv = "MRV";
inline constexpr int32_t kServiceNumberMrv = 0xFFF1;

inline constexpr int32_t kSeverityLog = 2;
inline constexpr int32_t kSeverityShow = 3; ///< also shown to the user, whichever buffer is active

inline constexpr int32_t kTraceBufferNormal = 1;
inline constexpr int32_t kTraceBufferSilent = 2; ///< its messages stay out of the trace file

inline const char* insertOf(const char* text)
{
    return text ? text : "";
}

template <typename... Texts>
int32_t logMessage(const char* component, int32_t number, int32_t severity, Texts... inserts)
{
    return AUTLogError(component, number, number, severity, insertOf(inserts)..., nullptr);
}

/// Logs a message of the product and shows it.
inline int32_t showError(int32_t number)
{
    return logMessage(kServiceMrv, number, kSeverityShow);
}

/// Logs a status code of the suite and shows it.
inline int32_t showErrorCode(int32_t code)
{
    return AUTLogErrorNumber(code, kSeverityShow, nullptr);
}

/// Shows a message; both texts are in the application code page.
using MessageHook = std::function<void(std::string_view title, std::string_view text)>;

/// Returns the previous hook. Without one, messages go to stderr.
MessageHook setMessageHook(MessageHook hook);

/// A new buffer that is active for a scope.
class [[nodiscard]] ScopedTraceBuffer {
public:
    ScopedTraceBuffer(int32_t capacity, int32_t kind)
        : buffer_(AUTCreateTraceBuffer(capacity, kind)), previous_(AUTSetActiveTraceBuffer(buffer_))
    {
    }
    ScopedTraceBuffer(const ScopedTraceBuffer&) = delete;
    ScopedTraceBuffer& operator=(const ScopedTraceBuffer&) = delete;

    ~ScopedTraceBuffer()
    {
        AUTSetActiveTraceBuffer(previous_);
        AUTDeleteTraceBuffer(buffer_);
    }

    HTraceBuffer handle() const { return buffer_; }

private:
    HTraceBuffer buffer_;
    HTraceBuffer previous_;
};

} // namespace objapi
