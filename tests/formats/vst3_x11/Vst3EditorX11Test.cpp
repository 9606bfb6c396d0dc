// The VST 3 editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor removed and attached again in this process.
#include "Vst3HostObjects.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "support/ReadOnlyInstallEditor.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using Picture = EditorPicture;

// One instance of the adapter linked in, with its view in a frame of the test's own.
struct Editor
{
    static constexpr std::pair<int32_t, int32_t> firstTopLevelSize{320, 240};

    explicit Editor(EditorWindows)
    {
        plugin = new ZQ_VST3_Processor_ZOF2();
        EXPECT_EQ(plugin->initialize(&application), vst3::kResultOk);
        view = static_cast<ZQ_VST3_ViewInterface*>(plugin->createView("editor"));
        view->setFrame(&frame);
    }
    ~Editor()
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

    vst3host::Application application{"zof2 tests"};
    vst3host::PlugFrame frame;
    ZQ_VST3_Processor* plugin = nullptr;
    ZQ_VST3_ViewInterface* view = nullptr;
};

class Vst3EditorX11 : public X11EditorPicture
{
  protected:
    Vst3EditorX11() : X11EditorPicture("vst3", "editor: resizeView 1000 x 700\n") {}
};

class Vst3ReadOnlyInstall : public ReadOnlyInstallEditor
{
  protected:
    Vst3ReadOnlyInstall() : ReadOnlyInstallEditor("vst3") {}
};
} // namespace

TEST_F(Vst3EditorX11, TheHostsEditorShowsTheOffscreenPicture)
{
    const Picture offscreen = offscreenPicture<Editor>();
    ASSERT_EQ(offscreen.width, 1000);
    ASSERT_EQ(offscreen.pixels.size(), size_t(offscreen.width) * size_t(offscreen.height));
    const Picture shown = hostPicture("editor.png");
    EXPECT_EQ(shown.width, 1000) << "the host's window took the size the view asked for";
    EXPECT_EQ(differingPixels(shown, offscreen, "vst3-editor-host"), 0u);
}

// In one process: the window class and the connection behind it go with the first editor and come
// back with the second.
TEST_F(Vst3EditorX11, AnEditorRemovedAndAttachedAgainShowsTheSamePicture)
{
    ZQ_X11Windows host;
    const Picture first = x11Picture<Editor>(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture<Editor>(host);
    EXPECT_EQ(differingPixels(second, first, "vst3-editor-x11-again"), 0u);
}

// Hosts that check XEmbed (the VST 3 SDK's editorhost among them) show the same editor.
TEST_F(Vst3EditorX11, AnXEmbedEmbedderShowsTheEditorItShowsWithoutOne)
{
    expectXEmbedShowsTheSameEditor<Editor>("vst3-editor-xembed");
}

// Runs anywhere: the display is taken away.
TEST(Vst3EditorWithoutDisplay, TheHostSaysSoAndFails)
{
    expectHostFailsWithoutDisplay("vst3");
}

// With the product's script the view answers one size before and after it is attached.
TEST_F(Vst3EditorX11, TheViewAnswersOneSizeBeforeAndAfterItIsAttached)
{
    openOffscreenAtItsOwnSize<Editor>(
        [](Editor& editor, std::pair<int32_t, int32_t> before)
        {
            EXPECT_EQ(before, std::make_pair(1000, 700));
            EXPECT_EQ(editor.size(), before);
        });
}

TEST_F(Vst3ReadOnlyInstall, TheEditorOpensAndSavesAPresetIntoTheUsersFolder)
{
    expectTheEditorSavesIntoTheUsersFolder<Editor>();
}
