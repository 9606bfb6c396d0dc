#pragma once
// The sender of an InterCom delivery (tree message 8): modules read the message being delivered.

class ZQ_InterComSender
{
  public:
    virtual ~ZQ_InterComSender() = default;
    // Both null outside a delivery.
    virtual const char* getMessageSubject() const = 0;
    virtual const char* getMessageText() const = 0;
};
