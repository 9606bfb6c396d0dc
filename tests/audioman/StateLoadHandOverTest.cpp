// A state load on another thread, held at its start while this thread does what an audio thread does
// meanwhile: the block plays the fade's mute without running the modules, a parameter set is dropped,
// a note waits for the first block after the load, and the fade then goes on from where the mute was.
#include "RenderHost.h"
#include "TestProduct.h"

#include "params/ZQ_ParaMan.h"
#include "params/ZQ_ParameterInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
// The parameter manager behind an interface that holds each state load until the test lets it go on.
class HeldLoads : public ZQ_ParameterInterface
{
  public:
    HeldLoads(ZQ_AudioManServices* services, ZQ_ParameterInterface& real)
        : ZQ_ParameterInterface(services, "Held: HeldLoads"), real(real)
    {
    }
    int32_t getDataSize() override { return 0; }
    int32_t getParamBlockSize() override { return 0; }
    void setParameterValue(int32_t index, float value, float aux, bool immediate) override
    {
        real.setParameterValue(index, value, aux, immediate);
    }
    void setParameterValueComplex(int32_t index, const void* bytes, uint32_t length) override
    {
        real.setParameterValueComplex(index, bytes, length);
    }
    const char* getStateInfo(int32_t* outLength, const char* header) override
    {
        return real.getStateInfo(outLength, header);
    }
    void setStateInfo(const char* text, int32_t length, int32_t mode) override
    {
        inside = true;
        while (!release.load())
            std::this_thread::yield();
        real.setStateInfo(text, length, mode);
    }
    const char* getBinaryState(int32_t* outLength) override { return real.getBinaryState(outLength); }
    void setBinaryState(const char* data) override { real.setBinaryState(data); }

    std::atomic<bool> inside{false}, release{false};

  private:
    ZQ_ParameterInterface& real;
};
} // namespace

TEST(StateLoadHandOver, ABlockDuringALoadOnAnotherThreadPlaysTheMuteAndLeavesTheModulesAlone)
{
    TestProduct product;
    product.start();
    product.module->midiEvents.reserve(8);
    RenderHost host(product);
    const auto constant = [](int, int) { return 0.5f; };
    for (int b = 0; b < 4; ++b)
        host.block(64, constant);
    ASSERT_EQ(host.out[0].back(), 0.5f);
    const int32_t gain = product.findParameterIndex("Pass", "Gain");
    ASSERT_GE(gain, 0);

    HeldLoads held(&product, *product.getParaMan());
    product.setParaMan(&held);
    static const char state[] = "#ZQ=ZOF2\n";
    std::thread loader([&] { product.setStateInfo(state, int32_t(std::strlen(state)), 1); });
    while (!held.inside.load())
        std::this_thread::yield();

    const int runs = product.module->runs;
    product.setParameterValue(gain, 0.25f, false);
    product.handleMidiEvent(ZQ_MIDI_NOTE, 0, 60.0f, 100.0f, 5);
    host.block(64, constant);
    float hold = 0.5f;
    for (size_t i = 0; i < host.out[0].size(); ++i)
    {
        hold *= 0.99f;
        ASSERT_FLOAT_EQ(host.out[0][i], hold);
        ASSERT_EQ(host.out[1][i], host.out[0][i]);
    }
    EXPECT_EQ(product.module->runs, runs);
    EXPECT_TRUE(product.module->midiEvents.empty());
    EXPECT_EQ(product.getParameterValue(gain, false), 1.0f) << "the set during the load is dropped";

    held.release = true;
    loader.join();
    product.setParaMan(product.getParaMan());
    EXPECT_EQ(product.getPresetFadeStage(), int32_t(ZQ_AudioMan::presetFade_Start));
    EXPECT_EQ(product.getPresetFadeGain(), 0.0f);

    // The first block after the load runs the modules, gets the note and goes on with the same hold.
    host.block(64, constant);
    EXPECT_GT(product.module->runs, runs);
    ASSERT_EQ(product.module->midiEvents.size(), 1u);
    EXPECT_EQ(product.module->midiEvents[0].number, 60.0f);
    for (float x : host.out[0])
    {
        hold *= 0.99f;
        ASSERT_FLOAT_EQ(x, hold);
    }
    EXPECT_EQ(product.getPresetFadeStage(), int32_t(ZQ_AudioMan::presetFade_Reset));
}
