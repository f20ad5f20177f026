#include "base/logging.h"

#include "suite/objapi/trace.h"

#include <fmt/core.h>

namespace {

constexpr int32_t kNoMessage = -1;
constexpr int32_t kEntryLimit = 990;

template <typename... Texts>
void log(const char* componentText, int32_t number, uint32_t line, uint16_t column, Texts... texts)
{
    if (number == kNoMessage || rgIsTraceBufferFull())
        return;
    objapi::logMessage(componentText, number, objapi::kSeverityLog, texts...);
    rgPutAddMsgInfo(RG_MRV_COMPONENTS::None, line, column);
}

template <typename... Texts>
void logAt(int32_t number, RGTextPos position, bool withColumn, Texts... texts)
{
    const uint16_t line = position.getLineNo();
    const uint16_t column = withColumn ? position.getColumNo() : 1;
    log(objapi::kServiceMrv, number, line, column, fmt::format("{:05}", line).c_str(),
        fmt::format("{:05}", column).c_str(), texts...);
}

} // namespace

bool rgIsTraceBufferFull()
{
    return rgIsTraceBufferFull(AUTGetActiveTraceBuffer());
}

bool rgIsTraceBufferFull(HTraceBuffer buffer)
{
    return AUTGetNumberOfTraceEntries(buffer) > kEntryLimit;
}

void rgLogMRVMessage(int32_t number, RGTextPos position, bool withColumn)
{
    logAt(number, position, withColumn);
}

void rgLogMRVMessage(int32_t number, RGTextPos position, const char* text1, bool withColumn)
{
    logAt(number, position, withColumn, text1);
}

void rgLogMRVMessage(int32_t number, RGTextPos position, const char* text1, const char* text2, bool withColumn)
{
    logAt(number, position, withColumn, text1, text2);
}

void rgLogMessage(const char* componentText, int32_t number, RG_MRV_COMPONENTS, uint32_t line, uint16_t column)
{
    log(componentText, number, line, column);
}

void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, uint32_t line, uint16_t column)
{
    log(objapi::kServiceMrv, number, line, column);
}

void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, uint32_t line, uint16_t column)
{
    log(objapi::kServiceMrv, number, line, column, text1);
}

void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, uint32_t line,
                     uint16_t column)
{
    log(objapi::kServiceMrv, number, line, column, text1, text2);
}

void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, const char* text3,
                     uint32_t line, uint16_t column)
{
    log(objapi::kServiceMrv, number, line, column, text1, text2, text3);
}

void rgLogMRVMessage(int32_t number, RG_MRV_COMPONENTS, const char* text1, const char* text2, const char* text3,
                     const char* text4, uint32_t line, uint16_t column)
{
    log(objapi::kServiceMrv, number, line, column, text1, text2, text3, text4);
}

void rgPutAddMsgInfo(RG_MRV_COMPONENTS, uint32_t line, uint16_t column)
{
    if (const HTraceEntry entry = AUTGetLastTraceEntry(AUTGetActiveTraceBuffer()))
        AUTSetTraceAdditionalInfo(entry, rgPositionValue(line, column), 0);
}

void rgMRVMessageBox(int32_t number)
{
    objapi::showError(number);
}
