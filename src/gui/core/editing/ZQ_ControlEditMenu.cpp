#include "gui/core/editing/ZQ_ControlEditMenu.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>

namespace
{
int32_t parameterMenuModule = 0;

using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

const char* moduleName(ZQ_View_Interface* bridge, int32_t module)
{
    const ZQ_ModuleInfo* info = bridge->getModuleInfo(module);
    return info ? info->displayName : "";
}
} // namespace

ZQ_ControlEditMenu::ZQ_ControlEditMenu(ZQ_ViewControl& control) : control(control), viewMan(control.getViewMan()) {}

int32_t ZQ_ControlEditMenu::getParameterMenuModule()
{
    return parameterMenuModule;
}

void ZQ_ControlEditMenu::setParameterMenuModule(int32_t module)
{
    parameterMenuModule = module;
}

void ZQ_ControlEditMenu::addSections()
{
    if (control.isContainer()) addCreateControlMenu();
    if (control.getNumPorts() > 0) addParametersMenu();
    if (control.getNumListenerPorts() > 0) addListenersMenu();
    if (control.getNumGraphics() > 0) addGraphicsMenu();
    if (control.getNumColours() > 0) addColoursMenu();
    addLayerMenus();
    addSizeToFitMenu();
    addArrangeEntries();
}

void ZQ_ControlEditMenu::addCreateControlMenu()
{
    const int32_t createMenu = viewMan->addSubMenu(0, "create control", nullptr, false);
    for (ZQ_ControlTypeRecord* type = viewMan->getFirstControlType(); type; type = type->next)
        viewMan->addMenuItem(createMenu, cmdCreateControl, type->name, nullptr, 0, type);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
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

void ZQ_ControlEditMenu::addParametersMenu()
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (!bridge) return;
    const int32_t modules = bridge->getNumModules();
    const int32_t numPorts = control.getNumPorts();
    const int32_t parametersMenu = viewMan->addSubMenu(0, "Parameters", nullptr, false);
    if (modules * numPorts > ZQ_ViewControl::maxMenuModuleEntries)
    {
        int32_t& module = parameterMenuModule;
        if (module < 0 || module >= modules) module = 0;
        char title[64];
        std::snprintf(title, sizeof title, "Module: %s", moduleName(bridge, module));
        viewMan->addMenuItem(parametersMenu, 0, title, nullptr, ZQ_Menu::flagCopiedText, nullptr);
        for (int32_t port = 0; port < numPorts; ++port)
            addPortParameters(
                viewMan->addSubMenu(parametersMenu, control.getPort(port)->definition->name, nullptr, false), port,
                module);
        const int32_t selectMenu = viewMan->addSubMenu(parametersMenu, "Select Module", nullptr, false);
        for (int32_t m = 0; m < modules; ++m)
            viewMan->addMenuItem(selectMenu, code(cmdSelectModule, m), moduleName(bridge, m), nullptr,
                                 tickedWhen(m == module), nullptr);
        return;
    }
    for (int32_t port = 0; port < numPorts; ++port)
    {
        const int32_t portMenu =
            viewMan->addSubMenu(parametersMenu, control.getPort(port)->definition->name, nullptr, false);
        for (int32_t m = 0; m < modules; ++m)
            addPortParameters(viewMan->addSubMenu(portMenu, moduleName(bridge, m), nullptr, false), port, m);
    }
}

void ZQ_ControlEditMenu::addPortParameters(int32_t portMenu, int32_t port, int32_t module)
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const ZQ_ModuleInfo* moduleInfo = bridge->getModuleInfo(module);
    if (!moduleInfo) return;
    const ZQ_ControlPort& controlPort = *control.getPort(port);
    const int32_t count = bridge->getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* parameter = bridge->getParamInfo(i, false);
        if (!parameter || parameter->moduleID != moduleInfo->moduleID || (parameter->flags & ZQ_PF_INTERNAL) ||
            !controlPort.definition || !controlPort.definition->accepts(parameter->type))
            continue;
        viewMan->addMenuItem(portMenu, code(cmdConnect, port), parameter->name, nullptr,
                             tickedWhen(controlPort.parameter == parameter),
                             const_cast<ZQ_ParameterInfo*>(parameter));
    }
}

void ZQ_ControlEditMenu::addListenersMenu()
{
    const int32_t listenersMenu = viewMan->addSubMenu(0, "Listeners", nullptr, false);
    for (int32_t port = 0; port < control.getNumListenerPorts(); ++port)
    {
        int32_t portMenu =
            viewMan->addSubMenu(listenersMenu, control.getListenerPortDefinition(port)->name, nullptr, false);
        control.broadcast(ZQ_GuiObject::flagControl, ZQ_Message_ListenerSearch, port, &portMenu);
    }
}

void ZQ_ControlEditMenu::addGraphicsMenu()
{
    const int32_t graphicsMenu = viewMan->addSubMenu(0, "Graphics", nullptr, false);
    for (int32_t slot = 0; slot < control.getNumGraphics(); ++slot)
    {
        const int32_t slotMenu = viewMan->addSubMenu(graphicsMenu, control.getGraphicName(slot), nullptr, false);
        viewMan->addMenuItem(slotMenu, code(cmdGraphic, slot), "none", nullptr, 0, nullptr);
        viewMan->buildGraphicsMenu(slotMenu, code(cmdGraphic, slot));
    }
}

void ZQ_ControlEditMenu::addColoursMenu()
{
    const int32_t coloursMenu = viewMan->addSubMenu(0, "Colours", nullptr, false);
    for (int32_t slot = 0; slot < control.getNumColours(); ++slot)
    {
        const int32_t slotMenu = viewMan->addSubMenu(coloursMenu, control.getColourName(slot), nullptr, false);
        viewMan->addSubMenu(slotMenu, "standard", nullptr, false);
        viewMan->addSubMenu(slotMenu, "default", nullptr, false);
        viewMan->addMenuItem(slotMenu, code(cmdColour, slot), "none", nullptr, 0, nullptr);
        int32_t query[2] = {slotMenu, slot};
        control.broadcast(ZQ_GuiObject::flagColour, ZQ_Message_CallBack, ZQ_Message_ColourMenuReply, query);
    }
}

void ZQ_ControlEditMenu::addLayerMenus()
{
    const int32_t maskMenu = viewMan->addSubMenu(0, "LayerMask", nullptr, false);
    ZQ_ViewControl* parent = control.getParentControl();
    for (int32_t layer = 0; layer < numMaskLayers; ++layer)
    {
        const char* layerName = parent ? parent->getLayerName(layer) : nullptr;
        char fallback[16];
        std::snprintf(fallback, sizeof fallback, "Layer %d", int(layer + 1));
        viewMan->addMenuItem(maskMenu, code(cmdLayerMask, layer), layerName ? layerName : fallback, nullptr,
                             tickedWhen((control.getLayerMask() >> layer) & 1u) |
                                 (layerName ? 0u : ZQ_Menu::flagCopiedText),
                             nullptr);
    }
    viewMan->addMenuItem(maskMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(maskMenu, code(cmdLayerMask, numMaskLayers), "all layers", nullptr, 0, nullptr);
    if (!control.isContainer() || control.getNumLayers() <= 0) return;
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const int32_t layersMenu = viewMan->addSubMenu(0, "Layers", nullptr, false);
    viewMan->addMenuItem(layersMenu, cmdNewLayer, "Create New", nullptr, 0, nullptr);
    viewMan->addMenuItem(layersMenu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    for (int32_t layer = 0; layer < control.getNumLayers(); ++layer)
    {
        const char* layerName = control.getLayerName(layer);
        viewMan->addMenuItem(layersMenu, code(cmdSelectLayer, layer), layerName ? layerName : "", nullptr, 0,
                             nullptr);
    }
}

void ZQ_ControlEditMenu::addSizeToFitMenu()
{
    int32_t fitMenu = -1;
    for (int32_t slot = 0; slot < control.getNumGraphics(); ++slot)
        if (ZQ_Graphic* graphic = control.getGraphic(slot))
        {
            if (fitMenu < 0) fitMenu = viewMan->addSubMenu(0, "size to fit", nullptr, false);
            viewMan->addMenuItem(fitMenu, cmdSizeToFit, graphic->getName(), nullptr, 0, graphic);
        }
}

void ZQ_ControlEditMenu::addArrangeEntries()
{
    const uint32_t editFlags = control.getEditFlags();
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, cmdArrange, "bring to front", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, code(cmdArrange, 1), "send to back", nullptr, 0, nullptr);
    if (!(editFlags & ZQ_ViewControl::editNoLockEntry))
        viewMan->addMenuItem(0, cmdLock, "locked", nullptr, tickedWhen(editFlags & ZQ_ViewControl::editLocked),
                             nullptr);
    viewMan->addMenuItem(0, cmdRename, "Rename Control", nullptr, 0, nullptr);
    if (control.getFirstChildControl())
        viewMan->addMenuItem(0, cmdSelectChildren, "Select Children", nullptr, 0, nullptr);
}

bool ZQ_ControlEditMenu::command(ZQ_Point point, const ZQ_MenuEntry& entry)
{
    const int32_t index = entry.value >> 16;
    switch (entry.value & 0xFFFF)
    {
    case cmdCreateControl:
        if (entry.userData) createChildControl(point, *static_cast<const ZQ_ControlTypeRecord*>(entry.userData));
        return false;
    case cmdRename:
        std::printf("ZQ_EditMenuCmd_RenameControl, ok\n");
        control.renameControl();
        return false;
    case cmdModuleControls:
        if (ZQ_View_Interface* bridge = viewMan->getViewInterface())
            if (const ZQ_ModuleInfo* module = bridge->getModuleInfo(index))
                viewMan->createControlsForModule(&control, module->moduleID);
        return false;
    case cmdGraphic:
        control.setGraphic(static_cast<ZQ_Graphic*>(entry.userData), index);
        return false;
    case cmdConnect:
        control.connectParameterPort(index, static_cast<const ZQ_ParameterInfo*>(entry.userData));
        return false;
    case cmdSelectModule:
        parameterMenuModule = index;
        return false;
    case cmdSelectChildren:
        for (ZQ_ViewControl* child = control.getFirstChildControl(); child; child = child->getNextControl())
            if (child->isVisible()) viewMan->selectControl(child, true);
        return false;
    case cmdLock:
        control.setEditFlags(control.getEditFlags() ^ ZQ_ViewControl::editLocked);
        return false;
    case cmdArrange:
        if (index == 0)
            while (ZQ_Tree* following = control.getNext())
                following->moveBefore(&control);
        else
            control.moveToFront();
        control.redraw();
        return true;
    case cmdSelectLayer:
        control.selectLayer(index);
        return false;
    case cmdNewLayer:
        control.addLayer();
        return false;
    case cmdLayerMask:
        changeLayerMask(index);
        return false;
    case cmdColour:
        control.setColour(static_cast<ZQ_Colour*>(entry.userData), index);
        control.updateInspector();
        return false;
    case cmdListener:
        control.setListener(index, static_cast<ZQ_ControlPort*>(entry.userData));
        return false;
    case cmdSizeToFit:
        if (const auto* graphic = static_cast<const ZQ_Graphic*>(entry.userData))
        {
            const ZQ_Rect& bounds = control.getBounds();
            control.addUndoRecord("size to fit", ZQ_ViewControl::undoResize, false, false);
            control.growBy(0.0f, 0.0f, graphic->getWidth() - bounds.w, graphic->getHeight() - bounds.h, true);
            viewMan->commitUndoStep();
        }
        return false;
    case cmdReassignChildren:
        if (ZQ_ViewControl* child = control.getFirstChildControl()) child->reassignToModule(index, true);
        return false;
    default:
        return false;
    }
}

void ZQ_ControlEditMenu::createChildControl(ZQ_Point point, const ZQ_ControlTypeRecord& type)
{
    if (!type.factory) return;
    const ZQ_Rect& bounds = control.getBounds();
    const ZQ_Rect childBounds{point.x - bounds.x, point.y - bounds.y, type.defaultWidth, type.defaultHeight};
    ZQ_ViewControl* child = type.factory(viewMan, childBounds);
    if (!child) return;
    control.addChildControl(child, ZQ_ViewControl::allLayers, true);
    child->setEditMode(true);
    child->setVisible(true, ZQ_ViewControl::allLayers, false);
    control.redraw();
    if (type.labelFlags & ZQ_ControlTypeRecord::labelFlagsMask)
        child->createLabel(type.labelFlags & ZQ_ControlTypeRecord::labelFlagsMask);
}

void ZQ_ControlEditMenu::changeLayerMask(int32_t layer)
{
    if (layer == numMaskLayers)
    {
        control.setLayerMask(ZQ_ViewControl::allLayers);
        return;
    }
    if (layer < 0 || layer > numMaskLayers) return;
    const uint32_t bit = 1u << layer;
    const uint32_t layerMask = control.getLayerMask();
    // A mask never becomes empty.
    if (layerMask != bit) control.setLayerMask(layerMask ^ bit);
}
