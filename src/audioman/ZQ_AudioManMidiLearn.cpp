// MIDI learn and the controller assignments, applied on the audio thread for each control change.
// Only the assign map's own lock is taken here; saving is left to the idle timer.
#include "audioman/ZQ_AudioMan.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_PreferencesAudio.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float learnInverse127 = 1.0f / 127.0f;
// 14-bit positions span 127 x 127, as the controllers deliver them.
constexpr float fourteenBitScale = 16128.0f;
constexpr float fourteenBitWindow = 0.01f;

// Numbered as the assign file's mode words ("none" 0 .. "pageDown" 14), so that a "pageLeft" line
// turns the page left; "page", "pageUpDown" and "pageLeftRight" move nothing.
enum AssignMode : int32_t
{
    modeNone = 0,
    modeLastTouchedStep = 6,
    modeLastTouchedFine = 7,
    modeFirstInert = 8,
    modeLastInert = 10,
    modePageLeft = 11,
    modePageRight = 12,
    modePageUp = 13,
    modePageDown = 14,
};

enum ControllerType : int32_t
{
    typeRelativeSigned = 0,
    typeRelativeOffset = 1,
    typeAbsolute = 2,
    typeAbsolute14 = 3,
};

bool sameAssign(const MidiAssignItem& a, const MidiAssignItem& b)
{
    return a.channel == b.channel && a.controller == b.controller && a.parameter == b.parameter &&
           a.mode == b.mode && a.page == b.page && a.controllerType == b.controllerType &&
           a.fromText == b.fromText && a.onPageOnly == b.onPageOnly;
}

float stepOfMode(int32_t mode)
{
    switch (mode)
    {
    case 1:
    case 2:
        return 1.0f;
    case 3:
        return 0.01f;
    case 4:
        return 12.0f;
    case 5:
        return 0.1f;
    default:
        return 0.0f;
    }
}

// Relative encoders on coarse ranges move one step per several messages.
float accumulate(MidiAssignItem& item, int32_t steps, float old, float lo, float hi)
{
    const int32_t acc = item.accumulator + steps;
    const int32_t n = std::clamp(int32_t(128.0f / std::max(hi - lo, 1.0f)), 1, 10);
    item.accumulator = acc % n;
    return old + float(acc / n);
}

float candidateValue(MidiAssignItem& item, int32_t mode, int32_t value, float old, float lo, float hi)
{
    const float step = stepOfMode(mode);
    switch (item.controllerType)
    {
    case typeRelativeSigned:
        if (step == 1.0f) return accumulate(item, value > 63 ? value - 128 : value, old, lo, hi);
        return old + float(value > 63 ? value - 128 : value) * step;
    case typeRelativeOffset:
        if (step == 1.0f) return accumulate(item, value - 64, old, lo, hi);
        return old + float(value - 64) * step;
    case typeAbsolute:
    case typeAbsolute14:
    {
        const float range = hi - lo;
        const float normalized = range != 0.0f ? (old - lo) / range : 0.0f;
        const int32_t q = int32_t(roundHalfUp(normalized * fourteenBitScale));
        int32_t bits;
        if (mode == 3)
            bits = value | (q & 0x3F80);
        else
            bits = (value << 7) | (q & (item.controllerType == typeAbsolute14 ? 127 : 0));
        return std::min(float(bits) * range * (1.0f / fourteenBitScale) + lo, hi);
    }
    default:
        return old;
    }
}

float finishedValue(int32_t mode, int32_t type, int32_t value, float w, float old, float lo, float hi)
{
    switch (mode)
    {
    case 2:
        return old + std::floor(w - old + 0.5f);
    case 4:
    {
        const float octOld = std::floor(old / 12.0f + 10.0f);
        const float octNew = std::floor(w / 12.0f + 10.0f);
        float c = (octNew - octOld) * 12.0f + old;
        if (c > hi) c = old;
        return c >= lo ? c : old;
    }
    case 5:
    {
        if (type == typeRelativeSigned) return w;
        const float base = std::floor(old / 12.0f + 10.5f) * 12.0f - 126.0f;
        return std::clamp(base + (std::trunc(float(value) * 0.92913383f) + 1.0f) * 0.1f, lo, hi);
    }
    default:
        return w;
    }
}
} // namespace

MidiAssignMap* ZQ_AudioMan::findMidiAssignMap()
{
    ZQ_PreferencesAudio* set = getPreferenceSet();
    return set ? set->findMidiAssignMap() : nullptr;
}

float ZQ_AudioMan::pcoreValue(const char* key, bool& found)
{
    const ZQ_ParameterInfo* info = paraMan ? findParameter("PCore", key) : nullptr;
    found = info != nullptr;
    return found ? getParameterValue(info->ParamID, false) : 0.0f;
}

void ZQ_AudioMan::setMidiPage(int32_t page)
{
    if (page == midiPage) return;
    midiPage = page;
    const ZQ_ParameterInfo* info = paraMan ? findParameter("PCore", "PAGE") : nullptr;
    if (!info) return;
    setParameterValue(info->ParamID, float(page), false);
    if (!hostCallback) return;
    hostCallback(1, info->ParamID, hostCallbackContext);
    hostCallback(0, page, hostCallbackContext);
}

const MidiAssignPage* ZQ_AudioMan::getMidiPageInfo(int32_t page)
{
    if (MidiAssignMap* map = findMidiAssignMap())
        for (int32_t i = 0; i < map->pageCount; ++i)
            if (map->pages[i].id == page) return &map->pages[i];
    ZQ_STD::logPrintf("can't find page %d", page);
    return nullptr;
}

void ZQ_AudioMan::startMidiLearn(int32_t parameter)
{
    // Created here, on the editor's thread, so that the learn on the audio thread never allocates.
    if (ZQ_PreferencesAudio* set = getPreferenceSet()) set->getMidiAssignMap();
    numLearnTargets.store(0, std::memory_order_relaxed);
    for (std::atomic<int32_t>& target : learnTargets)
        target.store(-1, std::memory_order_relaxed);
    if (parameter == -1) return;
    learnTargets[0].store(parameter, std::memory_order_relaxed);
    numLearnTargets.store(1, std::memory_order_release);
}

void ZQ_AudioMan::addMidiLearnParameter(int32_t parameter)
{
    const int32_t count = numLearnTargets.load(std::memory_order_relaxed);
    if (parameter < 0 || count >= maxLearnTargets) return;
    if (ZQ_PreferencesAudio* set = getPreferenceSet()) set->getMidiAssignMap();
    learnTargets[count].store(parameter, std::memory_order_relaxed);
    numLearnTargets.store(count + 1, std::memory_order_release);
}

void ZQ_AudioMan::removeMidiAssign(int32_t parameter)
{
    if (MidiAssignMap* map = findMidiAssignMap()) map->removeParameter(parameter);
    saveMidiAssigns();
}

void ZQ_AudioMan::clearMidiAssigns()
{
    if (MidiAssignMap* map = findMidiAssignMap())
    {
        std::lock_guard guard(map->lock);
        map->setNumberOfMIDIassigns(0);
    }
    saveMidiAssigns();
}

void ZQ_AudioMan::midiLearnCommand(ZQ_MidiLearnCommand command, int32_t argument)
{
    switch (command)
    {
    case ZQ_MidiLearnCommand::RemoveAssign:
        removeMidiAssign(argument);
        break;
    case ZQ_MidiLearnCommand::StartLearn:
        startMidiLearn(argument);
        break;
    case ZQ_MidiLearnCommand::AddLearnParameter:
        addMidiLearnParameter(argument);
        break;
    case ZQ_MidiLearnCommand::ClearAssigns:
        clearMidiAssigns();
        break;
    }
}

void ZQ_AudioMan::handleMidiController(int32_t channel, int32_t controller, int32_t value, int32_t time)
{
    const float normalized = float(value) * learnInverse127;
    bool found = false;
    const int32_t controlA = int32_t(pcoreValue("CtrlA", found));
    if (controlA != 0 && controlA == controller)
        handleMidiEvent(16, channel, float(controller), normalized, time);
    const int32_t controlB = int32_t(pcoreValue("CtrlB", found));
    if (controlB != 0 && controlB == controller)
        handleMidiEvent(17, channel, float(controller), normalized, time);
    if (controller == 0)
    {
        midiBank = value;
        ZQ_STD::logPrintf("MidiBankSelect %d", value);
        return;
    }
    if (controller == 64 || controller == 123)
    {
        handleMidiEvent(controller == 64 ? 8 : 6, channel, float(controller), float(value), time);
        return;
    }
    if (controller == 1) handleMidiEvent(3, channel, 1.0f, normalized, time);
    handleMidiEvent(1, channel, float(controller), normalized, time);

    // Assignments and learning set parameters: none of it while a load on another thread writes them.
    const ZQ_TreeGate::Use use(treeGate);
    MidiAssignMap* map = use.held() ? nullptr : findMidiAssignMap();
    if (!map) return;
    const int32_t armed = numLearnTargets.exchange(0, std::memory_order_acquire);
    for (int32_t i = 0; i < armed; ++i)
    {
        const int32_t target = learnTargets[i].exchange(-1, std::memory_order_relaxed);
        if (target >= 0) learnController(*map, target, channel, controller);
    }
    detectFourteenBit(*map, channel, controller);
    for (int32_t i = 0; i < map->count; ++i)
    {
        MidiAssignItem& item = map->items[i];
        const bool sameController = item.controller == controller || (item.controllerType == typeAbsolute14 &&
                                                                      item.controller == controller - 32);
        if (sameController && (item.channel == channel + 1 || item.channel == 0))
            applyAssign(item, controller, value);
    }
}

void ZQ_AudioMan::learnController(MidiAssignMap& map, int32_t target, int32_t channel, int32_t controller)
{
    {
        std::lock_guard guard(map.lock);
        ZQ_STD::logPrintf("Midi Learning %d", target);
        bool hasMode = false, hasType = false;
        const int32_t mode = int32_t(pcoreValue("MidiL", hasMode));
        const int32_t type = int32_t(pcoreValue("MidiT", hasType));
        ZQ_STD::logPrintf("mode %d", mode);
        if (mode != modeNone && hasType)
        {
            const int32_t page = midiPage < 0 || map.pageCount == 0 ? 0 : midiPage;
            ZQ_STD::logPrintf("ch %d, cc %d, page %d, mode %d, type %d, parameter %d", channel, controller,
                              page, mode, type, target);
            const MidiAssignItem learned{uint8_t(channel + 1),
                                         uint8_t(controller),
                                         target,
                                         uint8_t(mode),
                                         uint8_t(page),
                                         uint8_t(type),
                                         0,
                                         uint8_t(page != 0),
                                         0};
            const bool used = std::any_of(map.items, map.items + map.count,
                                          [&](const MidiAssignItem& item)
                                          {
                                              return item.fromText == 0 && item.channel == learned.channel &&
                                                     item.controller == learned.controller &&
                                                     item.parameter == target && item.page == learned.page &&
                                                     item.mode == learned.mode &&
                                                     item.onPageOnly == learned.onPageOnly;
                                          });
            if (used)
                ZQ_STD::logPrintf("MIDI assign not added because controller is already used");
            else if (map.count < MidiAssignMap::maxItems)
            {
                map.items[map.count++] = learned;
                lastLearnTime =
                    renderContext && renderContext->sampleRate > 0.0f
                        ? float(double(renderContext->unitsRendered) * 16.0 / renderContext->sampleRate)
                        : 0.0f;
                lastLearnItem = learned;
                lastLearnType = type;
                ZQ_STD::logPrintf("updated timestamp for last MIDI learn");
            }
        }
        map.setNumberOfMIDIassigns(map.count);
    }
    requestMidiAssignSave();
}

void ZQ_AudioMan::detectFourteenBit(MidiAssignMap& map, int32_t channel, int32_t controller)
{
    if (lastLearnTime < 0.0f) return;
    if (controller != lastLearnItem.controller + 32 && controller != lastLearnItem.controller - 32) return;
    if (channel + 1 != lastLearnItem.channel) return;
    ZQ_STD::logPrintf("checking for 14 bit midi cc!");
    const float now = renderContext && renderContext->sampleRate > 0.0f
                          ? float(double(renderContext->unitsRendered) * 16.0 / renderContext->sampleRate)
                          : lastLearnTime;
    const float passed = now - lastLearnTime;
    if (passed > fourteenBitWindow)
    {
        ZQ_STD::logPrintf("stop waiting for 14 bit cc. time passed since last learn %fs", double(passed));
        lastLearnTime = -1.0f;
        return;
    }
    ZQ_STD::logPrintf("14 bit midi cc detected!");
    {
        std::lock_guard guard(map.lock);
        for (int32_t i = 0; i < map.count; ++i)
            if (sameAssign(map.items[i], lastLearnItem)) map.items[i].controllerType = typeAbsolute14;
        lastLearnTime = -1.0f;
    }
    requestMidiAssignSave();
}

void ZQ_AudioMan::applyAssign(MidiAssignItem& item, int32_t controller, int32_t value)
{
    if (item.page != 0)
    {
        if (item.onPageOnly)
        {
            ZQ_STD::logPrintf("if page %d selected - it is %d", int32_t(item.page), midiPage);
            if (midiPage != item.page) return;
        }
        else
            setMidiPage(item.page);
    }
    const bool leastSignificant = item.controllerType == typeAbsolute14 && item.controller == controller - 32;
    int32_t parameter = item.parameter;
    int32_t mode = item.mode;
    if (leastSignificant)
        mode = 3;
    else if (mode == modeLastTouchedStep || mode == modeLastTouchedFine)
    {
        parameter = lastTouchedParameter.load(std::memory_order_relaxed);
        if (parameter <= 0) return;
        const ZQ_ParameterInfo* touched = getParamInfo(parameter, false);
        mode = mode == modeLastTouchedFine && touched && touched->kind() != ZQ_PARAM_INTEGER ? 3 : 2;
    }
    else if (parameter >= 0)
        lastTouchedParameter.store(parameter, std::memory_order_relaxed);

    if (mode >= modePageLeft && mode <= modePageDown)
    {
        if (value > 0) turnPage(mode);
        return;
    }
    if (mode == modeNone || mode >= modeFirstInert) return;

    const ZQ_ParameterInfo* info = getParamInfo(parameter, false);
    if (!info) return;
    const float old = getParameterValue(parameter, false);
    const float lo = info->minValue;
    const float hi = info->maxValue;
    const float w = candidateValue(item, mode, value, old, lo, hi);
    float next = finishedValue(mode, item.controllerType, value, w, old, lo, hi);
    next = std::isnan(next) ? lo : std::clamp(next, lo, hi);
    if (next != old)
    {
        setParameterValue(parameter, next, false);
        notifyParameterChange(parameter);
    }
}

void ZQ_AudioMan::turnPage(int32_t mode)
{
    const MidiAssignPage* current = getMidiPageInfo(midiPage);
    int32_t page = 0;
    if (current)
    {
        switch (mode)
        {
        case modePageLeft:
            page = current->left;
            ZQ_STD::logPrintf("we are at page '%s' going LEFT to %d", current->name, page);
            break;
        case modePageRight:
            page = current->right;
            ZQ_STD::logPrintf("we are at page '%s' going RIGHT to %d", current->name, page);
            break;
        case modePageUp:
            page = current->up;
            break;
        default:
            page = current->down;
            break;
        }
    }
    setMidiPage(page != 0 ? page : 1);
}

void ZQ_AudioMan::notifyParameterChange(int32_t parameter)
{
    if (hostCallback)
        hostCallback(1, parameter, hostCallbackContext);
    else
        ZQ_STD::logPrintf("No Host-Callback!");
}
