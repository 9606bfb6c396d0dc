// The lines page's meters as the engine drives them: empty while silence runs through the effect, lit
// while loud noise does, against the committed pictures zof2-lines-silence.png and zof2-lines-noise.png.
#include "ProductEditor.h"
#include "engine/ZQ_RenderContext.h"
#include "gui/controls/ZQ_View_Meter.h"
#include "gui/core/ZQ_ViewControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int32_t blockSize = 512;
// A second and a half at 48 kHz: past the longest line's delay in the initial state (a dotted quarter),
// so every line has run and its RMS has settled.
constexpr int32_t blocks = 141;

// Runs blocks through the engine on both inputs, each sample from `next`, as a host's render calls do.
template <typename Source> void render(ZQ_AudioMan& engine, Source next)
{
    std::vector<float> in(blockSize), left(blockSize), right(blockSize);
    ZQ_RenderContext* context = engine.getRenderContext();
    for (int32_t b = 0; b < blocks; ++b)
    {
        for (float& sample : in)
            sample = next();
        context->numSamples = blockSize;
        context->inputs[0] = context->inputs[1] = in.data();
        context->outputs[0] = left.data();
        context->outputs[1] = right.data();
        engine.process();
    }
    context->inputs[0] = context->inputs[1] = context->outputs[0] = context->outputs[1] = nullptr;
}

// A fixed white noise at about -6 dBFS peak, the same on every run.
class Noise
{
  public:
    float operator()()
    {
        state = state * 1664525u + 1013904223u;
        return (float(state >> 8) / float(1u << 24) - 0.5f);
    }

  private:
    uint32_t state = 12345u;
};

std::vector<ZQ_View_Meter*> lineMeters(EditorFixture& editor)
{
    std::vector<ZQ_View_Meter*> meters;
    for (const char* name : {"L1RMS", "L2RMS", "L3RMS", "L4RMS"})
    {
        auto* meter = dynamic_cast<ZQ_View_Meter*>(editor.findControl(name));
        EXPECT_NE(meter, nullptr) << name;
        if (meter) meters.push_back(meter);
    }
    return meters;
}
} // namespace

TEST(LineMetersTest, TheLinesMetersReadEmptyInSilenceAndLitWithNoise)
{
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
    EditorFixture editor;
    ProductEditor::open(editor);
    ZQ_AudioMan& engine = editor.getAudioMan();
    engine.getRenderContext()->setSampleRate(48000.0);
    engine.reset();
    ProductEditor::startUp(editor, 1.0f);
    ProductEditor::showPage(editor, 0);
    editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    const std::vector<ZQ_View_Meter*> meters = lineMeters(editor);
    ASSERT_EQ(meters.size(), 4u);

    render(engine, [] { return 0.0f; });
    editor.tick(12);
    for (ZQ_View_Meter* meter : meters)
        EXPECT_LE(meter->getMeterValue(), -80.0f) << meter->getName();
    EXPECT_TRUE(editor.matchesPicture("zof2-lines-silence", 1));

    render(engine, Noise());
    editor.tick(12);
    for (ZQ_View_Meter* meter : meters)
        EXPECT_GT(meter->getMeterValue(), -40.0f) << meter->getName();
    EXPECT_TRUE(editor.matchesPicture("zof2-lines-noise", 1));
}
