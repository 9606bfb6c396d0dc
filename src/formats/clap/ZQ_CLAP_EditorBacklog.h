#pragma once
// The editor's edits and gestures that did not fit into the full parameter ring, on the main thread,
// in the order they were made. A value waits only as the latest one of its parameter since that
// parameter's last gesture entry; gesture entries always wait. Nothing is ever dropped.
#include "formats/clap/ZQ_CLAP_ParameterRing.h"

#include <deque>

class ZQ_CLAP_EditorBacklog
{
  public:
    using Entry = ZQ_CLAP_ParameterRing::Entry;

    void add(const Entry& entry);
    // Moves waiting entries into the ring, oldest first, while it takes them; true when none waits.
    bool moveInto(ZQ_CLAP_ParameterRing& ring);
    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }

  private:
    std::deque<Entry> entries;
};
