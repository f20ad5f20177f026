// How the compiler reports: a message number, its inserts and a source position go into the suite's active trace
// buffer. The texts are in the message catalogue. Number -1 is dropped, and so is every message once the buffer holds
// more than 990 entries.
#pragma once

#include "base/text_pos.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"

#include <cstdint>

/// Who logs. It documents the call and does not reach the log.
enum class RG_MRV_COMPONENTS : int32_t { None = 0, FrontEnd = 1, Driver = 2, Optimizer = 4, CodeGenerator = 5 };

/// A position as the additional information of a trace entry: 8 bits of the column above 24 bits of the line.
constexpr uint32_t rgPositionValue(uint32_t line, uint16_t column)
{
    return uint32_t{column} << 24 | (line & 0xFFFFFF);
}

constexpr uint32_t rgLineOf(uint32_t positionValue)
{
    return positionValue & 0xFFFFFF;
}

constexpr uint16_t rgColumnOf(uint32_t positionValue)
{
    return static_cast<uint16_t>(positionValue >> 24);
}

/// The active buffer takes no more messages.
bool rgIsTraceBufferFull();
/// The same for a given buffer, active or not: whoever reads it can tell that later messages were not taken.
bool rgIsTraceBufferFull(HTraceBuffer buffer);

// With line and column as the first two inserts. Without `withColumn` the column is 1.

void rgLogMRVMessage(int32_t number, RGTextPos position, bool withColumn);
void rgLogMRVMessage(int32_t number, RGTextPos position, const char* text1, bool withColumn);
void rgLogMRVMessage(int32_t number, RGTextPos position, const char* text1, const char* text2, bool withColumn);

// With the position as additional information only.

void rgLogMessage(const char* componentText, int32_t number, RG_MRV_COMPONENTS, uint32_t line, uint16_t column);
void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, uint32_t line, uint16_t column);
void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, uint32_t line, uint16_t column);
void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, uint32_t line,
                     uint16_t column);
void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, const char* text3,
                     uint32_t line, uint16_t column);
void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, const char* text3,
                     const char* text4, uint32_t line, uint16_t column);

/// Gives the last entry its position, for a message that someone else has logged.
void rgPutAddMsgInfo(RG_MRV_COMPONENTS, uint32_t line, uint16_t column);

/// Logs the message, however full the buffer is, and shows it to the user.
void rgMRVMessageBox(int32_t number);
