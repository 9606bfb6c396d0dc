#pragma once
// What the editor's commands and its drag and drop ask of a preset list of the preset browser model,
// beyond the bridge's view of it. The model's list implements it; the view manager finds it behind the
// bridge's list of that name.
#include <cstdint>

class ZQ_IPresetBrowserList
{
  public:
    // The first two of the list's preset-browser options.
    enum BrowserOption : int32_t
    {
        showJunk = 0,
        showEmptyFolders = 1,
    };
    static constexpr int32_t scanStateReady = 6;

    virtual ~ZQ_IPresetBrowserList() = default;
    // The index of the loaded preset in its folder, or -1 when none was loaded.
    virtual int32_t loadNextPreset() = 0;
    virtual int32_t loadPreviousPreset() = 0;
    virtual void toggleTagInspector() = 0;
    virtual void reloadCurrentFolder(bool keepSelection) = 0;
    virtual void notifyRescanDone() = 0;
    virtual bool getBrowserOption(BrowserOption option) const = 0;
    virtual void setBrowserOption(BrowserOption option, bool on) = 0;
    // Whether the list has a preset database, and the state of its scan (scanStateReady once done).
    virtual bool hasPresetDatabase() const = 0;
    virtual int32_t getScanState() const = 0;
    // The browser data block of the list's database (the preset tagger's), or null.
    virtual void* getPresetsBrowserData() = 0;
};
