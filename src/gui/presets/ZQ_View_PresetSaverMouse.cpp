// The preset saver's presses: the module button's click that switches the browser panes and its client
// pane, the menus, and the save button's dialog, Alt save and steps.
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSaver.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"

namespace
{
constexpr const char* foldersName = "_PresetFolders";
constexpr const char* presetsName = "_ModulePresets";
constexpr const char* mainList = "Presets";
} // namespace

bool ZQ_View_PresetSaver::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan) return false;
    if (ports[portPreset].parameter)
        pressModuleButton(point, modifiers);
    else if (const ZQ_ParameterInfo* format = (modifiers & modifierSecondary) ? findFormatParameter() : nullptr)
        showFormatMenu(point, *format);
    else
        pressSaveButton(modifiers);
    return false;
}

void ZQ_View_PresetSaver::pressModuleButton(ZQ_Point point, int32_t modifiers)
{
    if (!(modifiers & modifierSecondary) && openBrowserOption && findInTree(foldersName))
        switchBrowserPanes();
    else
        showSaverMenu(point);
}

void ZQ_View_PresetSaver::switchBrowserPanes()
{
    const std::string target = getPresetKind() == kindTuning ? listName : ports[portPreset].parameter->name;
    if (auto* folders = dynamic_cast<ZQ_View_PresetManager*>(findInTree(foldersName)))
        folders->attachDomain(target, false);
    bool ownSelector = false;
    if (auto* presets = dynamic_cast<ZQ_View_PresetSelector*>(findInTree(presetsName)))
    {
        ownSelector = presets->getLinkedSaver() == this;
        presets->linkSaver(this, target);
    }
    updatePresetTypeLabel();
    if (!clientPane) return;
    // A second click on the same saver closes its pane; a click on another keeps it open.
    if (!clientPane->isVisible())
        clientPane->setVisible(true, allLayers, false);
    else if (ownSelector)
        clientPane->setVisible(false, allLayers, false);
}

const ZQ_ParameterInfo* ZQ_View_PresetSaver::findFormatParameter()
{
    if (ports[portFormat].parameter) return ports[portFormat].parameter;
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (const ZQ_ParameterInfo* format = bridge ? bridge->findParameter("PCore", "PForm") : nullptr)
        connectParameterPort(portFormat, format);
    return ports[portFormat].parameter;
}

void ZQ_View_PresetSaver::pressSaveButton(int32_t modifiers)
{
    if (modifiers & modifierAlt)
        saveOverCurrentPreset(modifiers);
    else
        openMainSaveDialog();
}

void ZQ_View_PresetSaver::saveOverCurrentPreset(int32_t modifiers)
{
    ModulePresetList* list = findList();
    if (!list || !list->isDatabaseReady()) return;
    // Over the current preset: into the current folder, not where new presets go.
    auto* folder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder());
    list->savePreset(list->getCurrentPresetName(), true, false, folder);
    if (modifiers & modifierControl)
        list->loadPreviousPreset();
    else if (modifiers & modifierShift)
        list->loadNextPreset();
}

void ZQ_View_PresetSaver::openMainSaveDialog()
{
    ModulePresetList* presets = findList(mainList);
    if (!presets || !presets->isDatabaseReady()) return;
    const std::string name = presets->makeSaveName(presets->getCurrentPresetName());
    viewMan->showSavePresetDialog(mainList, name.c_str(), int32_t(presets->maxNameLength));
}
