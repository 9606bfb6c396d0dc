#include "Vst2ExitSession.h"

#include "HostError.h"

#include <vector>

// What a host's own teardown does, whenever it runs; the effect goes before its library.
Vst2ExitSession::~Vst2ExitSession()
{
    if (editorOpen) effect->dispatch(effEditClose);
    if (resumed) effect->dispatch(effMainsChanged, 0, 0);
    effect.reset();
}

bool Vst2ExitSession::open(const std::string& path, bool editor)
{
    try
    {
        library = std::make_unique<Vst2Library>(path);
    }
    catch (const HostError& error)
    {
        return fail(error.what());
    }
    effect = std::make_unique<Vst2Effect>();
    if (!effect->open(library->entry())) return fail("no VST 2 effect");
    effect->dispatch(effOpen);
    effect->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatch(effSetBlockSize, 0, 512);
    effect->dispatch(effMainsChanged, 0, 1);
    resumed = true;
    process();
    if (!editor) return true;
    if (!window.id()) noDisplay();
    editorOpen = effect->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window.id()))) != 0;
    if (!editorOpen) return fail("the VST 2 editor did not open");
    window.sync();
    return true;
}

void Vst2ExitSession::process()
{
    constexpr int32_t frames = 512;
    std::vector<float> left(frames, 0.25f), right(frames, 0.25f), outLeft(frames), outRight(frames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    AEffect* record = effect->effect();
    record->processReplacing(record, inputs, outputs, frames);
}
