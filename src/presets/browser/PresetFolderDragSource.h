#pragma once
// A drag initiator that drags a folder of a preset list (the preset manager view). The folders ask the
// drag's initiator for the list and the folder to take a dragged folder as the set of its presets.
class ModulePresetList;
class PresetFolder;

class PresetFolderDragSource
{
  public:
    virtual ~PresetFolderDragSource() = default;
    virtual ModulePresetList* getPresetList() const = 0;
    // Null while presets, not a folder, are dragged.
    virtual PresetFolder* getDraggedFolder() const = 0;
};
