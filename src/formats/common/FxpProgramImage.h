#pragma once
// A VST 2 program file ("fxProgram" with an opaque chunk) holding one state text: the image that the
// editors export. Integers are 32-bit big-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

class FxpProgramImage
{
  public:
    static constexpr size_t headerSize = 60;
    static constexpr size_t programNameSize = 28; // 27 characters and a zero

    FxpProgramImage() = default;
    // The image of `length` state bytes; an empty program name is written as "init".
    static FxpProgramImage build(int32_t pluginID, int32_t parameterCount, const char* programName,
                                 const char* state, size_t length);

    const std::vector<uint8_t>& bytes() const { return image; }
    bool empty() const { return image.empty(); }
    size_t size() const { return image.size(); }

  private:
    std::vector<uint8_t> image;
};
