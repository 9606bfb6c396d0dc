#pragma once
// A preset list of the browser model as the editor's commands and drag and drop use it: it records
// what it is asked to do, and a bridge that finds it under its name.
#include "MessageBoxTestControls.h"

#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetBrowserList.h"

#include <string>
#include <vector>

class PresetListStandIn : public ZQ_IPresetList, public ZQ_IPresetBrowserList
{
  public:
    explicit PresetListStandIn(const char* name) : name(name) {}
    const char* getName() const override { return name.c_str(); }
    PresetListKind getKind() const override { return PresetListPlugin; }
    const char* getCurrentPresetName() const override { return ""; }
    const char* getCurrentSuffix() const override { return ""; }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char*, const char*) override {}
    void setCurrentPreset(const char*, const char*, int64_t) override {}
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 3; }

    int32_t loadNextPreset() override
    {
        calls.push_back("next");
        return 0;
    }
    int32_t loadPreviousPreset() override
    {
        calls.push_back("previous");
        return 0;
    }
    void toggleTagInspector() override { calls.push_back("tag inspector"); }
    void reloadCurrentFolder(bool) override { calls.push_back("reload"); }
    void notifyRescanDone() override { calls.push_back("rescan done"); }
    bool getBrowserOption(BrowserOption option) const override { return options[option]; }
    void setBrowserOption(BrowserOption option, bool on) override { options[option] = on; }
    bool hasPresetDatabase() const override { return database; }
    int32_t getScanState() const override { return scanState; }
    void* getPresetsBrowserData() override { return database ? &browserData : nullptr; }

    std::string name;
    std::vector<std::string> calls;
    bool options[12] = {};
    bool database = true;
    int32_t scanState = 0;
    int32_t browserData = 0;
};

class PresetListBridge : public InterComBridge
{
  public:
    ZQ_IPresetList* findPresetList(const char* name) override
    {
        for (PresetListStandIn* list : {&presets, &tuning})
            if (name && list->name == name) return list;
        return nullptr;
    }
    PresetListStandIn presets{"Presets"};
    PresetListStandIn tuning{"Tuning"};
};
