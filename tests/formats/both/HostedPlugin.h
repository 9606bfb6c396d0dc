#pragma once
// One plug-in instance in either format, seen as a host sees it: its published parameters, values set
// as a host sets them, and the state bytes the host stores and hands back.
#include "ClapTestInstance.h"
#include "Vst3Module.h"
#include "Vst3TestInstance.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostedPlugin
{
  public:
    struct Parameter
    {
        uint32_t id;
        std::string name;
        double minValue, maxValue, defaultValue;
        int32_t steps; // 0: continuous
    };

    virtual ~HostedPlugin() = default;
    virtual const char* format() const = 0;
    virtual std::vector<Parameter> parameters() = 0;
    // One value per published parameter, as exact as the format lets a host read it.
    virtual std::vector<double> values() = 0;
    // Sets parameter `id` to the point `position` (0 to 1) of its range.
    virtual void setPosition(uint32_t id, double position) = 0;
    // One block of 512 frames of a steady signal, on the "audio thread"; the CLAP process status, -1
    // for VST 3.
    virtual int process() = 0;
    // The tail in samples, infiniteTail for an infinite one, and how often the host heard it changed.
    static constexpr uint64_t infiniteTail = UINT64_MAX;
    virtual uint64_t tail() = 0;
    virtual int tailNotices() = 0;
    virtual std::string save() = 0;
    // True when the plug-in accepted the bytes.
    virtual bool load(const std::string& bytes) = 0;
    // The state text inside saved bytes, and the bytes a host would store for a text.
    virtual std::string textOf(const std::string& bytes) const = 0;
    virtual std::string bytesOf(const std::string& text) const = 0;

    static std::unique_ptr<HostedPlugin> clap();
    static std::unique_ptr<HostedPlugin> vst3();

    // The parameter of a test run in both formats, clap then vst3, and the name it gives the test.
    using Factory = std::function<std::unique_ptr<HostedPlugin>()>;
    static std::string testName(const ::testing::TestParamInfo<Factory>& info)
    {
        return info.index == 0 ? "Clap" : "Vst3";
    }
};

class ClapHostedPlugin : public HostedPlugin
{
  public:
    ClapHostedPlugin() { EXPECT_TRUE(plugin.plugin && plugin.active); }
    const char* format() const override { return "CLAP"; }
    std::vector<Parameter> parameters() override
    {
        std::vector<Parameter> list;
        for (uint32_t i = 0, n = plugin.params->count(plugin.plugin); i < n; ++i)
        {
            clap_param_info info{};
            EXPECT_TRUE(plugin.params->get_info(plugin.plugin, i, &info));
            const bool stepped = info.flags & CLAP_PARAM_IS_STEPPED;
            list.push_back({info.id, info.name, info.min_value, info.max_value, info.default_value,
                            stepped ? int32_t(std::lround(info.max_value - info.min_value)) : 0});
        }
        return list;
    }
    std::vector<double> values() override { return plugin.values(); }
    void setPosition(uint32_t id, double position) override
    {
        clap_param_info info{};
        plugin.params->get_info(plugin.plugin, id, &info);
        ClapInputEvents events;
        events.addValue(id, info.min_value + position * (info.max_value - info.min_value));
        plugin.run(0, &events);
    }
    int process() override
    {
        const clap_process_status status = plugin.run(512);
        EXPECT_NE(status, CLAP_PROCESS_ERROR);
        return status;
    }
    uint64_t tail() override
    {
        const auto* extension = plugin.host.extension<clap_plugin_tail>(plugin.plugin, CLAP_EXT_TAIL);
        EXPECT_NE(extension, nullptr);
        const uint32_t samples = extension ? extension->get(plugin.plugin) : 0;
        return samples >= uint32_t(INT32_MAX) ? infiniteTail : samples;
    }
    int tailNotices() override { return plugin.host.tailChanges; }
    std::string save() override { return plugin.save(); }
    bool load(const std::string& bytes) override { return plugin.load(bytes); }
    std::string textOf(const std::string& bytes) const override { return bytes; }
    std::string bytesOf(const std::string& text) const override { return text; }

    ClapTestInstance plugin;
};

class Vst3HostedPlugin : public HostedPlugin
{
  public:
    Vst3HostedPlugin() : module(zqBuiltVst3Bundle()), plugin(module.factory(), module.audioClass().cid, "tests")
    {
        plugin.setup();
        plugin.controller->setComponentHandler(&handler);
    }
    ~Vst3HostedPlugin() override { plugin.controller->setComponentHandler(nullptr); }
    const char* format() const override { return "VST 3"; }
    std::vector<Parameter> parameters() override
    {
        std::vector<Parameter> list;
        vst3::ParameterInfo info{};
        for (int32_t i = 0;
             plugin.controller->getParameterInfo(i, info) == vst3::kResultOk && info.id < 100000; ++i)
            list.push_back({info.id, vst3host::narrow(info.title),
                            plugin.controller->normalizedParamToPlain(info.id, 0.0),
                            plugin.controller->normalizedParamToPlain(info.id, 1.0),
                            plugin.controller->normalizedParamToPlain(info.id, info.defaultNormalizedValue),
                            info.stepCount});
        return list;
    }
    // Normalised values: the engine's own value is not readable through the interface.
    std::vector<double> values() override
    {
        std::vector<double> all;
        vst3::ParameterInfo info{};
        for (int32_t i = 0;
             plugin.controller->getParameterInfo(i, info) == vst3::kResultOk && info.id < 100000; ++i)
            all.push_back(plugin.controller->getParamNormalized(info.id));
        return all;
    }
    void setPosition(uint32_t id, double position) override
    {
        EXPECT_EQ(plugin.controller->setParamNormalized(id, position), vst3::kResultOk);
    }
    int process() override
    {
        std::vector<float> left(512, 0.25f), right(512, -0.25f), outLeft(512), outRight(512);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        vst3::AudioBusBuffers inputBus{2, 0, {inputs}};
        vst3::AudioBusBuffers outputBus{2, 0, {outputs}};
        vst3host::ParameterChanges inputChanges, outputChanges;
        vst3::ProcessData data{};
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = 512;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;
        EXPECT_EQ(plugin.processor->process(data), vst3::kResultOk);
        return -1;
    }
    uint64_t tail() override
    {
        const vst3::uint32 samples = plugin.processor->getTailSamples();
        return samples == vst3::kInfiniteTail ? infiniteTail : samples;
    }
    // The SDK has the tail asked for again after a latency restart.
    int tailNotices() override
    {
        int count = 0;
        for (vst3::int32 flags : handler.restarts)
            count += (flags & vst3::kLatencyChanged) != 0;
        return count;
    }
    std::string save() override { return plugin.state(); }
    // The component and the controller must agree on every stream.
    bool load(const std::string& bytes) override
    {
        vst3host::MemoryStream forController(bytes);
        const vst3::tresult controllerResult = plugin.controller->setComponentState(&forController);
        vst3host::MemoryStream forComponent(bytes);
        const vst3::tresult result = plugin.component->setState(&forComponent);
        EXPECT_EQ(controllerResult == vst3::kResultOk, result == vst3::kResultOk) << "setComponentState";
        return result == vst3::kResultOk;
    }
    std::string textOf(const std::string& bytes) const override { return bytes.substr(4); }
    std::string bytesOf(const std::string& text) const override { return stateStream(text); }

    Vst3Module module;
    Vst3TestInstance plugin;
    vst3host::ComponentHandler handler;
};

inline std::unique_ptr<HostedPlugin> HostedPlugin::clap()
{
    return std::make_unique<ClapHostedPlugin>();
}

inline std::unique_ptr<HostedPlugin> HostedPlugin::vst3()
{
    return std::make_unique<Vst3HostedPlugin>();
}
