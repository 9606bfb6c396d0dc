#pragma once
// A format's bridge as the tests need it: on one engaged ZOF2_AudioMan, values through a float cache,
// edits straight into the audio manager. RecordingViews.h adds a view manager and controls that record
// what reaches them.
#include "audioman/ZQ_InterComObject.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Object.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

class TestBridge : public ZQ_View_Interface
{
  public:
    // With meta rows, PCore carries the meta parameters and their target slots.
    explicit TestBridge(int32_t metaRows = 0, int32_t targetsPerRow = 0) : audioMan(ZQ_FourCC("ZOF2"))
    {
        if (metaRows > 0) audioMan.setMetaTargetLayout(metaRows, targetsPerRow);
        audioMan.engage();
        copyModuleInfos();
        values.resize(size_t(audioMan.getNumAllParameters()));
    }

    ZQ_AudioMan* getAudioMan() override { return &audioMan; }
    void* getParameterValuePtr(int32_t index) override
    {
        const ZQ_ParameterInfo* info = getParamInfo(index, false);
        if (!info) return nullptr;
        if (info->kind() == ZQ_PARAM_BINARY) return audioMan.getParameterValueComplex(index);
        auto forced = overrides.find(index);
        values[size_t(index)] =
            forced != overrides.end() ? forced->second : audioMan.getParameterValue(index, false);
        return &values[size_t(index)];
    }
    void view_setParameter(int32_t index, const void* value) override
    {
        const ZQ_ParameterInfo* info = getParamInfo(index, false);
        if (info && info->isText())
        {
            const char* text = static_cast<const char*>(value);
            edits.push_back(std::string(info->key) + "=" + text);
            audioMan.setParameterValueComplex(index, text, int32_t(std::strlen(text)) + 1);
        }
        else if (info && info->kind() == ZQ_PARAM_BINARY)
        {
            // A data block of its whole size, recorded as 32-bit words.
            const int32_t size = int32_t(info->maxValue);
            std::string words;
            for (int32_t at = 0; at + 4 <= size; at += 4)
            {
                int32_t word;
                std::memcpy(&word, static_cast<const char*>(value) + at, sizeof word);
                words += (at ? "," : "") + std::to_string(word);
            }
            edits.push_back(std::string(info->key) + "=" + words);
            audioMan.setParameterValueComplex(index, static_cast<const char*>(value), size);
        }
        else if (info)
        {
            float number;
            std::memcpy(&number, value, sizeof number);
            edits.push_back(std::string(info->key) + "=" + std::to_string(number));
            audioMan.setParameterValue(index, number, false);
        }
        ZQ_View_Interface::view_setParameter(index, value);
    }
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override {}
    bool setStateInfo(const uint8_t* bytes, size_t size, const char*, int32_t) override
    {
        audioMan.setStateInfo(reinterpret_cast<const char*>(bytes), int32_t(size), 0);
        return true;
    }
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }

    int32_t indexOf(const char* module, const char* key)
    {
        const ZQ_ParameterInfo* info = findParameter(module, key);
        return info ? info->ParamID : -1;
    }
    ModuleRecord* moduleRecords() { return moduleInfos; }
    void forgetPagesOn() { pagesOnParameter = -1; }
    int32_t recordCount() const { return moduleCount; }
    void setAutomatableTable(int32_t* table, int32_t count)
    {
        automatableToInternal = table;
        automatableCount = count;
    }

    ZOF2_AudioMan audioMan;
    std::vector<float> values;
    std::map<int32_t, float> overrides; // values the audio manager would round
    std::vector<std::string> edits;
};
