#pragma once
// A process-wide object that lives until this library is unloaded, not only until the process's
// static objects go. Hosts that end through exit() close their editors and delete their instances
// from static objects of their own, which are destroyed after the library's; what those late calls
// reach must still be there. These objects are destroyed, last made first, when the library is
// unloaded (by the host, after its teardown) or at the very end of the process.
//
// Use it as a function-local static: `static ZQ_UnloadStatic<std::map<int, int>> table; return *table;`
#include <new>
#include <utility>

class ZQ_UnloadStaticEntry
{
  public:
    ZQ_UnloadStaticEntry(const ZQ_UnloadStaticEntry&) = delete;
    ZQ_UnloadStaticEntry& operator=(const ZQ_UnloadStaticEntry&) = delete;

    // Destroys every object made so far, last made first; run when the library is unloaded.
    static void destroyAll();

  protected:
    using Destroyer = void (*)(void* object);
    // Enters the object in the list of those to destroy at unload.
    ZQ_UnloadStaticEntry(void* object, Destroyer destroyer);

  private:
    void* object;
    Destroyer destroyer;
    ZQ_UnloadStaticEntry* next = nullptr;
};

template <typename T> class ZQ_UnloadStatic : private ZQ_UnloadStaticEntry
{
  public:
    template <typename... Args>
    explicit ZQ_UnloadStatic(Args&&... args)
        : ZQ_UnloadStaticEntry(new (storage) T(std::forward<Args>(args)...),
                               [](void* object) { static_cast<T*>(object)->~T(); })
    {
    }

    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage)); }
    T* operator->() { return &**this; }

  private:
    alignas(T) unsigned char storage[sizeof(T)];
};
