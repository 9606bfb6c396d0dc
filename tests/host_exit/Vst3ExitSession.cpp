#include "Vst3ExitSession.h"

#include "HostError.h"

#include <vector>

// What a host's own teardown does, whenever it runs.
Vst3ExitSession::~Vst3ExitSession()
{
    if (view)
    {
        view->removed();
        view->release();
    }
    if (active) component->setActive(false);
    if (controller)
    {
        controller->setComponentHandler(nullptr);
        controller->release();
    }
    if (processor) processor->release();
    if (component)
    {
        component->terminate();
        component->release();
    }
}

bool Vst3ExitSession::open(const std::string& path, bool editor)
{
    try
    {
        module = std::make_unique<Vst3Module>(path);
    }
    catch (const HostError& error)
    {
        return fail(error.what());
    }
    void* object = nullptr;
    if (module->factory()->createInstance(module->audioClass().cid, vst3::IComponent::iid.data(), &object) !=
            vst3::kResultOk ||
        !object)
        return fail("no VST 3 instance");
    component = static_cast<vst3::IComponent*>(object);
    if (component->initialize(&application) != vst3::kResultOk)
        return fail("the VST 3 instance did not start");
    component->queryInterface(vst3::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
    component->queryInterface(vst3::IEditController::iid.data(), reinterpret_cast<void**>(&controller));
    if (!processor || !controller) return fail("no VST 3 processor or controller");
    controller->setComponentHandler(&handler);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
    if (processor->setupProcessing(setup) != vst3::kResultOk) return fail("no VST 3 processing set-up");
    active = component->setActive(true) == vst3::kResultOk;
    process();
    if (!editor) return true;
    if (!window.id()) noDisplay();
    view = controller->createView("editor");
    if (!view) return fail("no VST 3 view");
    view->setFrame(&frame);
    if (view->attached(reinterpret_cast<void*>(uintptr_t(window.id())),
                       vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultOk)
        return fail("the VST 3 view did not open");
    frame.runTimers(100);
    window.sync();
    return true;
}

void Vst3ExitSession::process()
{
    constexpr int32_t frames = 512;
    std::vector<float> left(frames, 0.25f), right(frames, 0.25f), outLeft(frames), outRight(frames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    vst3::AudioBusBuffers inputBus{2, 0, {inputs}};
    vst3::AudioBusBuffers outputBus{2, 0, {outputs}};
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    processor->setProcessing(true);
    processor->process(data);
    processor->setProcessing(false);
}
