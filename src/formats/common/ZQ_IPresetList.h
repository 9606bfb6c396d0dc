#pragma once
// A module preset list as the editor bridge and window see it. The preset browser's
// ModulePresetList implements it; the bridge owns the lists it makes and deletes them through this.
#include <cstdint>

enum PresetListKind : int32_t
{
    PresetListPlugin = 0,
    PresetListPluginAlt = 1,
    PresetListModule = 2,
    PresetListTuning = 4,
};

class ZQ_IPresetList
{
  public:
    virtual ~ZQ_IPresetList() = default;
    virtual const char* getName() const = 0;
    virtual PresetListKind getKind() const = 0;
    virtual const char* getCurrentPresetName() const = 0;
    virtual const char* getCurrentSuffix() const = 0;
    // The parameter the list follows, as an index + 1; 0 for none.
    virtual void setLinkedParameter(int32_t indexPlusOne) = 0;
    virtual int32_t getLinkedParameter() const = 0;
    // From any thread: the list makes the preset current on its own timer.
    virtual void postCurrentPreset(const char* name, const char* extension) = 0;
    // Makes a preset current now (name, extension with or without its leading ".", preset id or 0).
    virtual void setCurrentPreset(const char* name, const char* extension, int64_t presetID) = 0;
    virtual void syncWithDatabaseChanges() = 0;
    virtual int32_t getClipboardType() const = 0;
    // Saves the current state as a preset of that name in the current folder, of the default type;
    // the list reports its own errors. A list that cannot save says so in the log.
    virtual void savePreset(const char* name);
    // Whether that save makes a factory preset the user's own (it then takes the user's author).
    virtual bool savesFactoryPresetAsUsers() { return false; }
};
