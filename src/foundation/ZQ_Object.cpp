#include "foundation/ZQ_Object.h"

#include "foundation/ZQ_ObjectHost.h"

ZQ_Object::ZQ_Object(ZQ_ObjectHost* host) : host(host)
{
    if (host) host->registerObject(this);
}

ZQ_Object::ZQ_Object(const ZQ_Object& other) : messageMask(other.messageMask) {}

ZQ_Object::~ZQ_Object()
{
    if (host) host->unregisterObject(this);
}

void ZQ_Object::setHost(ZQ_ObjectHost* newHost)
{
    if (host) host->unregisterObject(this);
    host = newHost;
    if (host) host->registerObject(this);
}

void ZQ_Object::broadcast(int32_t mask, int32_t message, int32_t param, void* data)
{
    if (host) host->broadcast(this, mask, message, param, data);
}

void ZQ_Object::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_HostGone)
        host = nullptr;
    else if (message == ZQ_Message_CallBack && sender)
        sender->receiveMessage(this, param, ZQ_Message_CallBack, data);
}

const char* ZQ_Object::getName() const
{
    return "Object";
}
