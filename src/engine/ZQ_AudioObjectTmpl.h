#pragma once
// A module base that binds a module class to its parameter struct and its per-copy state struct: one
// static table of records that also say where each value lives, the state and parameter sizes, the
// process entry and the rebuild of the states.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Assert.h"

#include <cstdint>
#include <new>
#include <span>
#include <utility>

struct ZQ_RenderContext;

enum class ZQ_ValueLocation : int32_t
{
    none = 0,
    parameterBlock = 1, // `offset` bytes into the parameter block
    channelState = 2,   // `offset` bytes into the state of channel copy 0
    module = 3,         // the module's own field `moduleField`
};

// A parameter record of a template module: the usual record, where its value lives and its value names.
template <class Base> struct ZQ_TmplParameterInfo
{
    ZQ_ParameterInfo info;
    ZQ_ValueLocation location;
    int32_t offset;
    float Base::*moduleField;
    int32_t (*valueNames)(const ZQ_ValueName** list);
};

// Impl provides `static std::span<const ZQ_TmplParameterInfo<Base>> parameterTable()` and
// `void render(int32_t start, int32_t count, Params&, Data&, ZQ_RenderContext*)`. Data is rebuilt by
// value-initialisation, so it must own no resources.
template <class Base, class Impl, class Params, class Data> class ZQ_AudioObjectTmpl : public Base
{
  public:
    using Record = ZQ_TmplParameterInfo<Base>;

    template <class... Args> explicit ZQ_AudioObjectTmpl(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->numParameters = int32_t(Impl::parameterTable().size());
    }

    int32_t getDataSize() override { return int32_t(sizeof(Data)); }
    int32_t getParamBlockSize() override { return int32_t(sizeof(Params)); }

    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override
    {
        const Record* entry = record(localIndex);
        return entry ? &entry->info : nullptr;
    }

    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override
    {
        const Record* entry = record(localIndex);
        if (entry && entry->valueNames) return entry->valueNames(list);
        *list = nullptr;
        return 0;
    }

    void* getParameterPointer(int32_t localIndex) override
    {
        const Record* entry = record(localIndex);
        if (!entry) return nullptr;
        switch (entry->location)
        {
        case ZQ_ValueLocation::parameterBlock:
            return this->paramBlock ? this->paramBlock + entry->offset : nullptr;
        case ZQ_ValueLocation::channelState:
            return this->stateBlock ? static_cast<char*>(this->getChannelData(0)) + entry->offset : nullptr;
        case ZQ_ValueLocation::module:
            return entry->moduleField ? &(static_cast<Base*>(this)->*(entry->moduleField)) : nullptr;
        default:
            return nullptr;
        }
    }

    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext*) override { return &processEntry; }

    void initialize(ZQ_RenderContext*) override { constructStates(); }

    void resetState() override
    {
        constructStates();
        this->prepare();
    }

  protected:
    Params* params() const { return reinterpret_cast<Params*>(this->paramBlock); }
    int32_t numChannelCopies() const { return this->stateBlock ? this->getStateChannels() : 0; }
    Data* channelData(int32_t copy) { return static_cast<Data*>(this->getChannelData(copy)); }

  private:
    static const Record* record(int32_t localIndex)
    {
        const std::span<const Record> table = Impl::parameterTable();
        return localIndex >= 0 && size_t(localIndex) < table.size() ? &table[size_t(localIndex)] : nullptr;
    }

    void constructStates()
    {
        for (int32_t copy = 0; copy < numChannelCopies(); ++copy)
        {
            void* state = this->getChannelData(copy);
            ZQ_ASSERT(reinterpret_cast<uintptr_t>(state) % alignof(Data) == 0,
                      "module state block is not aligned for its state record");
            new (state) Data();
        }
    }

    static void processEntry(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                             ZQ_RenderContext* context)
    {
        static_cast<Impl*>(entry->module)
            ->render(start, count, *static_cast<Params*>(entry->parameters),
                     *static_cast<Data*>(entry->channelState), context);
    }
};
