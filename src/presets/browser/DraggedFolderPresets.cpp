#include "presets/browser/DraggedFolderPresets.h"

#include "formats/common/ZQ_DragDrop.h"
#include "presets/browser/PresetFolder.h"
#include "presets/browser/PresetFolderDragSource.h"

PresetFolder* findDraggedFolder(ZQ_DragDrop::Session& drop, ModulePresetList* list)
{
    const ZQ_DragDrop::SessionCore* core = drop.getCore();
    if (!core || !list) return nullptr;
    const auto* view = dynamic_cast<const PresetFolderDragSource*>(core->clipboard.initiator);
    return view && view->getPresetList() == list ? view->getDraggedFolder() : nullptr;
}

std::vector<boost::filesystem::path> collectDraggedFolderPresetPaths(ZQ_DragDrop::Session& drop,
                                                                     ModulePresetList* list)
{
    std::vector<boost::filesystem::path> paths;
    PresetFolder* dragged = findDraggedFolder(drop, list);
    if (!dragged) return paths;
    const auto append = [&paths](PresetFolder& folder)
    {
        for (const PresetListItem& item : folder.getPresets())
            paths.push_back(item.getFilePath());
    };
    append(*dragged);
    for (PresetFolder* child : dragged->getChildren())
        append(*child);
    return paths;
}
