#pragma once
// The editor of one format in real X11 windows against the same editor on the offscreen back end:
// the pictures taken in this process and in zof2-host's window, and the host without a display.
// Every test has a data folder of its own beside a link of the built plug-in, holding links to what
// the build's Scripts, Images and Fonts hold: the preset library and the preferences each editor
// writes there stay out of the build tree and out of the other tests' way.
//
// A format's test gives an `Editor`: one instance with its editor, constructed for `EditorWindows`,
// with open(parent), size(), windowHandle(), run(milliseconds, X11 host or null) for host time,
// embed(owner, window) that opens it in that window as a host embeds it (the owner, an X11 back end
// or an XEmbed embedder, resizes the window as the editor asks), and close().
// xembedPicture embeds it in a socket of an XEmbed embedder of another connection.
#include "HostRunner.h"
#include "support/BuildPaths.h"
#include "support/EditorPicture.h"
#include "support/XEmbedEmbedder.h"

#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "platform/ZQ_PngFile.h"
#include "platform/ZQ_WindowBackend.h"
#include "platform/ZQ_X11Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

enum class EditorWindows
{
    Offscreen,
    X11,
};

// How long an editor runs before its picture is taken.
constexpr uint32_t editorRunMs = 600;

// The editor on the offscreen back end after a moment of host time.
template <class Editor>
EditorPicture offscreenPicture()
{
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    EditorPicture picture;
    {
        Editor editor(EditorWindows::Offscreen);
        const uintptr_t parent = windows.createHostWindow(0, 800, 590);
        EXPECT_TRUE(editor.open(parent));
        editor.run(editorRunMs, nullptr);
        std::tie(picture.width, picture.height) = editor.size();
        picture.pixels = windows.getPixels(editor.windowHandle());
        editor.close();
    }
    ZQ_WindowBackend::setCurrent(nullptr);
    return picture;
}

// The editor opened on the offscreen back end in a host window of the size it answered before, and
// handed to `check` with that size while it is open.
template <class Editor, class Check>
void openOffscreenAtItsOwnSize(Check check)
{
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    {
        Editor editor(EditorWindows::Offscreen);
        const std::pair<int32_t, int32_t> before = editor.size();
        EXPECT_TRUE(editor.open(windows.createHostWindow(0, before.first, before.second)));
        check(editor, before);
        editor.close();
    }
    ZQ_WindowBackend::setCurrent(nullptr);
}

// The editor in a top-level window of this process's own connection, as a host embeds it.
template <class Editor>
EditorPicture x11Picture(ZQ_X11Windows& host)
{
    Editor editor(EditorWindows::X11);
    EditorPicture picture;
    const uintptr_t top = host.createTopLevel(Editor::firstTopLevelSize.first, Editor::firstTopLevelSize.second);
    EXPECT_TRUE(editor.embed(host, top));
    std::tie(picture.width, picture.height) = editor.size();
    editor.run(editorRunMs, &host);
    host.sync();
    picture.pixels = host.getImage(top, picture.width, picture.height);
    editor.close();
    host.destroyWindow(top);
    return picture;
}

// The editor in a socket of an XEmbed embedder, as hosts that check the protocol embed it: the
// editor's window carries its _XEMBED_INFO (version 0, mapped), the embedder maps it through that
// and moves the focus in and out by messages; the picture is what the socket shows. The socket is the
// embedder's: it resizes the socket and reads it back, as a host does with its own window; `host`
// only paces the editor's host time.
template <class Editor>
EditorPicture xembedPicture(ZQ_X11Windows& host)
{
    XEmbedEmbedder embedder;
    EXPECT_TRUE(embedder.connected());
    Editor editor(EditorWindows::X11);
    EditorPicture picture;
    const uint32_t socket =
        embedder.createSocket(Editor::firstTopLevelSize.first, Editor::firstTopLevelSize.second);
    EXPECT_TRUE(editor.embed(embedder, socket));
    embedder.sync();
    const std::optional<uint32_t> client = embedder.clientOf(socket);
    const std::optional<XEmbedEmbedder::Info> info = client ? embedder.info(*client) : std::nullopt;
    EXPECT_TRUE(info) << "the editor's window has no _XEMBED_INFO";
    if (info)
    {
        EXPECT_EQ(info->version, 0u);
        EXPECT_EQ(info->flags & XEmbedEmbedder::mappedFlag, XEmbedEmbedder::mappedFlag);
        embedder.embed(socket, *client, *info);
    }
    std::tie(picture.width, picture.height) = editor.size();
    editor.run(editorRunMs, &host);
    if (client) embedder.focusOut(*client);
    editor.run(50, &host);
    picture.pixels = embedder.image(socket, picture.width, picture.height);
    editor.close();
    return picture;
}

// The editor an XEmbed embedder shows is the one a plain host window shows.
template <class Editor>
void expectXEmbedShowsTheSameEditor(const std::string& name)
{
    ZQ_X11Windows host;
    const EditorPicture embedded = xembedPicture<Editor>(host);
    ASSERT_EQ(embedded.pixels.size(), size_t(embedded.width) * size_t(embedded.height));
    const EditorPicture plain = x11Picture<Editor>(host);
    EXPECT_EQ(differingPixels(embedded, plain, name), 0u);
}

// The last part of a long text, for a failure message.
inline std::string tailOf(const std::string& text)
{
    return text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
}

// The plug-in of this build that zof2-host loads as that format.
inline fs::path builtPlugin(const std::string& format)
{
    if (format == "clap") return zqBuiltClapBundle();
    if (format == "vst3") return zqBuiltVst3Bundle();
    return zqBuiltVst2Plugin();
}

// The plug-in file a bundle loads: a VST 3 bundle's library, else the file itself.
inline fs::path moduleFileOf(const fs::path& plugin)
{
    return fs::is_directory(plugin) ? plugin / "Contents" / "x86_64-linux" / "ZOF2.so" : plugin;
}

// The folders made again and the files hard-linked (copied where no hard link can be made): a symbolic
// link would lead the plug-in's lookup back to the build's data folder.
inline void linkTree(const fs::path& from, const fs::path& to)
{
    if (fs::is_directory(from))
    {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            linkTree(entry.path(), to / entry.path().filename());
        return;
    }
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error) fs::copy_file(from, to);
}

// The plug-in of that format linked into `folder`, beside it a data folder with links to what the
// build's editor folders hold; answers the plug-in's path for zof2-host's --plugin.
inline fs::path linkPluginWithOwnData(const fs::path& folder, const std::string& format)
{
    const fs::path data = folder / "ZOF2.data" / "Data";
    fs::create_directories(data);
    // Folders of their own, since the preset library writes its tags database beside the scripts.
    for (const char* name : {"Scripts", "Images", "Fonts"})
    {
        fs::create_directory(data / name);
        for (const auto& entry : fs::directory_iterator(fs::path(zqBuildDataDir()) / name))
            fs::create_symlink(entry.path(), data / name / entry.path().filename());
    }
    const fs::path built = builtPlugin(format), plugin = folder / built.filename();
    linkTree(built, plugin);
    return plugin;
}

// zof2-host's editor command for that format, with the display taken away, says so and fails.
inline void expectHostFailsWithoutDisplay(const std::string& format)
{
    const fs::path folder =
        fs::temp_directory_path() / ("zof2-host-" + format + "-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bp::environment environment = boost::this_process::environment();
    environment.erase("DISPLAY");
    const fs::path err = folder / "stderr.txt", plugin = linkPluginWithOwnData(folder, format);
    const int code = bp::system(
        bp::exe = zqBuiltHost(),
        bp::args = {"editor", "--format", format, "--png", (folder / "x.png").string(), "--plugin", plugin.string()},
        environment, bp::std_out > bp::null, bp::std_err > err.string(), bp::std_in < bp::null);
    const std::string text = readText(err);
    fs::remove_all(folder);
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("zof2-host: no X display\n"), std::string::npos) << text;
}

class X11EditorPicture : public HostEndToEnd
{
  protected:
    // `format` as zof2-host's --format names it; `sizeLine`, when not empty, what the host prints
    // when the editor asks it for its size.
    X11EditorPicture(std::string format, std::string sizeLine)
        : format(std::move(format)), sizeLine(std::move(sizeLine))
    {
    }

    void SetUp() override
    {
        HostEndToEnd::SetUp();
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        plugin = linkPluginWithOwnData(folder / "lib", format);
        // The editors made in this process find the same data folder.
        ZQ_Platform::setModuleFile(moduleFileOf(plugin));
        // The offscreen editor has no pointer over it; neither may the real one.
        ZQ_X11Windows pointer;
        pointer.createTopLevel(1, 1, 1270, 1010);
        pointer.warpPointer(1275, 1015);
        pointer.sync();
    }
    void TearDown() override
    {
        ZQ_Platform::setModuleFile({});
        HostEndToEnd::TearDown();
    }

    // zof2-host with the plug-in beside this test's data folder.
    HostRun runPluginHost(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.end(), {"--plugin", plugin.string()});
        return runHost(arguments);
    }

    // The picture zof2-host's editor command writes.
    EditorPicture hostPicture(const std::string& name) const
    {
        const std::string png = path(name.c_str());
        HostRun run = runPluginHost({"editor", "--format", format, "--png", png});
        EXPECT_EQ(run.exitCode, 0) << tailOf(run.err);
        if (!sizeLine.empty())
        {
            EXPECT_NE(run.out.find(sizeLine), std::string::npos) << run.out;
        }
        ZQ_PngImage image;
        EXPECT_TRUE(readPng(png, image)) << png;
        return {image.width, image.height, image.pixels};
    }

    const std::string& pluginFormat() const { return format; }

  private:
    std::string format;
    std::string sizeLine;
    fs::path plugin;
};
