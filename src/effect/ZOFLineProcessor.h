#pragma once
// What the block process does with one delay line: the run's delay time by its time base, the unit
// reads through the two crossfaded heads, the unit writes by flow (filter position, DC blocker, write
// gain) and the panned output mix.
#include <cstdint>

struct ZOFchannelParameters;
struct ZOFchannelState;
struct ZQ_RenderContext;

// Retargets head B, sets the run's write gain and starts the output gain glides.
using ZOFtimeBaseRoutine = void (*)(const ZOFchannelParameters& parameters, ZOFchannelState& line,
                                    const ZQ_RenderContext& context, float inverseSamples, float wet);

void timeBaseSyncFine(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float, float);
void timeBaseSyncCoarse(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float, float);
void timeBaseMilliSecFine(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float,
                          float);
void timeBaseMilliSecCoarse(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float,
                            float);
void timeBaseNoteFine(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float, float);
void timeBaseNoteCoarse(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float, float);

// By "Tbse"; values outside the range take the nearest entry.
ZOFtimeBaseRoutine timeBaseRoutine(int32_t timeBase);

// The four lines side by side in SSE lanes, each with the operations of one line in the same order.
// 16 samples of each from heads A and B, crossfading towards B by 1/N per sample. True where all of
// them are known to be +0 (false where they may be anything, +0 among it).
bool readLinesUnit(ZOFchannelState* const* lines, float (*out)[16], float inverseSamples);
// 16 samples of line input and feedback into each ring, through the DC blocker and the write gain; by
// "Flow" the filter takes the input before the feedback joins (0), the sum (1) or nothing (the others).
void writeLinesUnit(ZOFchannelState* const* lines, const int32_t* flows, const float (*input)[16],
                    const float (*feedback)[16], float dcCoefficient);
// 16 samples of each line added into the stereo output with its panned gains, gliding by their
// increments, line 1 to 4 in turn; where "Flow" puts the filter on the output (2), through the filter.
// `readSilence`: the lines were read as +0; where the samples still are +0 after the effects and the
// compressors, and so is the bus, the gains only glide.
void mixLineOutputs(ZOFchannelState* const* lines, const int32_t* flows, const float (*samples)[16],
                    float* left, float* right, bool readSilence);
