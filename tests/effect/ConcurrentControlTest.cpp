// The product rendering on its audio thread while another thread does what hosts and editors do
// meanwhile: automate parameters, arm MIDI learn and run the idle timer; programs change by MIDI
// inside the render thread, as hosts deliver them. Built under ThreadSanitizer (the tsan preset), any
// unsynchronised access between the two threads fails the test.
#include "../foundation/TestFolder.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class ConcurrentControlTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        const boost::filesystem::path programs = makeDataFolder(lib) / "Presets" / "ZOF2" / "MIDI Programs";
        writeProgram(programs / "a.qmp", 10.0f);
        writeProgram(programs / "b.qmp", 70.0f);
    }

    // A program file: the product's own state with another "Wet".
    static void writeProgram(const boost::filesystem::path& file, float wet)
    {
        ZOF2_AudioMan maker(ZQ_FourCC("ZOF2"));
        maker.engage();
        maker.setParameterValue(maker.findParameterIndex("ZOF2", "Wet"), wet, false);
        int32_t length = 0;
        const char* text = maker.getStateInfo(&length, nullptr);
        touch(file, std::string(text, size_t(length)));
    }
};

// Renders blocks of 64 samples with notes, pitch bend and controllers until told to stop; returns
// whether every output sample was finite.
class AudioThread
{
  public:
    explicit AudioThread(ZOF2_AudioMan& product) : product(product) {}

    void run()
    {
        ZQ_RenderContext* context = product.getRenderContext();
        std::vector<float> in(64), left(64), right(64);
        for (uint32_t block = 0; !stop.load(std::memory_order_relaxed); ++block)
        {
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = std::sin(float(block * 64 + i) * 0.05f) * 0.5f;
            const uint8_t note = uint8_t(48 + block % 24);
            const uint8_t on[3] = {0x90, note, 100}, off[3] = {0x80, uint8_t(note - 1), 0};
            const uint8_t bend[3] = {0xe0, 0, uint8_t(block % 128)};
            const uint8_t controller[3] = {0xb0, uint8_t(20 + block % 8), uint8_t(block % 128)};
            const uint8_t program[2] = {0xc0, uint8_t(block / 16 % 2)};
            if (block % 16 == 0) product.processMidiBytes(program, 0);
            product.processMidiBytes(on, int32_t(block % 64));
            product.processMidiBytes(off, 0);
            product.processMidiBytes(bend, 10);
            product.processMidiBytes(controller, 20);
            context->numSamples = 64;
            context->inputs[0] = context->inputs[1] = in.data();
            context->outputs[0] = left.data();
            context->outputs[1] = right.data();
            product.process();
            for (size_t i = 0; i < left.size(); ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) finite = false;
            blocks.store(block + 1, std::memory_order_relaxed);
        }
    }

    ZOF2_AudioMan& product;
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> blocks{0};
    bool finite = true; // read after join
};
} // namespace

TEST_F(ConcurrentControlTest, ParametersLearnAndProgramsFromAnotherThreadWhileTheProductRenders)
{
    ZOF2_AudioMan product(ZQ_FourCC("ZOF2"));
    product.engage();
    product.getRenderContext()->setSampleRate(48000.0);
    product.reset();
    // What hosts automate: mix, matrix, the lines, an LFO, the MIDI module's mode and bend range.
    std::vector<int32_t> automated;
    for (const char* line : {"ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"})
        for (const char* key : {"Pan", "Out", "Sync1"})
            automated.push_back(product.findParameterIndex(line, key));
    for (auto [module, key] : {std::pair{"ZOF2", "Wet"},
                               {"ZOF2", "Mtrx"},
                               {"LFO2", "Sync"},
                               {"Midi", "Mode"},
                               {"Midi", "PB"},
                               {"PCore", "MMS1"}})
        automated.push_back(product.findParameterIndex(module, key));
    for (int32_t index : automated)
        ASSERT_GE(index, 0);
    product.setParameterValue(product.findParameterIndex("PCore", "MidiL"), 1.0f, false);
    product.setParameterValue(product.findParameterIndex("PCore", "MidiT"), 2.0f, false);

    AudioThread audio(product);
    std::thread renderer([&] { audio.run(); });
    const auto waitForBlocks = [&](uint32_t count)
    {
        const uint32_t until = audio.blocks.load() + count;
        while (audio.blocks.load() < until)
            std::this_thread::yield();
    };
    for (int round = 0; round < 12; ++round)
    {
        for (size_t i = 0; i < automated.size(); ++i)
            product.setParameterValueScaled(automated[i], float((i * 7 + size_t(round) * 3) % 11) / 10.0f,
                                            false);
        product.startMidiLearn(automated[size_t(round) % automated.size()]);
        product.addMidiLearnParameter(automated[size_t(round + 1) % automated.size()]);
        waitForBlocks(2);
        product.stopMidiLearn();
        ZQ_Timer::tick(product.getTimerID());
        waitForBlocks(2);
    }
    audio.stop = true;
    renderer.join();
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_TRUE(audio.finite);
}
