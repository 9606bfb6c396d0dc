#pragma once
// The record through which a block of audio, its musical time and the module tree's shared data travel.
// The audio manager places it in its render memory; every module's process call receives it.
#include <cstdint>

class ZQ_AudioObject;
class ZQ_MidiEventChain;
class ZQ_GateEventChain;

// One modulation-matrix entry: a source row scaled by depth (and a via row) added to a float target.
struct ZQ_ModulationEntry
{
    int32_t targetIndex; // global parameter index of the target, -1 for none
    int32_t source;      // modulation source index; its row comes from modSourceFirstRow
    float depth;         // percent
    int32_t viaSource;   // 0 for none
    float viaAmount;     // percent
    float scale;         // one percent of the target's range
    float* target;       // the target's value
    float minimum;
    float maximum;
    float savedValue;
    float writtenValue;
    int32_t applied;
    int32_t reserved[3];
};
static_assert(sizeof(ZQ_ModulationEntry) == 64);

struct ZQ_RenderContext
{
    static constexpr int maxChannels = 16;
    static constexpr int chunkSamples = 64;    // audio buffer length per channel
    static constexpr int unitSamples = 16;     // processing unit
    static constexpr int modValuesPerRow = 16; // one modulation value per 4 samples of a chunk
    static constexpr int maxModulationRows = 128;

    static constexpr int numSyncRates = 24;
    // Cycles per quarter note, indexed by SwingBase.
    static const double syncRates[numSyncRates];

    void setSampleRate(double rate);
    // Once per block before rendering: the host position, the start of its bar, the transport state.
    void setCurrentQuarter(double inQuarter, double upBeatQuarter, bool playing);
    void setLoop(double start, double end, bool active);
    // Before each chunk of `samples`: bar tracking, swing and the chunk's musical advance.
    void advance(uint32_t samples);
    // After each chunk: moves the position on to the chunk's end.
    void endChunk();

    // Audio format
    float sampleRate;
    float sampleRateInverse;
    double sampleRateD;
    double sampleRateInverseD;
    int32_t sampleRateInt;

    // Musical time
    double tempo;
    double currentQuarter;
    double lastQuarter;
    double hostQuarter;
    double previousHostQuarter;
    double nextQuarter;
    double chunkQuarters;
    int32_t SwingBase;
    float Swing;
    double swingTempo;
    double swingPosition;
    float SwingLight;
    int32_t SwingTrigger;
    double swingOrigin;
    double swingPhase;
    double swungPhase;
    float QuartersPerBar;
    double UpBeatQuarter;
    double previousUpBeatQuarter;
    int32_t HostPlaying;
    bool positionJumped;
    double loopStart;
    double loopEnd;
    int32_t loopActive;
    int64_t unitsRendered;
    int32_t blockUnits;
    bool firstChunkOfBlock;
    int32_t chunkUnits;
    uint32_t versionWord;
    float* parameterValues;

    // Host channels
    float* outputs[maxChannels];
    float* inputs[maxChannels];
    float* sideChainInputs[maxChannels];

    // Render memory and module tree
    float* channelBuffers;     // channel c at c * 64
    float* auxiliaryBuffers;   // scratch for the circuits' crossfades, channel c at c * 64
    int32_t auxiliaryChannels; // 64-sample channels in auxiliaryBuffers (4 per bus channel)
    float* channelPositions;
    float* modulationSourceBuffers; // row r at r * 16
    float modulationValues[maxModulationRows];
    ZQ_AudioObject** moduleTable;
    ZQ_MidiEventChain* midiChainHead;
    ZQ_GateEventChain* gateChainHead;
    int32_t numModulationRows;
    int32_t numAudioChannels;
    int32_t numModules;
    int32_t numModulationSources;
    int32_t* modSourceFirstRow;
    int32_t* modSourceRowCount;
    uint32_t modSourceUsage[2];
    uint32_t modSourceFlagMasks[2];
    int32_t numReducedSources;
    int32_t* reducedSources;
    uint32_t numSamples;
    int32_t midiControlSmoothing; // 0 off, 1 light, 2 smooth
    int32_t numModulationEntries;
    int32_t numModulatedModules;
    ZQ_ModulationEntry* modulationEntries;
    int32_t* modulatedModules;
    int32_t* applyCounts;
    int32_t* applyLists; // circuit k's list at k * numModulationEntries
    int32_t* restoreCounts;
    int32_t* restoreLists;
    int32_t ChannelLayout;
    int32_t SurroundOptions;
    bool barPassed;
    double lastBarQuarter;

    float* channel(int c) const { return channelBuffers + c * chunkSamples; }
    float* auxiliary(int c) const { return auxiliaryBuffers + c * chunkSamples; }
    float* modulationRow(int row) const { return modulationSourceBuffers + row * modValuesPerRow; }
    // The row that carries a modulation source, or -1 when the source or its row does not exist.
    // Inline, as are the readers below: modules read their sources on every run.
    int32_t rowOfSource(int32_t source) const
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
    // Value `index` (0..15) of a source's row in this chunk; 0 for no source.
    float sourceValue(int32_t source, int32_t index) const
    {
        int32_t row = source > 0 && modulationSourceBuffers ? rowOfSource(source) : -1;
        return row >= 0 && index >= 0 && index < modValuesPerRow ? modulationRow(row)[index] : 0.0f;
    }
};
