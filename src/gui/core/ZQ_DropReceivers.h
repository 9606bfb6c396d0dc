#pragma once
// The editor's soundset archive receivers: the global one a drag or an install goes to, and those let go
// while their archive job still ran, kept until the job has ended.
#include "gui/core/ZQ_DropServices.h"

#include <memory>
#include <vector>

class ZQ_TimerClientList;

class ZQ_DropReceivers
{
  public:
    // A receiver is a timer client of the list while it lives.
    explicit ZQ_DropReceivers(ZQ_TimerClientList& timers) : timers(timers) {}
    ~ZQ_DropReceivers() { deleteAll(); }
    ZQ_DropReceivers(const ZQ_DropReceivers&) = delete;
    ZQ_DropReceivers& operator=(const ZQ_DropReceivers&) = delete;

    ZQ_IArchiveReceiver* getGlobal() const { return global.get(); }
    // The global receiver goes first (release).
    void setGlobal(std::unique_ptr<ZQ_IArchiveReceiver> receiver);
    // The global receiver goes; one whose archive job runs is kept until the job has ended.
    void release();
    void deleteFinished();
    void deleteAll();
    // The receiver, global or kept, leaves the timer clients and is destroyed.
    void dispose(const ZQ_IArchiveReceiver* receiver);
    bool isArchiveJobRunning() const;
    // Out of the timer clients first, then deleted.
    void discard(std::unique_ptr<ZQ_IArchiveReceiver>& receiver);

  private:

    ZQ_TimerClientList& timers;
    std::unique_ptr<ZQ_IArchiveReceiver> global;
    std::vector<std::unique_ptr<ZQ_IArchiveReceiver>> busy;
};
