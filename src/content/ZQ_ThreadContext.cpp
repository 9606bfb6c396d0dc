#include "content/ZQ_ThreadContext.h"

#include "content/ZQ_SharedProgress.h"

#include <fmt/format.h>

namespace ZQ_FileArchive
{
void ProductIdentity::assign(const ZQ_PluginInstanceInfo& info)
{
    makerWord = info.makerWord ? info.makerWord : "";
    folderName = info.folderName ? info.folderName : "";
    productName = info.productName ? info.productName : "";
    flag = info.flag;
}

namespace
{
// Workers that dropped the last share of their own context as their last act. Each is joined when the
// next one comes (it has ended by then, or is about to), the last one when the library unloads, so no
// thread of ours outlives the code it runs.
class EndedWorkers
{
  public:
    ~EndedWorkers() { joinKept(); }

    void keep(std::thread worker)
    {
        joinKept();
        std::lock_guard lock(mutex);
        kept.push_back(std::move(worker));
    }

  private:
    void joinKept()
    {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex);
            ended.swap(kept);
        }
        for (std::thread& worker : ended)
            worker.join();
    }

    std::mutex mutex;
    std::vector<std::thread> kept;
};

EndedWorkers endedWorkers;
} // namespace

ThreadContext::~ThreadContext()
{
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id())
        endedWorkers.keep(std::move(thread));
    else
        stopAskingAndJoin();
}

bool ThreadContext::runOnGuiThread(std::function<void()> function)
{
    std::unique_lock lock(mutex);
    if (askingStopped) return false;
    request = std::move(function);
    state = RequestPending; // the request is in place before the state says so
    answered.wait(lock, [this] { return state == RequestAnswered || askingStopped; });
    request = nullptr;
    if (state == RequestAnswered) return true;
    state = Running;
    return false;
}

bool ThreadContext::serveRequest()
{
    if (state != RequestPending) return false;
    std::lock_guard lock(mutex);
    if (state != RequestPending || askingStopped) return false;
    request(); // an empty request throws std::bad_function_call
    state = RequestAnswered;
    answered.notify_one();
    return true;
}

void ThreadContext::stopAskingAndJoin()
{
    {
        std::lock_guard lock(mutex);
        askingStopped = true;
    }
    answered.notify_all();
    join();
}

void ThreadContext::endJob(Progress& progress)
{
    progress.setFinished();
    state = Finished;
}

void InstallThreadContext::recordError(const std::string& text)
{
    ++errorCount;
    if (firstError.empty()) firstError = text;
    if (errors.size() < namedErrors) errors.push_back(text);
}

std::string InstallThreadContext::describeErrors() const
{
    std::string text = fmt::format("{} errors during install, first error: {}", errorCount, firstError);
    for (size_t at = 1; at < errors.size(); ++at)
        text += "\n" + errors[at];
    if (size_t(errorCount) > errors.size())
        text += fmt::format("\n... and {} more (see the log).", size_t(errorCount) - errors.size());
    return text;
}

void ThreadContext::join()
{
    if (thread.joinable()) thread.join();
}
} // namespace ZQ_FileArchive
