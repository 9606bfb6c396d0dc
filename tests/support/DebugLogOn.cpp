// Every test program sees the debug log on standard error, as a developer does with ZOF2_DEBUG_LOG set;
// the tests of the quiet default unset it themselves.
#include <cstdlib>

namespace
{
[[maybe_unused]] const bool debugLogOn = [] { return setenv("ZOF2_DEBUG_LOG", "1", 0) == 0; }();
} // namespace
