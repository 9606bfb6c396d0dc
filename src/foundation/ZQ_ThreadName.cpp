/*
 * Passes the name straight on to the platform layer.
 */
#include "foundation/ZQ_ThreadName.h"

#include "platform/ZQ_Debugger.h"

namespace ZQ_STD
{
void setThreadName(const char* name)
{
    ZQ_Platform::setCurrentThreadName(name);
}
} // namespace ZQ_STD
