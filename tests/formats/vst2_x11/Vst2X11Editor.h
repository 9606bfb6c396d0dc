#pragma once
// The VST 2 effect from the entry linked in, with the host harness answering it (X11EditorPicture.h
// describes what an Editor offers).
#include "Vst2Effect.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "formats/vst2/ZQ_VST_Entry.h"
#include "formats/vst2/ZQ_VST_View_Interface.h"
#include "formats/vst2/abi/AudioEffect.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

struct Vst2X11Editor
{
    static constexpr std::pair<int32_t, int32_t> firstTopLevelSize{800, 590};

    explicit Vst2X11Editor(EditorWindows)
    {
        host.answers.abilities = {"sizeWindow"};
        EXPECT_NE(host.open(ZQ_VST_Entry::createEffect), nullptr);
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        host.dispatch(effMainsChanged, 0, 1);
    }
    bool open(uintptr_t parent) { return host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1; }
    // The host's window takes each size the editor asks the host for; `Host` owns that window.
    template <class Host>
    bool embed(Host& windows, uintptr_t top)
    {
        host.answers.sizeWindow = [&windows, top](VstInt32 width, VstInt32 height)
        {
            windows.resize(top, width, height);
            return true;
        };
        return open(top);
    }
    std::pair<int32_t, int32_t> size() const
    {
        ERect* rect = nullptr;
        host.dispatch(effEditGetRect, 0, 0, &rect);
        return {rect->right - rect->left, rect->bottom - rect->top};
    }
    ZQ_VST_Editor& editor() const
    {
        return *static_cast<ZQ_VST_Editor*>(static_cast<AudioEffect*>(host.effect()->object)->getEditor());
    }
    uintptr_t windowHandle() const { return editor().getWindowHandle(); }
    ZQ_View_Interface& bridge() const { return *editor().getViewInterface(); }
    // The host's idle calls for that long, with its own window system's events between them.
    void run(uint32_t milliseconds, ZQ_X11Windows* windows)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (windows) windows->dispatchEvents();
            host.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void close()
    {
        host.dispatch(effEditClose);
        EXPECT_EQ(editor().getWindow(), nullptr);
    }

    // The host's state: the effect's bank chunk.
    std::string save() const
    {
        void* data = nullptr;
        const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
        return size > 0 && data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    bool load(std::string bytes) const
    {
        return host.dispatch(effSetChunk, 0, VstIntPtr(bytes.size()), bytes.data()) == 1;
    }

    Vst2Effect host;
};
