#include "Vst2EditorLoop.h"

#include "HostError.h"
#include "HostWindowCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr auto idleInterval = std::chrono::milliseconds(10);
} // namespace

Vst2EditorLoop::Vst2EditorLoop(Vst2Effect& effect) : effect(effect)
{
    if (!(effect.effect()->flags & effFlagsHasEditor)) throw HostError("the VST 2 plug-in has no editor");
    // A host makes its window as large as the editor says before it opens.
    ERect* rect = nullptr;
    int32_t width = 800, height = 590;
    if (effect.dispatch(effEditGetRect, 0, 0, &rect) && rect && rect->right > rect->left && rect->bottom > rect->top)
    {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    topLevel = windows.createTopLevel(width, height);
    if (!topLevel) throw HostError("no X display");
    effect.answers.abilities.push_back("sizeWindow");
    effect.answers.sizeWindow = [this](VstInt32 newWidth, VstInt32 newHeight)
    {
        if (newWidth <= 0 || newHeight <= 0 || newWidth > maxEditorSide || newHeight > maxEditorSide)
            return false;
        windows.resize(topLevel, newWidth, newHeight);
        return true;
    };
}

Vst2EditorLoop::~Vst2EditorLoop()
{
    close();
    effect.answers.sizeWindow = nullptr;
    windows.destroyWindow(topLevel);
}

void Vst2EditorLoop::open()
{
    if (effect.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(topLevel)) != 1)
        throw HostError("the VST 2 editor did not open in the window");
    opened = true;
}

void Vst2EditorLoop::run(int32_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end)
    {
        windows.dispatchEvents();
        effect.dispatch(effEditIdle);
        std::this_thread::sleep_for(idleInterval);
    }
}

std::vector<uint32_t> Vst2EditorLoop::capture(int32_t& width, int32_t& height)
{
    return captureWindow(windows, topLevel, width, height);
}

void Vst2EditorLoop::close()
{
    if (!opened) return;
    effect.dispatch(effEditClose);
    opened = false;
}
