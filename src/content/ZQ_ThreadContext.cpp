#include "content/ZQ_ThreadContext.h"

#include "content/ZQ_SharedProgress.h"

namespace ZQ_FileArchive
{
ThreadContext::~ThreadContext()
{
    // A context whose job was never joined must not take the process down with a joinable thread.
    if (thread.joinable()) thread.detach();
}

void ThreadContext::runOnGuiThread(std::function<void()> function)
{
    {
        std::lock_guard lock(mutex);
        request = std::move(function);
        state = RequestPending; // the request is in place before the state says so
    }
    std::unique_lock lock(mutex);
    answered.wait(lock, [this] { return state == RequestAnswered; });
    request = nullptr;
}

bool ThreadContext::serveRequest()
{
    if (state != RequestPending) return false;
    std::lock_guard lock(mutex);
    request(); // an empty request throws std::bad_function_call
    state = RequestAnswered;
    answered.notify_one();
    return true;
}

void ThreadContext::endJob(Progress& progress)
{
    progress.setFinished();
    state = Finished;
}

void ThreadContext::join()
{
    if (thread.joinable()) thread.join();
}
} // namespace ZQ_FileArchive
