#include "gui/presets/ZQ_InfoDisplayPresetList.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"

#include <boost/any.hpp>

namespace
{
// The display's drop operations: a plain drop loads, the copy key copies first.
constexpr int32_t operationLoad = 1, operationCopy = 4;
} // namespace

ModulePresetList* ZQ_InfoDisplayPresetList::findList(ZQ_ViewMan& viewMan)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
}

std::vector<ZQ_InfoDisplayPresets::Preset>
ZQ_InfoDisplayPresetList::listCurrentFolder(ZQ_ViewMan& viewMan, std::string& currentName)
{
    std::vector<Preset> presets;
    ModulePresetList* list = findList(viewMan);
    if (!list) return presets;
    currentName = list->getCurrentPresetName();
    for (const PresetListItem& item : list->getItems())
        presets.push_back({!item.displayName.empty() ? item.displayName
                           : item.record             ? item.record->name
                                                     : "",
                           item.getFilePath().string()});
    return presets;
}

bool ZQ_InfoDisplayPresetList::loadListedPreset(ZQ_ViewMan& viewMan, const std::string& path)
{
    ModulePresetList* list = findList(viewMan);
    PresetListItem* item = list ? list->findPresetItemByPath(path) : nullptr;
    if (!item) return false;
    list->loadPresetItem(item);
    return true;
}

std::function<void()> ZQ_InfoDisplayPresetList::keepFoldersAcrossInit(ZQ_ViewMan& viewMan)
{
    ModulePresetList* list = findList(viewMan);
    if (!list) return {};
    PresetFolder* folder = list->getCurrentFolder();
    PresetFolder* displayRoot = list->getDisplayRootFolder();
    return [&viewMan, list, folder, displayRoot]
    {
        ZQ_View_Interface* bridge = viewMan.getViewInterface();
        if (folder) list->setCurrentFolder(folder, true);
        if (const ZQ_ParameterInfo* folderParameter =
                bridge ? bridge->findParameter("PCore", "PFold") : nullptr;
            folderParameter && list->getCurrentFolder())
            bridge->setStringParameter(folderParameter,
                                       list->getCurrentFolder()->getPath().getText().c_str());
        if (displayRoot) list->setDisplayRootFolder(displayRoot);
        list->storeDisplayRootFolder();
        const std::vector<ModulePresetList::Path> selected = list->getSelection();
        for (const ModulePresetList::Path& path : selected)
            if (PresetListItem* item = list->findItemByFilePath(path)) list->deselectItem(item, 0);
        if (ZQ_ViewControl* root = viewMan.getRootControl())
            root->broadcast(0, ZQ_Message_PresetSelectionChanged, 0, list);
    };
}

ZQ_DragDrop::Feedback ZQ_InfoDisplayPresetList::dragOver(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session,
                                                         const ZQ_Clipboard::Item& item)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = findList(viewMan);
    if (!list) return feedback;
    if (item.hasUserData("PresetDomain"))
    {
        const boost::any named = item.getUserData("PresetDomain");
        const auto* domain = boost::any_cast<std::string>(&named);
        if (!domain || *domain != list->getDomainName()) return feedback;
    }
    const bool copyModifier = (session.getCore()->keyFlags & ZQ_DragDrop::ControlKey) != 0;
    std::string folderPath;
    if (auto* fileFolder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder());
        copyModifier && fileFolder)
        folderPath = fileFolder->getPath().getText();
    const auto* paths = boost::get<ZQ_Clipboard::Paths>(&item.payload);
    if (!paths || paths->size() != 1) return feedback;
    const int32_t wanted = copyModifier && !folderPath.empty() ? operationCopy : operationLoad;
    if (ZQ_DragDrop::chooseDropOperation(feedback, session, uint32_t(wanted), true) != wanted) return {};
    feedback.code = 1;
    feedback.message = wanted == operationCopy ? "Load & Copy to %1" : "Load Preset";
    feedback.insert = folderPath;
    return feedback;
}

bool ZQ_InfoDisplayPresetList::drop(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session,
                                    const ZQ_Clipboard::Item& item)
{
    ModulePresetList* list = findList(viewMan);
    if (!list || !validateDroppedPresets(*list, item)) return false;
    if (session.getCore()->feedback.operation == operationCopy)
    {
        auto* fileFolder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder());
        // The copy may wait for the question about a name taken: the copy made is loaded once there.
        return fileFolder && fileFolder->acceptDrop(session,
                                                    [list](const std::vector<ModulePresetList::Path>& made)
                                                    {
                                                        if (!made.empty())
                                                            list->loadPresetFile(made.front().string());
                                                    });
    }
    if (const auto* paths = boost::get<ZQ_Clipboard::Paths>(&item.payload); paths && !paths->empty())
        list->loadPresetFile(paths->front().string());
    return true;
}

void ZQ_InfoDisplayPresetList::install()
{
    static ZQ_InfoDisplayPresetList presets;
    if (!getInstance()) setInstance(&presets);
}
