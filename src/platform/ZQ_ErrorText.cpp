#include "platform/ZQ_ErrorText.h"

#include <cstring>

namespace ZQ_Platform
{
std::string errorText(int code)
{
    // strerrordesc_np answers null for unknown codes where strerror invents "Unknown error N".
    const char* description = strerrordesc_np(code);
    return description ? description : std::string();
}
} // namespace ZQ_Platform
