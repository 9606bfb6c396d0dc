#pragma once
// The objects a VST 3 host hands to a plug-in: its application, byte streams with attributes,
// parameter-change lists and event lists, and a component handler that records restart requests.
// Each counts references as the interface asks; the host keeps them on the stack or in members.
#include "formats/vst3/abi/Vst3Controller.h"
#include "formats/vst3/abi/Vst3View.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vst3host
{
// The reference counting and interface query shared by every host object.
template <typename Interface> class Object : public Interface
{
  public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override
    {
        if (!object) return vst3::kInvalidArgument;
        *object = nullptr;
        if (!vst3::FUnknown::iid.equals(iid) && !Interface::iid.equals(iid)) return vst3::kNoInterface;
        *object = static_cast<Interface*>(this);
        this->addRef();
        return vst3::kResultOk;
    }
    vst3::uint32 addRef() override { return ++references; }
    vst3::uint32 release() override { return --references; } // owned by the host, never deleted here
    uint32_t referenceCount() const { return references; }

  private:
    uint32_t references = 1;
};

class Application : public Object<vst3::IHostApplication>
{
  public:
    explicit Application(std::string name) : name(std::move(name)) {}
    vst3::tresult getName(vst3::String128 text) override;
    vst3::tresult createInstance(vst3::TUID, vst3::TUID, void** object) override;

  private:
    std::string name;
};

class AttributeList : public Object<vst3::IAttributeList>
{
  public:
    void set(const std::string& key, const std::string& value) { strings[key] = value; }
    vst3::tresult setInt(vst3::AttrID, vst3::int64) override { return vst3::kNotImplemented; }
    vst3::tresult getInt(vst3::AttrID, vst3::int64&) override { return vst3::kResultFalse; }
    vst3::tresult setFloat(vst3::AttrID, double) override { return vst3::kNotImplemented; }
    vst3::tresult getFloat(vst3::AttrID, double&) override { return vst3::kResultFalse; }
    vst3::tresult setString(vst3::AttrID id, const vst3::TChar* string) override;
    vst3::tresult getString(vst3::AttrID id, vst3::TChar* string, vst3::uint32 sizeInBytes) override;
    vst3::tresult setBinary(vst3::AttrID, const void*, vst3::uint32) override
    {
        return vst3::kNotImplemented;
    }
    vst3::tresult getBinary(vst3::AttrID, const void*&, vst3::uint32&) override { return vst3::kResultFalse; }

  private:
    std::map<std::string, std::string> strings;
};

// A byte stream in memory; with attributes it also answers IStreamAttributes.
class MemoryStream : public Object<vst3::IBStream>, public vst3::IStreamAttributes
{
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes(std::move(bytes)) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 addRef() override { return Object<vst3::IBStream>::addRef(); }
    vst3::uint32 release() override { return Object<vst3::IBStream>::release(); }

    vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult seek(vst3::int64 position, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult tell(vst3::int64* position) override;
    vst3::tresult getFileName(vst3::String128 name) override;
    vst3::IAttributeList* getAttributes() override { return &attributes; }

    // Writes stop being taken once this many bytes are held (-1: no limit).
    void limitTo(int64_t capacity) { limit = capacity; }
    void offerAttributes(bool offered) { answersAttributes = offered; }
    AttributeList& attributeList() { return attributes; }
    const std::string& data() const { return bytes; }

  private:
    std::string bytes;
    size_t position = 0;
    int64_t limit = -1;
    bool answersAttributes = false;
    AttributeList attributes;
};

class ParamValueQueue : public Object<vst3::IParamValueQueue>
{
  public:
    explicit ParamValueQueue(vst3::ParamID id) : id(id) {}
    vst3::ParamID getParameterId() override { return id; }
    vst3::ParamID idOf() const { return id; }
    vst3::int32 getPointCount() override { return vst3::int32(points.size()); }
    vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    struct Point
    {
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    std::vector<Point> points;

  private:
    vst3::ParamID id;
};

class ParameterChanges : public Object<vst3::IParameterChanges>
{
  public:
    vst3::int32 getParameterCount() override { return vst3::int32(queues.size()); }
    vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    void add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    void clear() { queues.clear(); }
    // The last value sent for `id`, or a negative number for none.
    double lastValueOf(vst3::ParamID id) const;

    std::deque<ParamValueQueue> queues; // stable addresses while the plug-in adds more
};

class EventList : public Object<vst3::IEventList>
{
  public:
    vst3::int32 getEventCount() override { return vst3::int32(events.size()); }
    vst3::tresult getEvent(vst3::int32 index, vst3::Event& event) override;
    vst3::tresult addEvent(vst3::Event& event) override;

    std::vector<vst3::Event> events;
};

class ComponentHandler : public Object<vst3::IComponentHandler>
{
  public:
    vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult performEdit(vst3::ParamID, vst3::ParamValue) override { return vst3::kResultOk; }
    vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult restartComponent(vst3::int32 flags) override;

    std::vector<vst3::int32> restarts;
};

// The frame around a plug-in's view with the main thread's run loop: it records what the view asks
// for, resizes through a callback and answers with onSize, and fires the view's timers and event
// handlers when the host's loop (or a test) lets time pass or a descriptor becomes readable.
class PlugFrame : public vst3::IPlugFrame, public vst3::Linux::IRunLoop
{
  public:
    struct Timer
    {
        vst3::Linux::ITimerHandler* handler;
        uint64_t periodMs;
        uint64_t elapsedMs;
    };
    struct EventHandler
    {
        vst3::Linux::IEventHandler* handler;
        int fd;
    };

    // Without a run loop the frame answers no IRunLoop.
    explicit PlugFrame(bool offersRunLoop = true) : offersRunLoop(offersRunLoop) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 addRef() override { return ++references; }
    vst3::uint32 release() override { return --references; } // owned by the host
    uint32_t referenceCount() const { return references; }

    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler,
                                       vst3::Linux::FileDescriptor fd) override;
    vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) override;
    vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

    // Lets that many milliseconds pass: each timer fires once per whole period completed.
    void runTimers(uint64_t milliseconds);
    void fireDescriptor(int fd);

    // The host's window takes the size before the view hears of it; false refuses the size.
    std::function<bool(int32_t width, int32_t height)> resizeWindow;
    std::vector<vst3::ViewRect> resizeRequests;
    std::vector<Timer> timers;
    std::vector<EventHandler> eventHandlers;

  private:
    bool offersRunLoop;
    uint32_t references = 1;
};

std::string narrow(const vst3::TChar* text);
void widen(vst3::TChar* target, size_t capacity, const std::string& text);
} // namespace vst3host
