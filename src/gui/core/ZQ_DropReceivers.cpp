#include "gui/core/ZQ_DropReceivers.h"

#include "foundation/ZQ_TimerClient.h"

#include <algorithm>

void ZQ_DropReceivers::setGlobal(std::unique_ptr<ZQ_IArchiveReceiver> receiver)
{
    release();
    global = std::move(receiver);
}

void ZQ_DropReceivers::release()
{
    if (!global) return;
    if (global->isArchiveJobRunning())
        busy.push_back(std::move(global));
    else
        discard(global);
}

void ZQ_DropReceivers::deleteFinished()
{
    for (auto& receiver : busy)
        if (!receiver->isArchiveJobRunning()) discard(receiver);
    std::erase(busy, nullptr);
}

void ZQ_DropReceivers::deleteAll()
{
    discard(global);
    for (auto& receiver : busy)
        discard(receiver);
    busy.clear();
}

void ZQ_DropReceivers::dispose(const ZQ_IArchiveReceiver* receiver)
{
    if (global.get() == receiver)
    {
        discard(global);
        return;
    }
    for (auto& kept : busy)
        if (kept.get() == receiver) discard(kept);
    std::erase(busy, nullptr);
}

bool ZQ_DropReceivers::isArchiveJobRunning() const
{
    if (global && global->isArchiveJobRunning()) return true;
    return std::any_of(busy.begin(), busy.end(), [](const auto& receiver) { return receiver->isArchiveJobRunning(); });
}

void ZQ_DropReceivers::discard(std::unique_ptr<ZQ_IArchiveReceiver>& receiver)
{
    if (!receiver) return;
    // The timer must not call a receiver once it is gone.
    timers.removeTimerClient(receiver.get());
    receiver.reset();
}
