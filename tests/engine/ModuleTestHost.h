/*
 * Hosts a small tree of audio modules so that they can be rendered and have parameters set outside
 * a plug-in. Modules are added first; engage then lays out the tree, links the event chains and
 * builds the parameter table, after which rendering and parameter changes make sense. A parameter
 * is addressed by its global index in the tree, which selects an entry in both infos and values. A
 * change is stored in values and passed on to the owning module, through its memory, its callback
 * or both.
 */
#pragma once
// A stand-in audio manager for module tests and benchmarks: a hand-built tree under the main-loop
// circuit with a parameter table of its own, engaged with the MIDI and gate chains.
#include "EngineTestHost.h"

#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_InstanceRandom.h"

#include <cmath>
#include <utility>
#include <vector>

class ModuleTestHost : public EngineTestHost
{
  public:
    explicit ModuleTestHost(int channels = 2) : EngineTestHost(channels) { context.midiControlSmoothing = 2; }

    // Adds a top module under the main-loop circuit, creating it with the first module.
    void addModule(ZQ_AudioObject* module)
    {
        if (!root) makeRoot();
        root->add(module);
    }

    void engage()
    {
        // addModule creates root and the lines below dereference it, so add at least one module
        // before engaging.
        layOutTree(0);
        root->linkMidiChain(&midiHead);
        root->linkGateChain(&gateHead);
        context.midiChainHead = &midiHead;
        context.gateChainHead = &gateHead;
        // The parameter table is built after this broadcast, so a module that asks for parameters
        // while handling the message on the first engage finds none.
        host.broadcast(nullptr, 2, ZQ_Message_CircuitTable, 0, context.modulatedModules);
        buildParameterTable();
        finishEngage();
    }

    // Renders `units` 16-sample units in chunks of at most 64 samples.
    void render(int32_t units)
    {
        // 10 units give chunks of 4, 4 and 2; units then drops to -2 and the loop ends. Zero or a
        // negative count renders nothing.
        for (; units > 0; units -= 4)
            renderChunk(units < 4 ? units : 4);
    }

    // ZQ_IParameterProvider
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        // The pointer leads into infos, so it must not be kept across another engage, which
        // refills the vector.
        return index >= 0 && size_t(index) < infos.size() ? &infos[size_t(index)] : nullptr;
    }
    int32_t getNumParameters(bool) override { return int32_t(infos.size()); }
    int32_t getNumAllParameters() override { return int32_t(infos.size()); }
    float getParameterValue(int32_t index, bool) override
    {
        return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
    }
    void setParameterValue(int32_t index, float value, bool) override
    {
        if (index < 0 || size_t(index) >= values.size()) return;
        const ZQ_ParameterInfo& info = infos[size_t(index)];
        // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2. Rounding comes before the
        // clamp, so 4.6 with a maximum of 4 becomes 5 and then 4.
        if (info.type == ZQ_PARAM_INTEGER) value = std::floor(value + 0.5f);
        // std::fmax returns the other operand when one is NaN, so a NaN ends up as minValue.
        value = std::fmin(std::fmax(value, info.minValue), info.maxValue);
        values[size_t(index)] = value;
        ZQ_AudioObject* module = moduleTable[size_t(info.moduleID)];
        int32_t local = info.localIndex;
        void* pointer = module->getParameterPointer(local);
        // The type decides how the memory is written: integers as int32_t, all other types as
        // float. A mismatch would leave the module with a wrong bit pattern.
        if (pointer && info.type == ZQ_PARAM_INTEGER)
            *static_cast<int32_t*>(pointer) = int32_t(value);
        else if (pointer)
            *static_cast<float*>(pointer) = value;
        // Without a pointer the callback is the only way to hand over the value. With one, the
        // module is called only if its parameter asks for it, and by then the new value is already
        // in its memory.
        if (!pointer || (info.flags & ZQ_PF_NOTIFY_CHANGE))
        {
            float aux = 0.0f;
            module->parameterChanged(&local, &value, &aux);
        }
    }

    // ZQ_AudioManServices
    float nextRandom() override { return random.next(); }
    void circuitParameterChanged(ZQ_CircuitObject*, int32_t index, int32_t value) override
    {
        // Kept in call order as index and value; the circuit that sent the change is not recorded.
        circuitChanges.emplace_back(index, value);
    }

    ZQ_MidiEventChain midiHead;
    ZQ_GateEventChain gateHead;
    std::vector<ZQ_ParameterInfo> infos;
    std::vector<float> values;
    std::vector<std::pair<int32_t, int32_t>> circuitChanges;

  private:
    // Numbers the tree depth first, with offset carrying the running total through the recursion.
    // If a parent has 3 parameters and its child 2, they start at 0 and 3, and the parent's next
    // sibling starts at 5.
    void setOffsets(ZQ_AudioObject* module, int32_t& offset)
    {
        for (; module; module = module->nextModule())
        {
            module->setParameterOffset(offset);
            offset += module->getNumParameters(false);
            setOffsets(module->childModule(), offset);
        }
    }

    void buildParameterTable()
    {
        int32_t offset = 0;
        setOffsets(root, offset);
        int32_t count = root->getNumParameters(true);
        infos.assign(size_t(count), ZQ_ParameterInfo{});
        values.assign(size_t(count), 0.0f);
        for (int32_t i = 0; i < count; ++i)
        {
            root->copyParameterInfo(i, &infos[size_t(i)]);
            infos[size_t(i)].ParamID = i;
            values[size_t(i)] = infos[size_t(i)].defaultValue;
            // Defaults go straight into the module's memory. Unlike setParameterValue, this
            // neither rounds nor clamps them and does not call parameterChanged.
            if (void* pointer = root->findParameterPointer(i))
            {
                if (infos[size_t(i)].type == ZQ_PARAM_INTEGER)
                    *static_cast<int32_t*>(pointer) = int32_t(values[size_t(i)]);
                else
                    *static_cast<float*>(pointer) = values[size_t(i)];
            }
        }
    }

    ZQ_InstanceRandom random;
};

// A module of N channels that copies its input channels to its output channels, optionally scaled.
class PassThroughModule : public ZQ_AudioObject
{
  public:
    PassThroughModule(ZQ_AudioManServices* audioMan, const char* name, int32_t channels = 2,
                      float gain = 1.0f)
        : ZQ_AudioObject(audioMan, name), gain(gain)
    {
        numChannels = channels;
    }

    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return 16; }
    void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context) override
    {
        // Counts calls, not units, so a test can see how many chunks reached the module.
        ++calls;
        for (int32_t c = 0; c < numChannels; ++c)
        {
            // start and count are in units of 16 samples: start 2 begins at sample 32, and count 4
            // covers 64 samples. If the input and output channels are the same, the samples are
            // scaled in place.
            const float* in = context->channel(entry->inputChannel + c) + 16 * start;
            float* out = context->channel(entry->outputChannel + c) + 16 * start;
            for (int32_t i = 0; i < 16 * count; ++i)
                out[i] = in[i] * gain;
        }
    }

    float gain;
    int32_t calls = 0;
};
