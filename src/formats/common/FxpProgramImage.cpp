#include "formats/common/FxpProgramImage.h"

#include <cstring>

namespace
{
void putBigEndian(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

constexpr uint32_t fourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}
} // namespace

FxpProgramImage FxpProgramImage::build(int32_t pluginID, int32_t parameterCount, const char* programName,
                                       const char* state, size_t length)
{
    FxpProgramImage result;
    result.image.assign(length + headerSize, 0);
    uint8_t* image = result.image.data();
    putBigEndian(image + 0, fourCC("CcnK"));
    putBigEndian(image + 4, uint32_t(length + headerSize - 8));
    putBigEndian(image + 8, fourCC("FPCh"));
    putBigEndian(image + 12, 1);
    putBigEndian(image + 16, uint32_t(pluginID));
    putBigEndian(image + 20, 1);
    putBigEndian(image + 24, uint32_t(parameterCount));
    const char* name = programName && *programName ? programName : "init";
    std::memcpy(image + 28, name, strnlen(name, programNameSize - 1));
    putBigEndian(image + 56, uint32_t(length));
    if (length) std::memcpy(image + headerSize, state, length);
    return result;
}
