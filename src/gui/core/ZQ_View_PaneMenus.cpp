// The pane's menus: the editor's context menu (themes, interface sizes, text antialiasing, gamma) and
// the pane's part of the edit menu with its commands.
#include "gui/core/ZQ_View_Pane.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/editing/ZQ_SelectionChain.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_PreferenceOptionTexts.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
constexpr int32_t controlMenuType = 0;

// Commands (low 16 bits) of the context menu and the edit menu.
constexpr int32_t cmdPaneControlSpecific = 5;
constexpr int32_t cmdPaneReassignChildren = 22;
constexpr int32_t cmdTheme = 23;
constexpr int32_t cmdTextAntialiasing = 30;
constexpr int32_t cmdGamma = 31;
constexpr int32_t makeDefaultIndex = 999;
constexpr int32_t preferencesPaneIndex = 15;

// Sub-commands of command 5 in the edit menu.
enum PaneCommand : int32_t
{
    paneMovable = 1,
    paneEmbedToLayer = 2,
    paneHideOnInit = 3,
    paneRenameLayer = 4,
    paneRackMember = 5,
    paneCollapsible = 6,
    paneSaveToFile = 7,
    paneEditScript = 8,
    paneEnumerateChildren = 9,
    paneKeepCached = 10,
    paneIntegerizeChildren = 11,
    paneFiltersOnBackground = 12,
    paneResize = 13,
    paneUnCache = 14,
    paneInjectFile = 16,
    paneBlendModes = 100, // + the blend mode
};

constexpr const char* antialiasingKey = "Text Antialiasing";
constexpr const char* allViews = "AllViews";

using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

void addSeparator(ZQ_ViewMan* viewMan, int32_t menu)
{
    viewMan->addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
}

struct Toggle
{
    const char* text;
    int32_t command;
    bool on;
};

// Checkable entries of the edit menu's top level.
void addToggles(ZQ_ViewMan* viewMan, std::initializer_list<Toggle> toggles)
{
    for (const Toggle& toggle : toggles)
        viewMan->addMenuItem(0, code(cmdPaneControlSpecific, toggle.command), toggle.text, nullptr,
                             tickedWhen(toggle.on), nullptr);
}

bool antialiasingOn(ZQ_ViewMan* viewMan)
{
    const char* stored = viewMan->getStringPreference(allViews, antialiasingKey, 0, "YES",
                                                      ZQ_PreferenceDescription::scopeControlType);
    return stored && std::strcmp(stored, "YES") == 0;
}
} // namespace

bool ZQ_View_Pane::showContextMenu(ZQ_Point point, int32_t modifiers)
{
    if (disableStandardMenu || !viewMan) return false;
    viewMan->beginMenu(this, point, controlMenuType);
    ZQ_ViewControl* root = viewMan->getRootControl();
    const bool midiLearnShown = root && findNamedNode(root, "MidiLearnPane");

    int32_t themes = 0;
    for (const ZQ_ThemeRecord* theme; (theme = viewMan->getTheme(themes)); ++themes)
        viewMan->addMenuItem(0, code(cmdTheme, themes), theme->name.c_str(), nullptr,
                             tickedWhen(theme->scriptPath == viewMan->getCurrentScriptPath()), nullptr);
    if (themes > 0)
    {
        if (!midiLearnShown)
        {
            addSeparator(viewMan, 0);
            viewMan->addMenuItem(0, code(cmdTheme, makeDefaultIndex), "make default", nullptr, 0, nullptr);
        }
        addSeparator(viewMan, 0);
    }
    addInterfaceSizes(modifiers);
    if (!midiLearnShown)
    {
        addSeparator(viewMan, 0);
        viewMan->addMenuItem(0, cmdTextAntialiasing, antialiasingKey, nullptr, tickedWhen(antialiasingOn(viewMan)),
                             nullptr);
        const int32_t gammaMenu = viewMan->addSubMenu(0, "Gamma", nullptr, false);
        const int32_t gamma = viewMan->getGraphicsGamma();
        const ZQ_PreferenceOptionList& names = ZQ_PreferenceOptionTexts::gamma;
        for (int32_t i = 0; i < names.count; ++i)
            viewMan->addMenuItem(gammaMenu, code(cmdGamma, i), names.texts[i], nullptr, tickedWhen(i == gamma),
                                 nullptr);
    }
    return viewMan->showMenu(0, 0);
}

void ZQ_View_Pane::addInterfaceSizes(int32_t modifiers)
{
    const ZQ_ViewControl* root = viewMan->getRootControl();
    const ZQ_Rect size = root ? root->getBounds() : ZQ_Rect{};
    const ZQ_Rect screen = viewMan->getScreenRect();
    const bool limited = screen.w > 0.0f && screen.h > 0.0f && !(modifiers & modifierShift);
    const ZQ_PreferenceOptionList& labels = ZQ_PreferenceOptionTexts::userInterfaceSize;
    for (int32_t step = 0; step < ZQ_ViewMan::numGUIScaleSteps && step < labels.count; ++step)
    {
        const float scale = ZQ_ViewMan::getGUIScaleStep(step);
        const auto width = int32_t(scale * size.w);
        const auto height = int32_t(scale * size.h);
        char text[ZQ_ViewMan::menuTextSize];
        std::snprintf(text, sizeof text, "%s - %d x %d", labels.texts[step], int(width), int(height));
        uint32_t flags = ZQ_Menu::flagCopiedText | tickedWhen(scale == viewMan->getGUIScale());
        if (limited && (float(width) >= screen.w || float(height) >= screen.h)) flags |= ZQ_Menu::flagDisabled;
        viewMan->addMenuItem(0, code(cmdPaneControlSpecific, step + 1), text, nullptr, flags, nullptr);
    }
}

bool ZQ_View_Pane::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == controlMenuType && (command == cmdPaneControlSpecific || command == cmdTheme ||
                                        command == cmdTextAntialiasing || command == cmdGamma))
        return contextMenuCommand(command, index);
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        if (command == cmdPaneControlSpecific) return editCommand(index);
        if (command == cmdPaneReassignChildren && rackMember) reassignRackMember(index);
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_Pane::contextMenuCommand(int32_t command, int32_t index)
{
    if (!viewMan) return false;
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    switch (command)
    {
    case cmdPaneControlSpecific:
        if (index == preferencesPaneIndex)
        {
            viewMan->showPreferencesPane();
            return true;
        }
        if (index < 1 || index > ZQ_ViewMan::numGUIScaleSteps) return false;
        // The state keeps the size as the step's distance from 100 %.
        if (const ZQ_ParameterInfo* scale = bridge ? bridge->findParameter("PCore", "GScale") : nullptr)
        {
            const float step = float(index - 4);
            bridge->view_setParameter(scale->ParamID, &step);
        }
        viewMan->setGUIScale(ZQ_ViewMan::getGUIScaleStep(index - 1));
        return true;
    case cmdTheme:
        if (index == makeDefaultIndex)
        {
            viewMan->makeDefaultTheme();
            return true;
        }
        viewMan->startTimedSetup(index);
        if (const ZQ_ThemeRecord* theme = viewMan->getTheme(index)) viewMan->keepThemeInState(*theme);
        return true;
    case cmdTextAntialiasing:
        viewMan->storePreference(allViews, antialiasingKey, antialiasingOn(viewMan) ? "NO" : "YES", 0,
                                 ZQ_PreferenceDescription::scopeControlType, true);
        viewMan->invalidateRect(nullptr);
        return true;
    case cmdGamma:
        viewMan->setGraphicsGamma(index);
        return true;
    default:
        return false;
    }
}

bool ZQ_View_Pane::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    addEditMenuHead(point, asPopup);
    addToggles(viewMan, {{"RackMember", paneRackMember, rackMember},
                         {"collapsible", paneCollapsible, collapsible},
                         {"keepOffscreenCached", paneKeepCached, keepOffscreenCached},
                         {"filtersOnBackground", paneFiltersOnBackground, filtersOnBackground}});
    const int32_t blendMenu = viewMan->addSubMenu(0, "Blendmode", nullptr, false);
    for (int32_t mode = 0; mode < numBlendModes; ++mode)
        viewMan->addMenuItem(blendMenu, code(cmdPaneControlSpecific, paneBlendModes + mode),
                             blendModeNames[mode], nullptr, tickedWhen(mode == blendMode), nullptr);
    addSeparator(viewMan, 0);
    const struct
    {
        const char* text;
        int32_t command;
    } operations[] = {{"save to file", paneSaveToFile},
                      {"edit script", paneEditScript},
                      {"enumerate children", paneEnumerateChildren},
                      {"integerize children", paneIntegerizeChildren},
                      {"resize", paneResize},
                      {"un-cache", paneUnCache},
                      {"inject file", paneInjectFile}};
    for (const auto& operation : operations)
        viewMan->addMenuItem(0, code(cmdPaneControlSpecific, operation.command), operation.text, nullptr, 0,
                             nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_Pane::addEditMenuHead(ZQ_Point point, bool asPopup)
{
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    if (viewMan->getFirstSelected())
    {
        addSeparator(viewMan, 0);
        const int32_t selection = viewMan->addSubMenu(0, "Selection", nullptr, false);
        viewMan->addMenuItem(selection, code(cmdPaneControlSpecific, paneEmbedToLayer), "embed to Layer",
                             nullptr, 0, nullptr);
    }
    addSeparator(viewMan, 0);
    char renameText[ZQ_ViewMan::menuTextSize];
    std::snprintf(renameText, sizeof renameText, "rename %s", layerNames[currentLayer]);
    viewMan->addMenuItem(0, code(cmdPaneControlSpecific, paneRenameLayer), renameText, nullptr,
                         ZQ_Menu::flagCopiedText, nullptr);
    addSeparator(viewMan, 0);
    addToggles(viewMan, {{"movable", paneMovable, movable}, {"hideOnInit", paneHideOnInit, hideOnInit}});
}

bool ZQ_View_Pane::editCommand(int32_t command)
{
    switch (command)
    {
    case paneMovable:
        movable = !movable;
        break;
    case paneEmbedToLayer:
        ZQ_STD::logPrintf("wanna send ZQ_Message_PaneEmbedToLayerReply");
        if (ZQ_ViewControl* first = viewMan ? viewMan->getFirstSelected() : nullptr)
        {
            ZQ_STD::logPrintf("sending!");
            ZQ_SelectionChain::send(first, this, ZQ_Message_PaneEmbedToLayerReply, int32_t(1u << currentLayer),
                                    nullptr);
        }
        break;
    case paneHideOnInit:
        hideOnInit = !hideOnInit;
        break;
    case paneRenameLayer:
        if (viewMan)
        {
            layerRenamePending = true;
            viewMan->startTextInput(this, nameInputMode, layerNames[currentLayer], layerNames[currentLayer]);
        }
        break;
    case paneRackMember:
        rackMember = !rackMember;
        break;
    case paneCollapsible:
        collapsible = !collapsible;
        break;
    case paneSaveToFile:
        if (viewMan) viewMan->saveControlScript(this);
        break;
    case paneEnumerateChildren:
        if (ZQ_ViewControl* child = getFirstChildControl())
        {
            int32_t counter = 0;
            enumerateFrom(child, counter);
        }
        break;
    case paneKeepCached:
        keepOffscreenCached = !keepOffscreenCached;
        break;
    case paneIntegerizeChildren:
        if (ZQ_ViewControl* child = getFirstChildControl()) integerizeFrom(child);
        break;
    case paneFiltersOnBackground:
        filtersOnBackground = !filtersOnBackground;
        break;
    case paneResize:
        boundsChanged();
        if (!offScreen) ZQ_STD::logPrintf("getOffScreenContext() == NULL");
        break;
    case paneUnCache:
        invalidateCache();
        break;
    case paneInjectFile:
        if (viewMan) viewMan->injectSetup(1, getName());
        break;
    default:
        // "selected" (100) keeps the mode.
        if (command > paneBlendModes && command < paneBlendModes + numBlendModes)
        {
            blendMode = command - paneBlendModes;
            redraw();
        }
        break;
    }
    return true;
}

void ZQ_View_Pane::reassignRackMember(int32_t module)
{
    ZQ_STD::logPrintf("reassigning Rackmember!");
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ModuleInfo* info = bridge ? bridge->getModuleInfo(module) : nullptr;
    if (!info) return;
    ZQ_STD::logPrintf("setting first layer name to %s", info->shortID);
    setLayerName(0, info->shortID);
    ZQ_STD::logPrintf("asking parent to set us straight from %X", unsigned(layerMask));
    if (ZQ_ViewControl* parent = getParentControl())
        parent->receiveMessage(this, ZQ_Message_UnitReassigned, 0, layerNames[0]);
    ZQ_STD::logPrintf("to %X", unsigned(layerMask));
}

void ZQ_View_Pane::enumerateFrom(ZQ_ViewControl* control, int32_t& counter)
{
    const char* type = control->getControlType();
    const char first = type && type[0] ? type[0] : '_';
    const char second = type && type[0] && type[1] ? type[1] : '_';
    const std::string tag = std::string{first, second} + std::to_string(counter);
    // A name too long keeps its type and number in front; setName cuts the rest.
    const std::string name = getName() + tag;
    control->setName(name.size() > size_t(nameSize - 1) ? tag + getName() : name);
    ++counter;
    if (ZQ_ViewControl* next = control->getNextControl()) enumerateFrom(next, counter);
    if (ZQ_ViewControl* child = control->getFirstChildControl()) enumerateFrom(child, counter);
}

void ZQ_View_Pane::integerizeFrom(ZQ_ViewControl* control)
{
    const ZQ_Rect b = control->getBounds();
    control->moveTo({std::trunc(b.x), std::trunc(b.y)}, false);
    const float height = std::trunc(b.h);
    float width = std::trunc(b.w);
    // A control within a pixel of square becomes square.
    if (std::fabs(width - height) <= 1.0f) width = height;
    control->growBy(0.0f, 0.0f, width - b.w, height - b.h, false);
    if (ZQ_ViewControl* next = control->getNextControl()) integerizeFrom(next);
    if (ZQ_ViewControl* child = control->getFirstChildControl()) integerizeFrom(child);
}
