// The control base's menus: the edit menu of the GUI editor with its commands, the control's own
// entries for meta assignment, parameter lock and MIDI learn, the replies controls and colours give to
// a menu being built, and the assignment of dropped modulation sources.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Command codes of the menus (low 16 bits).
enum MenuCommand : int32_t
{
    cmdCreateControl = 1,
    cmdRename = 2,
    cmdModuleControls = 3,
    cmdGraphic = 4,
    cmdConnect = 6,
    cmdSelectModule = 7,
    cmdSelectChildren = 8,
    cmdLock = 11,
    cmdArrange = 12,
    cmdSelectLayer = 13,
    cmdNewLayer = 14,
    cmdLayerMask = 15,
    cmdListedControl = 16,
    cmdColour = 18,
    cmdListener = 20,
    cmdSizeToFit = 21,
    cmdReassignChildren = 22,
    cmdAssignMeta = 24,
    cmdSetParameter = 25,
    cmdMidiLearn = 26,
    cmdMidiUnLearn = 27,
    cmdLockParameters = 28,
    cmdWheelRaster = 29,
};

constexpr uint32_t unlockableFlags = ZQ_PF_HIDDEN | ZQ_PF_VOLATILE | ZQ_PF_INSTANCE_SETTING;
constexpr int32_t numMaskLayers = 32;
constexpr int32_t kindMeter = 3;
constexpr int32_t kindFloat = 1;
constexpr const char* wheelRasterSection = "All";
constexpr const char* wheelRasterKey = "MouseWheel Raster";

int32_t parameterMenuModule = 0;

using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

ZQ_View_Interface* bridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

bool typesShareWord(const ZQ_PortDefinition* a, const ZQ_PortDefinition* b)
{
    if (!a || !b || !a->types || !b->types) return false;
    for (int32_t i = 0; i < a->numTypes; ++i)
        if (std::find(b->types, b->types + b->numTypes, a->types[i]) != b->types + b->numTypes) return true;
    return false;
}

bool allowsSource(const ZQ_ParameterInfo& parameter, int32_t source)
{
    if (!parameter.hasSourceMask || source < 0) return true;
    return source < 128 && (parameter.sourceMask[source / 32] & (1u << (source % 32))) != 0;
}

bool isLockable(const ZQ_ParameterInfo& parameter)
{
    return parameter.kind() != kindMeter && !(parameter.flags & unlockableFlags);
}

const char* moduleName(ZQ_View_Interface* bridge, int32_t module)
{
    const ZQ_ModuleInfo* info = bridge->getModuleInfo(module);
    return info ? info->displayName : "";
}

// The parameter a MIDI-learn entry stands for: its data, else the port in the code's index.
const ZQ_ParameterInfo* entryParameter(const ZQ_MenuEntry& entry)
{
    return static_cast<const ZQ_ParameterInfo*>(entry.userData);
}

void addLearnEntries(int32_t menu, ZQ_ViewMan* viewMan, const ZQ_ParameterInfo* const* parameters, int32_t count,
                     bool separated)
{
    std::vector<int32_t> learnable;
    for (int32_t i = 0; i < count; ++i)
        if (parameters[i] && ZQ_ParameterInfo::isMidiLearnable(parameters[i])) learnable.push_back(i);
    if (learnable.empty()) return;
    auto separator = [&] {
        if (separated) viewMan->addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    };
    separator();
    if (learnable.size() == 1)
    {
        const int32_t p = learnable[0];
        void* data = const_cast<ZQ_ParameterInfo*>(parameters[p]);
        viewMan->addMenuItem(menu, code(cmdMidiLearn, p), "MidiLearn", nullptr, 0, data);
        viewMan->addMenuItem(menu, code(cmdMidiUnLearn, p), "MidiUnLearn", nullptr, 0, data);
        separator();
        return;
    }
    const int32_t learnMenu = viewMan->addSubMenu(menu, "MidiLearn", nullptr, false);
    const int32_t unlearnMenu = viewMan->addSubMenu(menu, "MidiUnLearn", nullptr, false);
    for (const int32_t p : learnable)
    {
        void* data = const_cast<ZQ_ParameterInfo*>(parameters[p]);
        viewMan->addMenuItem(learnMenu, code(cmdMidiLearn, p), parameters[p]->name, nullptr, 0, data);
        viewMan->addMenuItem(unlearnMenu, code(cmdMidiUnLearn, p), parameters[p]->name, nullptr, 0, data);
    }
    separator();
}
} // namespace

int32_t ZQ_ViewControl::getParameterMenuModule()
{
    return parameterMenuModule;
}

void ZQ_ViewControl::setParameterMenuModule(int32_t module)
{
    parameterMenuModule = module;
}

bool ZQ_ViewControl::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    if (viewMan->isEditMode())
    {
        if (container) addCreateControlMenu();
        if (numPorts > 0) addParametersMenu();
        if (numListenerPorts > 0) addListenersMenu();
        if (numGraphics > 0) addGraphicsMenu();
        if (numColours > 0) addColoursMenu();
        addLayerMenus();
        addSizeToFitMenu();
        addArrangeEntries();
    }
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_ViewControl::addCreateControlMenu()
{
    const int32_t createMenu = viewMan->addSubMenu(0, "create control", nullptr, false);
    for (ZQ_ControlTypeRecord* type = viewMan->getFirstControlType(); type; type = type->next)
        viewMan->addMenuItem(createMenu, cmdCreateControl, type->name, nullptr, 0, type);
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    const int32_t modules = bridge ? bridge->getNumModules() : 0;
    viewMan->addMenuItem(createMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const int32_t moduleMenu = viewMan->addSubMenu(createMenu, "module", nullptr, false);
    for (int32_t m = 0; m < modules; ++m)
        viewMan->addMenuItem(moduleMenu, code(cmdModuleControls, m), moduleName(bridge, m), nullptr, 0, nullptr);
    viewMan->addMenuItem(createMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const int32_t reassignMenu = viewMan->addSubMenu(createMenu, "reassign children", nullptr, false);
    for (int32_t m = 0; m < modules; ++m)
        viewMan->addMenuItem(reassignMenu, code(cmdReassignChildren, m), moduleName(bridge, m), nullptr, 0,
                             nullptr);
}

void ZQ_ViewControl::addParametersMenu()
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    if (!bridge) return;
    const int32_t modules = bridge->getNumModules();
    const int32_t parametersMenu = viewMan->addSubMenu(0, "Parameters", nullptr, false);
    if (modules * numPorts > maxMenuModuleEntries)
    {
        int32_t& module = parameterMenuModule;
        if (module < 0 || module >= modules) module = 0;
        char title[64];
        std::snprintf(title, sizeof title, "Module: %s", moduleName(bridge, module));
        viewMan->addMenuItem(parametersMenu, 0, title, nullptr, ZQ_Menu::flagCopiedText, nullptr);
        for (int32_t port = 0; port < numPorts; ++port)
            addPortParameters(viewMan->addSubMenu(parametersMenu, ports[port].definition->name, nullptr, false),
                              port, module);
        const int32_t selectMenu = viewMan->addSubMenu(parametersMenu, "Select Module", nullptr, false);
        for (int32_t m = 0; m < modules; ++m)
            viewMan->addMenuItem(selectMenu, code(cmdSelectModule, m), moduleName(bridge, m), nullptr,
                                 tickedWhen(m == module), nullptr);
        return;
    }
    for (int32_t port = 0; port < numPorts; ++port)
    {
        const int32_t portMenu = viewMan->addSubMenu(parametersMenu, ports[port].definition->name, nullptr, false);
        for (int32_t m = 0; m < modules; ++m)
            addPortParameters(viewMan->addSubMenu(portMenu, moduleName(bridge, m), nullptr, false), port, m);
    }
}

void ZQ_ViewControl::addPortParameters(int32_t portMenu, int32_t port, int32_t module)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    const ZQ_ModuleInfo* moduleInfo = bridge->getModuleInfo(module);
    if (!moduleInfo) return;
    const int32_t count = bridge->getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* parameter = bridge->getParamInfo(i, false);
        if (!parameter || parameter->moduleID != moduleInfo->moduleID || (parameter->flags & ZQ_PF_INTERNAL) ||
            !ports[port].definition || !ports[port].definition->accepts(parameter->type))
            continue;
        viewMan->addMenuItem(portMenu, code(cmdConnect, port), parameter->name, nullptr,
                             tickedWhen(ports[port].parameter == parameter),
                             const_cast<ZQ_ParameterInfo*>(parameter));
    }
}

void ZQ_ViewControl::addListenersMenu()
{
    const int32_t listenersMenu = viewMan->addSubMenu(0, "Listeners", nullptr, false);
    for (int32_t port = 0; port < numListenerPorts; ++port)
    {
        int32_t portMenu = viewMan->addSubMenu(listenersMenu, listenerPortDefinitions[port].name, nullptr, false);
        broadcast(flagControl, ZQ_Message_ListenerSearch, port, &portMenu);
    }
}

void ZQ_ViewControl::addGraphicsMenu()
{
    const int32_t graphicsMenu = viewMan->addSubMenu(0, "Graphics", nullptr, false);
    for (int32_t slot = 0; slot < numGraphics; ++slot)
    {
        const int32_t slotMenu = viewMan->addSubMenu(graphicsMenu, graphicSlotNames[slot], nullptr, false);
        viewMan->addMenuItem(slotMenu, code(cmdGraphic, slot), "none", nullptr, 0, nullptr);
        viewMan->buildGraphicsMenu(slotMenu, code(cmdGraphic, slot));
    }
}

void ZQ_ViewControl::addColoursMenu()
{
    const int32_t coloursMenu = viewMan->addSubMenu(0, "Colours", nullptr, false);
    for (int32_t slot = 0; slot < numColours; ++slot)
    {
        const int32_t slotMenu = viewMan->addSubMenu(coloursMenu, colourSlotNames[slot], nullptr, false);
        viewMan->addSubMenu(slotMenu, "standard", nullptr, false);
        viewMan->addSubMenu(slotMenu, "default", nullptr, false);
        viewMan->addMenuItem(slotMenu, code(cmdColour, slot), "none", nullptr, 0, nullptr);
        int32_t query[2] = {slotMenu, slot};
        broadcast(flagColour, ZQ_Message_CallBack, ZQ_Message_ColourMenuReply, query);
    }
}

void ZQ_ViewControl::addLayerMenus()
{
    const int32_t maskMenu = viewMan->addSubMenu(0, "LayerMask", nullptr, false);
    ZQ_ViewControl* parent = getParentControl();
    for (int32_t layer = 0; layer < numMaskLayers; ++layer)
    {
        const char* layerName = parent ? parent->getLayerName(layer) : nullptr;
        char fallback[16];
        std::snprintf(fallback, sizeof fallback, "Layer %d", int(layer + 1));
        viewMan->addMenuItem(
            maskMenu, code(cmdLayerMask, layer), layerName ? layerName : fallback, nullptr,
            tickedWhen((layerMask >> layer) & 1u) | (layerName ? 0u : ZQ_Menu::flagCopiedText), nullptr);
    }
    viewMan->addMenuItem(maskMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(maskMenu, code(cmdLayerMask, numMaskLayers), "all layers", nullptr, 0, nullptr);
    if (!container || getNumLayers() <= 0) return;
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const int32_t layersMenu = viewMan->addSubMenu(0, "Layers", nullptr, false);
    viewMan->addMenuItem(layersMenu, cmdNewLayer, "Create New", nullptr, 0, nullptr);
    viewMan->addMenuItem(layersMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    for (int32_t layer = 0; layer < getNumLayers(); ++layer)
    {
        const char* layerName = getLayerName(layer);
        viewMan->addMenuItem(layersMenu, code(cmdSelectLayer, layer), layerName ? layerName : "", nullptr, 0,
                             nullptr);
    }
}

void ZQ_ViewControl::addSizeToFitMenu()
{
    if (std::none_of(graphics, graphics + numGraphics, [](const ZQ_Graphic* g) { return g != nullptr; })) return;
    const int32_t fitMenu = viewMan->addSubMenu(0, "size to fit", nullptr, false);
    for (int32_t slot = 0; slot < numGraphics; ++slot)
        if (graphics[slot])
            viewMan->addMenuItem(fitMenu, cmdSizeToFit, graphics[slot]->getName(), nullptr, 0, graphics[slot]);
}

void ZQ_ViewControl::addArrangeEntries()
{
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, cmdArrange, "bring to front", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, code(cmdArrange, 1), "send to back", nullptr, 0, nullptr);
    if (!(editFlags & editNoLockEntry))
        viewMan->addMenuItem(0, cmdLock, "locked", nullptr, tickedWhen(editFlags & editLocked), nullptr);
    viewMan->addMenuItem(0, cmdRename, "Rename Control", nullptr, 0, nullptr);
    if (getFirstChildControl()) viewMan->addMenuItem(0, cmdSelectChildren, "Select Children", nullptr, 0, nullptr);
}

void ZQ_ViewControl::answerMenuMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_ListLayeredContainers:
    case ZQ_Message_ListContainers:
        if (isDisposed() || !container || (message == ZQ_Message_ListLayeredContainers && getNumLayers() < 2))
            return;
        viewMan->addMenuItem(param, cmdListedControl, getName(), nullptr, tickedWhen(data == this), this);
        return;
    case ZQ_Message_ListControlsOfType:
    {
        const auto* query = static_cast<const ZQ_MenuTypeQuery*>(data);
        const char* type = getControlType();
        // Not every control has a type name (the root view has none).
        if (isDisposed() || !query || !type || std::strcmp(query->typeName, type) != 0) return;
        viewMan->addMenuItem(query->menu, cmdListedControl, getName(), nullptr,
                             tickedWhen(query->current == this), this);
        return;
    }
    case ZQ_Message_ColourMenuReply:
    {
        auto* colour = dynamic_cast<ZQ_Colour*>(sender);
        const auto* query = static_cast<const int32_t*>(data);
        if (!colour || !query) return;
        const int32_t slotMenu = query[0];
        const int32_t slot = query[1];
        int32_t target = slotMenu;
        if (!colour->isPersistent())
            target = slotMenu + 1;
        else if (std::strncmp(colour->getName(), "default", 7) == 0)
            target = slotMenu + 2;
        viewMan->addMenuItem(target, code(cmdColour, slot), colour->getName(), nullptr,
                             tickedWhen(getColour(slot) == colour), colour);
        return;
    }
    case ZQ_Message_ListenerSearch:
        if (auto* asking = dynamic_cast<ZQ_ViewControl*>(sender); asking && data && !isDisposed())
            offerListenerProvider(asking, param, *static_cast<const int32_t*>(data));
        return;
    default:
        return;
    }
}

void ZQ_ViewControl::offerListenerProvider(ZQ_ViewControl* asking, int32_t listenerPort, int32_t portMenu)
{
    if (name[0] != '_') return;
    ZQ_STD::logPrintf("potential PortProvider: %s", getName());
    const ZQ_PortDefinition* wanted = asking->getListenerPortDefinition(listenerPort);
    int32_t providerMenu = 0;
    for (int32_t port = 0; port < numPorts; ++port)
    {
        ZQ_STD::logPrintf("testing for Port %d", int(port));
        const ZQ_PortDefinition* offered = ports[port].definition;
        for (int32_t i = 0; wanted && wanted->types && i < wanted->numTypes; ++i)
            ZQ_STD::logPrintf("testing for ListenerParamType %d, being %d", int(i), int(wanted->types[i]));
        for (int32_t i = 0; offered && offered->types && i < offered->numTypes; ++i)
            ZQ_STD::logPrintf("testing for ProviderParamType %d which is %d", int(i), int(offered->types[i]));
        if (!typesShareWord(wanted, offered))
        {
            ZQ_STD::logPrintf("fail");
            continue;
        }
        ZQ_STD::logPrintf("found...");
        if (providerMenu == 0) providerMenu = viewMan->addSubMenu(portMenu, getName(), nullptr, true);
        viewMan->addMenuItem(providerMenu, code(cmdListener, listenerPort), offered->name, nullptr, 0, &ports[port]);
    }
}

bool ZQ_ViewControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    return menuType == ZQ_ViewMan::editMenuType ? editMenuCommand(point, chosen, *entry) : ownMenuCommand(*entry);
}

bool ZQ_ViewControl::editMenuCommand(ZQ_Point point, int32_t, const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    const int32_t index = entry.value >> 16;
    switch (command)
    {
    case cmdCreateControl:
        if (entry.userData) createChildControl(point, *static_cast<const ZQ_ControlTypeRecord*>(entry.userData));
        return false;
    case cmdRename:
        std::printf("ZQ_EditMenuCmd_RenameControl, ok\n");
        renameControl();
        return false;
    case cmdModuleControls:
        if (ZQ_View_Interface* bridge = bridgeOf(viewMan))
            if (const ZQ_ModuleInfo* module = bridge->getModuleInfo(index))
                viewMan->createControlsForModule(this, module->moduleID);
        return false;
    case cmdGraphic:
        setGraphic(static_cast<ZQ_Graphic*>(entry.userData), index);
        return false;
    case cmdConnect:
        connectParameterPort(index, static_cast<const ZQ_ParameterInfo*>(entry.userData));
        return false;
    case cmdSelectModule:
        parameterMenuModule = index;
        return false;
    case cmdSelectChildren:
        for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
            if (child->isVisible()) viewMan->selectControl(child, true);
        return false;
    case cmdLock:
        editFlags ^= editLocked;
        return false;
    case cmdArrange:
        if (index == 0)
            while (ZQ_Tree* following = getNext())
                following->moveBefore(this);
        else
            moveToFront();
        redraw();
        return true;
    case cmdSelectLayer:
        selectLayer(index);
        return false;
    case cmdNewLayer:
        addLayer();
        return false;
    case cmdLayerMask:
        changeLayerMask(index);
        return false;
    case cmdColour:
        setColour(static_cast<ZQ_Colour*>(entry.userData), index);
        updateInspector();
        return false;
    case cmdListener:
        setListener(index, static_cast<ZQ_ControlPort*>(entry.userData));
        return false;
    case cmdSizeToFit:
        if (const auto* graphic = static_cast<const ZQ_Graphic*>(entry.userData))
        {
            addUndoRecord("size to fit", undoResize, false, false);
            growBy(0.0f, 0.0f, graphic->getWidth() - bounds.w, graphic->getHeight() - bounds.h, true);
            viewMan->commitUndoStep();
        }
        return false;
    case cmdReassignChildren:
        if (ZQ_ViewControl* child = getFirstChildControl()) child->reassignToModule(index, true);
        return false;
    default:
        return false;
    }
}

void ZQ_ViewControl::createChildControl(ZQ_Point point, const ZQ_ControlTypeRecord& type)
{
    if (!type.factory) return;
    const ZQ_Rect childBounds{point.x - bounds.x, point.y - bounds.y, type.defaultWidth, type.defaultHeight};
    ZQ_ViewControl* child = type.factory(viewMan, childBounds);
    if (!child) return;
    addChildControl(child, allLayers, true);
    child->setEditMode(true);
    child->setVisible(true, allLayers, false);
    redraw();
    if (type.labelFlags & ZQ_ControlTypeRecord::labelFlagsMask)
        child->createLabel(type.labelFlags & ZQ_ControlTypeRecord::labelFlagsMask);
}

void ZQ_ViewControl::changeLayerMask(int32_t layer)
{
    if (layer == numMaskLayers)
    {
        setLayerMask(allLayers);
        return;
    }
    if (layer < 0 || layer > numMaskLayers) return;
    const uint32_t bit = 1u << layer;
    // A mask never becomes empty.
    if (layerMask != bit) setLayerMask(layerMask ^ bit);
}

bool ZQ_ViewControl::ownMenuCommand(const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    switch (command)
    {
    case cmdAssignMeta:
    {
        const int32_t port = int32_t(uint32_t(entry.value) >> 24);
        const int32_t meta = (entry.value >> 16) & 0xFF;
        if (port >= numPorts)
        {
            ZQ_STD::logPrintf("AssignMeta Parameter Port exceeded");
            return false;
        }
        if (!ports[port].parameter)
        {
            ZQ_STD::logPrintf("AssignMeta Parameter Port empty");
            return false;
        }
        if (bridge) bridge->setMetaTarget(meta, ports[port].parameter->ParamID, -1);
        return false;
    }
    case cmdSetParameter:
        if (const ZQ_ParameterInfo* parameter = entryParameter(entry); parameter && bridge)
        {
            const int32_t index = int16_t(uint32_t(entry.value) >> 16);
            ZQ_STD::logPrintf("setting Param %d to %d", int(parameter->ParamID), int(index));
            const float value = float(index);
            bridge->view_setParameter(parameter->ParamID, &value);
        }
        return false;
    case cmdMidiLearn:
    case cmdMidiUnLearn:
        if (const ZQ_ParameterInfo* parameter = entryParameter(entry); parameter && viewMan)
        {
            if (command == cmdMidiLearn)
                viewMan->startMidiLearn(parameter->ParamID);
            else
                viewMan->removeMidiAssign(parameter->ParamID);
        }
        return false;
    case cmdLockParameters:
        lockParameters((entry.flags & ZQ_Menu::flagChecked) == 0);
        redraw();
        return true;
    case cmdWheelRaster:
        if ((entry.value >> 16) == 1 && viewMan)
        {
            const char* stored = viewMan->getPreference(wheelRasterSection, wheelRasterKey, 0);
            const bool on = stored && std::strcmp(stored, "YES") == 0;
            viewMan->storePreference(wheelRasterSection, wheelRasterKey, on ? "NO" : "YES", 0, 4, true);
        }
        return false;
    default:
        return false;
    }
}

bool ZQ_ViewControl::lockParameters(bool lock)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    for (int32_t port = 0; port < numPorts; ++port)
    {
        const ZQ_ParameterInfo* parameter = ports[port].parameter;
        if (!parameter)
            ZQ_STD::logPrintf("Port %d empty", int(port));
        else if (!isLockable(*parameter))
            ZQ_STD::logPrintf("CAN NOT LOCK %s", parameter->name);
        else
        {
            ZQ_STD::logPrintf("LOCKING %s", parameter->name);
            if (bridge) bridge->setParameterLocked(parameter, lock);
        }
    }
    return true;
}

void ZQ_ViewControl::buildAssignMenu(int32_t menu)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    // A product without meta parameters has nothing to assign: no empty submenu.
    if (!bridge || bridge->getNumMetaParameters() <= 0) return;
    for (int32_t port = 0; port < numPorts; ++port)
    {
        const ZQ_ParameterInfo* parameter = ports[port].parameter;
        if (!parameter || parameter->kind() != kindFloat || !(parameter->flags & ZQ_PF_CONTROLLER_TARGET)) continue;
        const int32_t metas = bridge->getNumMetaParameters();
        const int32_t targets = bridge->getNumMetaTargets();
        const int32_t assignMenu = viewMan->addSubMenu(menu, "assign to", nullptr, false);
        for (int32_t meta = 0; meta < metas; ++meta)
        {
            bool assigned = false;
            for (int32_t slot = 0; slot < targets && !assigned; ++slot)
                assigned = bridge->getMetaTarget(meta, slot) == parameter->ParamID;
            viewMan->addMenuItem(assignMenu, cmdAssignMeta | (meta << 16) | (port << 24),
                                 bridge->getNextMetaParameterName(), nullptr, tickedWhen(assigned), nullptr);
        }
    }
}

void ZQ_ViewControl::buildMidiLearnMenu(int32_t menu)
{
    const int32_t count = std::min<int32_t>(numPorts, maxMidiLearnParameters);
    for (int32_t port = 0; port < count; ++port)
        midiLearnParameters[port] = ports[port].parameter;
    addMidiLearnMenu(menu, viewMan, midiLearnParameters, count);
}

void ZQ_ViewControl::buildMidiLearnItems(int32_t menu)
{
    std::vector<const ZQ_ParameterInfo*> learnable;
    collectMidiLearnableParameters(learnable);
    addMidiLearnItems(menu, viewMan, learnable.data(), std::min<int32_t>(int32_t(learnable.size()),
                                                                         maxMidiLearnParameters));
}

void ZQ_ViewControl::addMidiLearnMenu(int32_t menu, ZQ_ViewMan* viewMan, const ZQ_ParameterInfo* const* parameters,
                                      int32_t count)
{
    if (!viewMan) return;
    const auto* end = parameters + count;
    const bool lockOffered =
        std::any_of(parameters, end, [](const ZQ_ParameterInfo* p) { return p && isLockable(*p); });
    if (lockOffered)
    {
        const bool locked =
            std::any_of(parameters, end, [](const ZQ_ParameterInfo* p) { return p && (p->flags & ZQ_PF_LOCKED); });
        viewMan->addMenuItem(menu, cmdLockParameters, locked ? "Locked" : "Lock", nullptr, tickedWhen(locked),
                             nullptr);
    }
    ZQ_ViewControl* root = viewMan->getRootControl();
    if (root && findNamedNode(root, "MidiLearnPane")) return;
    if (std::none_of(parameters, end,
                     [](const ZQ_ParameterInfo* p) { return p && ZQ_ParameterInfo::isMidiLearnable(p); }))
        return;
    addLearnEntries(menu, viewMan, parameters, count, lockOffered);
    const char* raster = viewMan->getPreference(wheelRasterSection, wheelRasterKey, 0);
    viewMan->addMenuItem(menu, code(cmdWheelRaster, 1), "MouseWheel is rastered", nullptr,
                         tickedWhen(raster && std::strcmp(raster, "YES") == 0), nullptr);
}

void ZQ_ViewControl::addMidiLearnItems(int32_t menu, ZQ_ViewMan* viewMan, const ZQ_ParameterInfo* const* parameters,
                                       int32_t count)
{
    if (viewMan) addLearnEntries(menu, viewMan, parameters, count, false);
}

const ZQ_ParameterInfo* ZQ_ViewControl::findSourceParameter(uint32_t roleFlag, int32_t sourceNumber)
{
    for (int32_t port = 0; port < numPorts; ++port)
        if (const ZQ_ParameterInfo* parameter = ports[port].parameter;
            parameter && (parameter->flags & roleFlag) && allowsSource(*parameter, sourceNumber))
            return parameter;
    return nullptr;
}

bool ZQ_ViewControl::canAssignSource(int32_t kind, const char* sourceName, const int32_t* sourceNumber)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    if (kind != 0 || !bridge) return false;
    const int32_t number = sourceNumber && *sourceNumber >= 0 ? *sourceNumber : bridge->findModulatorIndex(sourceName, -1);
    return number >= 0 && findSourceParameter(ZQ_PF_MOD_SOURCE, number) != nullptr;
}

bool ZQ_ViewControl::canAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    if (kind != 1 || !bridge) return false;
    const int32_t number = bridge->findModulatorIndex(sourceName, sourceRecord);
    return number >= 0 && findSourceParameter(ZQ_PF_CONTROLLER_TARGET, number) != nullptr;
}

void ZQ_ViewControl::assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    if (kind != 0 || !bridge) return;
    const int32_t number = bridge->findModulatorIndex(sourceName, sourceRecord);
    if (number < 0) return;
    for (int32_t port = 0; port < numPorts; ++port)
    {
        const ZQ_ParameterInfo* parameter = ports[port].parameter;
        if (!parameter || !allowsSource(*parameter, number)) continue;
        if (parameter->flags & ZQ_PF_MOD_SOURCE)
        {
            const float value = float(number);
            viewMan->addParameterUndo("Change Parameter", parameter);
            bridge->view_setParameter(parameter->ParamID, &value);
            return;
        }
        if (parameter->flags & ZQ_PF_CONTROLLER_TARGET)
        {
            ZQ_STD::logPrintf("%s doesn't know how to actually handle %s", getName(), sourceName ? sourceName : "");
            return;
        }
    }
}

const ZQ_ParameterInfo* ZQ_ViewControl::getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    ZQ_View_Interface* bridge = bridgeOf(viewMan);
    if (kind != 1 || !bridge) return nullptr;
    return findSourceParameter(ZQ_PF_CONTROLLER_TARGET, bridge->findModulatorIndex(sourceName, sourceRecord));
}
