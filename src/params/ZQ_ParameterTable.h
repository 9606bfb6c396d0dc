#pragma once
// The global parameter table of one instance, laid out in the parameter manager's state block: the
// current value of every parameter, its address inside its module, the smoothing and meta target
// slots and the published order. Parameter sets from any thread and the audio thread's smoother
// share it without a lock; every field they share is one 32-bit word, read and written atomically.
#include <atomic>
#include <cstdint>
#include <type_traits>

struct ZQ_ParameterInfo;

// Relaxed atomic access to a shared 32-bit word: no torn values, no ordering cost.
template <typename T> inline T loadWord(const T& word)
{
    static_assert(sizeof(T) <= 4 && std::is_trivially_copyable_v<T>);
    return std::atomic_ref<T>(const_cast<T&>(word)).load(std::memory_order_relaxed);
}

template <typename T> inline void storeWord(T& word, T value)
{
    static_assert(sizeof(T) <= 4 && std::is_trivially_copyable_v<T>);
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

struct ZQ_SmoothingSlot
{
    int32_t param;     // global index
    float step;        // added per smoother call
    int32_t stepsLeft; // -1 idle
    float target;
};

struct ZQ_MetaTargetSlot
{
    int32_t target; // global index, -1 none
    float downDepth;
    float upDepth;
    float offset; // modulation applied in the last smoother call
};

struct ZQ_ParameterTable
{
    static constexpr int32_t maxModulated = 64;

    ZQ_ParameterInfo* infos;
    int32_t count;
    float* values;
    void** valuePointers;
    int32_t activeCount; // -1 until the smoother first runs
    int32_t* smoothSlotOf;
    int32_t* activeList;
    ZQ_SmoothingSlot* smoothing;
    int32_t numMetaRows;
    int32_t numMetaTargets;
    ZQ_MetaTargetSlot* metaTargets; // rows x targets, row-major
    int32_t metaChanged;
    int32_t* marks;
    int32_t* changedList;
    int32_t numControllerTargets;
    int32_t* controllerTargets;
    int32_t* publishedToInternal;
    int32_t* metaRowParam;
    int32_t modulatedList[maxModulated];
    int32_t numModulated;
    bool metaUpdateRequest;
};

// Receives meter changes on the audio thread; must not block.
class ZQ_ParameterChangeListener
{
  public:
    virtual ~ZQ_ParameterChangeListener() = default;
    virtual void parameterChanged(int32_t globalIndex, float value) = 0;
};
