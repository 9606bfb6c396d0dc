#pragma once
// The outgoing side of InterCom: queues a message for the editor to poll.

class ZQ_InterComQueue
{
  public:
    virtual ~ZQ_InterComQueue() = default;
    virtual void queueMessage(const char* addressee, const char* subject, const char* text) = 0;
};
