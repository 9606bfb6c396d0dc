// The control base's menus: the GUI editor's edit menu as the base's part of it, the control's own
// entries for meta assignment, parameter lock and MIDI learn, and the assignment of dropped modulation
// sources.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/editing/ZQ_ControlEditMenu.h"

#include <algorithm>
#include <cstring>

namespace
{
// Command codes of the menus (low 16 bits).
enum MenuCommand : int32_t
{
    cmdAssignMeta = 24,
    cmdSetParameter = 25,
    cmdMidiLearn = 26,
    cmdMidiUnLearn = 27,
    cmdLockParameters = 28,
    cmdWheelRaster = 29,
};

constexpr uint32_t unlockableFlags = ZQ_PF_HIDDEN | ZQ_PF_VOLATILE | ZQ_PF_INSTANCE_SETTING;
constexpr int32_t kindMeter = 3;
constexpr int32_t kindFloat = 1;
constexpr const char* wheelRasterSection = "All";
constexpr const char* wheelRasterKey = "MouseWheel Raster";

using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

ZQ_View_Interface* bridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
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

bool ZQ_ViewControl::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    if (viewMan->isEditMode()) ZQ_ControlEditMenu(*this).addSections();
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_ViewControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    return menuType == ZQ_ViewMan::editMenuType ? ZQ_ControlEditMenu(*this).command(point, *entry)
                                                 : ownMenuCommand(*entry);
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
