#include "formats/clap/ZQ_CLAP_Plugin.h"

#include "audioman/ZQ_HostName.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ParameterSteps.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_StateCheck.h"
#include "platform/ZQ_Timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int64_t tickCountMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void copyText(char* target, size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text ? text : "");
}
} // namespace

ZQ_CLAP_Plugin::ZQ_CLAP_Plugin(const clap_host* host, int32_t definitionIndex,
                               const clap_plugin_descriptor* descriptor)
    : ZQ_ClapPluginBase(descriptor, host),
      audioMan(std::make_unique<ZOF2_AudioMan>(ZQ_PluginDefinition::table()[definitionIndex].identifier))
{
    audioMan->setPluginAPI("CLAP");
    audioMan->setHostName(host->name ? host->name : "");
}

ZQ_CLAP_Plugin::~ZQ_CLAP_Plugin()
{
    // Closing the editor releases the plug-in's timer too, once it is no longer active.
    active = false;
    closeEditor();
    if (audioMan->getEngageState() == ZQ_AudioMan::Engaged)
    {
        audioMan->getParaMan()->meterListener = nullptr;
        if (audioMan->getInstanceCount() == 1) audioMan->saveMidiAssigns();
    }
    audioMan->beforeDelete();
}

const ZQ_PluginDefinition* ZQ_CLAP_Plugin::definition() const
{
    return ZQ_PluginDefinition::findByID(audioMan->getPluginID());
}

// ---------------------------------------------------------------------------------------------
// Life cycle

bool ZQ_CLAP_Plugin::init()
{
    const bool pool = hostThreadPool && hostThreadPool->request_exec;
    ZQ_STD::logPrintf("CLAP host supports thread pool: %s", pool ? "yes" : "no");
    if (pool) audioMan->setTaskRequest(requestTasks, this);
    audioMan->engage();
    audioMan->getParaMan()->meterListener = this;
    changedOnAudioThread.resize(audioMan->getNumAllParameters());

    const int32_t presetFile = audioMan->findParameterIndex("PCore", "PFile");
    if (presetFile >= 0)
        if (const char* name = static_cast<const char*>(audioMan->getParameterValueComplex(presetFile)))
            if (std::strcmp(name, "default.qmp") == 0 || std::strcmp(name, "...") == 0)
                audioMan->setPresetName("initialize");

    audioMan->setRenderMode(0);
    audioMan->setHostCallback(hostCallback, this);
    initTickCount = tickCountMs();
    return true;
}

bool ZQ_CLAP_Plugin::activate(double sampleRate, uint32_t, uint32_t)
{
    audioMan->getRenderContext()->setSampleRate(sampleRate);
    audioMan->reset();
    // The reset follows the rate. Inside activate a new latency goes to the host's latency.changed
    // (later it would take a restart); the host asks for it once activate returns.
    audioMan->notifyLatencyChange();
    if (latencyOwed)
    {
        latencyOwed = false;
        hostLatency->changed(host);
    }
    if (hostTimerSupport && !hostHasTimers()) partiallyImplemented("clap_timer_support");
    active = true;
    updateRunLoopTimer();
    return true;
}

void ZQ_CLAP_Plugin::deactivate()
{
    active = false;
    updateRunLoopTimer();
}

bool ZQ_CLAP_Plugin::hostHasTimers() const
{
    return hostTimerSupport && hostTimerSupport->register_timer && hostTimerSupport->unregister_timer;
}

void ZQ_CLAP_Plugin::updateRunLoopTimer()
{
    // Every wake-up of the host costs; while the editor's timer runs, it runs the loop too.
    const bool wanted = active && !editorTimerRegistered && hostHasTimers();
    if (wanted == timerRegistered) return;
    if (wanted)
        timerRegistered = hostTimerSupport->register_timer(host, timerPeriodMs, &timerId);
    else
    {
        hostTimerSupport->unregister_timer(host, timerId);
        timerRegistered = false;
    }
}

void ZQ_CLAP_Plugin::onTimer(clap_id timer)
{
    if (editorTimerRegistered && timer == editorTimerId)
        editorTimerStep();
    else if (!timerRegistered || timer != timerId)
        return;
    ZQ_Timer::advanceToNow();
}

void ZQ_CLAP_Plugin::onMainThread()
{
    deliverNotices(pendingNotices.exchange(0));
}

uint32_t ZQ_CLAP_Plugin::latencyGet()
{
    return uint32_t(std::max(audioMan->getInstanceInfo()->latencySamples, 0));
}

uint32_t ZQ_CLAP_Plugin::tailGet()
{
    const uint32_t tail = audioMan->getReportedTail();
    return tail == ZOF2_AudioMan::infiniteTail ? uint32_t(INT32_MAX) : tail;
}

bool ZQ_CLAP_Plugin::renderSetMode(clap_plugin_render_mode mode)
{
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE) return false;
    audioMan->setRenderMode(mode);
    return true;
}

void ZQ_CLAP_Plugin::threadPoolExec(uint32_t task)
{
    audioMan->executeTask(int32_t(task));
}

bool ZQ_CLAP_Plugin::requestTasks(int32_t count, void* context)
{
    auto* self = static_cast<ZQ_CLAP_Plugin*>(context);
    return count > 0 && self->hostThreadPool->request_exec(self->host, uint32_t(count));
}

// ---------------------------------------------------------------------------------------------
// Host notifications

void ZQ_CLAP_Plugin::partiallyImplemented(const char* extension) const
{
    char message[96];
    std::snprintf(message, sizeof message, "%s is partially implemented", extension);
    hostMisbehaving(message);
}

bool ZQ_CLAP_Plugin::hostParamsComplete() const
{
    return hostParams && hostParams->rescan && hostParams->clear && hostParams->request_flush;
}

int32_t ZQ_CLAP_Plugin::hostCallback(int32_t code, int32_t value, void* context)
{
    auto* self = static_cast<ZQ_CLAP_Plugin*>(context);
    switch (code)
    {
    case 1:
        self->parameterChangedInEngine(value);
        break;
    case 2:
        self->notifyOnMainThread(NoticeValuesChanged);
        break;
    case 3:
        self->notifyOnMainThread(NoticeLatencyChanged);
        break;
    default:
        break;
    }
    return 0;
}

void ZQ_CLAP_Plugin::parameterChangedInEngine(int32_t internalIndex)
{
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(internalIndex, false);
    if (!info) return;
    changedOnAudioThread.mark(internalIndex);
    if (info->kind() == ZQ_PARAM_BINARY) return; // binary data goes to the editor only
    // The output list is only valid inside process or flush, which the host runs on its audio thread.
    if ((info->flags & ZQ_PF_AUTOMATABLE) && hostConfirmsAudioThread() && processOutEvents)
        pushValue(processOutEvents, info->publishedIndex, audioMan->getParameterValue(internalIndex, false));
}

void ZQ_CLAP_Plugin::notifyOnMainThread(PendingNotice notice)
{
    const bool offMain =
        hostThreadCheck && hostThreadCheck->is_main_thread && !hostThreadCheck->is_main_thread(host);
    if (!offMain)
    {
        deliverNotices(notice);
        return;
    }
    pendingNotices.fetch_or(notice);
    if (host->request_callback) host->request_callback(host);
}

void ZQ_CLAP_Plugin::deliverNotices(uint32_t notices)
{
    if (notices & NoticeValuesChanged)
    {
        if (hostParamsComplete())
            hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
        else if (hostParams)
            partiallyImplemented("clap_host_params");
        if (hostState && hostState->mark_dirty)
            hostState->mark_dirty(host);
        else if (hostState)
            partiallyImplemented("clap_host_state");
    }
    if (notices & NoticeLatencyChanged)
    {
        // Told at the next activate; an active plug-in asks the host for it.
        if (hostLatency && hostLatency->changed)
        {
            latencyOwed = true;
            if (isActive() && host->request_restart) host->request_restart(host);
        }
        else if (hostLatency)
            partiallyImplemented("clap_host_latency");
    }
}

void ZQ_CLAP_Plugin::parameterChanged(int32_t internalIndex, float value)
{
    if (listenerChangeCount < maxListenerChanges)
        listenerChanges[listenerChangeCount++] = {internalIndex, value};
}

// ---------------------------------------------------------------------------------------------
// State

bool ZQ_CLAP_Plugin::stateSave(const clap_ostream* stream)
{
    try
    {
        int32_t length = 0;
        const char* text = audioMan->getStateInfo(&length, nullptr);
        if (!text || length < 0) return false;
        for (int64_t written = 0; written < length;)
        {
            const int64_t remaining = length - written;
            const int64_t n = stream->write(stream, text + written, uint64_t(remaining));
            if (n <= 0 || n > remaining) return false;
            written += n;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool ZQ_CLAP_Plugin::stateLoad(const clap_istream* stream)
{
    try
    {
        const int64_t elapsed = tickCountMs() - initTickCount;
        const bool project = isHostCakewalk(host->name) || elapsed < projectLoadWindowMs;

        std::string text;
        char chunk[stateReadChunk];
        for (;;)
        {
            const int64_t n = stream->read(stream, chunk, sizeof chunk);
            if (n < 0 || n > int64_t(sizeof chunk)) return false;
            if (n == 0) break;
            text.append(chunk, size_t(n));
            if (text.size() > size_t(INT32_MAX - 1)) return false;
        }
        // Checked whole first: a refused state leaves every parameter as it was.
        if (const auto why =
                ZQ_StateCheck::refusal(text.data(), int32_t(text.size()), *audioMan->getParaMan()))
        {
            ZQ_STD::logPrintf("Refused the plug-in state: %s", why->c_str());
            return false;
        }
        audioMan->setInSong(project);
        audioMan->setStateInfo(text.data(), int32_t(text.size()), project ? 1 : 0);
        if (viewInterface) viewInterface->presentPresetChanged();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Ports

uint32_t ZQ_CLAP_Plugin::audioPortsCount(bool input)
{
    const ZQ_PluginDefinition* d = definition();
    if (!d) return 0;
    return uint32_t(std::max(input ? d->inputBusses : d->outputBusses, 0));
}

bool ZQ_CLAP_Plugin::audioPortsInfo(uint32_t index, bool input, clap_audio_port_info* info)
{
    const ZQ_PluginDefinition* d = definition();
    if (!d || index >= audioPortsCount(input) || index > 1) return false;
    *info = {};
    // Input and output ports get distinct ids.
    info->id = (input ? 0u : 0x100u) + index;
    info->in_place_pair = CLAP_INVALID_ID;
    if (index == 0)
    {
        info->channel_count = uint32_t(d->channelsPerBus);
        info->port_type = d->channelsPerBus == 2 ? CLAP_PORT_STEREO : nullptr;
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        copyText(info->name, sizeof info->name, input ? "Main Input" : "Main Output");
    }
    else
    {
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        copyText(info->name, 64, "Auxiliary");
    }
    return true;
}

uint32_t ZQ_CLAP_Plugin::notePortsCount(bool input)
{
    return input ? 1 : 0;
}

bool ZQ_CLAP_Plugin::notePortsInfo(uint32_t index, bool input, clap_note_port_info* info)
{
    if (!input || index != 0) return false;
    *info = {};
    info->id = 0;
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    copyText(info->name, sizeof info->name, "Notes and MIDI");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool ZQ_CLAP_Plugin::isValidParamId(clap_id id)
{
    return id < uint32_t(std::max(audioMan->getNumParameters(true), 0)) &&
           audioMan->getParamInfo(int32_t(id), true) != nullptr;
}

uint32_t ZQ_CLAP_Plugin::paramsCount()
{
    return uint32_t(std::max(audioMan->getNumParameters(true), 0));
}

bool ZQ_CLAP_Plugin::paramsInfo(uint32_t index, clap_param_info* info)
{
    if (!isValidParamId(index)) return false;
    const ZQ_ParameterInfo* p = audioMan->getParamInfo(int32_t(index), true);
    *info = {};
    info->id = index;
    copyText(info->name, 64, p->name);
    copyText(info->module, 128, audioMan->getModuleNameByID(p->moduleID));
    info->min_value = p->minValue;
    info->max_value = p->maxValue;
    info->default_value = p->defaultValue;

    const bool locked = (p->flags & ZQ_PF_LOCKED) != 0;
    if (locked)
        info->flags |= CLAP_PARAM_IS_READONLY;
    else if (p->flags & ZQ_PF_AUTOMATABLE)
        info->flags |= CLAP_PARAM_IS_AUTOMATABLE;
    if (ZQ_ParameterSteps::isBypass(*p)) info->flags |= CLAP_PARAM_IS_BYPASS;
    if (ZQ_ParameterSteps::stepCount(*p) > 0) info->flags |= CLAP_PARAM_IS_STEPPED;
    return true;
}

bool ZQ_CLAP_Plugin::paramsValue(clap_id id, double* value)
{
    const ZQ_ParameterInfo* p = audioMan->getParamInfo(int32_t(id), true);
    const float current = audioMan->getParameterValue(int32_t(id), true);
    *value = double(std::clamp(current, p->minValue, p->maxValue));
    return true;
}

bool ZQ_CLAP_Plugin::paramsValueToText(clap_id id, double value, char* buffer, uint32_t size)
{
    if (!buffer || size == 0) return false;
    const ZQ_ParameterInfo* p = audioMan->getParamInfo(int32_t(id), true);
    if (p->kind() == ZQ_PARAM_INTEGER)
    {
        const ZQ_ValueName* names = nullptr;
        const int32_t count = audioMan->getValueStrings(int32_t(id), &names, true);
        const double offset = value - double(p->minValue);
        // Checked before the cast: a NaN or huge value has no integer.
        if (names && offset >= 0.0 && offset < double(count))
        {
            std::snprintf(buffer, size, "%.*s", int(sizeof(ZQ_ValueName)), names[int32_t(offset)]);
            return true;
        }
    }
    std::snprintf(buffer, size, "%.2f", value);
    return true;
}

void ZQ_CLAP_Plugin::paramsFlush(const clap_input_events* in, const clap_output_events* out)
{
    // As in process: while a load on another thread owns the tree the editor's changes wait and the
    // audio manager drops the host's.
    const ZQ_TreeGate::Use tree(audioMan->getTreeGate());
    processOutEvents = out;
    if (out && !tree.held())
    {
        drainEditorChanges(out);
        // An inactive plug-in is flushed on the main thread, where the backlog can follow at once.
        if (!isActive())
            while (!editorBacklog.empty())
            {
                editorBacklog.moveInto(guiParameterRing);
                drainEditorChanges(out);
            }
    }
    if (in && in->size && in->get)
        for (uint32_t i = 0, n = in->size(in); i < n; ++i)
        {
            const clap_event_header* event = in->get(in, i);
            if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID ||
                event->type != CLAP_EVENT_PARAM_VALUE || event->size < sizeof(clap_event_param_value))
                continue;
            const auto& change = reinterpret_cast<const clap_event_param_value&>(*event);
            if (!isValidParamId(change.param_id)) continue;
            const int32_t internal = audioMan->getInternalIndex(int32_t(change.param_id));
            audioMan->setParameterValue(internal, float(change.value), false);
            changedOnAudioThread.mark(internal);
        }
    processOutEvents = nullptr;
}
