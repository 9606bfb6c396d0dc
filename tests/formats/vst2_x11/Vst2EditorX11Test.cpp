// The VST 2 editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor closed and opened again in this process.
#include "Vst2X11Editor.h"
#include "support/PresetNameEditor.h"
#include "support/ReadOnlyInstallEditor.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Picture = EditorPicture;

using Editor = Vst2X11Editor;

class Vst2EditorX11 : public X11EditorPicture
{
  protected:
    Vst2EditorX11() : X11EditorPicture("vst2", "editor: sizeWindow ") {}
};

class Vst2ReadOnlyInstall : public ReadOnlyInstallEditor
{
  protected:
    Vst2ReadOnlyInstall() : ReadOnlyInstallEditor("vst2") {}
};

class Vst2PresetName : public PresetNameEditor
{
  protected:
    Vst2PresetName() : PresetNameEditor("vst2") {}
};
} // namespace

TEST_F(Vst2EditorX11, TheHostsEditorShowsTheOffscreenPicture)
{
    const Picture offscreen = offscreenPicture<Editor>();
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
    const Picture first = x11Picture<Editor>(host);
    ASSERT_EQ(first.pixels.size(), size_t(first.width) * size_t(first.height));
    const Picture second = x11Picture<Editor>(host);
    EXPECT_EQ(differingPixels(second, first, "vst2-editor-x11-again"), 0u);
}

// Hosts that check XEmbed (the VST 3 SDK's editorhost among them) show the same editor.
TEST_F(Vst2EditorX11, AnXEmbedEmbedderShowsTheEditorItShowsWithoutOne)
{
    expectXEmbedShowsTheSameEditor<Editor>("vst2-editor-xembed");
}

// Runs anywhere: the display is taken away.
TEST(Vst2EditorWithoutDisplay, TheHostSaysSoAndFails)
{
    expectHostFailsWithoutDisplay("vst2");
}

TEST_F(Vst2ReadOnlyInstall, TheEditorOpensAndSavesAPresetIntoTheUsersFolder)
{
    expectTheEditorSavesIntoTheUsersFolder<Editor>();
}

TEST_F(Vst2PresetName, TheEditorNamesThePresetOfTheSessionWheneverItOpens)
{
    expectTheEditorNamesTheSessionsPreset<Editor>();
}
