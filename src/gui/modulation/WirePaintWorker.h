#pragma once
// The one wire painter thread of the process and its queue: "natural" wires are shaded off the editor
// thread into their sockets' caches, one job per socket. Everything here but runWirePaintJob and the
// thread's loop runs on the editor thread.
#include "gui/modulation/WirePaintJob.h"

#include <cstddef>
#include <stop_token>
#include <vector>

namespace WirePaintWorker
{
// Replaces the socket's queued job, starting the thread when there is none; the job's cache is busy.
void queueWirePaintJob(const WirePaintJob& job);
// Removes the socket's queued jobs unrun.
void dropJobsOf(const void* socket);
// Removes the queued jobs of all these sockets unrun, in one hold of the painter mutex.
void dropJobsOf(const std::vector<const void*>& sockets);
// Stops the thread and waits for it: no job runs after it returns. Queued jobs stay queued.
void killWirePaintWorker();
// While held the painter takes no job, so that a test sees what the editor does before an image is
// made; a job it has already taken still runs.
void holdJobs(bool held);
bool isRunning();
size_t getSizeOfPaintWireJobQueue();
bool hasJobFor(const void* socket);

enum class Taken
{
    job,
    none,
    stopped
};
// The painter's wait: the first job, or none after 100 ms or while held, or stopped.
Taken takeJob(std::stop_token stop, WirePaintJob& job);
// Renders the job's wire shaded into its cache; the cache is no longer busy afterwards unless another
// job of the socket is queued.
void runWirePaintJob(const WirePaintJob& job);
} // namespace WirePaintWorker
