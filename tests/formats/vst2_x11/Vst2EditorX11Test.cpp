// The VST 2 editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor closed and opened again in this process.
#include "HostRunner.h"
#include "Vst2Effect.h"

#include "formats/vst2/ZQ_VST_Editor.h"
#include "formats/vst2/abi/AudioEffect.h"
#include "formats/vst2/ZQ_VST_Entry.h"
#include "formats/common/ZQ_WindowsWindow.h"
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

// One effect from the entry linked in, with the host harness answering it.
struct Editor
{
    Editor()
    {
        host.answers.abilities = {"sizeWindow"};
        EXPECT_NE(host.open(ZQ_VST_Entry::createEffect), nullptr);
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        host.dispatch(effMainsChanged, 0, 1);
    }
    bool open(uintptr_t parent) { return host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1; }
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
    // The host's idle calls for that long, with its own window system's events between them.
    void run(uint32_t milliseconds, ZQ_X11Windows* windows = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (windows) windows->dispatchEvents();
            host.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    Vst2Effect host;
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
        picture.pixels = windows.getPixels(editor.editor().getWindowHandle());
    }
    ZQ_WindowBackend::setCurrent(nullptr);
    return picture;
}

// The editor in a top-level window of this process's own connection, as a host embeds it.
Picture x11Picture(ZQ_X11Windows& host)
{
    Editor editor;
    Picture picture;
    const uintptr_t top = host.createTopLevel(800, 590);
    editor.host.answers.sizeWindow = [&](VstInt32 width, VstInt32 height)
    {
        host.resize(top, width, height);
        return true;
    };
    EXPECT_TRUE(editor.open(top));
    std::tie(picture.width, picture.height) = editor.size();
    editor.run(runMs, &host);
    host.sync();
    picture.pixels = host.getImage(top, picture.width, picture.height);
    editor.host.dispatch(effEditClose);
    EXPECT_EQ(editor.editor().getWindow(), nullptr);
    host.destroyWindow(top);
    return picture;
}

class Vst2EditorX11 : public HostEndToEnd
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
        HostRun run = runHost({"editor", "--format", "vst2", "--png", png});
        EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        EXPECT_NE(run.out.find("editor: sizeWindow "), std::string::npos) << run.out;
        ZQ_PngImage image;
        EXPECT_TRUE(readPng(png, image)) << png;
        return {image.width, image.height, image.pixels};
    }
};
} // namespace

TEST_F(Vst2EditorX11, TheHostsEditorShowsTheOffscreenPicture)
{
    const Picture offscreen = offscreenPicture();
    ASSERT_GT(offscreen.width, 0);
    ASSERT_EQ(offscreen.pixels.size(), size_t(offscreen.width) * size_t(offscreen.height));
    const Picture shown = hostPicture("editor.png");
    EXPECT_EQ(shown.width, offscreen.width) << "the host's window took the size the editor asked for";
    EXPECT_EQ(differingPixels(shown, offscreen, "vst2-editor-host"), 0u);
}

// In one process: the window class and the connection behind it go with the first editor and come
// back with the second.
TEST_F(Vst2EditorX11, AnEditorClosedAndOpenedAgainShowsTheSamePicture)
{
    ZQ_X11Windows host;
    const Picture first = x11Picture(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture(host);
    EXPECT_EQ(differingPixels(second, first, "vst2-editor-x11-again"), 0u);
}

// Runs anywhere: the display is taken away.
TEST(Vst2EditorWithoutDisplay, TheHostSaysSoAndFails)
{
    const fs::path folder =
        fs::temp_directory_path() / ("zof2-host-vst2-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bp::environment environment = boost::this_process::environment();
    environment.erase("DISPLAY");
    const fs::path err = folder / "stderr.txt";
    const int code =
        bp::system(bp::exe = ZOF2_HOST_PATH,
                   bp::args = {"editor", "--format", "vst2", "--png", (folder / "x.png").string()},
                   environment, bp::std_out > bp::null, bp::std_err > err.string(), bp::std_in < bp::null);
    const std::string text = readText(err);
    fs::remove_all(folder);
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("zof2-host: no X display\n"), std::string::npos) << text;
}
