#pragma once
// The system's description of an error code (errno values on Linux).
#include <string>

namespace ZQ_Platform
{
// The system's message for the code; empty when the system knows none.
std::string errorText(int code);
} // namespace ZQ_Platform
