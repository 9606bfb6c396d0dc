#include "content/ZQ_SharedProgress.h"

namespace ZQ_FileArchive
{
void SharedProgress::addMessage(const std::string& message)
{
    std::lock_guard lock(mutex);
    if (messages.back() != message) messages.push_back(message);
}

void SharedProgress::setProgress(float percent)
{
    std::lock_guard lock(mutex);
    progress = percent;
}

void SharedProgress::setFinished()
{
    std::lock_guard lock(mutex);
    finished = true;
}

void SharedProgress::setCurrent(int item)
{
    std::lock_guard lock(mutex);
    current = item;
}

void SharedProgress::setTotal(int items)
{
    std::lock_guard lock(mutex);
    total = items;
}

std::string SharedProgress::getMessage() const
{
    std::lock_guard lock(mutex);
    return messages.back();
}

float SharedProgress::getProgress() const
{
    std::lock_guard lock(mutex);
    return progress;
}

bool SharedProgress::isFinished() const
{
    std::lock_guard lock(mutex);
    return finished;
}

int SharedProgress::getCurrent() const
{
    std::lock_guard lock(mutex);
    return current;
}

int SharedProgress::getTotal() const
{
    std::lock_guard lock(mutex);
    return total;
}
} // namespace ZQ_FileArchive
