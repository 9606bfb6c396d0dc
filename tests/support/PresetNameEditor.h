#pragma once
// What a host keeps of a session: a preset picked in the editor's browser, the session saved, the
// editor closed and opened again, and the session reopened in a new instance whose editor opens later;
// then zof2-host's editor after --preset and after --load-state of a session it saved. Every time the
// editor names the preset. `Editor` as X11EditorPicture.h describes it, with bridge(), and save() and
// load(bytes) of the host's state through the format.
#include "support/BuildPaths.h"
#include "support/ReadOnlyInstallEditor.h"
#include "support/X11EditorPicture.h"

#include "platform/ZQ_OffscreenWindows.h"
#include "platform/ZQ_PngFile.h"
#include "platform/ZQ_WindowBackend.h"
#include "presets/browser/ModulePresetList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The preset the editor's browser shows as current; empty without the list.
template <class Editor>
std::string shownPresetName(Editor& editor)
{
    const ZQ_IPresetList* presets = pluginPresetList(editor.bridge());
    return presets ? presets->getCurrentPresetName() : std::string();
}

class PresetNameEditor : public X11EditorPicture
{
  protected:
    explicit PresetNameEditor(std::string format) : X11EditorPicture(std::move(format), "") {}

    template <class Editor>
    void expectTheEditorNamesTheSessionsPreset()
    {
        const std::vector<uint32_t> named = nameFieldOf(sessionsEditor<Editor>());
        const std::string& format = pluginFormat();
        const std::string preset = presetFile().string(), session = path("session.state");
        HostRun saved = runPluginHost({"info", "--format", format, "--preset", preset, "--save-state", session});
        ASSERT_EQ(saved.exitCode, 0) << tailOf(saved.err);
        const std::vector<std::vector<std::string>> runs = {{"--preset", preset}, {"--load-state", session}};
        for (const std::vector<std::string>& loading : runs)
        {
            const std::string png = path("named.png");
            std::vector<std::string> arguments = {"editor", "--format", format, "--png", png};
            arguments.insert(arguments.end(), loading.begin(), loading.end());
            HostRun run = runPluginHost(arguments);
            ASSERT_EQ(run.exitCode, 0) << tailOf(run.err);
            ZQ_PngImage image;
            ASSERT_TRUE(readPng(png, image)) << png;
            EXPECT_EQ(differingPixels(nameFieldOf({image.width, image.height, image.pixels}), named), 0u)
                << loading[0] << ": the name field shows another name";
        }
    }

  private:
    static fs::path presetFile()
    {
        return fs::path(zqSourceDataDir()) / "Presets" / "ZOF2" / "Echoes" / "Dub Siren.qmp";
    }

    // The name field's pixels (its bounds in the main script).
    static std::vector<uint32_t> nameFieldOf(const EditorPicture& picture)
    {
        constexpr int32_t left = 60, top = 6, right = 236, bottom = 32;
        std::vector<uint32_t> field;
        if (picture.width < right || picture.height < bottom) return field;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                field.push_back(picture.pixels[size_t(y * picture.width + x)] & 0xFFFFFFu);
        return field;
    }

    static size_t differingPixels(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected)
    {
        if (shown.size() != expected.size()) return std::max(shown.size(), expected.size());
        size_t count = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            count += shown[i] != expected[i];
        return count;
    }

    // The picture of the last editor, which names the preset.
    template <class Editor>
    static EditorPicture sessionsEditor()
    {
        ZQ_OffscreenWindows windows;
        ZQ_WindowBackend::setCurrent(&windows);
        const uintptr_t parent = windows.createHostWindow(0, 800, 590);
        std::string session;
        {
            Editor editor(EditorWindows::Offscreen);
            EXPECT_TRUE(editor.open(parent));
            editor.run(editorRunMs, nullptr);
            auto* presets = dynamic_cast<ModulePresetList*>(pluginPresetList(editor.bridge()));
            EXPECT_NE(presets, nullptr) << "the editor has the plug-in's preset list";
            if (presets) presets->loadPresetFile(ModulePresetList::Path(presetFile().string()));
            editor.run(100, nullptr);
            EXPECT_EQ(shownPresetName(editor), "Dub Siren") << "as picked";
            editor.close();
            EXPECT_TRUE(editor.open(parent));
            editor.run(editorRunMs, nullptr);
            EXPECT_EQ(shownPresetName(editor), "Dub Siren") << "closed and opened again";
            session = editor.save();
            editor.close();
        }
        EditorPicture picture;
        {
            Editor editor(EditorWindows::Offscreen);
            EXPECT_TRUE(editor.load(session));
            EXPECT_TRUE(editor.open(parent));
            editor.run(editorRunMs, nullptr);
            EXPECT_EQ(shownPresetName(editor), "Dub Siren") << "the session reopened";
            std::tie(picture.width, picture.height) = editor.size();
            picture.pixels = windows.getPixels(editor.windowHandle());
            editor.close();
        }
        ZQ_WindowBackend::setCurrent(nullptr);
        return picture;
    }
};
