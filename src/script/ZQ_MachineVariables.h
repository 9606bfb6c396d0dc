#pragma once
// The variable storage of one state load: typed values and arrays, the name chains the compiler
// searches, and the scope levels that hide a block's variables when it closes. Slots are never
// given back, so released variables keep their values for the final log.
#include "script/ExpScope.h"
#include "script/ZQ_MachineVariable.h"
#include "script/ZQ_ScriptLimits.h"
#include "script/ZQ_ScriptMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class ZQ_MachineVariables
{
  public:
    // Arrays are counted against the load's script memory; records are bounded by the slots.
    explicit ZQ_MachineVariables(ZQ_ScriptMemory& memory);
    ~ZQ_MachineVariables();
    ZQ_MachineVariables(const ZQ_MachineVariables&) = delete;
    ZQ_MachineVariables& operator=(const ZQ_MachineVariables&) = delete;

    enum : int
    {
        TYPE_FLOAT = 0,
        TYPE_INT = 1,
        TYPE_STRING = 18,
    };

    // A length above 0 makes an array. Null (with a log line) on failure.
    ZQ_MachineVariable* declareVariable(std::string_view name, int type, int length);
    ZQ_MachineVariable* findVariable(std::string_view name) const;
    void enterScope();
    void leaveScope();
    int getLevel() const { return level; }

    // Logs every variable and releases all records, leaving an empty store.
    void printVariables();

    float floats[ZQ_ScriptLimits::kFloatVariables] = {};
    int32_t ints[ZQ_ScriptLimits::kIntVariables] = {};

    // Array storage comes from the tracked allocator, tagged "ZQ_PScript".
    struct TrackedFree
    {
        void operator()(void* block) const;
    };
    struct FloatArray
    {
        std::unique_ptr<float[], TrackedFree> data;
        int length = 0;
    };
    struct IntArray
    {
        std::unique_ptr<int32_t[], TrackedFree> data;
        int length = 0;
    };
    FloatArray floatArrays[ZQ_ScriptLimits::kFloatArrays];
    IntArray intArrays[ZQ_ScriptLimits::kIntArrays];

  private:
    bool allocateArray(ZQ_MachineVariable& variable, std::string_view name, int kind, int length);
    void logRecord(const ZQ_MachineVariable& variable) const;
    void reset();

    int nextFloat = 0, nextInt = 0, nextFloatArray = 0, nextIntArray = 0;
    ZQ_ScriptMemory& memory;
    int level = 0;
    std::unique_ptr<ExpScope> scope;
    std::unique_ptr<ZQ_MachineVariable> chains[ZQ_ScriptLimits::kMaxNameLength]; // by name length - 1
    std::unique_ptr<ZQ_MachineVariable> released;
};
