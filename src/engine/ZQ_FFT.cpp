#include "engine/ZQ_FFT.h"

#include "foundation/ZQ_MemoryRecord.h"

#include <cstdlib>
#include <kiss_fftr.h>

namespace
{
constexpr int sizes[ZQ_FFT::numConfigs] = {256, 512, 1024, 2048, 4096, 8192, 16384, 2048};
}

int ZQ_FFT::getSize(int i)
{
    return sizes[i];
}

ZQ_FFT::ZQ_FFT()
{
    for (int i = 0; i < numConfigs; ++i)
    {
        forward[i] = kiss_fftr_alloc(sizes[i], 0, nullptr, nullptr);
        inverse[i] = kiss_fftr_alloc(sizes[i], 1, nullptr, nullptr);
    }
    for (float*& buffer : workBuffers)
        buffer = static_cast<float*>(ZQ_ALLOC(workBufferBytes));
}

ZQ_FFT::~ZQ_FFT()
{
    for (int i = 0; i < numConfigs; ++i)
    {
        kiss_fftr_free(forward[i]);
        kiss_fftr_free(inverse[i]);
    }
    for (float* buffer : workBuffers)
        ZQ_FREE(buffer);
}
