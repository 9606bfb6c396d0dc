#include "platform/ZQ_WindowBackend.h"

#include "platform/ZQ_UnloadStatic.h"
#include "platform/ZQ_X11Windows.h"

namespace
{
ZQ_WindowBackend* currentBackend = nullptr;
}

ZQ_WindowBackend* ZQ_WindowBackend::current()
{
    return currentBackend;
}

void ZQ_WindowBackend::setCurrent(ZQ_WindowBackend* backend)
{
    currentBackend = backend;
}

ZQ_WindowBackend* ZQ_WindowBackend::forEditor()
{
    if (!currentBackend)
    {
        // Editors closed from a host's static objects still reach it (see ZQ_UnloadStatic); its
        // connection closes with the last window.
        static ZQ_UnloadStatic<ZQ_X11Windows> system;
        currentBackend = &*system;
    }
    return currentBackend;
}
