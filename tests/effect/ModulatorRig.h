#pragma once
// The product's modulator tree on the stand-in audio manager: the MIDI module with two envelopes and
// two LFOs under it, at 48 kHz and 120 beats per minute, every source marked as read.
#include "../engine/ModuleTestHost.h"
#include "effect/ZOF_Midi.h"
#include "effect/ZQ_MultiStage.h"
#include "effect/ZQ_PendraLFO.h"

#include <gtest/gtest.h>

struct ModulatorRig
{
    ModuleTestHost host{ZOF_Midi::defaultChannels};
    ZOF_Midi* midi = new ZOF_Midi(&host);
    ZQ_MultiStage* mseg1 = new ZQ_MultiStage(&host, "MSEG1: MSEG1");
    ZQ_MultiStage* mseg2 = new ZQ_MultiStage(&host, "MSEG2: MSEG2");
    ZQ_PendraLFO* lfo1 = new ZQ_PendraLFO(&host, "LFO1: Lfo1");
    ZQ_PendraLFO* lfo2 = new ZQ_PendraLFO(&host, "LFO2: Lfo2");

    ModulatorRig()
    {
        host.addModule(midi);
        midi->add(mseg1);
        midi->add(mseg2);
        midi->add(lfo1);
        midi->add(lfo2);
        host.engage();
        host.context.tempo = 120.0;
        host.context.modSourceUsage[0] = ~0u;
        host.context.modSourceUsage[1] = ~0u;
    }

    void set(const char* module, const char* key, float value)
    {
        int32_t index = host.findParameterIndex(module, key);
        ASSERT_GE(index, 0) << module << " " << key;
        host.setParameterValue(index, value, false);
    }

    // Lets a source selector choose any source (the parameter manager gives them their range).
    void openSourceRange(const char* module, const char* key)
    {
        int32_t index = host.findParameterIndex(module, key);
        ASSERT_GE(index, 0);
        host.infos[size_t(index)].maxValue = 64.0f;
    }

    float* row(const ZQ_AudioObject* module, int32_t output = 0)
    {
        return host.context.modulationRow(module->getFirstModRow() + output);
    }
    // The value written for the last 4 samples of the last rendered chunk.
    float last(const ZQ_AudioObject* module, int32_t output = 0) { return row(module, output)[15]; }

    void note(float number, float velocity, int32_t offset = 0)
    {
        midi->midiEvent(0, 0, number, velocity, offset);
    }
    void gate(ZQ_AudioObject* module, int32_t on, float velocity = 1.0f)
    {
        int32_t copy = 0;
        module->handleGateEvent(&copy, &on, &velocity);
    }

    // Renders whole chunks covering `seconds`.
    void renderSeconds(double seconds) { host.render(int32_t(seconds * 48000.0 / 16.0 + 0.5)); }
};
