#pragma once
// A folder dragged by a folder drag of the same list stands for its presets.
#include <boost/filesystem/path.hpp>

#include <vector>

class ModulePresetList;
class PresetFolder;
namespace ZQ_DragDrop
{
class Session;
}

// The folder a folder drag of the list carries in this session, or null.
PresetFolder* findDraggedFolder(ZQ_DragDrop::Session& drop, ModulePresetList* list);
// The files of that folder's presets, then of each direct child's presets in order; empty without one.
std::vector<boost::filesystem::path> collectDraggedFolderPresetPaths(ZQ_DragDrop::Session& drop,
                                                                     ModulePresetList* list);
