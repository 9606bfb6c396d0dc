#pragma once
// The registry that delivers broadcasts to the objects registered with it.
#include <atomic>
#include <cstdint>

class ZQ_Object;

class ZQ_ObjectHost
{
  public:
    static constexpr int nameSize = 32;

    explicit ZQ_ObjectHost(int32_t capacity = 256);
    // Tells every object still registered that the host is gone and logs it; the objects live on.
    virtual ~ZQ_ObjectHost();
    ZQ_ObjectHost(const ZQ_ObjectHost&) = delete;
    ZQ_ObjectHost& operator=(const ZQ_ObjectHost&) = delete;

    // Nothing checks for double registration; a full table grows (message on standard output).
    virtual void registerObject(ZQ_Object* object);
    // Clears the object's host pointer whether or not it was registered.
    virtual void unregisterObject(ZQ_Object* object);
    // Every registered object but the sender; a non-zero mask selects objects sharing a bit with it.
    // Objects that register during the walk receive it as well, objects unregistered before their turn not.
    virtual void broadcast(ZQ_Object* sender, int32_t mask, int32_t message, int32_t param, void* data);

    const char* getName() const { return name; }
    void setName(const char* newName);
    int32_t getCount() const { return count; }
    int32_t getCapacity() const { return capacity; }

  private:
    struct Entry
    {
        ZQ_Object* object;
        int32_t mask;
    };

    void grow();
    void removeEntry(int32_t index);

    Entry* table = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    // Broadcasts running, nested or on another thread (a MIDI program change broadcasts from the audio
    // thread while the host sets parameters); entries emptied meanwhile are removed after the last.
    std::atomic<int32_t> broadcastDepth{0};
    char name[nameSize] = "ObjectHost";
};
