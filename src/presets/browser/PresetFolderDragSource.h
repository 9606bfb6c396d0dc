#pragma once
// What the folders ask of a drag's initiator that drags one of a preset list's folders (the preset
// manager view): a folder that this drag of their own list carries stands for the set of its presets.
class ModulePresetList;
class PresetFolder;

class PresetFolderDragSource
{
  public:
    virtual ~PresetFolderDragSource() = default;
    virtual ModulePresetList* getPresetList() const = 0;
    // Null while no folder is dragged.
    virtual PresetFolder* getDraggedFolder() const = 0;
};
