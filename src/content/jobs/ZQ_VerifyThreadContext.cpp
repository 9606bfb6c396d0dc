/*
 * Turns the verify results left by the worker into log files, handling each result completely
 * before taking the next.
 */
#include "content/jobs/ZQ_VerifyThreadContext.h"

#include "content/jobs/ZQ_SoundsetJob.h"
#include "content/jobs/ZQ_SoundsetVerify.h"
#include "foundation/ZQ_FileNames.h"
#include "platform/ZQ_Shell.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive
{
fs::path verifyLogPath(const fs::path& source)
{
    // With the separator kept, packs/Foo/ would give packs/Foo/.qvo-soundset-log.txt, inside the
    // source folder instead of beside it.
    fs::path log = withoutTrailingSeparator(source);
    return log += ".qvo-soundset-log.txt";
}

void VerifyThreadContext::finish()
{
    for (const VerifyResult& result : results)
    {
        const fs::path log = verifyLogPath(result.path);
        std::FILE* file = ZQ_STD::fopenUtf8(log.string().c_str(), "wb");
        if (file == nullptr)
        {
            // Where the log cannot be created, the report still reaches standard error, no viewer
            // opens, and later results are still handled.
            printVerifyReport(result, stderr);
            continue;
        }
        printVerifyReport(result, file);
        std::fclose(file); // whole before a viewer reads it
        if (!result.problems.empty() || openLogAlways) ZQ_Platform::openAddress(fs::absolute(log).string());
    }
}
} // namespace ZQ_FileArchive
