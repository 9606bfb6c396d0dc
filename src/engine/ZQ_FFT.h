#pragma once
// Prepared real-FFT configurations (KISS FFT) for 256 to 16384 points, both directions.
#include <cstdint>

struct kiss_fftr_state;

class ZQ_FFT
{
  public:
    static constexpr int numConfigs = 8;
    static constexpr int workBufferBytes = 8192;

    ZQ_FFT();
    virtual ~ZQ_FFT();
    ZQ_FFT(const ZQ_FFT&) = delete;
    ZQ_FFT& operator=(const ZQ_FFT&) = delete;

    // Configuration i of the size table (256, 512, ..., 16384, then a second 2048).
    kiss_fftr_state* getForward(int i) const { return forward[i]; }
    kiss_fftr_state* getInverse(int i) const { return inverse[i]; }
    static int getSize(int i);

  protected:
    int16_t fftFlags = 0;
    uint8_t fftState = 0;
    kiss_fftr_state* forward[numConfigs] = {};
    kiss_fftr_state* inverse[numConfigs] = {};
    float* workBuffers[2] = {};
};
