#include "gui/modulation/ZQ_View_ModulationTable.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Messages.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/modulation/GenericTableColumn_FloatValueDisplay.h"
#include "gui/modulation/GenericTableColumn_FloatValueSlider.h"
#include "gui/modulation/GenericTableColumn_NoHeaderTrigger.h"
#include "gui/modulation/MidiAssignMenuTable_AddNewRowInteraction.h"
#include "gui/modulation/ModulationTableTableColumn_DeleteInteraction.h"
#include "gui/modulation/ModulationTableTableColumn_Parameter.h"
#include "gui/modulation/ModulationTableTableColumn_ParameterInteraction.h"
#include "gui/modulation/ModulationTable_DragDepthInteraction.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
std::atomic<int32_t> livingTables{0};

ZQ_View_AbstractTableControl::Columns modulationColumns()
{
    ZQ_View_AbstractTableControl::Columns made;
    made.push_back(std::make_unique<ModulationTableTableColumn_Parameter>(
        std::make_unique<ModulationTableTableColumn_ParameterInteraction>()));
    made.push_back(std::make_unique<GenericTableColumn_FloatValueSlider>(
        "Mod Depth",
        std::make_unique<ModulationTable_DragDepthInteraction>(DragFloatValueInteraction::horizontal)));
    made.push_back(std::make_unique<GenericTableColumn_FloatValueDisplay>(
        "Mod Depth 2", 1, 2,
        std::make_unique<ModulationTable_DragDepthInteraction>(DragFloatValueInteraction::vertical)));
    made.push_back(std::make_unique<GenericTableColumn_NoHeaderTrigger>(
        "Delete", 3, std::make_unique<ModulationTableTableColumn_DeleteInteraction>(), "deleteRow"));
    return made;
}

ZQ_View_AbstractTableControl::Buttons modulationButtons()
{
    ZQ_View_AbstractTableControl::Buttons made;
    // Showing the add row is all "Add" does, as in the MIDI assign table.
    made.push_back(std::make_unique<TableToolbarButton>(
        "Add", std::make_unique<MidiAssignMenuTable_AddNewRowInteraction>(), 0));
    return made;
}

std::string displayNameOf(const ZQ_ModuleInfo* module)
{
    return module ? std::string(module->displayName, strnlen(module->displayName, sizeof module->displayName))
                  : std::string();
}
} // namespace

ZQ_ViewControl* ZQ_View_ModulationTable::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* made = new ZQ_View_ModulationTable(viewMan, bounds, modulationColumns(), modulationButtons());
    made->createButtonActions();
    return made;
}

ZQ_View_ModulationTable::ZQ_View_ModulationTable(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, Columns columns,
                                                 Buttons buttons)
    : ZQ_View_AbstractTableControl(viewMan, bounds, std::move(columns), std::move(buttons))
{
    nameAfterType(*this, typeName);
    factory = &create;
    collectSourceNames();
    ++livingTables;
    layout();
    setTimerActive(true);
}

ZQ_View_ModulationTable::~ZQ_View_ModulationTable()
{
    if (sourceNames) ZQ_FREE(sourceNames);
    ZQ_STD::logPrintf("instantCounter: %d", int32_t(--livingTables));
}

int32_t ZQ_View_ModulationTable::getInstanceCount()
{
    return livingTables;
}

ZQ_View_Interface* ZQ_View_ModulationTable::bridge() const
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

float ZQ_View_ModulationTable::valueOf(const ZQ_ParameterInfo* info) const
{
    ZQ_View_Interface* provider = bridge();
    return provider && info ? provider->getParameterValue(info->ParamID, false) : 0.0f;
}

void ZQ_View_ModulationTable::collectSourceNames()
{
    std::vector<Routing> all;
    parseParameterList(all);
    const ZQ_ParameterInfo* widest = nullptr;
    for (const Routing& routing : all)
    {
        const int32_t range = int32_t(routing.selector->maxValue) - int32_t(routing.selector->minValue);
        if (range > 0 && (!widest || range > int32_t(widest->maxValue) - int32_t(widest->minValue)))
            widest = routing.selector;
    }
    ZQ_View_Interface* provider = bridge();
    if (!widest || !provider) return;
    valueMin = int32_t(widest->minValue);
    valueMax = int32_t(widest->maxValue);
    // Every value of the range names a source, the maximum too.
    const int32_t count = valueMax - valueMin + 1;
    sourceNames = static_cast<char(*)[sourceNameSize]>(ZQ_ALLOC(size_t(count + 1) * sourceNameSize));
    for (int32_t i = 0; i < count; ++i)
    {
        const float value = float(valueMin + i);
        provider->getParameterText(widest->ParamID, &value, sourceNames[i], sourceNameSize);
    }
    sourceNames[count][0] = '\0';
}

const char* ZQ_View_ModulationTable::sourceName(int32_t value) const
{
    return sourceNames && value >= valueMin && value <= valueMax ? sourceNames[value - valueMin] : "";
}

void ZQ_View_ModulationTable::parseParameterList(std::vector<Routing>& target)
{
    target.clear();
    ZQ_View_Interface* provider = bridge();
    if (!provider) return;
    const int32_t total = provider->getNumParameters(false);
    for (int32_t index = 0; index < total; ++index)
    {
        const ZQ_ParameterInfo* info = provider->getParamInfo(index, false);
        if (!info || !(info->flags & ZQ_PF_MOD_SOURCE)) continue;
        // The selector's maximum is a source it can take, like every value of its range.
        if (watched != -1 && watched > int32_t(info->maxValue)) continue;
        const ZQ_ModuleInfo* module = provider->getModuleInfo(info->moduleID);
        if (!module)
            ZQ_STD::logPrintf("WARNING! ZQ_View_ModulationTable::parseParameterList: no module info???");
        const ZQ_ParameterInfo* depth =
            module ? provider->findParameter(module->shortID, info->linkedKey) : nullptr;
        target.push_back({info, depth, module, 0.0f});
    }
}

const std::vector<ZQ_View_ModulationTable::Routing>& ZQ_View_ModulationTable::chainCandidates()
{
    auto* top = dynamic_cast<ZQ_View_ModulationTable*>(getTopMaster());
    return top ? top->candidates : candidates;
}

bool ZQ_View_ModulationTable::isRow(const ZQ_ParameterInfo* selector) const
{
    return std::any_of(rows.begin(), rows.end(),
                       [selector](const Routing& r) { return r.selector->ParamID == selector->ParamID; });
}

void ZQ_View_ModulationTable::updateRows()
{
    bool changed = false;
    for (auto it = rows.begin(); it != rows.end();)
    {
        if (it->depth)
            if (const float depth = valueOf(it->depth); depth != it->lastDepth)
            {
                it->lastDepth = depth;
                changed = true;
            }
        if (int32_t(valueOf(it->selector)) != watched)
        {
            ZQ_STD::logPrintf("removing %s %s", displayNameOf(it->module).c_str(), it->selector->name);
            it = rows.erase(it);
            changed = true;
        }
        else
            ++it;
    }
    for (const Routing& candidate : chainCandidates())
        if (int32_t(valueOf(candidate.selector)) == watched && !isRow(candidate.selector))
        {
            ZQ_STD::logPrintf("updating / adding %s %s", displayNameOf(candidate.module).c_str(),
                              candidate.selector->name);
            rows.push_back(candidate);
            changed = true;
        }
    if (changed) redraw();
}

const ZQ_View_ModulationTable::Routing* ZQ_View_ModulationTable::routingAt(int32_t row) const
{
    return row >= 0 && row < int32_t(rows.size()) ? &rows[size_t(row)] : nullptr;
}

std::string ZQ_View_ModulationTable::rowText(int32_t row) const
{
    const Routing* routing = routingAt(row);
    if (!routing) return {};
    ZQ_View_Interface* provider = bridge();
    const ZQ_ModuleInfo* module = provider ? provider->getModuleInfo(routing->selector->moduleID) : nullptr;
    return displayNameOf(module) + ":" + routing->selector->name;
}

void ZQ_View_ModulationTable::setSelector(const ZQ_ParameterInfo* selector, int32_t value)
{
    ZQ_View_Interface* provider = bridge();
    if (!provider || !selector) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", selector, this));
    const float next = float(value);
    provider->view_setParameter(selector->ParamID, &next);
    viewMan->commitUndoStep();
    updateRows();
}

void ZQ_View_ModulationTable::deleteRow(int32_t row)
{
    const Routing* routing = routingAt(row);
    if (!routing)
    {
        if (isAddRow(row)) showAddRow(false);
        return;
    }
    const int32_t pagesBefore = getPageCount();
    const bool onLastPage = getPage() == pagesBefore;
    setSelector(routing->selector, 0);
    if (onLastPage && getPageCount() != pagesBefore)
    {
        setPage(getPageCount());
        refreshRows();
    }
}

void ZQ_View_ModulationTable::buildParameterChooser()
{
    ZQ_View_Interface* provider = bridge();
    if (!provider) return;
    const std::vector<Routing>& list = chainCandidates();
    std::vector<const ZQ_ModuleInfo*> modules;
    for (const Routing& routing : list)
        if (routing.module && std::find(modules.begin(), modules.end(), routing.module) == modules.end())
            modules.push_back(routing.module);
    for (const ZQ_ModuleInfo* module : modules)
    {
        if (!provider->isModuleUsed(module->shortID)) continue;
        const int32_t menu = viewMan->addSubMenu(0, displayNameOf(module).c_str(), nullptr, true);
        for (const Routing& routing : list)
        {
            if (routing.module != module) continue;
            const int32_t value = int32_t(valueOf(routing.selector));
            if (value != 0)
            {
                const std::string text = std::string(routing.selector->name) + " (" + sourceName(value) + ")";
                viewMan->addMenuItem(menu, code(chooseSelector, commandControlSpecific), text.c_str(),
                                     nullptr, ZQ_Menu::flagCopiedText | ZQ_Menu::flagDisabled, nullptr);
            }
            else
                viewMan->addMenuItem(menu, code(chooseSelector, commandControlSpecific),
                                     routing.selector->name, nullptr, ZQ_Menu::flagCheckable,
                                     const_cast<ZQ_ParameterInfo*>(routing.selector));
        }
    }
}

void ZQ_View_ModulationTable::watch(int32_t value)
{
    watched = value;
    candidatesWatched = value;
    parseParameterList(candidates);
    updateRows();
    if (auto* follower = dynamic_cast<ZQ_View_ModulationTable*>(getSlave())) follower->followMaster(watched);
}

void ZQ_View_ModulationTable::followMaster(int32_t value)
{
    watched = value;
    updateRows();
    if (auto* follower = dynamic_cast<ZQ_View_ModulationTable*>(getSlave())) follower->followMaster(watched);
}

void ZQ_View_ModulationTable::adoptWatched()
{
    if (auto* above = dynamic_cast<ZQ_View_ModulationTable*>(getMaster()))
    {
        if (watched != above->watched) followMaster(above->watched);
        return;
    }
    if (watched != candidatesWatched) watch(watched);
}

void ZQ_View_ModulationTable::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_View_AbstractTableControl::receiveMessage(sender, message, param, data);
    if (message == ZQ_Message_ValueChanged) adoptWatched();
}

void ZQ_View_ModulationTable::copyAttributesTo(ZQ_ViewControl* clone)
{
    ZQ_View_AbstractTableControl::copyAttributesTo(clone);
    if (auto* copy = dynamic_cast<ZQ_View_ModulationTable*>(clone)) copy->adoptWatched();
}

void ZQ_View_ModulationTable::setSlaveTable(ZQ_View_AbstractTableControl* table)
{
    storeSlaveTable(table);
    if (auto* follower = dynamic_cast<ZQ_View_ModulationTable*>(table)) follower->followMaster(watched);
}

void ZQ_View_ModulationTable::watchSourceNamed(const char* text)
{
    char word[sourceNameSize] = {};
    if (text) std::sscanf(text, "%31s", word);
    const int32_t count = sourceNames ? valueMax - valueMin + 1 : 0;
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(sourceNames[i], word) == 0)
        {
            watch(valueMin + i);
            return;
        }
    ZQ_STD::logPrintf("ERROR: mod source '%s' not found.. that's suboptimal..", word);
}

void ZQ_View_ModulationTable::timer()
{
    if (!isVisible()) return;
    if (++timerCounter < refreshTicks) return;
    timerCounter = 0;
    updateRows();
}

void ZQ_View_ModulationTable::mouseUp(ZQ_Point point)
{
    ZQ_View_AbstractTableControl::mouseUp(point);
    updateRows();
}

bool ZQ_View_ModulationTable::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_View_AbstractTableControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    const int32_t menu = viewMan->addSubMenu(0, "Mod Source", nullptr, false);
    const int32_t count = sourceNames ? valueMax - valueMin + 1 : 0;
    for (int32_t i = 0; i < count; ++i)
        viewMan->addMenuItem(menu, code(chooseSource, commandControlSpecific), sourceNames[i], nullptr,
                             checkable(valueMin + i == watched), sourceNames[i]);
    addSeparator(*viewMan, 0);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_ModulationTable::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                          const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (entry->value == code(chooseSource, commandControlSpecific) && menuType == ZQ_ViewMan::editMenuType)
    {
        setProperty("watchedModSource", 0, static_cast<const char*>(entry->userData));
        return true;
    }
    if (entry->value == code(chooseSelector, commandControlSpecific) &&
        (menuType == 0 || menuType == ZQ_ViewMan::editMenuType))
    {
        if (const auto* selector = static_cast<const ZQ_ParameterInfo*>(entry->userData))
        {
            setSelector(selector, watched);
            showAddRow(false);
        }
        return true;
    }
    return ZQ_View_AbstractTableControl::menuCommand(point, menuType, chosen, entry);
}

// A slave follows its master's source.
const ZQ_PropertyRow ZQ_View_ModulationTable::propertyRows[] = {
    ZQ_Property::include(ZQ_View_AbstractTableControl::properties),
    ZQ_Property::line<&ZQ_View_ModulationTable::readWatched, &ZQ_View_ModulationTable::writeWatched>(
        "watchedModSource", ZQ_Property::Place::afterRecords)
        .inspectedAs<&ZQ_View_ModulationTable::watchedRecord>(),
};
const ZQ_PropertyTable ZQ_View_ModulationTable::properties{propertyRows};

void ZQ_View_ModulationTable::readWatched(const ZQ_PropertyLine& line)
{
    if (!getMaster()) watchSourceNamed(line.value);
}

void ZQ_View_ModulationTable::writeWatched(ZQ_PropertyWriter& out) const
{
    if (watched > 0) out.line("watchedModSource", 1, sourceName(watched));
}

// The inspector names a value by the entry at value minus the minimum.
int ZQ_View_ModulationTable::watchedRecord(ZQ_ViewProperty* out, int room)
{
    if (room < 1) return 0;
    out[0] = makeViewProperty("watchedModSource", ZQ_ViewProperty::typeInt, &watched, float(valueMin),
                              float(valueMax), -1.0f, 1.0f, sourceNames);
    return 1;
}

void ZQ_View_ModulationTable::outputProperties(FILE* file)
{
    if (!file)
    {
        ZQ_STD::logPrintf("ERROR! ZQ_View_ModulationTable::outputProperties file NULL?");
        return;
    }
    ZQ_View_AbstractTableControl::outputProperties(file);
}
