/*
 * Keeps the error log of the process: it formats messages from the catalogue, holds them in trace
 * buffers, appends them to a trace file and shows them. The logging functions all end in log,
 * which fills the active buffer, then writes the file, and shows the message last. Entries lie in
 * a handle table of their own and buffers hold only their handles, so an entry lives until its
 * buffer pushes it out or is deleted. One ErrorLog holds all of this state.
 */
#include "suite/objapi/trace.h"

#include "host/code_page.h"
#include "host/handle_table.h"
#include "suite/catalogue/catalogue.h"
#include "suite/guarded.h"

#include <fmt/core.h>

#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;

struct Entry {
    std::string service;
    int32_t errorId;
    std::string text;
    uint32_t additionalInfo = 0;
};

// The oldest entry is at the front. While a silent buffer is active, messages do not go to the
// trace file.
struct Buffer {
    size_t capacity;
    bool silent;
    std::deque<HTraceEntry> entries;
};

// No active buffer is 0, and an empty traceFile turns the file off.
struct ErrorLog {
    host::HandleTable<Buffer> buffers;
    host::HandleTable<Entry> entries;
    HTraceBuffer active = 0;
    std::string title;
    std::string traceFile;
    std::map<std::pair<int32_t, int32_t>, int32_t> modes;
    objapi::MessageHook hook;
};

/// Never destroyed, since the destructors of other libraries' statics may still log.
ErrorLog& errorLog()
{
    static auto* log = new ErrorLog;
    return *log;
}

std::vector<std::string_view> readInserts(int32_t errorId, va_list list)
{
    const catalogue::Message* message = catalogue::findMessage(errorId);
    std::vector<std::string_view> inserts;
    // The argument list does not carry its length, so the catalogue's insert count limits the
    // reading and a null ends it early. A message with two inserts logged through AUTLogError1
    // reads one, then meets the null. An unknown id reads nothing.
    while (message && inserts.size() < message->insertCount()) {
        const char* insert = va_arg(list, const char*);
        if (!insert)
            break;
        // The views point into the caller's strings, so the text must be formatted before the
        // logging call returns.
        inserts.emplace_back(insert);
    }
    return inserts;
}

void append(Buffer& buffer, const Entry& entry)
{
    buffer.entries.push_back(errorLog().entries.add(entry));
    // The new entry goes in before the oldest goes out: with a capacity of 2, the third entry
    // makes the size 3 and the first is dropped. Its handle is no longer valid from then on.
    if (buffer.entries.size() > buffer.capacity) {
        errorLog().entries.remove(buffer.entries.front());
        buffer.entries.pop_front();
    }
}

bool writeToTraceFile(const Entry& entry)
{
    // Having no trace file counts as success.
    if (errorLog().traceFile.empty())
        return true;
    const char* group = catalogue::groupOf(entry.errorId) == catalogue::Group::Warning ? "warning" : "error";
    // Negative ids are written as their 32-bit pattern, so -1 becomes 0xFFFFFFFF; others are
    // decimal.
    const std::string number = entry.errorId < 0 ? fmt::format("0x{:08X}", static_cast<uint32_t>(entry.errorId))
                                                 : std::to_string(entry.errorId);
    // The file is opened anew for each message and closed again on return. std::endl flushes
    // before good() is asked, so that a failed write is noticed.
    std::ofstream file(errorLog().traceFile, std::ios::app);
    file << fmt::format("{} {}: {}", group, number, host::toUtf8(entry.text)) << std::endl;
    return file.good();
}

void show(const std::string& text)
{
    // Copies, because a message box runs a loop in which both may change.
    const std::string title = errorLog().title;
    // The hook gets the text in the application code page; only the output to stderr is converted
    // to UTF-8.
    if (const objapi::MessageHook hook = errorLog().hook)
        hook(title, text);
    else
        std::cerr << host::toUtf8(title.empty() ? text : title + ": " + text) << '\n';
}

int32_t log(const char* service, int32_t errorId, int32_t severity, va_list inserts)
{
    return suite::guarded(kFailed, [&] {
        const Entry entry{objapi::insertOf(service), errorId,
                          catalogue::formatMessage(errorId, readInserts(errorId, inserts))};
        Buffer* buffer = errorLog().buffers.find(errorLog().active);
        if (buffer)
            append(*buffer, entry);
        // A silent buffer skips the file and counts as traced. Without an active buffer the file
        // is written.
        const bool traced = (buffer && buffer->silent) || writeToTraceFile(entry);
        // Showing comes last, because a hook may run a message loop in which the buffer is
        // deleted; the pointer is not used after this.
        if (severity == objapi::kSeverityShow)
            show(entry.text);
        // The status tells of the trace file alone, not of whether the message was shown.
        return traced ? kOk : kFailed;
    });
}

int32_t handOut(std::string_view text, BSTR* out)
{
    // The string is allocated by its length in bytes, since it holds code page text and not wide
    // characters. The caller owns it and frees it with SysFreeString.
    if (!out)
        return kFailed;
    *out = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? kOk : kFailed;
}

std::string_view textAt(BSTR* text)
{
    // A null pointer is treated like a pointer to a null string.
    return host::bytesOf(text ? *text : nullptr);
}

Entry* findEntry(HTraceEntry entry)
{
    return errorLog().entries.find(entry);
}

} // namespace

objapi::MessageHook objapi::setMessageHook(MessageHook hook)
{
    // Returns the former hook, so that the caller can put it back.
    return std::exchange(errorLog().hook, std::move(hook));
}

int32_t AUTLogError(const char* component, int32_t errorId, int32_t, int32_t severity, ...)
{
    va_list inserts;
    va_start(inserts, severity);
    // The status is kept in a variable so that va_end runs before the return.
    const int32_t status = log(component, errorId, severity, inserts);
    va_end(inserts);
    return status;
}

int32_t AUTLogErrorVar(const char* component, int32_t errorId, int32_t, int32_t severity, va_list inserts)
{
    return log(component, errorId, severity, inserts);
}

int32_t AUTLogErrorNumber(int32_t code, int32_t severity, ...)
{
    va_list inserts;
    va_start(inserts, severity);
    const int32_t status = log("", code, severity, inserts);
    va_end(inserts);
    return status;
}

int32_t AUTLogErrorNumberVar(int32_t code, int32_t severity, va_list inserts)
{
    // Messages logged by number alone have an empty service.
    return log("", code, severity, inserts);
}

int32_t AUTLogError0(const char* component, int32_t errorId, int32_t number, int32_t severity)
{
    // The null ends the inserts for readInserts, in case the message expects more than were given.
    return AUTLogError(component, errorId, number, severity, nullptr);
}

int32_t AUTLogError1(const char* component, int32_t errorId, int32_t number, int32_t severity, const char* insert)
{
    return AUTLogError(component, errorId, number, severity, insert, nullptr);
}

int32_t AUTLogError2(const char* component, int32_t errorId, int32_t number, int32_t severity, const char* first,
                     const char* second)
{
    return AUTLogError(component, errorId, number, severity, first, second, nullptr);
}

int32_t AUTSetErrMode(int32_t group, int32_t errorClass, int32_t mode)
{
    // Returns the mode that was replaced, which is 0 for a pair not set before, because the map
    // creates it with that value.
    return suite::guarded(kFailed, [&] { return std::exchange(errorLog().modes[{group, errorClass}], mode); });
}

int32_t AUTSetErrorTitle(BSTR* title)
{
    return suite::guarded(kFailed, [&] {
        errorLog().title = textAt(title);
        return kOk;
    });
}

int32_t AUTFlushDelayedError(HTraceEntry, int32_t)
{
    return kOk; // no message is ever delayed
}

int32_t AUTSetTraceFile(BSTR* name, BOOL startAnew)
{
    return suite::guarded(kFailed, [&] {
        const std::string file(textAt(name));
        // Opening the file tests the name and, with startAnew, also empties the file. If it cannot
        // be opened, tracing is turned off; the former file is not kept.
        const bool usable = file.empty() || std::ofstream(file, startAnew ? std::ios::trunc : std::ios::app).good();
        errorLog().traceFile = usable ? file : "";
        return usable ? kOk : kFailed;
    });
}

int32_t AUTGetTraceFile(BSTR* name)
{
    return handOut(errorLog().traceFile, name);
}

HTraceBuffer AUTCreateTraceBuffer(int32_t capacity, int32_t kind)
{
    // At least one entry must fit, or append would drop each new one at once.
    if (capacity < 1)
        return 0;
    return suite::guarded(0, [&] {
        return errorLog().buffers.add(Buffer{static_cast<size_t>(capacity), kind == objapi::kTraceBufferSilent, {}});
    });
}

int32_t AUTDeleteTraceBuffer(HTraceBuffer buffer)
{
    const Buffer* found = errorLog().buffers.find(buffer);
    if (!found)
        return kFailed;
    // The entries go first, while the buffer still holds their handles. Handles that a caller kept
    // are invalid afterwards.
    for (HTraceEntry entry : found->entries)
        errorLog().entries.remove(entry);
    errorLog().buffers.remove(buffer);
    // Otherwise the active handle would name a buffer that is gone.
    if (errorLog().active == buffer)
        errorLog().active = 0;
    return kOk;
}

HTraceBuffer AUTSetActiveTraceBuffer(HTraceBuffer buffer)
{
    // An unknown handle, such as 0, leaves no buffer active. The former one is returned either
    // way.
    return std::exchange(errorLog().active, errorLog().buffers.find(buffer) ? buffer : 0);
}

HTraceBuffer AUTGetActiveTraceBuffer()
{
    return errorLog().active;
}

int32_t AUTGetNumberOfTraceEntries(HTraceBuffer buffer)
{
    const Buffer* found = errorLog().buffers.find(buffer);
    return found ? static_cast<int32_t>(found->entries.size()) : 0;
}

HTraceEntry AUTGetTraceEntry(HTraceBuffer buffer, int32_t index)
{
    // An unknown buffer has 0 entries, so no index passes this test, and the lookup below cannot
    // give null.
    if (index < 0 || index >= AUTGetNumberOfTraceEntries(buffer))
        return 0;
    return errorLog().buffers.find(buffer)->entries[index];
}

HTraceEntry AUTGetLastTraceEntry(HTraceBuffer buffer)
{
    // For an empty or unknown buffer the index is -1, which AUTGetTraceEntry answers with 0.
    return AUTGetTraceEntry(buffer, AUTGetNumberOfTraceEntries(buffer) - 1);
}

int32_t AUTReleaseTraceEntry(HTraceEntry entry)
{
    // Nothing is freed, since the buffer owns its entries; the result only tells whether the
    // handle is valid.
    return findEntry(entry) ? kOk : kFailed;
}

int32_t AUTGetTraceText(HTraceEntry entry, BSTR* text)
{
    const Entry* found = findEntry(entry);
    return found ? handOut(found->text, text) : kFailed;
}

int32_t AUTGetTraceErrGroup(HTraceEntry entry)
{
    const Entry* found = findEntry(entry);
    return found ? static_cast<int32_t>(catalogue::groupOf(found->errorId)) : kFailed;
}

int32_t AUTGetTraceErrorID(HTraceEntry entry)
{
    const Entry* found = findEntry(entry);
    return found ? found->errorId : kFailed;
}

uint32_t AUTGetTraceAdditionalInfo(HTraceEntry entry)
{
    const Entry* found = findEntry(entry);
    return found ? found->additionalInfo : 0;
}

int32_t AUTSetTraceAdditionalInfo(HTraceEntry entry, uint32_t value, int32_t)
{
    Entry* found = findEntry(entry);
    if (!found)
        return kFailed;
    found->additionalInfo = value;
    return kOk;
}

int32_t AUTGetTraceServiceID(HTraceEntry entry, BSTR* service)
{
    const Entry* found = findEntry(entry);
    return found ? handOut(found->service, service) : kFailed;
}

int32_t AUTGetTraceServiceNumber(HTraceEntry entry)
{
    const Entry* found = findEntry(entry);
    if (!found)
        return kFailed;
    // One service alone has a number; an entry of any other gives 0, and an unknown entry kFailed.
    return found->service == objapi::kServiceMrv ? objapi::kServiceNumberMrv : 0;
}

int32_t AUTGetTraceHelpFile(HTraceEntry, BSTR*)
{
    return kFailed;
}

int32_t AUTConvertServiceNumber2ID(int32_t serviceNumber, BSTR* service)
{
    // The reverse of AUTGetTraceServiceNumber for that one service; any other number, 0 included,
    // fails and leaves the output as it was.
    return serviceNumber == objapi::kServiceNumberMrv ? handOut(objapi::kServiceMrv, service) : kFailed;
}
