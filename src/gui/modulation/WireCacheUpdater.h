#pragma once
// The body of the wire painter thread: it takes the queued jobs in order and renders them until it is
// asked to stop. Its copies are counted in the log.
#include <stop_token>

class WireCacheUpdater
{
  public:
    WireCacheUpdater();
    WireCacheUpdater(const WireCacheUpdater& other);
    WireCacheUpdater& operator=(const WireCacheUpdater&) = delete;
    ~WireCacheUpdater();

    void operator()(std::stop_token stop) const;
};
