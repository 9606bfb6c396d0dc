#pragma once
// Stereo audio as the host passes it to the plug-in: two planar channels of one length, read from and
// written to WAV files with libsndfile, or generated.
#include <string>
#include <vector>

struct HostAudio
{
    int rate = 48000;
    std::vector<float> left, right;
    int fileChannels = 0; // the channels of the file it was read from; 0 when made here

    size_t frames() const { return left.size(); }
    void resize(size_t frames)
    {
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
    }
};

// A mono file feeds both channels; of more channels the first two are used. Throws HostError.
HostAudio readWav(const std::string& path);
// 32-bit float WAV, so that tests read back exactly what the plug-in produced; written whole or not at
// all (HostFiles.h). Throws HostError.
void writeWav(const std::string& path, const HostAudio& audio);

// A unit impulse at sample 0 of the left channel only.
HostAudio makeImpulse(int rate, size_t frames);
// Half-scale sine on both channels.
HostAudio makeSine(int rate, size_t frames, double hz);
// Half-scale white noise, the same sequence on every run; the channels differ.
HostAudio makeNoise(int rate, size_t frames);

// A bar of drums at 120 BPM, eighth notes of kick, hat and snare, followed by `tailSeconds` of silence
// so that the echoes can ring out.
HostAudio makeDrumPattern(int rate, double tailSeconds);

struct LevelReport
{
    float peak;   // linear
    float rmsDb;  // -120 for silence
    float peakDb; // -120 for silence
};

LevelReport measure(const HostAudio& audio);
