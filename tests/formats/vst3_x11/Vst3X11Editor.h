#pragma once
// The VST 3 adapter linked in, its view in a frame of the test's own (X11EditorPicture.h describes what
// an Editor offers).
#include "Vst3HostObjects.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct Vst3X11Editor
{
    static constexpr std::pair<int32_t, int32_t> firstTopLevelSize{320, 240};

    explicit Vst3X11Editor(EditorWindows)
    {
        plugin = new ZQ_VST3_Processor_ZOF2();
        EXPECT_EQ(plugin->initialize(&application), vst3::kResultOk);
        view = static_cast<ZQ_VST3_ViewInterface*>(plugin->createView("editor"));
        view->setFrame(&frame);
    }
    ~Vst3X11Editor()
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
        plugin->terminate();
        plugin->release();
    }
    bool open(uintptr_t parent)
    {
        return view->attached(reinterpret_cast<void*>(parent), vst3::kPlatformTypeX11EmbedWindowID) ==
               vst3::kResultOk;
    }
    // The host's window follows the sizes the view asks the frame for; `Host` owns that window.
    template <class Host>
    bool embed(Host& host, uintptr_t top)
    {
        frame.resizeWindow = [&host, top](int32_t width, int32_t height)
        {
            host.resize(top, width, height);
            return true;
        };
        const bool opened = open(top);
        EXPECT_FALSE(frame.eventHandlers.empty()) << "the X connection is watched by the host's loop";
        return opened;
    }
    std::pair<int32_t, int32_t> size() const
    {
        vst3::ViewRect rect{};
        view->getSize(&rect);
        return {rect.getWidth(), rect.getHeight()};
    }
    uintptr_t windowHandle() const { return view->getWindowHandle(); }
    ZQ_View_Interface& bridge() const { return *view; }
    // Host time: the frame's timers, and the descriptors it watches as if they were readable.
    void run(uint32_t milliseconds, ZQ_X11Windows* host)
    {
        for (uint32_t ms = 0; ms < milliseconds; ms += 25)
        {
            frame.runTimers(25);
            for (const auto& entry : std::vector(frame.eventHandlers))
                frame.fireDescriptor(entry.fd);
            if (!host) continue;
            host->dispatchEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The view leaves the host's loop as it goes.
    void close()
    {
        view->removed();
        EXPECT_TRUE(frame.timers.empty());
        EXPECT_TRUE(frame.eventHandlers.empty());
    }

    // The host's state: the component's, which the controller reads as well.
    std::string save() const
    {
        vst3host::MemoryStream stream;
        EXPECT_EQ(plugin->getState(&stream), vst3::kResultOk);
        return stream.data();
    }
    bool load(const std::string& bytes) const
    {
        vst3host::MemoryStream stream(bytes);
        return plugin->setState(&stream) == vst3::kResultOk;
    }

    vst3host::Application application{"zof2 tests"};
    vst3host::PlugFrame frame;
    ZQ_VST3_Processor* plugin = nullptr;
    ZQ_VST3_ViewInterface* view = nullptr;
};
