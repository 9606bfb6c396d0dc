#pragma once
// The steps every format's editor takes alike with its view manager and window: the data folder's
// editor paths before the view manager initialises, and the order in which an open editor ends.
// The editor session takes them; the adapters reach them only through it.
#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_FindDirectory.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include <filesystem>
#include <memory>

namespace ZQ_EditorParts
{
// Points the view manager's "Scripts", "Images" and "Fonts" at the product's data files folder;
// false, with the paths left unset, when there is no data folder.
inline bool setDataPaths(ZQ_ViewMan& viewMan, const ProcessDescription& description)
{
    const auto data = SFindDirectory(ZQ_FolderKind::DataFiles, 1, "q-vo", description.folderName,
                                     description.productName, ZQ_FolderMode::Create);
    if (!data) return false;
    const std::filesystem::path folder(data->string());
    viewMan.setPath(ZQ_ViewMan::pathScripts, folder / "Scripts");
    viewMan.setPath(ZQ_ViewMan::pathImages, folder / "Images");
    viewMan.setPath(ZQ_ViewMan::pathFonts, folder / "Fonts");
    return true;
}

// Ends an editor: the window goes first, so that no event reaches a view manager that is going;
// then the bridge's preset lists, the view manager's last calls and the view manager itself. True
// when there was a view manager to end; the bridge stays for the format to end or to keep.
inline bool close(std::unique_ptr<ZQ_WindowsWindow>& window, std::unique_ptr<ZQ_AGG_ViewMan>& viewMan,
                  ZQ_View_Interface* bridge)
{
    window.reset();
    if (!viewMan) return false;
    bridge->deletePresetLists();
    viewMan->beforeDelete();
    viewMan.reset();
    return true;
}
} // namespace ZQ_EditorParts
