#include "Vst3HostObjects.h"

#include <algorithm>
#include <cstring>

namespace vst3host
{
std::string narrow(const vst3::TChar* text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? char(*text) : '?');
    return out;
}

void widen(vst3::TChar* target, size_t capacity, const std::string& text)
{
    if (capacity == 0) return;
    const size_t n = std::min(text.size(), capacity - 1);
    for (size_t i = 0; i < n; ++i)
        target[i] = vst3::TChar(uint8_t(text[i]));
    target[n] = 0;
}

vst3::tresult Application::getName(vst3::String128 text)
{
    widen(text, 128, name);
    return vst3::kResultOk;
}

vst3::tresult Application::createInstance(vst3::TUID, vst3::TUID, void** object)
{
    if (object) *object = nullptr;
    return vst3::kNotImplemented;
}

vst3::tresult AttributeList::setString(vst3::AttrID id, const vst3::TChar* string)
{
    if (!id || !string) return vst3::kInvalidArgument;
    strings[id] = narrow(string);
    return vst3::kResultOk;
}

vst3::tresult AttributeList::getString(vst3::AttrID id, vst3::TChar* string, vst3::uint32 sizeInBytes)
{
    auto found = id ? strings.find(id) : strings.end();
    if (found == strings.end() || !string) return vst3::kResultFalse;
    widen(string, sizeInBytes / sizeof(vst3::TChar), found->second);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::queryInterface(const vst3::TUID iid, void** object)
{
    if (answersAttributes && object && vst3::IStreamAttributes::iid.equals(iid))
    {
        *object = static_cast<vst3::IStreamAttributes*>(this);
        addRef();
        return vst3::kResultOk;
    }
    return Object<vst3::IBStream>::queryInterface(iid, object);
}

vst3::tresult MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead)
{
    if (numBytes < 0 || (!buffer && numBytes > 0)) return vst3::kInvalidArgument;
    const size_t n = std::min(size_t(numBytes), bytes.size() - std::min(position, bytes.size()));
    if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = vst3::int32(n);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten)
{
    if (numBytes < 0 || (!buffer && numBytes > 0)) return vst3::kInvalidArgument;
    size_t n = size_t(numBytes);
    if (limit >= 0) n = std::min(n, size_t(std::max<int64_t>(limit - int64_t(position), 0)));
    if (position + n > bytes.size()) bytes.resize(position + n);
    if (n > 0) std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten) *numBytesWritten = vst3::int32(n);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(vst3::int64 offset, vst3::int32 mode, vst3::int64* result)
{
    const int64_t base = mode == kIBSeekSet   ? 0
                         : mode == kIBSeekCur ? int64_t(position)
                                              : int64_t(bytes.size());
    if (mode < kIBSeekSet || mode > kIBSeekEnd || base + offset < 0) return vst3::kInvalidArgument;
    position = size_t(base + offset);
    if (result) *result = int64_t(position);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(vst3::int64* where)
{
    if (!where) return vst3::kInvalidArgument;
    *where = int64_t(position);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::getFileName(vst3::String128 name)
{
    name[0] = 0;
    return vst3::kResultFalse;
}

vst3::tresult ParamValueQueue::getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value)
{
    if (index < 0 || index >= vst3::int32(points.size())) return vst3::kInvalidArgument;
    sampleOffset = points[size_t(index)].offset;
    value = points[size_t(index)].value;
    return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index)
{
    index = vst3::int32(points.size());
    points.push_back({sampleOffset, value});
    return vst3::kResultOk;
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(vst3::int32 index)
{
    if (index < 0 || index >= vst3::int32(queues.size())) return nullptr;
    return &queues[size_t(index)];
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(const vst3::ParamID& id, vst3::int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i].getParameterId() == id)
        {
            index = vst3::int32(i);
            return &queues[i];
        }
    index = vst3::int32(queues.size());
    return &queues.emplace_back(id);
}

void ParameterChanges::add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value)
{
    vst3::int32 index = 0;
    addParameterData(id, index)->addPoint(offset, value, index);
}

double ParameterChanges::lastValueOf(vst3::ParamID id) const
{
    for (const ParamValueQueue& queue : queues)
        if (queue.idOf() == id && !queue.points.empty()) return queue.points.back().value;
    return -1.0;
}

vst3::tresult EventList::getEvent(vst3::int32 index, vst3::Event& event)
{
    if (index < 0 || index >= vst3::int32(events.size())) return vst3::kInvalidArgument;
    event = events[size_t(index)];
    return vst3::kResultOk;
}

vst3::tresult EventList::addEvent(vst3::Event& event)
{
    events.push_back(event);
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::restartComponent(vst3::int32 flags)
{
    restarts.push_back(flags);
    return vst3::kResultOk;
}
vst3::tresult PlugFrame::queryInterface(const vst3::TUID iid, void** object)
{
    if (!object) return vst3::kInvalidArgument;
    *object = nullptr;
    if (vst3::FUnknown::iid.equals(iid) || vst3::IPlugFrame::iid.equals(iid))
        *object = static_cast<vst3::IPlugFrame*>(this);
    else if (offersRunLoop && vst3::Linux::IRunLoop::iid.equals(iid))
        *object = static_cast<vst3::Linux::IRunLoop*>(this);
    if (!*object) return vst3::kNoInterface;
    addRef();
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize)
{
    if (!view || !newSize) return vst3::kInvalidArgument;
    resizeRequests.push_back(*newSize);
    if (resizeWindow && !resizeWindow(newSize->getWidth(), newSize->getHeight())) return vst3::kResultFalse;
    return view->onSize(newSize);
}

vst3::tresult PlugFrame::registerEventHandler(vst3::Linux::IEventHandler* handler,
                                              vst3::Linux::FileDescriptor fd)
{
    if (!handler || fd < 0) return vst3::kInvalidArgument;
    eventHandlers.push_back({handler, fd});
    return vst3::kResultOk;
}

namespace
{
template <typename Entry, typename Handler>
vst3::tresult removeEntriesOf(std::vector<Entry>& entries, Handler* handler)
{
    const auto gone = std::remove_if(entries.begin(), entries.end(),
                                     [handler](const Entry& entry) { return entry.handler == handler; });
    if (gone == entries.end()) return vst3::kInvalidArgument;
    entries.erase(gone, entries.end());
    return vst3::kResultOk;
}
} // namespace

vst3::tresult PlugFrame::unregisterEventHandler(vst3::Linux::IEventHandler* handler)
{
    return removeEntriesOf(eventHandlers, handler);
}

vst3::tresult PlugFrame::registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms)
{
    if (!handler) return vst3::kInvalidArgument;
    timers.push_back({handler, std::max<uint64_t>(ms, 1), 0});
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::unregisterTimer(vst3::Linux::ITimerHandler* handler)
{
    return removeEntriesOf(timers, handler);
}

void PlugFrame::runTimers(uint64_t milliseconds)
{
    for (uint64_t ms = 0; ms < milliseconds; ++ms)
    {
        // Copied: a handler may unregister itself or another one while they fire.
        const std::vector<Timer> now = timers;
        for (const Timer& timer : now)
        {
            auto live = std::find_if(timers.begin(), timers.end(),
                                     [&](const Timer& entry) { return entry.handler == timer.handler; });
            if (live == timers.end() || ++live->elapsedMs < live->periodMs) continue;
            live->elapsedMs = 0;
            live->handler->onTimer();
        }
    }
}

void PlugFrame::fireDescriptor(int fd)
{
    const std::vector<EventHandler> now = eventHandlers;
    for (const EventHandler& entry : now)
        if (entry.fd == fd) entry.handler->onFDIsSet(fd);
}
} // namespace vst3host
