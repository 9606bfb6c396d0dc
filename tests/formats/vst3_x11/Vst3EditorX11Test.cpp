// The VST 3 editor in real X11 windows, against the same editor drawn on the offscreen back end:
// zof2-host's editor command, and the editor removed and attached again in this process.
#include "Vst3X11Editor.h"
#include "support/PresetNameEditor.h"
#include "support/ReadOnlyInstallEditor.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Picture = EditorPicture;

using Editor = Vst3X11Editor;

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

class Vst3PresetName : public PresetNameEditor
{
  protected:
    Vst3PresetName() : PresetNameEditor("vst3") {}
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

TEST_F(Vst3PresetName, TheEditorNamesThePresetOfTheSessionWheneverItOpens)
{
    expectTheEditorNamesTheSessionsPreset<Editor>();
}
