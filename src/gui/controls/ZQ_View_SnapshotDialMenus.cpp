// The snapshot dial's slot commands (copy, paste, interpolate), its entries' edit menu and script lines.
#include "gui/controls/ZQ_View_SnapshotDial.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace ZQ_KnobCommon;

namespace
{
enum EditCommand
{
    addEntry = 1,
    removeEntry = 2,
    firstAliasEntry = 3,
};
// The alias menu of an entry offers its base and the parameters up to this many after it.
constexpr int32_t aliasSpan = 31;

ZQ_View_Interface* dialMenuBridgeOf(ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}
} // namespace

const ZQ_ParameterInfo* ZQ_View_SnapshotDial::valueParameter(int32_t index)
{
    ZQ_View_Interface* bridge = dialMenuBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = bridge && index != 0 ? bridge->getParamInfo(index, false) : nullptr;
    return parameter && parameter->kind() < ZQ_PARAM_BINARY ? parameter : nullptr;
}

float ZQ_View_SnapshotDial::currentValue(int32_t index)
{
    ZQ_View_Interface* bridge = dialMenuBridgeOf(viewMan);
    return bridge ? bridge->getParameterValue(index, false) : 0.0f;
}

void ZQ_View_SnapshotDial::setValue(int32_t index, float value)
{
    const ZQ_ParameterInfo* parameter = valueParameter(index);
    if (!parameter) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    dialMenuBridgeOf(viewMan)->view_setParameter(index, &value);
}

void ZQ_View_SnapshotDial::copySlot()
{
    ZQ_STD::logPrintf("copy Snapshotdial");
    for (int32_t i = 0; i < maxEntries && snapshotParameters[i] >= 0; ++i)
    {
        const int32_t p = getSnapshotParameter(i, clickedSnapshot);
        if (!valueParameter(p)) continue;
        scrapBook[i] = currentValue(p);
        ZQ_STD::logPrintf("scrapBook[ %d ] = %f", int(i), double(scrapBook[i]));
    }
    hasScrap = true;
}

void ZQ_View_SnapshotDial::pasteSlot()
{
    ZQ_STD::logPrintf("paste Snapshotdial");
    for (int32_t i = 0; i < maxEntries && snapshotParameters[i] >= 0; ++i)
    {
        const int32_t p = getSnapshotParameter(i, clickedSnapshot);
        if (!valueParameter(p)) continue;
        ZQ_STD::logPrintf("setting %d to %f", int(p), double(scrapBook[i]));
        setValue(p, scrapBook[i]);
    }
}

void ZQ_View_SnapshotDial::interpolate(bool clockwise)
{
    const int32_t n = int32_t(std::floor(float(slotCount()) + 0.5f));
    int32_t e = selectedSnapshot, f = interpolationTarget;
    if (clockwise)
    {
        ZQ_STD::logPrintf("interpolate Snapshotdial clockwise %d - %d", int(selectedSnapshot), int(interpolationTarget));
        std::swap(e, f);
    }
    else
        ZQ_STD::logPrintf("interpolate Snapshotdial counter clockwise %d - %d", int(e), int(f));
    const int32_t g = f < e ? f + n : f;
    if (g - e <= 1)
    {
        ZQ_STD::logPrintf("two adjacent steps, nothing to interpolate");
        return;
    }
    for (int32_t s = e + 1; s < g; ++s)
    {
        const int32_t slot = s % n;
        const float factor = float(s - e) / float(g - e);
        ZQ_STD::logPrintf("interpolating for step %d with factor %f", int(slot), double(factor));
        for (int32_t i = 0; i < snapshotCount; ++i)
        {
            const int32_t from = getSnapshotParameter(i, e % n);
            const int32_t to = getSnapshotParameter(i, g % n);
            const int32_t target = getSnapshotParameter(i, slot);
            if (!valueParameter(target) || !valueParameter(from) || !valueParameter(to)) continue;
            const float a = currentValue(from), b = currentValue(to);
            setValue(target, a + (b - a) * factor);
        }
    }
}

void ZQ_View_SnapshotDial::editEntries(int32_t index, const ZQ_ParameterInfo* chosen)
{
    if (!chosen) return;
    if (index == addEntry && snapshotCount < maxEntries)
    {
        snapshotOffsets[snapshotCount] = -1;
        snapshotParameters[snapshotCount] = chosen->ParamID;
        ++snapshotCount;
    }
    else if (index == removeEntry)
    {
        for (int32_t i = 0; i < snapshotCount; ++i)
            if (snapshotParameters[i] == chosen->ParamID)
            {
                const int32_t last = --snapshotCount;
                snapshotParameters[i] = snapshotParameters[last];
                snapshotOffsets[i] = snapshotOffsets[last];
                snapshotParameters[last] = snapshotOffsets[last] = -1;
                break;
            }
    }
    else if (index >= firstAliasEntry && index - firstAliasEntry < snapshotCount)
        snapshotOffsets[index - firstAliasEntry] = chosen->ParamID;
}

bool ZQ_View_SnapshotDial::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (command != commandControlSpecific || (menuType != 0 && menuType != ZQ_ViewMan::editMenuType))
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        editEntries(index, static_cast<const ZQ_ParameterInfo*>(entry->userData));
        return true;
    }
    switch (index)
    {
    case toggleAutoSelect: autoSelect = autoSelect ? 0 : 1; break;
    case copyCommand: copySlot(); break;
    case pasteCommand: pasteSlot(); break;
    case interpolateCounterClockwise: interpolate(false); break;
    case interpolateClockwise: interpolate(true); break;
    default: break;
    }
    return true;
}

bool ZQ_View_SnapshotDial::buildEditMenu(ZQ_Point point, bool asPopup)
{
    ZQ_View_Interface* bridge = dialMenuBridgeOf(viewMan);
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    const int32_t count = bridge ? bridge->getNumAllParameters() : 0;
    const int32_t addMenu = viewMan->addSubMenu(0, "Add SnapShotParam", nullptr, false);
    for (int32_t m = 0; bridge && m < bridge->getNumModules(); ++m)
    {
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(m);
        if (!module) continue;
        const int32_t moduleMenu = viewMan->addSubMenu(addMenu, module->shortID, nullptr, false);
        for (int32_t p = 0; p < count; ++p)
            if (const ZQ_ParameterInfo* parameter = bridge->getParamInfo(p, false);
                parameter && parameter->moduleID == module->moduleID && !(parameter->flags & hiddenParameter))
                viewMan->addMenuItem(moduleMenu, code(addEntry, commandControlSpecific), parameter->name, nullptr, 0,
                                     const_cast<ZQ_ParameterInfo*>(parameter));
    }
    if (snapshotCount > 0 && bridge)
    {
        const int32_t removeMenu = viewMan->addSubMenu(0, "Remove SnapShotParam", nullptr, false);
        const int32_t aliasMenu = viewMan->addSubMenu(0, "Set AliasParam", nullptr, false);
        for (int32_t i = 0; i < snapshotCount; ++i)
        {
            const ZQ_ParameterInfo* base = bridge->getParamInfo(snapshotParameters[i], false);
            if (!base) continue;
            viewMan->addMenuItem(removeMenu, code(removeEntry, commandControlSpecific), base->name, nullptr, 0,
                                 const_cast<ZQ_ParameterInfo*>(base));
            const int32_t entryMenu = viewMan->addSubMenu(aliasMenu, base->name, nullptr, false);
            for (int32_t p = base->ParamID; p <= base->ParamID + aliasSpan && p < count; ++p)
                if (const ZQ_ParameterInfo* alias = bridge->getParamInfo(p, false))
                    viewMan->addMenuItem(entryMenu, code(firstAliasEntry + i, commandControlSpecific), alias->name,
                                         nullptr, p == snapshotOffsets[i] ? flagChecked : flagCheckable,
                                         const_cast<ZQ_ParameterInfo*>(alias));
        }
    }
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_SnapshotDial::writeEntries(ZQ_PropertyWriter& out) const
{
    ZQ_View_Interface* bridge = dialMenuBridgeOf(viewMan);
    if (!bridge) return;
    const auto line = [&](const char* setting, int32_t id, int32_t index)
    {
        const ZQ_ParameterInfo* parameter = bridge->getParamInfo(index, false);
        const ZQ_ModuleInfo* module = parameter ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
        if (!parameter || !module) return;
        const std::string text = std::string(module->shortID) + ":" + parameter->key;
        out.line(setting, id, text.c_str());
    };
    for (int32_t i = 0; i < snapshotCount; ++i)
    {
        line("s_parameter", i, snapshotParameters[i]);
        if (snapshotOffsets[i] > 0) line("s_offset", i, snapshotOffsets[i]);
    }
}
// An entry's line names "module:key"; ids beyond the table and over-long names are refused.
void ZQ_View_SnapshotDial::readEntry(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    const char* propertyName = row.name;
    const int32_t id = line.id;
    const char* value = line.value;
    const bool isBase = std::strcmp(propertyName, "s_parameter") == 0;
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    const std::string module = colon ? std::string(value, colon) : std::string(value ? value : "");
    const std::string key = colon ? std::string(colon + 1) : std::string();
    if (id < 0 || id >= maxEntries || module.size() > maxNameLength || key.size() > maxNameLength)
    {
        ZQ_STD::logPrintf("SnapshotDial %s: %s id %d value '%s' refused", getName(), propertyName, int(id),
                          value ? value : "");
        return;
    }
    ZQ_View_Interface* bridge = dialMenuBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter(module.c_str(), key.c_str()) : nullptr;
    (isBase ? snapshotParameters : snapshotOffsets)[id] = parameter ? parameter->ParamID : -1;
    if (isBase && id >= snapshotCount) snapshotCount = id + 1;
}

