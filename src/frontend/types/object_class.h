// What an operand record stands for. The values are the first byte of the record.
#pragma once

#include <cstdint>

namespace frontend {

enum class ObjectClass : uint8_t {
    None = 0,
    Output = 1,
    OwnFbOutput = 2,
    OwnFbInOut = 3,
    Input = 9,
    OwnFbInput = 10,
    LocalStatic = 13,
    CalledFbInput = 14,
    CalledFbInOut = 15,
    CalledFbOutput = 16,
    Memory = 17,
    PeripheralOutput = 18,
    PeripheralInput = 19,
    Timer = 21,
    Counter = 22,
    MachineFlag = 30,
    FB = 32,
    UDT = 57, // in tokens only
    OwnFcInput = 58,
    OwnFcInOut = 59,
    OwnFcOutput = 60,
    CalledFcInput = 61,
    CalledFcInOut = 62,
    CalledFcOutput = 63,
    LocalDynamic = 64,
    DataBlockArea = 65,
    FC = 66,
    OB = 67,
    SFB = 68,
    SFC = 69,
    DB = 70,
    SDB = 71,
    InternalCall = 72,
    InternalCallInput = 73,
    InternalCallOutput = 74,
};

} // namespace frontend
