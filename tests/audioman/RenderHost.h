#pragma once
// Drives a product's render entry as a plug-in adapter does: sets the rate, resets, then fills the
// render context with each block's channel pointers and calls process. Outputs start as stale
// values, so that a sample the render leaves alone shows.
#include "TestProduct.h"

#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <vector>

class RenderHost
{
  public:
    static constexpr float stale = 7.0f;

    RenderHost(ZQ_AudioMan& product, int inputs = 2, int outputs = 2)
        : product(product), context(product.getRenderContext()), in(size_t(inputs)), out(size_t(outputs))
    {
        context->setSampleRate(48000.0);
        product.reset();
    }

    // One block whose channel c carries signal(c, t) for the host time t of each sample.
    template <class Signal> void block(int n, Signal signal)
    {
        for (size_t ch = 0; ch < in.size(); ++ch)
        {
            in[ch].resize(size_t(n));
            for (int i = 0; i < n; ++i)
                in[ch][size_t(i)] = signal(int(ch), time + i);
        }
        for (auto& channel : out)
            channel.assign(size_t(n), stale);
        run(n);
    }

    // The block prepared by block(), rendered again with the current buffers.
    void run(int n)
    {
        context->numSamples = uint32_t(n);
        for (size_t ch = 0; ch < ZQ_RenderContext::maxChannels; ++ch)
        {
            context->inputs[ch] = ch < in.size() ? in[ch].data() : nullptr;
            context->outputs[ch] = ch < out.size() ? out[ch].data() : nullptr;
        }
        product.process();
        rendered.resize(out.size());
        for (size_t ch = 0; ch < out.size(); ++ch)
            rendered[ch].insert(rendered[ch].end(), out[ch].begin(), out[ch].end());
        time += n;
    }

    ZQ_AudioMan& product;
    ZQ_RenderContext* context;
    std::vector<std::vector<float>> in, out;
    // Every output sample so far, per channel.
    std::vector<std::vector<float>> rendered;
    int time = 0;
};

// A distinct value per host sample and channel.
inline float ramp(int ch, int t)
{
    return float(t + 1) * 0.001f + float(ch) * 0.5f;
}

// Every rendered sample of channel c at time t is signal(c, t - delay), and 0 before the first.
template <class Signal> void expectDelayed(const RenderHost& host, int delay, Signal signal)
{
    for (size_t ch = 0; ch < host.rendered.size(); ++ch)
        for (int t = 0; t < int(host.rendered[ch].size()); ++t)
        {
            const float expected = t >= delay ? signal(int(ch), t - delay) : 0.0f;
            ASSERT_EQ(host.rendered[ch][size_t(t)], expected) << "channel " << ch << " time " << t;
        }
}
