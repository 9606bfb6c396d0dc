#include "presets/database/ZQ_PresetTiming.h"

#include "foundation/ZQ_Log.h"

#include <atomic>
#include <chrono>

namespace ZQ_Presets
{
namespace
{
std::atomic<double> timeOrigin{0.0};
}

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void setTimeOrigin()
{
    timeOrigin.store(steadySeconds());
}

double secondsSinceTimeOrigin()
{
    return steadySeconds() - timeOrigin.load();
}

void logTiming(const char* label, double seconds)
{
    ZQ_STD::logPrintf("%.2f:%s in %.4f sec.", secondsSinceTimeOrigin(), label, seconds);
}
} // namespace ZQ_Presets
