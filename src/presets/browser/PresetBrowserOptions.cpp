#include "presets/browser/PresetBrowserOptions.h"

namespace
{
constexpr char noYes[2][ZQ_PreferenceDescription::textSize] = {"NO", "YES"};

constexpr ZQ_PreferenceDescription option(const char* key, const char* fallback)
{
    ZQ_PreferenceDescription made{"PresetBrowser", {}, {}, 0, 1, 1, noYes, 2};
    for (int i = 0; key[i]; ++i)
        made.key[i] = key[i];
    for (int i = 0; fallback[i]; ++i)
        made.defaultValue[i] = fallback[i];
    return made;
}

const ZQ_PreferenceDescription descriptions[PresetBrowserOptions::count] = {
    option("ShowJunk", "NO"),
    option("ShowEmptyFolders", "NO"),
    option("ShowTagInspector", "YES"),
    option("ShowPresetInspector", "YES"),
    option("Always Save Into User Folder", "YES"),
    option("Generational Save", "YES"),
    option("Duplicate Names Folder", "NO"),
    option("Scan On Startup", "YES"),
    option("Profile Preset Scan", "NO"),
    option("Slow Preset Scan", "NO"),
    option("Show Folder Icons", "YES"),
    option("Consolidate Library", "NO"),
};
} // namespace

PresetBrowserOptions::PresetBrowserOptions(ZQ_IPreferencesStorage& preferences,
                                           std::function<void(bool)> onShowJunkChanged)
{
    for (int32_t i = 0; i < count; ++i)
        values[size_t(i)] = std::make_unique<PreferencesSyncedValue<bool>>(
            preferences, descriptions[i], i == ShowJunk ? onShowJunkChanged : nullptr);
}

const ZQ_PreferenceDescription& PresetBrowserOptions::description(Option which)
{
    return descriptions[which];
}

void PresetBrowserOptions::appendEntries(std::vector<const ZQ_PreferenceDescription*>& entries)
{
    for (const ZQ_PreferenceDescription& entry : descriptions)
        entries.push_back(&entry);
}

std::vector<const ZQ_PreferenceDescription*> PresetBrowserOptions::listEntries()
{
    std::vector<const ZQ_PreferenceDescription*> entries;
    for (Option offered :
         {ShowJunk, ShowEmptyFolders, ShowTagInspector, ShowPresetInspector, DuplicateNamesFolder,
          ProfilePresetScan, SlowPresetScan, ShowFolderIcons, ConsolidateLibrary})
        entries.push_back(&descriptions[offered]);
    return entries;
}
