#pragma once
// What the editor's periodic timer calls, and the list of such clients a view manager keeps. Owners
// that are no GUI objects (the preset database) reach the list through this interface.
class ZQ_TimerClient
{
  public:
    virtual bool timerCallback() = 0;
    virtual ~ZQ_TimerClient() = default;
};

class ZQ_TimerClientList
{
  public:
    virtual bool hasTimerClient(const ZQ_TimerClient* client) const = 0;
    virtual void addTimerClient(ZQ_TimerClient* client) = 0;
    // Deferred while the timer walks the list.
    virtual void removeTimerClient(ZQ_TimerClient* client) = 0;

  protected:
    ~ZQ_TimerClientList() = default;
};
