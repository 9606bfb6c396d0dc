#pragma once
// Root of every framework object that takes part in messaging through an object host.
#include "foundation/ZQ_Messages.h"

#include <cstdint>

class ZQ_ObjectHost;

class ZQ_Object
{
  public:
    ZQ_Object() = default;
    // Registers at once, so the host keeps the mask the object has at this moment.
    explicit ZQ_Object(ZQ_ObjectHost* host);
    // A copy takes the source's mask and has no host.
    ZQ_Object(const ZQ_Object& other);
    ZQ_Object& operator=(const ZQ_Object&) = delete;

    virtual ~ZQ_Object();
    virtual void setHost(ZQ_ObjectHost* newHost);
    virtual void broadcast(int32_t mask, int32_t message, int32_t param, void* data);
    virtual void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data);
    virtual const char* getName() const;

    ZQ_ObjectHost* getHost() const { return host; }
    int32_t getMessageMask() const { return messageMask; }
    // Takes effect for hosts registered with afterwards; a host keeps the mask it was given.
    void setMessageMask(int32_t mask) { messageMask = mask; }

  protected:
    int32_t messageMask = 0;
    ZQ_ObjectHost* host = nullptr;

  private:
    friend class ZQ_ObjectHost;
};
