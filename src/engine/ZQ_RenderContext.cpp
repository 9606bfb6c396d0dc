#include "engine/ZQ_RenderContext.h"

void ZQ_RenderContext::setSampleRate(double rate)
{
    sampleRate = float(rate);
    sampleRateInverse = float(1.0 / rate);
    sampleRateD = rate;
    sampleRateInverseD = 1.0 / rate;
    sampleRateInt = int32_t(rate);
}
