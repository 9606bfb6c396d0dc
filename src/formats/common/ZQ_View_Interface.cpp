#include "formats/common/ZQ_View_Interface.h"

#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_IControlPort.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewControl.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Object.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t classViewGraphic = 0x800;

// The section identifier, or with the alternatives byte any of the NUL-separated identifiers.
bool sectionMatches(const ZQ_ModuleInfo& info, const char* sectionID)
{
    if (!info.aliasFlag) return strncmp(info.shortID, sectionID, sizeof info.shortID) == 0;
    size_t at = 0;
    while (at < sizeof info.shortID && info.shortID[at])
    {
        const char* alternative = info.shortID + at;
        size_t length = strnlen(alternative, sizeof info.shortID - at);
        if (length == std::strlen(sectionID) && std::memcmp(alternative, sectionID, length) == 0) return true;
        at += length + 1;
    }
    return false;
}

float floatAt(const void* value)
{
    float result;
    std::memcpy(&result, value, sizeof result);
    return result;
}
} // namespace

ZQ_View_Interface::ZQ_View_Interface()
{
    ZQ_STD::logPrintf("CONNECTIONS_PER_PARAMETER: %d", CONNECTIONS_PER_PARAMETER);
}

ZQ_View_Interface::~ZQ_View_Interface()
{
    if (connections) ZQ_FREE(connections);
    if (ModSourceString) ZQ_FREE(ModSourceString);
    if (moduleFirstParameter) ZQ_FREE(moduleFirstParameter);
    if (moduleInfos) ZQ_FREE(moduleInfos);
    for (ZQ_IPresetList* list : presetLists)
        delete list;
}

// ---------------------------------------------------------------------------------------------
// Parameter provider

const ZQ_ParameterInfo* ZQ_View_Interface::getParamInfo(int32_t index, bool published)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    return audioMan ? audioMan->getParamInfo(index, published) : nullptr;
}

int32_t ZQ_View_Interface::getNumParameters(bool published)
{
    if (ZQ_AudioMan* audioMan = getAudioMan()) return audioMan->getNumParameters(published);
    std::printf("ZQ_View_Interface::getNumParameters() failed...\n");
    return 0;
}

int32_t ZQ_View_Interface::getNumAllParameters()
{
    if (ZQ_AudioMan* audioMan = getAudioMan()) return audioMan->getNumAllParameters();
    std::printf("ZQ_View_Interface::getNumParameters() failed...\n");
    return 0;
}

int32_t ZQ_View_Interface::getNumModules()
{
    ZQ_AudioMan* audioMan = getAudioMan();
    return audioMan ? audioMan->getNumModules() : moduleCount;
}

const ZQ_ModuleInfo* ZQ_View_Interface::getModuleInfo(int32_t moduleIndex)
{
    for (int32_t i = 0; i < moduleCount; ++i)
        if (moduleInfos[i].info.moduleID == moduleIndex) return &moduleInfos[i].info;
    return nullptr;
}

const ZQ_ModuleInfo* ZQ_View_Interface::findModuleInfo(const char* sectionID)
{
    if (!sectionID) return nullptr;
    for (int32_t i = 0; i < moduleCount; ++i)
        if (sectionMatches(moduleInfos[i].info, sectionID)) return &moduleInfos[i].info;
    return nullptr;
}

float ZQ_View_Interface::getParameterValue(int32_t index, bool)
{
    const void* value = getParameterValuePtr(index);
    return value ? floatAt(value) : 0.0f;
}

void ZQ_View_Interface::copyModuleInfos()
{
    ZQ_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return;
    if (moduleInfos) ZQ_FREE(moduleInfos);
    moduleInfos = nullptr;
    moduleCount = 0;
    int32_t count = audioMan->getNumModules();
    if (count <= 0) return;
    moduleInfos = static_cast<ModuleRecord*>(ZQ_ALLOC(sizeof(ModuleRecord) * size_t(count)));
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ModuleInfo* info = audioMan->getModuleInfo(i);
        if (!info) break;
        moduleInfos[i] = ModuleRecord{*info, 0};
        moduleCount = i + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Format hooks

void ZQ_View_Interface::unusedHook()
{
    std::printf("ZQ_View_Interface::unusedHook called\n");
}

void ZQ_View_Interface::disconnect()
{
    std::printf("ZQ_View_Interface::disconnect called\n");
}

void ZQ_View_Interface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    viewMan = newViewMan;
    interComQueued = interComNext = nullptr;
    int32_t count = getNumAllParameters();
    if (connections) ZQ_FREE(connections);
    connections = nullptr;
    connectionRows = 0;
    if (count > 0)
    {
        size_t bytes = sizeof(ZQ_IControlPort*) * CONNECTIONS_PER_PARAMETER * size_t(count);
        connections = static_cast<ZQ_IControlPort**>(ZQ_ALLOC(bytes));
        std::memset(connections, 0, bytes);
        connectionRows = count;
    }

    if (moduleFirstParameter) ZQ_FREE(moduleFirstParameter);
    moduleFirstParameter = nullptr;
    if (moduleCount > 0)
    {
        moduleFirstParameter = static_cast<int32_t*>(ZQ_ALLOC(sizeof(int32_t) * size_t(moduleCount)));
        for (int32_t i = 0; i < moduleCount; ++i)
            moduleFirstParameter[i] = -1;
    }
    metaParameterCount = 0;
    for (int32_t index = count - 1; index >= 0; --index)
    {
        const ZQ_ParameterInfo* info = getParamInfo(index, false);
        if (!info) continue;
        if (moduleFirstParameter && info->moduleID >= 0 && info->moduleID < moduleCount)
            moduleFirstParameter[info->moduleID] = index;
        if (info->type == ZQ_PARAM_META) ++metaParameterCount;
    }

    metaTargetCount = 0;
    if (metaParameterCount > 0)
        for (int32_t j = 1; j <= maxMetaTargets; ++j)
        {
            char key[nameSize];
            ZQ_STD::snprintf(key, sizeof key, "MT1%d", j);
            if (!findCoreParameter(key)) break;
            ++metaTargetCount;
        }

    modUsageParameter[0] = findCoreParameterIndex("ModU1");
    modUsageParameter[1] = findCoreParameterIndex("ModU2");
    ledParameter = findCoreParameterIndex("LED");
    ZQ_STD::logPrintf("LEDParam %d", ledParameter);
    pageParameter = findCoreParameterIndex("PAGE");
    ZQ_STD::logPrintf("PAGEParam %d", pageParameter);
    pagesOnParameter = findCoreParameterIndex("PagesOn");
    ZQ_STD::logPrintf("PagesOn %d", pagesOnParameter);
}

const ZQ_ParameterInfo* ZQ_View_Interface::findCoreParameter(const char* key)
{
    return findParameter("PCore", key);
}

int32_t ZQ_View_Interface::findCoreParameterIndex(const char* key)
{
    const ZQ_ParameterInfo* info = findCoreParameter(key);
    return info ? info->ParamID : -1;
}

// ---------------------------------------------------------------------------------------------
// Modules

const ZQ_ModuleInfo* ZQ_View_Interface::findModuleByDisplayName(const char* name)
{
    if (!name || moduleCount == 0) return nullptr;
    size_t length = std::strcspn(name, "/");
    for (int32_t i = 0; i < moduleCount; ++i)
    {
        const char* display = moduleInfos[i].info.displayName;
        if (strnlen(display, sizeof moduleInfos[i].info.displayName) == length &&
            std::memcmp(display, name, length) == 0)
            return &moduleInfos[i].info;
    }
    return nullptr;
}

namespace
{
ZQ_View_Interface::ModuleRecord* markUsed(const ZQ_ModuleInfo* info, bool used)
{
    // Every module record the bridge hands out is the first member of its ModuleRecord.
    auto* record = reinterpret_cast<ZQ_View_Interface::ModuleRecord*>(const_cast<ZQ_ModuleInfo*>(info));
    if (!record) return nullptr;
    if (used)
        record->flags |= ZQ_View_Interface::moduleInUse;
    else
        record->flags &= ~ZQ_View_Interface::moduleInUse;
    return record;
}
} // namespace

ZQ_View_Interface::ModuleRecord* ZQ_View_Interface::setModuleUsed(const char* sectionID, bool used)
{
    return markUsed(findModuleInfo(sectionID), used);
}

ZQ_View_Interface::ModuleRecord* ZQ_View_Interface::setModuleUsedByDisplayName(const char* name, bool used)
{
    return markUsed(findModuleByDisplayName(name), used);
}

bool ZQ_View_Interface::isModuleUsed(const char* sectionID)
{
    auto* record = reinterpret_cast<const ModuleRecord*>(findModuleInfo(sectionID));
    return record && (record->flags & moduleInUse) != 0;
}

// ---------------------------------------------------------------------------------------------
// Parameters and controls

const ZQ_ParameterInfo* ZQ_View_Interface::findParameter(const char* sectionID, const char* key)
{
    if (!sectionID || !key) return nullptr;
    int32_t count = getNumAllParameters();
    int32_t modules = getNumModules();
    for (int32_t i = 0; i < modules; ++i)
    {
        const ZQ_ModuleInfo* module = getModuleInfo(i);
        if (!module || !sectionMatches(*module, sectionID)) continue;
        int32_t start = moduleFirstParameter && i < moduleCount ? moduleFirstParameter[i] : -1;
        if (start < 0) continue;
        for (int32_t step = 0, index = start; step < count; ++step, index = (index + 1) % count)
        {
            const ZQ_ParameterInfo* info = getParamInfo(index, false);
            if (info && info->moduleID == i && parameterKeyMatches(info, key)) return info;
        }
        return nullptr;
    }
    return nullptr;
}

bool ZQ_View_Interface::connect(ZQ_IControlPort* port, int32_t index, bool connectIt)
{
    if (!port) return false;
    auto removeFrom = [&](int32_t parameter)
    {
        if (parameter < 0 || parameter >= connectionRows) return;
        ZQ_IControlPort** slots = row(parameter);
        for (int32_t slot = 0; slot < CONNECTIONS_PER_PARAMETER; ++slot)
            if (slots[slot] == port)
            {
                slots[slot] = nullptr;
                return;
            }
    };
    removeFrom(port->getBoundParameter());
    if (!connectIt) return true;
    if (index < 0 || index >= connectionRows)
    {
        ZQ_STD::logPrintf("Error: ZQ_View_Interface::connect, no parameter %d to connect", index);
        return false;
    }
    removeFrom(index);
    ZQ_IControlPort** slots = row(index);
    for (int32_t slot = 0; slot < CONNECTIONS_PER_PARAMETER; ++slot)
        if (!slots[slot])
        {
            slots[slot] = port;
            return true;
        }
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    ZQ_STD::logPrintf(
        "Error: ZQ_View_Interface::connect, no empty slot found to connect parameter. param: %s",
        info ? info->name : "");
    return false;
}

bool ZQ_View_Interface::isParameterConnected(int32_t index)
{
    if (index < 0 || index >= connectionRows) return false;
    ZQ_IControlPort** slots = row(index);
    for (int32_t slot = 0; slot < CONNECTIONS_PER_PARAMETER; ++slot)
        if (slots[slot]) return true;
    return false;
}

void ZQ_View_Interface::warnUnconnectedParameters()
{
    int32_t count = getNumAllParameters();
    for (int32_t index = 0; index < count; ++index)
    {
        const ZQ_ParameterInfo* info = getParamInfo(index, false);
        if (!info || !(info->flags & ZQ_PF_AUTOMATABLE) || isParameterConnected(index)) continue;
        const ZQ_ModuleInfo* module = getModuleInfo(info->moduleID);
        ZQ_STD::logPrintf("WARNING: Automatable Parameter w/o UI Control: %s:%s",
                          module ? module->shortID : "", info->key);
    }
}

void ZQ_View_Interface::view_setParameter(int32_t index, const void* value)
{
    extern_setParameter(index, value, false);
    if (index >= 0 && index < connectionRows)
        if (ZQ_IControlPort* port = row(index)[0])
            if (ZQ_IViewControl* owner = port->getOwnerControl(); owner && port->hasDefinition())
                owner->showValueStatus(port->getPortNumber(), value);
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !(info->flags & ZQ_PF_PRESET_LIST) || !viewMan) return;
    ZQ_IPresetList* presets = findPresetList("Presets");
    ZQ_STD::logPrintf("ZQ_View_Interface::view_setParameter 1 currentSuffix %s",
                      presets ? presets->getCurrentSuffix() : "");
    viewMan->requestParameterRefresh();
    ZQ_STD::logPrintf("ZQ_View_Interface::view_setParameter 2 currentSuffix %s",
                      presets ? presets->getCurrentSuffix() : "");
}

void ZQ_View_Interface::extern_setParameter(int32_t index, const void* value, bool published)
{
    if (!value)
    {
        ZQ_STD::logPrintf("extern_setParameter with NULL value");
        return;
    }
    if (index < 0)
    {
        ZQ_STD::logPrintf("extern_setParameter with paramID %d", index);
        return;
    }
    if (published)
    {
        if (!automatableToInternal) return;
        if (index >= automatableCount)
        {
            ZQ_STD::logPrintf("extern_setParameter with numAutomatable paramID %d (>=%d)", index,
                              automatableCount);
            return;
        }
        index = automatableToInternal[index];
        if (index < 0) return;
    }
    if (index >= getNumAllParameters())
    {
        ZQ_STD::logPrintf("extern_setParameter with excessive paramID %d", index);
        return;
    }
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info)
    {
        ZQ_STD::logPrintf("extern_setParameter with inParamInfo NULL %d", index);
        return;
    }
    if (viewMan && isModulatorParameter(info)) viewMan->requestInterfaceUpdate(0);
    if (viewMan) touchPageParameter(index, value);
    if (index >= connectionRows) return;
    ZQ_IControlPort** slots = row(index);
    for (int32_t slot = 0; slot < CONNECTIONS_PER_PARAMETER; ++slot)
    {
        ZQ_IControlPort* port = slots[slot];
        if (!port) continue;
        ZQ_IViewControl* owner = port->getOwnerControl();
        if (!owner || !port->hasDefinition()) break;
        owner->setParameterValue(port->getPortNumber(), value);
    }
}

void ZQ_View_Interface::touchPageParameter(int32_t index, const void* value)
{
    if (!viewMan || index < 0) return;
    if (index == ledParameter) viewMan->animateGraphics(floatAt(value));
    if (index != pageParameter) return;
    if (pagesOnParameter >= 0 && getParameterValue(pagesOnParameter, false) != 1.0f) return;
    char name[nameSize];
    ZQ_STD::snprintf(name, sizeof name, "#page%d", int32_t(floatAt(value)));
    ZQ_STD::logPrintf("touch selecting page '%s'", name);
    viewMan->setSelectedName(name);
}

void ZQ_View_Interface::refreshParameters(int32_t moduleIndex)
{
    int32_t count = getNumAllParameters();
    for (int32_t index = 0; index < count; ++index)
    {
        const ZQ_ParameterInfo* info = getParamInfo(index, false);
        if (!info || (moduleIndex >= 0 && info->moduleID != moduleIndex)) continue;
        if (info->type == ZQ_PARAM_LEVELS || info->type == ZQ_PARAM_METER || (info->flags & ZQ_PF_INTERNAL) ||
            !isParameterConnected(index))
            continue;
        extern_setParameter(index, getParameterValuePtr(index), false);
    }
}

void ZQ_View_Interface::refreshAllParameters()
{
    refreshParameters(-1);
}

void ZQ_View_Interface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    if (!value) value = getParameterValuePtr(index);
    if (!value)
    {
        ZQ_STD::snprintf(buffer, size, "void");
        return;
    }
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || info->type == ZQ_PARAM_META || info->type == ZQ_PARAM_METER)
        ZQ_STD::snprintf(buffer, size, "%.2f", double(floatAt(value)));
    else
        ZQ_STD::snprintf(buffer, size, "%d", int32_t(floatAt(value)));
}

void ZQ_View_Interface::valueNameText(int32_t index, const void* value, char* buffer, size_t size, bool rounded)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!buffer || size == 0 || !info || info->type != ZQ_PARAM_INTEGER)
    {
        ZQ_View_Interface::getParameterText(index, value, buffer, size);
        return;
    }
    if (!value) value = getParameterValuePtr(index);
    if (!value)
    {
        ZQ_STD::snprintf(buffer, size, "void");
        return;
    }
    const int32_t number = int32_t(rounded ? roundHalfUp(floatAt(value)) : floatAt(value));
    const ZQ_ValueName* names = nullptr;
    ZQ_AudioMan* audioMan = getAudioMan();
    const int32_t count = audioMan ? audioMan->getValueStrings(index, &names, false) : 0;
    const int32_t position = number - int32_t(info->minValue);
    if (names && position >= 0 && position < count)
        // The name need not end within its field; the framework's formatter has no precision for %s.
        std::snprintf(buffer, size, "%.*s", int(sizeof(ZQ_ValueName)), names[position]);
    else
        ZQ_STD::snprintf(buffer, size, "%d", number);
}

void ZQ_View_Interface::setParameterLocked(const ZQ_ParameterInfo* record, bool lock)
{
    if (!record) return;
    // The flag lives in the record getParamInfo handed out: the audio manager's own.
    auto* writable = const_cast<ZQ_ParameterInfo*>(record);
    const char* subject = nullptr;
    if (lock && !(writable->flags & ZQ_PF_LOCKED))
    {
        writable->flags |= ZQ_PF_LOCKED;
        subject = "lock Parameter";
    }
    else if (!lock && (writable->flags & ZQ_PF_LOCKED))
    {
        writable->flags &= ~uint32_t(ZQ_PF_LOCKED);
        subject = "unlock Parameter";
    }
    if (!subject) return;
    char text[nameSize];
    ZQ_STD::snprintf(text, sizeof text, "%d", record->ParamID);
    sendInterComMessage("PCore,GC1", subject, text);
}

void ZQ_View_Interface::setPage(int32_t page)
{
    if (pageParameter < 0) return;
    float value = float(page);
    view_setParameter(pageParameter, &value);
}

void ZQ_View_Interface::setStringParameter(const ZQ_ParameterInfo* record, const char* text)
{
    if (!record || !text) return;
    size_t size = record->maxValue >= 1.0f ? size_t(record->maxValue) : 0;
    if (size == 0) return;
    std::vector<char> buffer(size, 0);
    std::strncpy(buffer.data(), text, size);
    buffer[size - 1] = 0;
    view_setParameter(record->ParamID, buffer.data());
}

// ---------------------------------------------------------------------------------------------
// Meta parameters and targets

int32_t ZQ_View_Interface::getNumMetaParameters()
{
    metaNameCursor = 0;
    return metaParameterCount;
}

const char* ZQ_View_Interface::getNextMetaParameterName()
{
    int32_t count = getNumAllParameters();
    for (int32_t step = 0; step < count; ++step)
    {
        metaNameCursor = metaNameCursor + 1 >= count ? 0 : metaNameCursor + 1;
        const ZQ_ParameterInfo* info = getParamInfo(metaNameCursor, false);
        if (info && info->type == ZQ_PARAM_META) return info->name;
    }
    return "NoMeta";
}

int32_t ZQ_View_Interface::getMetaTarget(int32_t meta, int32_t slot)
{
    char key[nameSize];
    ZQ_STD::snprintf(key, sizeof key, "MT%d%d", meta + 1, slot + 1);
    int32_t index = findCoreParameterIndex(key);
    return index < 0 ? -1 : int32_t(getParameterValue(index, false));
}

void ZQ_View_Interface::setMetaTarget(int32_t meta, int32_t target, int32_t slot)
{
    constexpr int32_t unassign = 0xffff;
    if (target >= 1 && target <= 0xfffe && slot == -1)
    {
        int32_t freeSlot = -1;
        for (int32_t s = metaTargetCount - 1; s >= 0; --s)
        {
            int32_t current = getMetaTarget(meta, s);
            if (current == target)
            {
                slot = s;
                target = -1;
                break;
            }
            if (current == -1) freeSlot = s;
        }
        if (slot == -1) slot = freeSlot;
    }
    char key[nameSize];
    ZQ_STD::snprintf(key, sizeof key, "MT%d%d", meta + 1, slot + 1);
    const ZQ_ParameterInfo* mt = findCoreParameter(key);
    ZQ_STD::snprintf(key, sizeof key, "ML%d%d", meta + 1, slot + 1);
    const ZQ_ParameterInfo* ml = findCoreParameter(key);
    ZQ_STD::snprintf(key, sizeof key, "MR%d%d", meta + 1, slot + 1);
    const ZQ_ParameterInfo* mr = findCoreParameter(key);
    // 0xffff stands for "unassigned", not for a parameter.
    const ZQ_ParameterInfo* targetInfo =
        target >= 0 && target != unassign ? getParamInfo(target, false) : nullptr;
    if (!mt) return;

    float value = target == unassign ? -1.0f : float(target);
    view_setParameter(mt->ParamID, &value);

    if (viewMan)
        if (ZQ_StatusInfo* status = viewMan->getStatusInfo(0))
        {
            status->module = getModuleInfo(mt->moduleID);
            ZQ_STD::snprintf(status->parameterName, sizeof status->parameterName, "%s", mt->name);
            if (value >= 0.0f)
                ZQ_STD::snprintf(status->text, sizeof status->text, "%s -> %s", mt->name,
                                 targetInfo ? targetInfo->name : "");
            else
                ZQ_STD::snprintf(status->text, sizeof status->text, "%s unassigned", mt->name);
            viewMan->setStatusInfoState(0, true);
        }

    float lo = -100.0f, hi = 100.0f, cur = 0.0f;
    if (targetInfo)
    {
        lo = targetInfo->minValue;
        hi = targetInfo->maxValue;
        cur = getParameterValue(targetInfo->ParamID, false);
    }
    float range = hi - lo;
    auto setLimit = [&](const ZQ_ParameterInfo* limit, float limitValue)
    {
        if (!limit) return;
        auto* writable = const_cast<ZQ_ParameterInfo*>(limit);
        writable->minValue = -range;
        writable->maxValue = range;
        writable->defaultValue = 0.0f;
        view_setParameter(limit->ParamID, &limitValue);
    };
    setLimit(ml, hi - cur);
    setLimit(mr, lo - cur);
}

// ---------------------------------------------------------------------------------------------
// Modulators

ZQ_View_Interface::NameText* ZQ_View_Interface::createValueNameList(const ZQ_ParameterInfo* record)
{
    if (!record) return nullptr;
    int32_t minimum = int32_t(record->minValue);
    int32_t count = int32_t(record->maxValue) - minimum + 1;
    if (count < 0) count = 0;
    auto* list = static_cast<NameText*>(ZQ_ALLOC(sizeof(NameText) * size_t(count + 1)));
    std::memset(list, 0, sizeof(NameText) * size_t(count + 1));
    ZQ_View_Interface* bound = viewMan && viewMan->getViewInterface() ? viewMan->getViewInterface() : this;
    for (int32_t k = 0; k < count; ++k)
    {
        float value = float(minimum + k);
        bound->getParameterText(record->ParamID, &value, list[k], sizeof(NameText));
    }
    return list;
}

ZQ_View_Interface::NameText* ZQ_View_Interface::createModulatorList(const ZQ_ParameterInfo* record)
{
    if (!record) return nullptr;
    modulatorCount = int32_t(record->maxValue) + 1;
    if (ModSourceString)
    {
        ZQ_STD::logPrintf("Warning: ZQ_View_Interface::createModulatorList probably called multiple times ( "
                          "ModSourceString != nullptr )");
        ZQ_FREE(ModSourceString);
    }
    ModSourceString = createValueNameList(record);
    return ModSourceString;
}

int32_t ZQ_View_Interface::findModulatorIndex(const char* name, int32_t recordIndex)
{
    if (recordIndex >= 0 && recordIndex < modulatorCount) return recordIndex;
    if (!name || !ModSourceString) return -1;
    for (int32_t i = 0; i < modulatorCount && ModSourceString[i][0]; ++i)
        if (strncmp(ModSourceString[i], name, nameSize) == 0) return i;
    return -1;
}

bool ZQ_View_Interface::isModulatorParameter(const ZQ_ParameterInfo* record)
{
    if (!record) return false;
    if (record->type == ZQ_PARAM_INTEGER && (record->flags & ZQ_PF_MOD_SOURCE)) return true;
    if (record->flags & ZQ_PF_MODULATOR) return true;
    return (modUsageParameter[0] >= 0 && record->ParamID == modUsageParameter[0]) ||
           (modUsageParameter[1] >= 0 && record->ParamID == modUsageParameter[1]);
}

void ZQ_View_Interface::updateModulatorUsage(bool force)
{
    if (moduleCount == 0 || !moduleInfos || !ModSourceString) return;
    constexpr int32_t sourcesPerMask = 23;
    uint32_t current[2];
    for (int k = 0; k < 2; ++k)
    {
        current[k] = 0xffffffff;
        if (modUsageParameter[k] < 1) continue;
        // The usage meters carry their masks as the raw bits of the value.
        if (const void* bits = getParameterValuePtr(modUsageParameter[k]))
            std::memcpy(&current[k], bits, sizeof current[k]);
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        int32_t count = modulatorCount - sourcesPerMask * k - 1;
        if (count > sourcesPerMask) count = sourcesPerMask;
        for (int32_t b = 0; b < count; ++b)
        {
            uint32_t bit = 1u << b;
            if (!force && (current[k] & bit) == (lastModUsage[k] & bit)) continue;
            int32_t state = (current[k] & bit) ? 1 : 0;
            char* name = ModSourceString[sourcesPerMask * k + 1 + b];
            setModuleUsedByDisplayName(name, state != 0);
            if (viewMan)
                if (ZQ_Object* root = viewMan->getRootObject())
                    root->broadcast(classViewGraphic, ZQ_Message_ModSourceUsage, state, name);
        }
    }
    lastModUsage[0] = current[0];
    lastModUsage[1] = current[1];
}

// ---------------------------------------------------------------------------------------------
// Mod-matrix accessors

const std::vector<ModMatrixAccess>& ZQ_View_Interface::getModuleAccessors()
{
    if (moduleAccessorsBuilt) return moduleAccessors;
    moduleAccessorsBuilt = true;
    int32_t modules = getNumModules();
    for (int32_t i = 0; i < modules; ++i)
        if (const ZQ_ModuleInfo* info = getModuleInfo(i))
        {
            ModMatrixAccess access = makeModMatrixAccess(&matrixView, info->shortID);
            if (access.valid) moduleAccessors.push_back(access);
        }
    return moduleAccessors;
}

const ZQ_ParameterInfo* ZQ_View_Interface::MatrixView::findParameter(const char* moduleShortID,
                                                                     const char* key)
{
    return bridge.findParameter(moduleShortID, key);
}

const ZQ_ParameterInfo* ZQ_View_Interface::MatrixView::getParamInfo(int32_t index)
{
    return bridge.getParamInfo(index, false);
}

const ZQ_ModuleInfo* ZQ_View_Interface::MatrixView::getModuleInfo(int32_t moduleID)
{
    return bridge.getModuleInfo(moduleID);
}

float ZQ_View_Interface::MatrixView::getParameterValue(int32_t index)
{
    return bridge.getParameterValue(index, false);
}

ZQ_ParameterUndoRecorder* ZQ_View_Interface::MatrixView::getUndoRecorder()
{
    return bridge.viewMan ? bridge.viewMan->getParameterUndoRecorder() : nullptr;
}

void ZQ_View_Interface::MatrixView::view_setParameter(int32_t index, float value)
{
    bridge.view_setParameter(index, &value);
}
