#pragma once
// The delay engine with its four lines under the stand-in audio manager, engaged at a sample rate.
#include "../engine/ModuleTestHost.h"
#include "effect/ZOFchannel.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZOFmain.h"
#include "effect/ZOFmainState.h"

#include <gtest/gtest.h>

class ZOFEngineTree : public ::testing::Test
{
  protected:
    void engage(double sampleRate = 48000.0)
    {
        host.context.setSampleRate(sampleRate);
        engine = new ZOFmain(&host, "ZOF2: ZOF2");
        engine->createLines();
        host.addModule(engine);
        host.engage();
    }

    // What the audio manager's reset does on a change of sample rate.
    void changeSampleRate(double sampleRate)
    {
        host.context.setSampleRate(sampleRate);
        host.root->prepareTree();
    }

    ZOFchannelState* line(int index, int copy = 0) { return engine->getLine(index)->getLineState(copy); }
    ZOFmainState* state(int copy = 0) { return engine->getEngineState(copy); }
    int copies() const { return engine->getStateChannels(); }

    ModuleTestHost host;
    ZOFmain* engine = nullptr;
};
