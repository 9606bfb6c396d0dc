#pragma once
// One CLAP plug-in created, initialised and activated by a ClapTestHost, with its extensions and the
// calls a test makes through them; destroyed at the end.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// One created, initialised and active plug-in with its extensions, destroyed at the end.
struct ClapTestInstance
{
    enum class Made
    {
        ByBundle,
        InProcess,
    };
    explicit ClapTestInstance(ClapTestHost::Options options = {}, Made made = Made::ByBundle) : host(options)
    {
        plugin = made == Made::InProcess ? host.createInProcess() : host.create();
        if (!plugin) return;
        params = host.extension<clap_plugin_params>(plugin, CLAP_EXT_PARAMS);
        state = host.extension<clap_plugin_state>(plugin, CLAP_EXT_STATE);
        active = plugin->activate(plugin, 48000.0, 1, 512);
    }
    ~ClapTestInstance()
    {
        if (!plugin) return;
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }

    // The published id of the parameter whose module section and name are given; CLAP_INVALID_ID if none.
    clap_id find(const char* section, const char* name) const
    {
        for (uint32_t i = 0, n = params->count(plugin); i < n; ++i)
        {
            clap_param_info info{};
            params->get_info(plugin, i, &info);
            const size_t length = std::strlen(section);
            if (std::strncmp(info.module, section, length) == 0 && info.module[length] == ':' &&
                std::strcmp(info.name, name) == 0)
                return info.id;
        }
        return CLAP_INVALID_ID;
    }
    double value(clap_id id) const
    {
        double v = -1.0;
        EXPECT_TRUE(params->get_value(plugin, id, &v));
        return v;
    }
    std::vector<double> values() const
    {
        std::vector<double> all;
        for (uint32_t i = 0, n = params->count(plugin); i < n; ++i)
            all.push_back(value(i));
        return all;
    }
    std::string text(clap_id id, double v) const
    {
        char buffer[64] = {};
        return params->value_to_text(plugin, id, v, buffer, sizeof buffer) ? buffer : "<false>";
    }
    // One block on the "audio thread"; frames 0 passes no audio buffers at all.
    clap_process_status run(uint32_t frames, ClapInputEvents* events = nullptr,
                            ClapOutputEvents* out = nullptr)
    {
        std::vector<float> left(frames, 0.25f), right(frames, 0.25f), outLeft(frames), outRight(frames);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
        const clap_process block{-1,
                                 frames,
                                 nullptr,
                                 frames ? &inPort : nullptr,
                                 frames ? &outPort : nullptr,
                                 frames ? 1u : 0u,
                                 frames ? 1u : 0u,
                                 events ? &events->list : nullptr,
                                 out ? &out->list : nullptr};
        host.onAudioThread = true;
        if (!processing) processing = plugin->start_processing(plugin);
        const clap_process_status status = plugin->process(plugin, &block);
        host.onAudioThread = false;
        return status;
    }
    // The left output for `input` on both channels, in blocks of 512 frames.
    std::vector<float> respond(const std::vector<float>& input)
    {
        std::vector<float> left;
        for (size_t at = 0; at < input.size(); at += 512)
        {
            const uint32_t frames = uint32_t(std::min<size_t>(512, input.size() - at));
            std::vector<float> in(input.begin() + long(at), input.begin() + long(at + frames));
            std::vector<float> outLeft(frames), outRight(frames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
            clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
            const clap_process block{-1, frames, nullptr, &inPort, &outPort, 1, 1, nullptr, nullptr};
            host.onAudioThread = true;
            if (!processing) processing = plugin->start_processing(plugin);
            plugin->process(plugin, &block);
            host.onAudioThread = false;
            left.insert(left.end(), outLeft.begin(), outLeft.end());
        }
        return left;
    }
    // What a host does when the plug-in asks for a restart.
    void restart()
    {
        if (processing) plugin->stop_processing(plugin);
        processing = false;
        plugin->deactivate(plugin);
        active = plugin->activate(plugin, 48000.0, 1, 512);
    }
    std::string save() const
    {
        std::string text;
        const clap_ostream stream{&text,
                                  [](const clap_ostream* s, const void* b, uint64_t n) -> int64_t
                                  {
                                      static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(b),
                                                                                n);
                                      return int64_t(n);
                                  }};
        EXPECT_TRUE(state->save(plugin, &stream));
        return text;
    }
    bool load(const std::string& text) const
    {
        ClapTextStream stream(text);
        return state->load(plugin, &stream.stream);
    }

    ClapTestHost host;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    bool active = false;
    bool processing = false;
};
