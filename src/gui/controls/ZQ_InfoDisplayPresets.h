#pragma once
// What the info display asks of the editor's "Presets" list: the presets of its current folder for the
// menu, loading one of them, the folders kept across the init state, and a single dropped preset. The
// preset views install the one implementation; without it the display lists and takes no presets.
#include "formats/common/ZQ_DragDrop.h"

#include <functional>
#include <string>
#include <vector>

class ZQ_ViewMan;

class ZQ_InfoDisplayPresets
{
  public:
    struct Preset
    {
        std::string name; // the display name, else the file's
        std::string path;
    };

    virtual ~ZQ_InfoDisplayPresets() = default;

    // The presets of the current folder and the current preset's name; nothing without a list.
    virtual std::vector<Preset> listCurrentFolder(ZQ_ViewMan& viewMan, std::string& currentName) = 0;
    // False when the list no longer holds a preset at the path.
    virtual bool loadListedPreset(ZQ_ViewMan& viewMan, const std::string& path) = 0;
    // Called before the init state replaces the plug-in's state; the action it answers, run after that
    // load, makes the folders current again that were current before, stores them on the audio side and
    // clears the selection. Empty without a list.
    virtual std::function<void()> keepFoldersAcrossInit(ZQ_ViewMan& viewMan) = 0;
    // The preset item of a drag: loaded, or with the copy key copied into the current file folder and
    // then loaded.
    virtual ZQ_DragDrop::Feedback dragOver(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session,
                                           const ZQ_Clipboard::Item& item) = 0;
    virtual bool drop(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session, const ZQ_Clipboard::Item& item) = 0;

    // The process's implementation, or null.
    static ZQ_InfoDisplayPresets* getInstance();
    // Not owned; null removes it.
    static void setInstance(ZQ_InfoDisplayPresets* presets);
};
