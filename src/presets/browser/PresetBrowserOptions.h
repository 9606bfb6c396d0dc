#pragma once
// The twelve preset browser options of a list, each an editor preference of section "PresetBrowser"
// with the choices "NO" and "YES".
#include "presets/browser/PreferencesSyncedValue.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PresetBrowserOptions
{
  public:
    enum Option : int32_t
    {
        ShowJunk = 0,
        ShowEmptyFolders = 1,
        ShowTagInspector = 2,
        ShowPresetInspector = 3,
        AlwaysSaveIntoUserFolder = 4,
        GenerationalSave = 5,
        DuplicateNamesFolder = 6,
        ScanOnStartup = 7,
        ProfilePresetScan = 8,
        SlowPresetScan = 9,
        ShowFolderIcons = 10,
        ConsolidateLibrary = 11,
        count = 12,
    };

    // Only "ShowJunk" has a change callback.
    PresetBrowserOptions(ZQ_IPreferencesStorage& preferences, std::function<void(bool)> onShowJunkChanged);

    PreferencesSyncedValue<bool>& operator[](Option option) { return *values[size_t(option)]; }
    const PreferencesSyncedValue<bool>& operator[](Option option) const { return *values[size_t(option)]; }

    static const ZQ_PreferenceDescription& description(Option option);
    // All twelve, in order.
    static void appendEntries(std::vector<const ZQ_PreferenceDescription*>& entries);
    // The ones the preferences menu offers: all but 4, 5 and 7.
    static std::vector<const ZQ_PreferenceDescription*> listEntries();

  private:
    std::array<std::unique_ptr<PreferencesSyncedValue<bool>>, count> values;
};
