#include "Vst3EditorLoop.h"

#include "HostError.h"
#include "HostWindowCapture.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace
{
// Smaller than any editor, so that the window has the editor's size only once the view asked for it.
constexpr int32_t vst3InitialWidth = 320;
constexpr int32_t vst3InitialHeight = 240;
constexpr int pollMs = 5;
} // namespace

Vst3EditorLoop::Vst3EditorLoop()
{
    topLevel = windows.createTopLevel(vst3InitialWidth, vst3InitialHeight);
    if (!topLevel) throw HostError("no X display");
    frame.resizeWindow = [this](int32_t width, int32_t height)
    {
        if (width <= 0 || height <= 0 || width > maxEditorSide || height > maxEditorSide) return false;
        windows.resize(topLevel, width, height);
        return true;
    };
}

Vst3EditorLoop::~Vst3EditorLoop()
{
    close();
    windows.destroyWindow(topLevel);
}

void Vst3EditorLoop::open(vst3::IPlugView* opened, double scale)
{
    view = opened;
    if (view->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultTrue)
        throw HostError("the VST 3 plug-in has no embedded X11 editor");
    view->setFrame(&frame);
    if (scale != 1.0)
    {
        void* found = nullptr;
        if (view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), &found) != vst3::kResultOk ||
            !found)
            throw HostError("the VST 3 editor takes no scale");
        auto* scaling = static_cast<vst3::IPlugViewContentScaleSupport*>(found);
        const vst3::tresult result = scaling->setContentScaleFactor(float(scale));
        scaling->release();
        if (result != vst3::kResultTrue) throw HostError("the VST 3 editor refused the scale");
    }
    if (view->attached(reinterpret_cast<void*>(topLevel), vst3::kPlatformTypeX11EmbedWindowID) !=
        vst3::kResultOk)
        throw HostError("the VST 3 editor did not open in the window");
}

void Vst3EditorLoop::run(int32_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(milliseconds);
    int64_t timersRan = 0;
    for (Clock::time_point now = start; now < end; now = Clock::now())
    {
        std::vector<pollfd> watched;
        for (const auto& entry : frame.eventHandlers)
            watched.push_back({entry.fd, POLLIN, 0});
        if (poll(watched.data(), nfds_t(watched.size()), pollMs) > 0)
            for (const pollfd& entry : watched)
                if (entry.revents) frame.fireDescriptor(entry.fd);
        windows.dispatchEvents();
        const int64_t elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        frame.runTimers(uint64_t(std::max<int64_t>(elapsed - timersRan, 0)));
        timersRan = std::max(elapsed, timersRan);
    }
}

std::vector<uint32_t> Vst3EditorLoop::capture(int32_t& width, int32_t& height)
{
    return captureWindow(windows, topLevel, width, height);
}

void Vst3EditorLoop::close()
{
    if (!view) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
}
