#pragma once
// Base of everything a dotted object name resolves to. The compiler records which int register
// holds the index of each name part; before each use the machine copies those registers into the
// index values.
#include "script/ZQ_ScriptLimits.h"

#include <cstdint>

class ZQ_MachineCompiler;

class ZQM_ObjectAccessor
{
  public:
    ZQM_ObjectAccessor() = default;
    ZQM_ObjectAccessor(const ZQM_ObjectAccessor&) = delete;
    ZQM_ObjectAccessor& operator=(const ZQM_ObjectAccessor&) = delete;
    virtual ~ZQM_ObjectAccessor() = default;

    // Copies the index registers into the index values, each as a 16-bit integer.
    void loadIndexValues(ZQ_MachineCompiler& machine);

    ZQM_ObjectAccessor* next = nullptr; // owned by the keyword manager's list
    int16_t indexValues[ZQ_ScriptLimits::kObjectParts] = {};
    uint8_t indexRegisters[ZQ_ScriptLimits::kObjectParts] = {};
    int intType = 0; // 1: read and written as an int
    int signatureLength = 1;
    char signature[16] = {'F'};
};
