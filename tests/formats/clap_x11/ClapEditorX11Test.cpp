// The CLAP editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor opened, closed and opened again in this process.
#include "ClapX11Editor.h"
#include "support/BuildPaths.h"
#include "support/PresetNameEditor.h"
#include "support/ReadOnlyInstallEditor.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace
{
using Picture = EditorPicture;

using Editor = ClapX11Editor;

class ClapEditorX11 : public X11EditorPicture
{
  protected:
    ClapEditorX11() : X11EditorPicture("clap", "") {}
};

class ClapReadOnlyInstall : public ReadOnlyInstallEditor
{
  protected:
    ClapReadOnlyInstall() : ReadOnlyInstallEditor("clap") {}
};

class ClapPresetName : public PresetNameEditor
{
  protected:
    ClapPresetName() : PresetNameEditor("clap") {}
};
} // namespace

TEST_F(ClapEditorX11, TheHostsEditorShowsTheOffscreenPictureEveryTime)
{
    const Picture offscreen = offscreenPicture<Editor>();
    ASSERT_EQ(offscreen.width, 1000);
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
    HostRun run = runPluginHost({"editor", "--format", "clap", "--png", png});
    ASSERT_EQ(run.exitCode, 0) << tailOf(run.err);
    EXPECT_NE(run.err.find("ZOF2.data/Data/Scripts/ZOF2.txt"), std::string::npos) << "the script was looked for there";
    EXPECT_EQ(run.err.find("Installation Issue"), std::string::npos) << "and found";
    EXPECT_EQ(run.err.find("EDITABLE:"), std::string::npos);
    ZQ_PngImage image;
    ASSERT_TRUE(readPng(png, image)) << png;
    EXPECT_EQ(image.width, 1000);
    EXPECT_EQ(image.height, 700);
}

// The picture `make demo` takes (the editor command with --editor-png) names the default sound in the
// name field: there its pixels are those of the product's committed first page, drawn offscreen.
TEST_F(ClapEditorX11, TheDemosEditorPictureNamesTheDefaultSound)
{
    const std::string png = path("demo.png");
    HostRun run = runPluginHost({"editor", "--format", "clap", "--editor-png", png});
    ASSERT_EQ(run.exitCode, 0) << tailOf(run.err);
    ZQ_PngImage shown, reference;
    ASSERT_TRUE(readPng(png, shown)) << png;
    const std::string referencePath = std::string(zqTestDataDir()) + "/gui/zof2-lines-x1.png";
    ASSERT_TRUE(readPng(referencePath, reference)) << referencePath;
    ASSERT_EQ(std::pair(shown.width, shown.height), std::pair(reference.width, reference.height));
    // The name field's bounds in the main script.
    constexpr int32_t left = 75, top = 8, right = 275, bottom = 40;
    int32_t differing = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
        {
            const uint32_t a = shown.pixels[size_t(y * shown.width + x)];
            const uint32_t b = reference.pixels[size_t(y * reference.width + x)];
            for (int32_t shift = 0; shift < 32; shift += 8)
                if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 1)
                {
                    ++differing;
                    break;
                }
        }
    EXPECT_EQ(differing, 0) << "the name field differs from " << referencePath;
}

// `make demo`'s editor step opens the build's own bundle: the preset database, the preferences and the
// rest of what the editor writes go to the user's library, none of it into the build's data folder.
TEST_F(ClapEditorX11, TheDemosEditorWritesIntoTheUsersLibraryNotTheBuildsDataFolder)
{
    const fs::path built = fs::path(zqBuiltClapBundle()).parent_path() / "ZOF2.data";
    const fs::path library = userLibrary();
    HostRun run = runHost({"editor", "--format", "clap", "--editor-png", path("demo.png")});
    ASSERT_EQ(run.exitCode, 0) << tailOf(run.err);
    for (const char* file : {"PresetDatabase/ZOF2_Presets.presetsdb", "Support/com.q-vo.ZOF2.Preferences.txt",
                             "Support/com.q-vo.ZOF2.midiassign.txt"})
        EXPECT_TRUE(fs::is_regular_file(library / file)) << file << " in the user's library";
    for (const char* written : {"PresetDatabase", "Support", "UserPresets", "Presets/ZOF2/MIDI Programs"})
        EXPECT_FALSE(fs::exists(built / written)) << written << " in " << built;
}

// A render that also takes the editor's picture, at a GUI scale of its own.
TEST_F(ClapEditorX11, ARenderWithEditorPngWritesTheEditorAtTheGuiScale)
{
    const Picture plain = hostPicture("plain.png");
    const std::string png = path("scaled.png");
    HostRun run = runPluginHost({"render", "--format", "clap", "--impulse", "--seconds", "0.1", "--out",
                           path("out.wav"), "--editor-png", png, "--gui-scale", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << tailOf(run.err);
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
    const Picture first = x11Picture<Editor>(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture<Editor>(host);
    EXPECT_EQ(differingPixels(second, first, "clap-editor-x11-again"), 0u);
}

// Hosts that check XEmbed (the VST 3 SDK's editorhost among them) show the same editor.
TEST_F(ClapEditorX11, AnXEmbedEmbedderShowsTheEditorItShowsWithoutOne)
{
    expectXEmbedShowsTheSameEditor<Editor>("clap-editor-xembed");
}

// Runs anywhere: the display is taken away.
TEST(ClapEditorWithoutDisplay, TheHostSaysSoAndFails)
{
    expectHostFailsWithoutDisplay("clap");
}

// With the product's script the editor opens at the size it answered before: the host, which sized its
// window from get_size, is never asked for it again.
TEST_F(ClapEditorX11, TheProductsEditorOpensAtTheSizeItAnsweredBefore)
{
    openOffscreenAtItsOwnSize<Editor>(
        [](Editor& editor, std::pair<int32_t, int32_t> before)
        {
            EXPECT_EQ(before, std::make_pair(1000, 700));
            EXPECT_EQ(editor.size(), before);
            EXPECT_TRUE(editor.instance.host.resizeRequests.empty());
        });
}

TEST_F(ClapReadOnlyInstall, TheEditorOpensAndSavesAPresetIntoTheUsersFolder)
{
    expectTheEditorSavesIntoTheUsersFolder<Editor>();
}

TEST_F(ClapPresetName, TheEditorNamesThePresetOfTheSessionWheneverItOpens)
{
    expectTheEditorNamesTheSessionsPreset<Editor>();
}
