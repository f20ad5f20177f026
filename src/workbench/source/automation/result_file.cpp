// The result file of a make request: one line for each message, and a second one naming its help file.
#include "suite/objapi/trace.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/compile/compile_messages.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace workbench {
namespace {

constexpr uint32_t kErrorEntry = 0x80000000;
constexpr uint32_t kOtherEntry = 0x40000000;
constexpr uint32_t kHasHelpFile = 0x02000000;
constexpr uint32_t kHasPosition = 0x01000000;

/// "0 0 1 2 a" for line 0x12A: the five hexadecimal digits of the low 20 bits, highest first.
std::string positionDigits(uint32_t additionalInfo)
{
    std::string digits;
    // Bits from 20 up are dropped, so 0x10012A gives the same digits as 0x12A. The last digit gets
    // no blank, which keeps the length at nine.
    for (int shift = 16; shift >= 0; shift -= 4)
        digits += fmt::format("{:01x}{}", (additionalInfo >> shift) & 0xF, shift > 0 ? " " : "");
    return digits;
}

} // namespace

int32_t WriteTraceFile(const std::vector<TraceMessage>& messages, const std::string& path)
{
    // A relative path is refused, as it would depend on the current directory of the process.
    if (path.empty() || !std::filesystem::path(path).is_absolute())
        return request_result::kFailed;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return request_result::kFailed;

    // Each message adds its bit, so errors and other messages can both show in the answer. Without
    // messages the file is still created, or emptied.
    int32_t result = request_result::kMadeClean;
    for (const TraceMessage& message : messages) {
        const bool isError = message.kind == MessageKind::Error;
        // An error with a position but no help file starts with 81000000, a warning with both with
        // 43000000.
        uint32_t flags = isError ? kErrorEntry : kOtherEntry;
        result |= isError ? request_result::kErrorWritten : request_result::kOtherWritten;
        if (!message.helpFile.empty())
            flags |= kHasHelpFile;
        const bool hasPosition = message.additionalInfo > 0;
        if (hasPosition)
            flags |= kHasPosition;
        file << fmt::format("{:08x} {} KX-MRV: {}\n", flags, positionDigits(hasPosition ? message.additionalInfo : 0),
                            message.text);
        // The help flag in the line before tells a reader that this second line follows.
        if (!message.helpFile.empty())
            file << fmt::format("{:08x} {}\n", static_cast<uint32_t>(message.errorId), message.helpFile);
    }
    // Closing writes out what is still buffered, so the test after it also catches a write that
    // fails only now.
    file.close();
    return file ? result : request_result::kFailed;
}

} // namespace workbench
