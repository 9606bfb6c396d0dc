// The preset saver's description, properties, ports and lists, its name parameter, the "_PresetType"
// label, the edit menu's client pane and the drawing.
#include "gui/presets/ZQ_View_PresetSaver.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/presets/PresetListKey.h"
#include "gui/presets/TextCut.h"
#include "presets/browser/ModulePresetList.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t saverTextTypes[] = {ZQ_PARAM_TEXT};
constexpr int32_t formatTypes[] = {ZQ_PARAM_INTEGER};
// The data-block kinds: plain, levels and the structured blocks (the text and the menu blob aside).
constexpr int32_t blockTypes[] = {ZQ_PARAM_BINARY,      ZQ_PARAM_LEVELS,      ZQ_PARAM_BINARY | 2 << 8,
                                  ZQ_PARAM_BINARY | 3 << 8, ZQ_PARAM_BINARY | 4 << 8, ZQ_PARAM_BINARY | 5 << 8,
                                  ZQ_PARAM_BINARY | 7 << 8, ZQ_PARAM_BINARY | 9 << 8};
constexpr ZQ_PortDefinition presetSaverPorts[] = {
    {ZQ_View_PresetSaver::portPreset, "MPreset", 1, saverTextTypes},
    {ZQ_View_PresetSaver::portFormat, "Format", 1, formatTypes},
    {ZQ_View_PresetSaver::portLockable, "Lockable", int32_t(std::size(blockTypes)), blockTypes},
};
constexpr char presetSaverColours[5][32] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
constexpr char presetSaverGraphics[2][32] = {"PresetSaverBackground", "PresetSaverForeGround"};

constexpr const char* tuningName = "Tuning";
constexpr const char* tuningTableKey = "MTunT";
constexpr const char* typeLabelName = "_PresetType";
constexpr const char* clientPaneProperty = "clientpane";

// The byte size a text or data parameter keeps in its maximum.
size_t byteSizeOf(const ZQ_ParameterInfo& parameter)
{
    return parameter.maxValue >= 1.0f ? size_t(parameter.maxValue) : 0;
}
} // namespace

const ZQ_PropertyRow ZQ_View_PresetSaver::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_PresetSaver::openBrowserOption>("openBrowserOption", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_PresetSaver::canCopyPaste>("canCopyPaste", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_PresetSaver::canSave>("canSave", 0, 1, 1, 1),
    ZQ_Property::line<&ZQ_View_PresetSaver::readClientPane, &ZQ_View_PresetSaver::writeClientPane>(
        clientPaneProperty, ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_PresetSaver::description =
    ZQ_ControlDescription("PresetSaver", 26, 12, 0x1700)
        .withPorts(presetSaverPorts)
        .withColours(presetSaverColours)
        .withGraphics(presetSaverGraphics)
        .withProperties(propertyRows);

ZQ_View_PresetSaver::ZQ_View_PresetSaver(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    shownName.reserve(64);
}

ZQ_View_PresetSaver::~ZQ_View_PresetSaver() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void ZQ_View_PresetSaver::readClientPane(const ZQ_PropertyLine& line)
{
    clientPane = findInTree(line.value ? line.value : "");
}

void ZQ_View_PresetSaver::writeClientPane(ZQ_PropertyWriter& out) const
{
    out.reference(clientPaneProperty, 1, clientPane);
}

ZQ_ViewControl* ZQ_View_PresetSaver::findInTree(const char* name) const
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, name));
}

// ---------------------------------------------------------------------------------------------
// Ports and lists

void ZQ_View_PresetSaver::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portPreset && parameter)
    {
        if (std::strcmp(parameter->name, tuningName) == 0)
            takeTuningList(*parameter);
        else
            takeModuleList(*parameter);
    }
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_PresetSaver::takeModuleList(const ZQ_ParameterInfo& parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    listName = parameter.name;
    moduleKey = presetListShortName(parameter.key);
    // One list per module: a selector on the same parameter may have made it already.
    if (!bridge->findPresetList(listName.c_str()))
        bridge->createPresetList(listName.c_str(), moduleKey.c_str(), PresetListModule,
                                 uint32_t(byteSizeOf(parameter)));
    updatePresetTypeLabel();
}

void ZQ_View_PresetSaver::takeTuningList(const ZQ_ParameterInfo& parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    const ZQ_ModuleInfo* module = bridge->getModuleInfo(parameter.moduleID);
    const ZQ_ParameterInfo* table = module ? bridge->findParameter(module->shortID, tuningTableKey) : nullptr;
    // The tuning list loads its files into the parameter it is made for: the table, never the name.
    listName = bridge->getTuningList(table);
    const ModulePresetList* list = findList();
    moduleKey = list ? list->getModuleShortName() : listName;
    if (table)
        connectParameter("Lockable", module->shortID, tuningTableKey, nullptr);
    else
        ZQ_STD::logPrintf("NO TUNINGTBALE FOUND - %s", module ? module->shortID : "");
}

ModulePresetList* ZQ_View_PresetSaver::findList(const std::string& name) const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList(name.c_str())) : nullptr;
}

void ZQ_View_PresetSaver::setParameterValue(int32_t port, const void* value)
{
    const ZQ_ParameterInfo* parameter = port >= 0 && port < numPorts ? ports[port].parameter : nullptr;
    if (port == portPreset && value && parameter)
    {
        const auto* text = static_cast<const char*>(value);
        shownName.assign(text, strnlen(text, byteSizeOf(*parameter)));
        redraw();
    }
    if (port == portFormat && value)
    {
        patchFormat = int32_t(*static_cast<const float*>(value));
        if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr)
            bridge->setPatchFormat(patchFormat);
    }
    ZQ_KitControl::setParameterValue(port, value);
}

int32_t ZQ_View_PresetSaver::getPresetKind()
{
    const ZQ_ParameterInfo* parameter = ports[portPreset].parameter;
    if (!parameter || listName == "Presets") return kindMain;
    return std::strcmp(parameter->name, tuningName) == 0 ? kindTuning : kindModule;
}

bool ZQ_View_PresetSaver::setNameParameter(const std::string& name)
{
    const ZQ_ParameterInfo* parameter = ports[portPreset].parameter;
    if (!parameter) return false;
    // Cut between characters: a name cut inside one would not be valid UTF-8.
    const std::string kept = cutAtCharacter(name, std::max<size_t>(byteSizeOf(*parameter), 1) - 1);
    ParameterValueSet(portPreset, kept.c_str());
    return true;
}

std::string ZQ_View_PresetSaver::nameParameterText() const
{
    const ZQ_ParameterInfo* parameter = ports[portPreset].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const auto* text =
        parameter && bridge ? static_cast<const char*>(bridge->getParameterValuePtr(parameter->ParamID)) : nullptr;
    return text ? std::string(text, strnlen(text, byteSizeOf(*parameter))) : std::string();
}

void ZQ_View_PresetSaver::updatePresetTypeLabel()
{
    if (ZQ_ViewControl* label = findInTree(typeLabelName)) label->setText(listName.c_str());
}

// ---------------------------------------------------------------------------------------------
// Edit menu

bool ZQ_View_PresetSaver::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) ZQ_ControlMenuItems::beginEditMenu(*viewMan, *this, point);
    ZQ_KitControl::buildEditMenu(point, false);
    ZQ_ControlMenuItems::addSeparator(*viewMan, 0);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    broadcast(int32_t(flagControl), ZQ_Message_ListContainers, panes, clientPane);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_PresetSaver::attachClientPane(ZQ_ViewControl* pane)
{
    ZQ_STD::logPrintf("adding clientPane to %s\n", getName());
    clientPane = pane;
    ZQ_STD::logPrintf("done adding clientPane to %s\n", getName());
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ZQ_View_PresetSaver::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    c.pushClip();
    c.clipTo(bounds);
    ZQ_ControlDrawing::drawGraphic(c, graphics[graphicBackground], bounds, 0.0f);
    ZQ_ControlDrawing::fill(c, colours[colourBackground], bounds);
    ZQ_ControlDrawing::strokeBorder(c, colours[colourBorder], bounds);
    if (colours[colourText] && ports[portPreset].parameter)
    {
        c.setFontSize(fontSize);
        c.setPaintColour(colours[colourText]);
        const ZQ_Rect area{bounds.x, bounds.y + textVOffset, bounds.w, bounds.h};
        c.drawText(shownName.empty() ? "none" : shownName.c_str(), area, textAlignment, textVAlignment);
    }
    c.popClip();
}
