// What the editor's commands and its drag and drop ask of the "Presets" list through the GUI core's
// interface: two browser options, and whether the database is there and ready.
#include "presets/browser/ModulePresetList.h"

#include "presets/database/ZQ_PresetDatabaseImpl.h"

bool ModulePresetList::getBrowserOption(BrowserOption option) const
{
    return options[PresetBrowserOptions::Option(option)].get();
}

void ModulePresetList::setBrowserOption(BrowserOption option, bool on)
{
    options[PresetBrowserOptions::Option(option)].set(on);
}

int32_t ModulePresetList::getScanState() const
{
    return database ? database->getImpl().getState() : 0;
}

void* ModulePresetList::getPresetsBrowserData()
{
    if (!isDatabaseReady()) return nullptr;
    return const_cast<ZQ_Tags::Description*>(&database->getImpl().getTagDescription());
}
