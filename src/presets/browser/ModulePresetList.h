#pragma once
// The preset browser's list of one preset domain ("Presets" for the plug-in, a module's presets, the
// tuning files): its current preset and suffix, the parameter it follows, and the pending current
// preset that other threads post and the list takes on its own timer.
#include "formats/common/ZQ_IPresetList.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ZQ_IViewMan;

class ModulePresetList : public ZQ_IPresetList
{
  public:
    ModulePresetList(ZQ_IViewMan* viewMan, const char* name, const char* shortName, PresetListKind kind,
                     uint32_t extra);

    const char* getName() const override { return name.c_str(); }
    const char* getShortName() const { return shortName.c_str(); }
    PresetListKind getKind() const override { return kind; }
    uint32_t getExtra() const { return extra; }
    const char* getCurrentPresetName() const override { return currentPresetName.c_str(); }
    const char* getCurrentSuffix() const override { return currentSuffix.c_str(); }
    void setLinkedParameter(int32_t indexPlusOne) override { linkedParameter = indexPlusOne; }
    int32_t getLinkedParameter() const override { return linkedParameter; }
    void postCurrentPreset(const char* presetName, const char* extension) override;
    void setCurrentPreset(const char* presetName, const char* extension, int64_t presetID) override;
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override;

    // The list's timer: makes a posted preset current; true when there was one.
    bool takePendingPreset();
    bool hasPendingPreset() const { return pendingFlag.load(); }
    std::string getPendingName() const;
    std::string getPendingExtension() const;

  private:
    ZQ_IViewMan* viewMan;
    std::string name;
    std::string shortName;
    PresetListKind kind;
    uint32_t extra;
    std::string currentPresetName;
    std::string currentSuffix;
    int32_t linkedParameter = 0;
    mutable std::mutex pendingLock;
    std::string pendingName;
    std::string pendingExtension;
    std::atomic<bool> pendingFlag{false};
};
