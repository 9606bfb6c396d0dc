#include "presets/browser/ModulePresetList.h"

ModulePresetList::ModulePresetList(ZQ_IViewMan* viewMan, const char* name, const char* shortName,
                                   PresetListKind kind, uint32_t extra)
    : viewMan(viewMan), name(name ? name : ""), shortName(shortName ? shortName : ""), kind(kind),
      extra(extra)
{
}

void ModulePresetList::postCurrentPreset(const char* presetName, const char* extension)
{
    std::lock_guard guard(pendingLock);
    pendingName = presetName ? presetName : "";
    pendingExtension = extension ? extension : "";
    pendingFlag.exchange(true);
}

void ModulePresetList::setCurrentPreset(const char* presetName, const char* extension, int64_t)
{
    currentPresetName = presetName ? presetName : "";
    // "fxp" and ".fxp" name the same suffix.
    std::string suffix = extension ? extension : "";
    if (!suffix.empty() && suffix.front() != '.') suffix.insert(suffix.begin(), '.');
    currentSuffix = suffix;
}

int32_t ModulePresetList::getClipboardType() const
{
    switch (kind)
    {
    case PresetListPlugin:
        return 3;
    case PresetListModule:
        return 5;
    case PresetListTuning:
        return 6;
    default:
        return 0;
    }
}

bool ModulePresetList::takePendingPreset()
{
    if (!pendingFlag.load()) return false;
    std::string presetName, extension;
    {
        std::lock_guard guard(pendingLock);
        presetName = pendingName;
        extension = pendingExtension;
        pendingFlag.store(false);
    }
    setCurrentPreset(presetName.c_str(), extension.c_str(), 0);
    return true;
}

std::string ModulePresetList::getPendingName() const
{
    std::lock_guard guard(pendingLock);
    return pendingName;
}

std::string ModulePresetList::getPendingExtension() const
{
    std::lock_guard guard(pendingLock);
    return pendingExtension;
}
