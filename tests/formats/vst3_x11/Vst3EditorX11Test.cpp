// The VST 3 editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor removed and attached again in this process.
#include "HostRunner.h"
#include "Vst3HostObjects.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "platform/ZQ_PngFile.h"
#include "platform/ZQ_WindowBackend.h"
#include "platform/ZQ_X11Windows.h"
#include "support/EditorPicture.h"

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
    Editor()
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
    std::pair<int32_t, int32_t> size() const
    {
        vst3::ViewRect rect{};
        view->getSize(&rect);
        return {rect.getWidth(), rect.getHeight()};
    }
    // Host time: the frame's timers, and the descriptors it watches as if they were readable.
    void run(uint32_t milliseconds, ZQ_X11Windows* host = nullptr)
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

    vst3host::Application application{"zof2 tests"};
    vst3host::PlugFrame frame;
    ZQ_VST3_Processor* plugin = nullptr;
    ZQ_VST3_ViewInterface* view = nullptr;
};

constexpr uint32_t runMs = 600;

Picture offscreenPicture()
{
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    Picture picture;
    {
        Editor editor;
        const uintptr_t parent = windows.createHostWindow(0, 800, 590);
        EXPECT_TRUE(editor.open(parent));
        editor.run(runMs);
        std::tie(picture.width, picture.height) = editor.size();
        picture.pixels = windows.getPixels(editor.view->getWindowHandle());
    }
    ZQ_WindowBackend::setCurrent(nullptr);
    return picture;
}

// The editor in a top-level window of this process's own connection, as a host embeds it.
Picture x11Picture(ZQ_X11Windows& host)
{
    Editor editor;
    Picture picture;
    const uintptr_t top = host.createTopLevel(320, 240);
    editor.frame.resizeWindow = [&](int32_t width, int32_t height)
    {
        host.resize(top, width, height);
        return true;
    };
    EXPECT_TRUE(editor.open(top));
    EXPECT_FALSE(editor.frame.eventHandlers.empty()) << "the X connection is watched by the host's loop";
    std::tie(picture.width, picture.height) = editor.size();
    editor.run(runMs, &host);
    host.sync();
    picture.pixels = host.getImage(top, picture.width, picture.height);
    editor.view->removed();
    EXPECT_TRUE(editor.frame.timers.empty());
    EXPECT_TRUE(editor.frame.eventHandlers.empty());
    host.destroyWindow(top);
    return picture;
}

class Vst3EditorX11 : public HostEndToEnd
{
  protected:
    void SetUp() override
    {
        HostEndToEnd::SetUp();
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        // The offscreen editor has no pointer over it; neither may the real one.
        ZQ_X11Windows pointer;
        pointer.createTopLevel(1, 1, 1270, 1010);
        pointer.warpPointer(1275, 1015);
        pointer.sync();
    }

    Picture hostPicture(const std::string& name)
    {
        const std::string png = path(name.c_str());
        HostRun run = runHost({"editor", "--format", "vst3", "--png", png});
        EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        EXPECT_NE(run.out.find("editor: resizeView 800 x 560\n"), std::string::npos) << run.out;
        ZQ_PngImage image;
        EXPECT_TRUE(readPng(png, image)) << png;
        return {image.width, image.height, image.pixels};
    }
};
} // namespace

TEST_F(Vst3EditorX11, TheHostsEditorShowsTheOffscreenPicture)
{
    const Picture offscreen = offscreenPicture();
    ASSERT_EQ(offscreen.width, 800);
    ASSERT_EQ(offscreen.pixels.size(), size_t(offscreen.width) * size_t(offscreen.height));
    const Picture shown = hostPicture("editor.png");
    EXPECT_EQ(shown.width, 800) << "the host's window took the size the view asked for";
    EXPECT_EQ(differingPixels(shown, offscreen, "vst3-editor-host"), 0u);
}

// In one process: the window class and the connection behind it go with the first editor and come
// back with the second.
TEST_F(Vst3EditorX11, AnEditorRemovedAndAttachedAgainShowsTheSamePicture)
{
    ZQ_X11Windows host;
    const Picture first = x11Picture(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture(host);
    EXPECT_EQ(differingPixels(second, first, "vst3-editor-x11-again"), 0u);
}

// Runs anywhere: the display is taken away.
TEST(Vst3EditorWithoutDisplay, TheHostSaysSoAndFails)
{
    const fs::path folder =
        fs::temp_directory_path() / ("zof2-host-vst3-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bp::environment environment = boost::this_process::environment();
    environment.erase("DISPLAY");
    const fs::path err = folder / "stderr.txt";
    const int code =
        bp::system(bp::exe = ZOF2_HOST_PATH,
                   bp::args = {"editor", "--format", "vst3", "--png", (folder / "x.png").string()},
                   environment, bp::std_out > bp::null, bp::std_err > err.string(), bp::std_in < bp::null);
    const std::string text = readText(err);
    fs::remove_all(folder);
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("zof2-host: no X display\n"), std::string::npos) << text;
}
