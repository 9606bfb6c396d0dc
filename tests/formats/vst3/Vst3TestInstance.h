#pragma once
// One plug-in instance created through a factory and initialised with a host application, with its
// interfaces queried and released again at the end.
#include "Vst3HostObjects.h"
#include "formats/vst3/abi/Vst3Controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

struct Vst3TestInstance
{
    vst3host::Application application;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;

    Vst3TestInstance(vst3::IPluginFactory* factory, const vst3::TUID classID, const std::string& hostName)
        : application(hostName)
    {
        void* object = nullptr;
        EXPECT_EQ(factory->createInstance(classID, vst3::IComponent::iid.data(), &object), vst3::kResultOk);
        component = static_cast<vst3::IComponent*>(object);
        if (!component) return;
        EXPECT_EQ(component->initialize(&application), vst3::kResultOk);
        component->queryInterface(vst3::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
        component->queryInterface(vst3::IEditController::iid.data(), reinterpret_cast<void**>(&controller));
    }
    ~Vst3TestInstance()
    {
        if (controller) controller->release();
        if (processor) processor->release();
        if (component)
        {
            component->terminate();
            component->release();
        }
    }
    Vst3TestInstance(const Vst3TestInstance&) = delete;
    Vst3TestInstance& operator=(const Vst3TestInstance&) = delete;

    void setup(int block = 512, double rate = 48000.0)
    {
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, block, rate};
        ASSERT_EQ(processor->setupProcessing(setup), vst3::kResultOk);
    }

    // The state stream's bytes.
    std::string state()
    {
        vst3host::MemoryStream stream;
        EXPECT_EQ(component->getState(&stream), vst3::kResultOk);
        return stream.data();
    }
};

inline std::string stateStream(const std::string& text)
{
    const int32_t length = int32_t(text.size());
    return std::string(reinterpret_cast<const char*>(&length), sizeof length) + text;
}
