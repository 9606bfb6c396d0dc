#pragma once
// A small product for the audio manager tests: "ZOF2" with one pass-through module whose parameter
// records a test chooses, and a host callback that records what reaches the adapter.
#include "audioman/ZQ_AudioMan.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ModuleRunEntry.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Module "Pass: PassThrough": copies two channels through; float parameters live in its block.
class PassThroughModule : public ZQ_AudioObject
{
  public:
    PassThroughModule(ZQ_AudioManServices* audioMan, std::vector<ZQ_ParameterInfo> records,
                      const char* name = "Pass: PassThrough", int32_t sources = 0)
        : ZQ_AudioObject(audioMan, name), records(std::move(records))
    {
        numParameters = int32_t(this->records.size());
        numChannels = 2;
        numModSources = sources;
        messageMask |= ZQ_TYPE_MidiReceiver;
    }

    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return 4 * (numParameters > 0 ? numParameters : 1); }
    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override
    {
        return i >= 0 && i < numParameters ? &records[size_t(i)] : nullptr;
    }
    void* getParameterPointer(int32_t i) override
    {
        const ZQ_ParameterInfo* info = getParameterInfo(i);
        return info && info->kind() != ZQ_PARAM_METER && paramBlock ? paramBlock + 4 * i : nullptr;
    }
    int32_t getValueStrings(int32_t i, const ZQ_ValueName** list) override
    {
        static const ZQ_ValueName names[3] = {"low", "mid", "high"};
        if (std::strcmp(records[size_t(i)].key, "Sel") != 0) return 0;
        *list = names;
        return 3;
    }
    void receiveCom(const char* subject, const char* text) override
    {
        received.push_back(std::string("Pass:") + subject + ":" + text);
        if (journal) journal->push_back("module");
    }
    void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context) override
    {
        ++runs;
        for (int32_t c = 0; c < 2; ++c)
            std::memcpy(context->channel(entry->outputChannel + c) + 16 * start,
                        context->channel(entry->inputChannel + c) + 16 * start,
                        sizeof(float) * 16 * size_t(count));
    }

    // As a module does when its rate or settings change its latency.
    void changeLatency(int32_t frames) { setOwnLatency(frames); }

    void handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time) override
    {
        if (midiEvents.size() < midiEvents.capacity())
            midiEvents.push_back({type, channel, number, value, time});
    }

    struct Midi
    {
        int32_t type, channel;
        float number, value;
        int32_t time;
    };

    std::vector<ZQ_ParameterInfo> records;
    std::vector<std::string> received;
    std::vector<std::string>* journal = nullptr;
    int runs = 0; // process calls
    // Recorded up to the capacity a test reserves, so that recording never allocates while rendering.
    std::vector<Midi> midiEvents;
};

inline ZQ_ParameterInfo parameterRecord(const char* key, const char* name, int32_t type, float minimum,
                                        float maximum, float defaultValue, uint32_t flags = 0)
{
    ZQ_ParameterInfo info{};
    makeParameterInfo(&info, key, name, type, minimum, maximum, defaultValue);
    info.flags |= flags;
    return info;
}

// Gain (float, automatable), Mode (integer 0-4, alias "Alt"), Sel (selector -2..0), Lvl (meter).
inline std::vector<ZQ_ParameterInfo> standardRecords()
{
    std::vector<ZQ_ParameterInfo> records = {
        parameterRecord("Gain", "Gain", ZQ_PARAM_FLOAT, 0, 1, 1, ZQ_PF_AUTOMATABLE | ZQ_PF_CONTROLLER_TARGET),
        parameterRecord("Mode", "Mode", ZQ_PARAM_INTEGER, 0, 4, 0, ZQ_PF_AUTOMATABLE),
        parameterRecord("Sel", "Selector", ZQ_PARAM_INTEGER, -2, 0, -2),
        parameterRecord("Lvl", "Level", ZQ_PARAM_METER, 0, 1, 0),
    };
    addParameterAlias(&records[1], "Alt");
    return records;
}

class TestProduct : public ZQ_AudioMan
{
  public:
    explicit TestProduct(int32_t id = ZQ_FourCC("ZOF2"),
                         std::vector<ZQ_ParameterInfo> records = standardRecords())
        : ZQ_AudioMan(nullptr, 10), records(std::move(records))
    {
        setPluginID(id);
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, id == ZQ_FourCC("ZOF2") ? "ZOF2" : "ZOFc");
        std::strcpy(description.displayName, "ZOF 2.5.0");
        description.hasModSources = 1;
        description.hasEditor = 0;
        description.versionCode = 0x20500;
        numMatrixSlots = 4;
    }

    void createModules() override
    {
        module = new PassThroughModule(this, records);
        addModule(module);
        if (withEnvelope) addModule(new PassThroughModule(this, {}, "ADSR1: ADSR1", 1));
        callHostCallback(1, 99); // must not reach the adapter while engaging
    }

    void receiveCom(const char* subject, const char* text) override
    {
        received.push_back(std::string("AudioMan:") + subject + ":" + text);
        if (module && module->journal) module->journal->push_back("manager");
        ZQ_AudioMan::receiveCom(subject, text);
    }

    // Registers the recording callback, names the host and engages, as an adapter does.
    void start(const char* host = "TestHost")
    {
        setHostName(host);
        setPluginAPI("CLAP");
        setHostCallback(&TestProduct::record, this);
        engage();
    }

    static int32_t record(int32_t code, int32_t value, void* context)
    {
        static_cast<TestProduct*>(context)->callbacks.emplace_back(code, value);
        return 0;
    }

    std::vector<ZQ_ParameterInfo> records;
    PassThroughModule* module = nullptr;
    bool withEnvelope = false;
    std::vector<std::pair<int32_t, int32_t>> callbacks;
    std::vector<std::string> received;
};
