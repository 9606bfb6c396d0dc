/*
 * Opens a menu on any press and carries out the choice when it comes back through menuCommand.
 * Each entry packs a command and an index into one value; mouseDown and addSizeEntries do the
 * packing and menuCommand the unpacking, so both sides must agree on the numbers. Theme indices
 * start at 0 but size indices at 1. Size and theme choices go both to the view manager, which
 * applies them, and to a parameter port, while antialiasing and gamma go to the view manager
 * alone.
 */
#include "gui/controls/ZQ_View_GSwitch.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_PreferenceOptionTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t gSwitchTextTypes[] = {ZQ_PARAM_TEXT};
constexpr int32_t gSwitchIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition gSwitchPorts[] = {
    {ZQ_View_GSwitch::portFile, "File", 1, gSwitchTextTypes},
    {ZQ_View_GSwitch::portScale, "Scale", 1, gSwitchIntegerTypes},
};
constexpr char gSwitchColours[2][32] = {"Background", "Border"};
constexpr char gSwitchGraphics[1][32] = {"GSwitchBackground"};
constexpr int32_t commandTheme = 23;
constexpr int32_t commandAntialiasing = 30;
constexpr int32_t commandGamma = 31;
// Shares the theme command with the real themes, so it must stay above any theme index that can
// occur.
constexpr int32_t makeDefaultIndex = 999;
// The state keeps the size step as its distance from 100 %, the fourth step.
constexpr int32_t hundredPercentStep = 4;
constexpr const char* allViews = "AllViews";
constexpr const char* antialiasingKey = "Text Antialiasing";

bool antialiasingOn(ZQ_ViewMan& viewMan)
{
    // Only the exact text "YES" counts as on; null or any other spelling counts as off.
    const char* stored = viewMan.getStringPreference(allViews, antialiasingKey, 0, "YES",
                                                     ZQ_PreferenceDescription::scopeControlType);
    return stored && std::strcmp(stored, "YES") == 0;
}
} // namespace

const ZQ_ControlDescription ZQ_View_GSwitch::description =
    ZQ_ControlDescription("GSwitch", 16, 16, 0x1100)
        .withPorts(gSwitchPorts)
        .withColours(gSwitchColours)
        .withGraphics(gSwitchGraphics);

ZQ_View_GSwitch::ZQ_View_GSwitch(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds)
{
    // Without a PCore module the ports stay free: the menu works, the state just does not hear of it.
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    // The two parameters are looked up separately, so one can be connected while the other is
    // missing.
    if (const ZQ_ParameterInfo* file = bridge->findParameter("PCore", "GFile")) connectParameterPort(portFile, file);
    if (const ZQ_ParameterInfo* scale = bridge->findParameter("PCore", "GScale"))
        connectParameterPort(portScale, scale);
}

bool ZQ_View_GSwitch::mouseDown(ZQ_Point point, int32_t)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    int32_t themes = 0;
    // The list ends at the first null theme, after which the counter holds the number of themes.
    // The tick compares script paths, so two themes with the same name are still told apart.
    for (const ZQ_ThemeRecord* theme; (theme = viewMan->getTheme(themes)); ++themes)
        viewMan->addMenuItem(0, code(themes, commandTheme), theme->name.c_str(), nullptr,
                             checkable(theme->scriptPath == viewMan->getCurrentScriptPath()), nullptr);
    if (themes > 0)
    {
        addSeparator(*viewMan, 0);
        viewMan->addMenuItem(0, code(makeDefaultIndex, commandTheme), "make default", nullptr, 0, nullptr);
        addSeparator(*viewMan, 0);
    }
    addSizeEntries();
    addSeparator(*viewMan, 0);
    // The command is passed without an index, as menuCommand ignores the index for this entry.
    viewMan->addMenuItem(0, commandAntialiasing, antialiasingKey, nullptr, checkable(antialiasingOn(*viewMan)),
                         nullptr);
    const int32_t gammaMenu = viewMan->addSubMenu(0, "Gamma", nullptr, false);
    const int32_t gamma = viewMan->getGraphicsGamma();
    const ZQ_PreferenceOptionList& gammaNames = ZQ_PreferenceOptionTexts::gamma;
    for (int32_t i = 0; i < gammaNames.count; ++i)
        viewMan->addMenuItem(gammaMenu, code(i, commandGamma), gammaNames.texts[i], nullptr, checkable(i == gamma),
                             nullptr);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_GSwitch::addSizeEntries()
{
    // Without a root control the size is zero and the labels read "0 x 0", but the steps can still
    // be chosen.
    const ZQ_ViewControl* root = viewMan->getRootControl();
    const ZQ_Rect size = root ? root->getBounds() : ZQ_Rect{};
    const ZQ_PreferenceOptionList& labels = ZQ_PreferenceOptionTexts::userInterfaceSize;
    // Both limits are needed: one guards the scale steps, the other the label texts.
    for (int32_t step = 0; step < ZQ_ViewMan::numGUIScaleSteps && step < labels.count; ++step)
    {
        const float factor = ZQ_ViewMan::getGUIScaleStep(step);
        char text[ZQ_ViewMan::menuTextSize];
        // A root of 800 by 600 at a factor of 1.25 is labelled "1000 x 750"; fractions are cut
        // off.
        std::snprintf(text, sizeof text, "%s - %d x %d", labels.texts[step], int(int32_t(factor * size.w)),
                      int(int32_t(factor * size.h)));
        // The text buffer is reused on each pass, so the menu has to copy it. The tick needs exact
        // equality, which holds when the scale was taken from the same table, as chooseSize does.
        viewMan->addMenuItem(0, code(step + 1, commandControlSpecific), text, nullptr,
                             ZQ_Menu::flagCopiedText | checkable(factor == viewMan->getGUIScale()), nullptr);
    }
}

bool ZQ_View_GSwitch::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = commandOf(entry->value);
    const int32_t index = indexOf(entry->value);
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        // The edit menu's first item and attachments carry this control's own codes.
        if (entry->value == code(1, commandControlSpecific) || command == commandAttach) return true;
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    }
    // The menu opened by mouseDown has type 0, so other types go to the base class before their
    // commands can be mistaken for this control's.
    if (menuType != 0 || !viewMan) return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    switch (command)
    {
    case commandControlSpecific:
        return chooseSize(index);
    case commandTheme:
        if (index == makeDefaultIndex)
            viewMan->makeDefaultTheme();
        else
            chooseTheme(index);
        return true;
    case commandAntialiasing:
        toggleAntialiasing();
        return true;
    case commandGamma:
        viewMan->setGraphicsGamma(index);
        return true;
    default:
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    }
}

bool ZQ_View_GSwitch::chooseSize(int32_t step)
{
    // Steps count from 1 here, and a step outside the table is refused before it is used as an
    // index.
    if (step < 1 || step > ZQ_ViewMan::numGUIScaleSteps) return false;
    // Step 4 is kept as 0, step 6 as 2 and step 1 as -3.
    const float kept = float(step - hundredPercentStep);
    ParameterValueSet(portScale, &kept);
    viewMan->setGUIScale(ZQ_ViewMan::getGUIScaleStep(step - 1));
    return true;
}

void ZQ_View_GSwitch::chooseTheme(int32_t index)
{
    // The switch is started before the checks below, so without a connected file port the theme
    // still changes and only its name goes unsaved.
    viewMan->startTimedSetup(index);
    const ZQ_ThemeRecord* theme = viewMan->getTheme(index);
    const ZQ_ParameterInfo* file = ports[portFile].parameter;
    if (!theme || !file) return;
    // The text fills the parameter's whole size, as a text parameter's value does.
    std::vector<char> text(std::max<size_t>(size_t(std::max(file->maxValue, 0.0f)), 1), 0);
    // A longer name is cut to fit with its terminator, and the bytes after a shorter one stay zero
    // from the vector's construction.
    std::snprintf(text.data(), text.size(), "%s", theme->name.c_str());
    ParameterValueSet(portFile, text.data());
}

void ZQ_View_GSwitch::toggleAntialiasing()
{
    viewMan->storePreference(allViews, antialiasingKey, antialiasingOn(*viewMan) ? "NO" : "YES", 0,
                             ZQ_PreferenceDescription::scopeControlType, true);
    viewMan->invalidateRect(nullptr);
}

void ZQ_View_GSwitch::draw(ZQ_Context* context)
{
    if (!context) return;
    // The order sets the layers: the fill is painted over the graphic and the border over both.
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotGSwitchBackground], bounds, 1.0f);
    ZQ_ControlDrawing::fill(*context, colours[slotBackground], bounds);
    ZQ_ControlDrawing::strokeBorder(*context, colours[slotBorder], bounds);
}
