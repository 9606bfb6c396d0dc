#pragma once
// The shared state of one soundset job: its worker thread, and the request through which the worker
// has a piece of code run on the GUI thread (a question to the user) and waits for it.
#include "content/ZQ_PluginInstanceInfo.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace ZQ_FileArchive
{
class Progress;

// What a worker does with a file that already exists at a destination.
enum OverwriteMode : int
{
    kOverwriteStop = 0,
    kOverwriteSkip = 1,
    kOverwriteDelete = 2,
    kOverwriteReplace = 3,
    kOverwriteAsk = 4, // the worker asks the user; the answer is one of the others
};

// The running product's names, as the job carries them.
struct ProductIdentity
{
    // Copies the names (a null name as empty) and the flag byte.
    void assign(const ZQ_PluginInstanceInfo& info);

    std::string makerWord;
    std::string folderName;
    std::string productName;
    uint8_t flag = 0;
};

// Held with shared ownership by the job's starter and its worker.
class ThreadContext
{
  public:
    enum State : int
    {
        Running = 0,
        RequestAnswered = 1,
        RequestPending = 2,
        Finished = 3,
    };

    // A worker still running is joined (its questions go unanswered, see stopAskingAndJoin); one that
    // let go of the last share itself is joined later, since it cannot join itself.
    virtual ~ThreadContext();

    // The job's completion, run on the GUI thread after the worker was joined.
    virtual void finish() {}

    // Worker side: blocks until the GUI thread has run the function. False, with the function not run,
    // when the job's owner stopped asking first: the worker then takes the answer of a closed dialog.
    bool runOnGuiThread(std::function<void()> function);

    // GUI side, from a timer: runs a pending request and wakes the worker; false when none was pending.
    bool serveRequest();

    // Owner side, when the owner goes away while the job may still run: no question reaches the user
    // any more (a pending one and every later one return unanswered), then the worker is joined.
    void stopAskingAndJoin();

    // Worker side, the last thing a worker does (also when it leaves through an exception).
    void endJob(Progress& progress);

    // Joins the worker when it is joinable; from the worker itself this throws resource_deadlock.
    void join();

    std::atomic<int> state{Running};
    std::thread thread;

  private:
    std::mutex mutex;
    std::condition_variable answered;
    std::function<void()> request;
    bool askingStopped = false; // guarded by mutex
};

class InstallThreadContext : public ThreadContext
{
  public:
    // Runs the completion; an empty one throws std::bad_function_call.
    void finish() override { completion(); }

    // Counts a failure; the texts of the first ones are what the completion shows.
    void recordError(const std::string& text);
    // The completion's text: how many failed and the first failures by their texts.
    std::string describeErrors() const;
    // At most this many failures are named; the count covers them all.
    static constexpr size_t namedErrors = 5;

    int overwriteMode = kOverwriteAsk;
    std::vector<boost::filesystem::path> replacedPresets;
    std::vector<boost::filesystem::path> newPresets;
    std::set<std::string> installedModules; // folders directly under "Modules"
    std::vector<std::string> archiveNames;  // titles, in order
    std::function<void()> completion;
    ProductIdentity product;
    int errorCount = 0;
    std::string firstError;
    std::vector<std::string> errors; // the first namedErrors texts
    int writtenCount = 0;            // files written
    bool modifiedFound = false;
};

class PackThreadContext : public ThreadContext
{
  public:
    int overwriteMode = kOverwriteAsk;
};
} // namespace ZQ_FileArchive
