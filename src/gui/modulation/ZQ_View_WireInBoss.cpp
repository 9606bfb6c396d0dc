// The Wireboss: the table of every Wire In with its id, the search for the boss, the wire sequence and
// colour map texts and what they say (chains and colours), re-sequencing, the "natural" wires' refresh
// and the orphan check at the end of a drag.
#include "gui/modulation/ZQ_View_WireIn.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/modulation/WireChains.h"
#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireOut.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
constexpr const char* sequenceName = "WireSequence";
constexpr const char* colourMapName = "WireColorMap";

// h = h * 37 + c over the characters of the field, each taken signed.
uint32_t hashText(uint32_t h, const char* text, size_t fieldSize)
{
    for (char c : std::string_view(text, strnlen(text, fieldSize)))
        h = h * 37u + uint32_t(int32_t(static_cast<signed char>(c)));
    return h;
}

char idDigit(uint32_t v)
{
    return v < 10 ? char('0' + v) : v < 36 ? char('a' + (v - 10)) : char('A' + (v - 36));
}

// The three base-62 digits of h, lowest first.
void makeId(uint32_t h, char* out)
{
    out[0] = idDigit(h % 62);
    out[1] = idDigit(h / 62 % 62);
    out[2] = idDigit(h / 3844 % 62);
    out[3] = '\0';
}

// Whether following the proxies from `from` meets `to`; a chain longer than the table cannot be one.
bool chainLeadsTo(const ZQ_View_WireIn* from, const ZQ_View_WireIn* to, size_t tableSize)
{
    for (size_t steps = 0; from && steps <= tableSize; ++steps, from = from->getProxy())
        if (from == to) return true;
    return false;
}
} // namespace

void ZQ_View_WireIn::allocateText(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (!parameter || !parameter->isText()) return;
    if (port == portSequence)
    {
        sequenceText.allocate(int32_t(parameter->maxValue));
        setTimerActive(true);
    }
    else if (port == portColours)
    {
        ZQ_STD::logPrintf("wireColourMap initialized");
        wireColourMap = std::make_unique<ZQ_StringMap>(maxColourEntries);
        colourText.allocate(int32_t(parameter->maxValue));
    }
}

void ZQ_View_WireIn::buildWireTable()
{
    int32_t length = 1;
    broadcast(int32_t(flagControl), ZQ_Message_CountWires, 99, &length);
    wireTable.assign(size_t(length), WireTableEntry{});
    registerWire(this, wireTable.data(), length);
    broadcast(int32_t(flagControl), ZQ_Message_RegisterWire, length, wireTable.data());
}

void ZQ_View_WireIn::registerWire(ZQ_View_WireIn* sender, WireTableEntry* table, int32_t length)
{
    boss = sender;
    // Names only: the id is kept in the plug-in's state, so it must come out the same in every editor.
    uint32_t h = 0;
    if (const ZQ_ParameterInfo* parameter = ports[portWire].parameter)
    {
        h = hashText(h, parameter->name, sizeof parameter->name);
        ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
        if (const ZQ_ModuleInfo* module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr)
            h = hashText(h, module->displayName, sizeof module->displayName);
    }
    makeId(h, id);
    for (int32_t i = 0; table && i < length; ++i)
    {
        WireTableEntry& entry = table[i];
        if (!entry.socket)
        {
            std::memcpy(entry.id, id, sizeof id);
            entry.socket = this;
            return;
        }
        if (std::strcmp(entry.id, id) == 0)
        {
            makeId(++h, id);
            i = -1;
        }
    }
}

void ZQ_View_WireIn::answerBossSearch(ZQ_View_WireIn** found)
{
    if (!found || (!ports[portSequence].parameter && !ports[portColours].parameter)) return;
    if (*found)
        ZQ_STD::logPrintf("ALERT: Multiple Wirebosses!");
    else
        *found = this;
}

void ZQ_View_WireIn::findWireboss()
{
    ZQ_STD::logPrintf("no wire boss found!!!");
    broadcast(int32_t(flagControl), ZQ_Message_FindWireBoss, 0, &boss);
    if (boss)
    {
        ZQ_STD::logPrintf("ALERT! Wireboss was not propagated!");
        return;
    }
    ZQ_STD::logPrintf("nope, none here");
    if (!connectWireParameters())
    {
        ZQ_STD::logPrintf("can't find wire parameters...");
        return;
    }
    // Found while its colour is being set: the set-up gives it the map's or the next colour, but the wire
    // keeps the one it was given.
    const int32_t given = colourIndex;
    initialize();
    if (colourIndex != given) setColourProperty(given);
    broadcast(int32_t(flagControl), ZQ_Message_FindWireBoss, 0, &boss);
    if (boss)
        ZQ_STD::logPrintf("You, %s Wireboss is %s", getName(), boss->getName());
    else
        ZQ_STD::logPrintf("still no boss :-(");
}

bool ZQ_View_WireIn::connectWireParameters()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ParameterInfo* sequence = nullptr;
    const ZQ_ParameterInfo* colourMap = nullptr;
    for (int32_t i = 0; bridge && i < bridge->getNumAllParameters(); ++i)
        if (const ZQ_ParameterInfo* info = bridge->getParamInfo(i, false))
        {
            if (!sequence && std::strcmp(info->name, sequenceName) == 0) sequence = info;
            if (!colourMap && std::strcmp(info->name, colourMapName) == 0) colourMap = info;
        }
    if (sequence) connectParameterPort(portSequence, sequence);
    if (colourMap) connectParameterPort(portColours, colourMap);
    return sequence && colourMap;
}

void ZQ_View_WireIn::textArrived(int32_t port, const char* text)
{
    const bool duringDrag = WireSettings::drag().dragActive;
    if (port == portSequence && sequenceText.exists())
    {
        sequenceText.assign(text);
        if (!text || !*text) ZQ_STD::logPrintf("empty wire sequence set");
        // The boss's own text coming back at the end of a drag.
        if (duringDrag)
            removeOrphanWires();
        else
            colourMapDirty = true;
    }
    else if (port == portColours && colourText.exists())
    {
        colourText.assign(text);
        if (colourText.length() == 0) return;
        // Their colours are about to be applied anew. The sockets stay busy, so their next drawing
        // queues them again.
        dropQueuedPaintJobs();
        if (wireColourMap) wireColourMap->fromString(colourText.c_str());
        if (!duringDrag) colourMapDirty = true;
    }
}

void ZQ_View_WireIn::dropQueuedPaintJobs()
{
    std::vector<const void*> sockets;
    for (const WireTableEntry& entry : wireTable)
        if (entry.socket) sockets.push_back(entry.socket);
    WirePaintWorker::dropJobsOf(sockets);
}

void ZQ_View_WireIn::timer()
{
    if (colourMapDirty) reSequenceWires();
    colourMapDirty = false;
    refreshNaturalWires();
}

void ZQ_View_WireIn::refreshNaturalWires()
{
    if (WireSettings::weight() != WireSettings::natural || !viewMan) return;
    for (const WireTableEntry& entry : wireTable)
    {
        const ZQ_View_WireIn* wire = entry.socket;
        if (!wire || !wire->source || !wire->isVisible() || !wire->source->isVisible() || !wire->sequenced ||
            wire->dragging || wire->cache.isShown() || wire->cache.isBusy())
            continue;
        const ZQ_Rect area = wire->getBoundsRect();
        viewMan->invalidateRect(&area);
    }
}

std::optional<int32_t> ZQ_View_WireIn::mappedColour(const ZQ_StringMap& map) const
{
    if (!map.containsKey(id)) return std::nullopt;
    return int32_t(std::strtol(map.getValue(id).c_str(), nullptr, 10));
}

void ZQ_View_WireIn::reSequenceWires()
{
    if (!sequenceText.exists()) return;
    for (const WireTableEntry& entry : wireTable)
    {
        ZQ_View_WireIn* wire = entry.socket;
        if (!wire) continue;
        if (wireColourMap)
            if (std::optional<int32_t> mapped = wire->mappedColour(*wireColourMap)) wire->setColourProperty(*mapped);
        wire->sequenced = true;
        if (!wire->proxy) continue;
        wire->invalidateWirePath();
        wire->proxy = nullptr;
        wire->updateWirePath(true);
        if (isNaturalAndSequenced()) wire->queueWirePaintJob();
        wire->invalidateWirePath();
    }
    if (sequenceText.length() >= maxSequenceLength)
    {
        ZQ_STD::logPrintf("ZQ_View_WireIn::reSequenceWires exceeds max length of 10kB");
        return;
    }
    applySequenceText();
    if (!wireColourMap) return;
    for (const WireTableEntry& entry : wireTable)
        if (ZQ_View_WireIn* wire = entry.socket; wire && !wireColourMap->containsKey(wire->id))
            wire->setColourProperty(wire->colourIndex);
}

void ZQ_View_WireIn::applySequenceText()
{
    const std::string text = sequenceText.c_str();
    ZQ_View_WireIn* chained = nullptr;
    bool plugSide = false;
    size_t token = 0;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != ':' && text[at] != '>') continue;
        ZQ_View_WireIn* found = findWireById(text.substr(token, at - token).c_str());
        if (!plugSide)
            chained = found;
        else if (chained && found)
            chained->chainTo(found, wireTable.size());
        plugSide = text[at] == '>';
        token = at + 1;
    }
}

void ZQ_View_WireIn::chainTo(ZQ_View_WireIn* target, size_t tableSize)
{
    // Only onto a wire of the same Wire Out, and never into a ring, which the followers of a moved plug
    // would go round for ever.
    if (!source || target->source != source || value != target->value || chainLeadsTo(target, this, tableSize))
        return;
    proxy = target;
    updateWirePath(true);
    invalidateWirePath();
    if (isNaturalAndSequenced()) queueWirePaintJob();
}

ZQ_View_WireIn* ZQ_View_WireIn::findWireById(const char* wireId) const
{
    if (!wireId) return nullptr;
    for (const WireTableEntry& entry : wireTable)
        if (entry.socket && std::strcmp(entry.id, wireId) == 0) return entry.socket;
    return nullptr;
}

void ZQ_View_WireIn::updateWireSequence(ZQ_View_WireIn* changed)
{
    if (wireTable.empty()) return;
    for (const WireTableEntry& entry : wireTable)
        if (entry.socket && entry.socket != changed && entry.socket->proxy == changed)
            entry.socket->plugMoved(changed, changed);
    if (!sequenceText.exists()) return;
    sequenceText.clear();
    if (wireColourMap) colourText.clear();
    for (const WireTableEntry& entry : wireTable)
    {
        const ZQ_View_WireIn* wire = entry.socket;
        if (!wire || !wire->proxy) continue;
        char written[2 * sizeof wire->id + 2];
        std::snprintf(written, sizeof written, "%s>%s:", wire->id, wire->proxy->id);
        sequenceText.append(written);
        if (wireColourMap) wireColourMap->set(wire->id, std::to_string(wire->colourIndex));
    }
    ZQ_STD::logPrintf("%s", sequenceText.c_str());
    if (wireColourMap) sendColourText();
    sendText(portSequence, sequenceText.c_str());
}

void ZQ_View_WireIn::sendText(int32_t port, const char* text)
{
    // The chains and colours live only in the texts: a gesture's undo step that brings back the wires'
    // values brings back the texts too. Only a gesture's open step takes them; none is opened here.
    if (const ZQ_ParameterInfo* parameter = ports[port].parameter;
        parameter && viewMan && viewMan->getOpenUndoStep())
        viewMan->addUndoObject(
            new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, nullptr));
    ParameterValueSet(port, text);
}

void ZQ_View_WireIn::wireColourChanged(ZQ_View_WireIn* changed)
{
    if (!wireColourMap || !changed) return;
    for (const WireTableEntry& entry : wireTable)
    {
        ZQ_View_WireIn* wire = entry.socket;
        if (!wire || wire == changed || wire->proxy != changed) continue;
        // The colour the map keeps for it, whatever the round robin stands at.
        wireColourMap->set(wire->id, std::to_string(changed->colourIndex));
        wire->colourIndex = changed->colourIndex;
        if (ZQ_Colour* colour = wire->wireColourOf(wire->colourIndex)) wire->colours[slotWire] = colour;
    }
    wireColourMap->set(changed->id, std::to_string(changed->colourIndex));
    sendColourText();
}

void ZQ_View_WireIn::notifyBossAboutWireColourRemoval(ZQ_View_WireIn* removed)
{
    ZQ_STD::logPrintf("ZQ_View_WireIn::notifyBossAboutWireColourRemoval");
    if (!wireColourMap || !removed) return;
    wireColourMap->remove(removed->id);
    sendColourText();
}

void ZQ_View_WireIn::sendColourText()
{
    colourText.assign(wireColourMap->toString().c_str());
    sendText(portColours, colourText.c_str());
}

void ZQ_View_WireIn::removeOrphanWires()
{
    ZQ_StringMap chains(WireChains::maxEntries);
    for (const WireTableEntry& entry : wireTable)
        if (entry.socket && entry.socket->proxy) chains.set(entry.socket->id, entry.socket->proxy->id);
    for (const WireTableEntry& entry : wireTable)
        if (entry.socket && entry.socket->source && !entry.socket->proxy)
            WireChains::removeWireChain(chains, entry.socket->id);
    ZQ_STD::logPrintf("orphan wires:\n");
    // Every unplugging joins the undo step the first one opened.
    for (const std::string& key : chains.getKeys())
    {
        ZQ_STD::logPrintf("will remove orphan wire: %s\n", key.c_str());
        if (ZQ_View_WireIn* wire = findWireById(key.c_str())) wire->unplug();
    }
}

void ZQ_View_WireIn::forgetWire(const void* gone)
{
    if (boss && gone == static_cast<const ZQ_ViewControl*>(boss)) boss = nullptr;
    std::erase_if(wireTable, [gone](const WireTableEntry& entry)
                  { return entry.socket && gone == static_cast<const ZQ_ViewControl*>(entry.socket); });
}
