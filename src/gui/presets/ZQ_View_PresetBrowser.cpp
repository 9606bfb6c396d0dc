// The preset browser's description, properties, tree messages, visibility, restore, the database
// indicator and its edit menu.
#include "gui/presets/ZQ_View_PresetBrowser.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr char presetBrowserColours[10][32] = {"Background",          "Border",         "Scan Off:Background",
                                      "Scan Off:Frame",      "Scan Off:Text",  "Scan Off:Progress",
                                      "Scan On :Background", "Scan On :Frame", "Scan On :Text",
                                      "Scan On :Progress"};
constexpr char presetBrowserGraphics[1][32] = {"Background"};

// Message 121's argument for another process's scan.
constexpr int32_t otherProcessScan = 2;
} // namespace

const ZQ_PropertyRow ZQ_View_PresetBrowser::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_PresetBrowser::columnCount>("columns", 0, 99, 1, 1),
    ZQ_Property::record<&ZQ_View_PresetBrowser::spacing>("spacing", 0, 99, 0, 1),
    ZQ_Property::record<&ZQ_View_PresetBrowser::marginH>("margin H", 0, 99, 0, 1),
    ZQ_Property::record<&ZQ_View_PresetBrowser::marginV>("margin V", 0, 99, 0, 1),
};

const ZQ_ControlDescription ZQ_View_PresetBrowser::description =
    ZQ_ControlDescription("PresetBrowser", 200, 100)
        .withColours(presetBrowserColours)
        .withGraphics(presetBrowserGraphics)
        .withProperties(propertyRows)
        .withTimer()
        .asContainer();

ZQ_View_PresetBrowser::ZQ_View_PresetBrowser(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
}

ZQ_View_PresetBrowser::~ZQ_View_PresetBrowser() = default;

bool ZQ_View_PresetBrowser::Children::holds(const void* control) const
{
    const void* all[] = {
        managerStack,      selectorStack,          inspectorStack,  managerFrameStack, tagFilterFrameStack,
        displayRootStack,  directoryButton,        searchButton,    viewMenuButtonPS,  viewMenuButtonPI,
        managerView,       tagFilterView,          selectorView,    inspectorView,     showEmptyFoldersButton,
        showJunkButton,    showTagInspectorButton, restoreButton,   restoreLabel,      folderUpButton,
        clearFolderButton, displayPathLabel,       searchTextInput, databaseIndicator};
    return control && std::find(std::begin(all), std::end(all), control) != std::end(all);
}

ModulePresetList* ZQ_View_PresetBrowser::presetList() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
}

bool ZQ_View_PresetBrowser::isReadable() const
{
    const ModulePresetList* list = presetList();
    return list && list->isDatabaseReadable();
}

bool ZQ_View_PresetBrowser::showsPresetInspector() const
{
    ModulePresetList* list = presetList();
    return list && list->option(PresetBrowserOptions::ShowPresetInspector).get();
}

bool ZQ_View_PresetBrowser::namesDomain(const void* data) const
{
    const ModulePresetList* list = presetList();
    return list && data && list->getModuleName() == static_cast<const char*>(data);
}

bool ZQ_View_PresetBrowser::namesShortName(const void* data) const
{
    const ModulePresetList* list = presetList();
    return list && data && list->getModuleShortName() == static_cast<const char*>(data);
}

void ZQ_View_PresetBrowser::add(ZQ_Tree* node)
{
    childrenChanged = true;
    ZQ_KitControl::add(node);
}

void ZQ_View_PresetBrowser::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_ViewInitialized:
        connectChildren();
        break;
    case ZQ_Message_Destroyed:
        // A child going away leaves no pointer behind; the next draw looks the children up again.
        if (children.holds(data))
        {
            children = {};
            columns.clear();
            childrenChanged = true;
        }
        break;
    case ZQ_Message_LayerChanged:
        applyVisibility();
        showSearchText();
        break;
    case ZQ_Message_PresetChanged:
        updateRestoreLabel();
        break;
    case ZQ_Message_DatabaseWillChange:
    case ZQ_Message_DisplayRootChanged:
        updateDisplayPath();
        updateJunkButton();
        break;
    case ZQ_Message_PresetRestore:
        if (ModulePresetList* list = presetList()) list->restoreRememberedPreset();
        break;
    case ZQ_Message_SearchesChanged:
        if (namesShortName(data)) searchesChanged();
        break;
    case ZQ_Message_SearchResultsEnded:
        if (namesShortName(data)) clearSearch();
        break;
    case ZQ_Message_CurrentFolderChanged:
        if (namesShortName(data)) adoptFolderSearch();
        break;
    case ZQ_Message_TagInspectorToggled:
        updateTagInspectorButton();
        break;
    case ZQ_Message_DatabaseReady:
        if (namesDomain(data)) showDatabaseState(true, "ready", 0);
        break;
    case ZQ_Message_DatabaseScanning:
        if (namesDomain(data)) showDatabaseState(false, param == otherProcessScan ? "wait" : "scan", 1);
        break;
    case ZQ_Message_DatabaseWriting:
        if (namesDomain(data)) showDatabaseState(false, "refresh", 1);
        break;
    case ZQ_Message_PresetShowDirectory:
        showDirectory();
        break;
    case ZQ_Message_PresetShowSearch:
        enterSearchMode();
        break;
    case ZQ_Message_PresetShowOwnSearch:
        enterSearchMode();
        searchFromFolder = false;
        break;
    case ZQ_Message_TaggerShown:
        if (ModulePresetList* list = presetList())
            list->suppressGenerationalSave = list->suppressUserFolderSave = param != 0;
        break;
    default:
        break;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_PresetBrowser::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    const bool wasVisible = isVisible();
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    if (wasVisible == isVisible()) return;
    // Showing a parent shows every child, the hidden ones too.
    if (isVisible()) applyVisibility();
    ModulePresetList* list = presetList();
    if (!list) return;
    if (!isVisible())
    {
        list->forgetRememberedPreset();
        return;
    }
    list->rememberCurrentPreset();
    updateRestoreLabel();
}

void ZQ_View_PresetBrowser::updateRestoreLabel()
{
    const ModulePresetList* list = presetList();
    const RememberedPreset* remembered = list ? list->getRememberedPreset() : nullptr;
    if (children.restoreLabel && remembered) children.restoreLabel->setText(remembered->name.c_str());
}

float ZQ_View_PresetBrowser::getProgress() const
{
    const ModulePresetList* list = presetList();
    if (!list || !list->isDatabaseReadable()) return 1.0f;
    // The scan ends its count above 1.
    return std::clamp(list->getDatabase()->getImpl().getScanProgress(), 0.0f, 1.0f);
}

void ZQ_View_PresetBrowser::showDatabaseState(bool readable, const char* text, int32_t state)
{
    if (children.searchTextInput) children.searchTextInput->setEnabled(readable);
    ZQ_StateButton::Control* indicator = children.databaseIndicator;
    if (!indicator) return;
    indicator->caption = text;
    indicator->currentState = state;
    indicator->redraw();
}

void ZQ_View_PresetBrowser::timer()
{
    ZQ_StateButton::Control* indicator = children.databaseIndicator;
    if (!indicator) return;
    const float width = std::floor(getProgress() * indicator->getDrawBounds().w);
    if (width == lastIndicatorWidth) return;
    lastIndicatorWidth = width;
    indicator->redraw();
}

bool ZQ_View_PresetBrowser::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_KitControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}
