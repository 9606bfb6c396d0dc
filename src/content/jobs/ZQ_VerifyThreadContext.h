#pragma once
// The context of a verify-then-pack job: the verify results of its sources, read once the worker has
// ended, when the completion writes each source's verify log beside it.
#include "content/ZQ_SoundsetConfig.h"
#include "content/ZQ_ThreadContext.h"

#include <vector>

class ZQ_ViewMan;

namespace ZQ_FileArchive
{
class VerifyThreadContext : public PackThreadContext
{
  public:
    // GUI thread, after the worker was joined: writes "<source>.qvo-soundset-log.txt" beside each source
    // (replacing an older one) and opens it in the user's viewer when the source had problems, or always
    // with openLogAlways.
    void finish() override;

    std::vector<VerifyResult> results; // one per source, in source order
    ProductIdentity product;           // its product name is the name the presets must carry
    // Set: verify ends the job itself and a passed source's log is opened too.
    bool openLogAlways = true;
    ZQ_ViewMan* viewMan = nullptr; // the editor that started the job; not owned
};

// The log of a source: its path less one trailing separator, with ".qvo-soundset-log.txt" appended.
boost::filesystem::path verifyLogPath(const boost::filesystem::path& source);
} // namespace ZQ_FileArchive
