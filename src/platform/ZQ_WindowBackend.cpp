#include "platform/ZQ_WindowBackend.h"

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
