#include "engine/ZQ_RenderContext.h"

void ZQ_RenderContext::setSampleRate(double rate)
{
    sampleRate = float(rate);
    sampleRateInverse = float(1.0 / rate);
    sampleRateD = rate;
    sampleRateInverseD = 1.0 / rate;
    sampleRateInt = int32_t(rate);
}

int32_t ZQ_RenderContext::rowOfSource(int32_t source) const
{
    if (source < 0) return -1;
    int32_t row = source;
    if (modSourceFirstRow)
    {
        if (source >= numModulationSources) return -1;
        row = modSourceFirstRow[source];
    }
    return row >= 0 && row < numModulationRows ? row : -1;
}

float ZQ_RenderContext::sourceValue(int32_t source, int32_t index) const
{
    int32_t row = source > 0 && modulationSourceBuffers ? rowOfSource(source) : -1;
    return row >= 0 && index >= 0 && index < modValuesPerRow ? modulationRow(row)[index] : 0.0f;
}
