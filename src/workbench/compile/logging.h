// How the workbench's own findings enter the trace buffer beside the compiler's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace workbench {

/// The column counts from 0 here, and from 1 in the message.
void LogMessageAt(int32_t number, int32_t line, int32_t column, const std::string& text);
void LogMessageAt(int32_t number, int32_t line, int32_t column, const std::string& text, const std::string& text2);

/// Runs a compile. When memory runs out on the way, logs that (8447) in place of the rest and answers false.
bool runCatchingNoMemory(const std::function<bool()>& run);

/// Logs and shows an internal error unless a call of the project object API has succeeded. Returns the argument.
bool expectSuccess(bool succeeded);

} // namespace workbench
