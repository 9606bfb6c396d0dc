// The CLAP editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor opened, closed and opened again in this process.
#include "ClapTestInstance.h"
#include "HostRunner.h"

#include "formats/clap/ZQ_CLAP_Plugin.h"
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
using Made = ClapTestInstance::Made;

using Picture = EditorPicture;

struct Editor
{
    explicit Editor(ClapTestHost::Options options = {}) : instance(options, Made::InProcess)
    {
        gui = instance.host.extension<clap_plugin_gui>(instance.plugin, CLAP_EXT_GUI);
    }
    bool open(uintptr_t parent)
    {
        if (!gui->create(instance.plugin, CLAP_WINDOW_API_X11, false)) return false;
        clap_window window{CLAP_WINDOW_API_X11, {}};
        window.x11 = clap_xwnd(parent);
        return gui->set_parent(instance.plugin, &window);
    }
    std::pair<int32_t, int32_t> size() const
    {
        uint32_t width = 0, height = 0;
        gui->get_size(instance.plugin, &width, &height);
        return {int32_t(width), int32_t(height)};
    }
    ZQ_CLAP_Plugin& adapter() const
    {
        return *static_cast<ZQ_CLAP_Plugin*>(static_cast<ZQ_ClapPluginBase*>(instance.plugin->plugin_data));
    }
    void close() { gui->destroy(instance.plugin); }

    ClapTestInstance instance;
    const clap_plugin_gui* gui = nullptr;
};

constexpr uint32_t runMs = 600;

// The editor on the offscreen back end after a moment of host time.
Picture offscreenPicture()
{
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    Picture picture;
    {
        Editor editor;
        const uintptr_t parent = windows.createHostWindow(0, 800, 590);
        EXPECT_TRUE(editor.open(parent));
        editor.instance.host.runTimers(editor.instance.plugin, runMs);
        std::tie(picture.width, picture.height) = editor.size();
        picture.pixels = windows.getPixels(editor.adapter().getWindow()->getHandle());
        editor.close();
    }
    ZQ_WindowBackend::setCurrent(nullptr);
    return picture;
}

// The editor in a top-level window of this process's own connection, as a host embeds it; its timer
// drains the editor's events, since this host watches no descriptor.
Picture x11Picture(ZQ_X11Windows& host)
{
    ClapTestHost::Options options;
    options.fdSupport = false;
    Editor editor(options);
    Picture picture;
    const uintptr_t top = host.createTopLevel(800, 590);
    EXPECT_TRUE(editor.open(top));
    std::tie(picture.width, picture.height) = editor.size();
    host.resize(top, picture.width, picture.height);
    for (uint32_t ms = 0; ms < runMs; ms += 25)
    {
        editor.instance.host.runTimers(editor.instance.plugin, 25);
        host.dispatchEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.sync();
    picture.pixels = host.getImage(top, picture.width, picture.height);
    editor.close();
    host.destroyWindow(top);
    return picture;
}

class ClapEditorX11 : public HostEndToEnd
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
        HostRun run = runHost({"editor", "--format", "clap", "--png", png});
        EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        ZQ_PngImage image;
        EXPECT_TRUE(readPng(png, image)) << png;
        return {image.width, image.height, image.pixels};
    }
};
} // namespace

TEST_F(ClapEditorX11, TheHostsEditorShowsTheOffscreenPictureEveryTime)
{
    const Picture offscreen = offscreenPicture();
    ASSERT_EQ(offscreen.width, 800);
    ASSERT_EQ(offscreen.pixels.size(), size_t(offscreen.width) * size_t(offscreen.height));
    const Picture first = hostPicture("first.png");
    EXPECT_EQ(differingPixels(first, offscreen, "clap-editor-host"), 0u);
    const Picture second = hostPicture("second.png");
    EXPECT_EQ(differingPixels(second, first, "clap-editor-host-again"), 0u);
}

// The bundle's editor finds the product's own script in the data folder beside it and fits the
// window to it, with the GUI-building editor off.
TEST_F(ClapEditorX11, TheBundlesEditorShowsTheProductsScript)
{
    const std::string png = path("product.png");
    HostRun run = runHost({"editor", "--format", "clap", "--png", png});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_NE(run.err.find("ZOF2.data/Data/Scripts/ZOF2.txt"), std::string::npos) << "the script was looked for there";
    EXPECT_EQ(run.err.find("Installation Issue"), std::string::npos) << "and found";
    EXPECT_EQ(run.err.find("EDITABLE:"), std::string::npos);
    ZQ_PngImage image;
    ASSERT_TRUE(readPng(png, image)) << png;
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 560);
}

// A render that also takes the editor's picture, at a GUI scale of its own.
TEST_F(ClapEditorX11, ARenderWithEditorPngWritesTheEditorAtTheGuiScale)
{
    const Picture plain = hostPicture("plain.png");
    const std::string png = path("scaled.png");
    HostRun run = runHost({"render", "--format", "clap", "--impulse", "--seconds", "0.1", "--out",
                           path("out.wav"), "--editor-png", png, "--gui-scale", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_TRUE(std::filesystem::exists(path("out.wav")));
    ZQ_PngImage scaled;
    ASSERT_TRUE(readPng(png, scaled)) << png;
    EXPECT_EQ(scaled.width, int32_t(plain.width * 1.5));
    EXPECT_EQ(scaled.height, int32_t(plain.height * 1.5));
}

// In one process: the window class and the connection behind it go with the first editor and come
// back with the second.
TEST_F(ClapEditorX11, AnEditorClosedAndOpenedAgainShowsTheSamePicture)
{
    ZQ_X11Windows host;
    const Picture first = x11Picture(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture(host);
    EXPECT_EQ(differingPixels(second, first, "clap-editor-x11-again"), 0u);
}

// Runs anywhere: the display is taken away.
TEST(ClapEditorWithoutDisplay, TheHostSaysSoAndFails)
{
    const fs::path folder = fs::temp_directory_path() / ("zof2-host-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bp::environment environment = boost::this_process::environment();
    environment.erase("DISPLAY");
    const fs::path err = folder / "stderr.txt";
    const int code = bp::system(bp::exe = ZOF2_HOST_PATH,
                                bp::args = {"editor", "--format", "clap", "--png", (folder / "x.png").string()},
                                environment, bp::std_out > bp::null, bp::std_err > err.string(),
                                bp::std_in < bp::null);
    const std::string text = readText(err);
    fs::remove_all(folder);
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("zof2-host: no X display\n"), std::string::npos) << text;
}
