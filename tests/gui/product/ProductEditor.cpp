#include "ProductEditor.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace ProductEditor
{
namespace
{
constexpr const char* pagesName = "Pages";
constexpr const char* tabsName = "PageTabs";

// Records the text and size of every text drawn, and measures every character five points wide.
struct TextRecorder : ZQ_Context
{
    bool isDrawable() override { return true; }
    float getTextWidth(const char* text) override { return 5.0f * float(std::strlen(text)); }
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override { record(text); }
    float drawTextBlock(const char* text, const ZQ_Rect&, int32_t, float) override
    {
        record(text);
        return getFontSize();
    }
    void record(const char* text)
    {
        if (text && text[0]) drawn.emplace_back(text, getFontSize());
    }
    std::vector<std::pair<std::string, float>> drawn;
};

void collect(ZQ_ViewControl* first, std::vector<ZQ_ViewControl*>& found)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        found.push_back(control);
        collect(control->getFirstChildControl(), found);
    }
}
} // namespace

std::filesystem::path sourceDataFolder()
{
    return zqSourceDataDir();
}

std::string mainScript()
{
    std::ifstream file(sourceDataFolder() / "Scripts" / "ZOF2.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool hasImages()
{
    return std::filesystem::is_directory(sourceDataFolder() / "Images");
}

void prepare(EditorFixture& editor, const std::string& script)
{
    // As the editor session does: the preset views take the place of their placeholders.
    ZQ_GuiPresets::install();
    editor.writeScript(script);
    // The scripts the editor loads later, when they are asked for.
    for (const char* later : {"PreferencesMenu.txt"})
        if (std::filesystem::exists(sourceDataFolder() / "Scripts" / later))
            std::filesystem::copy_file(sourceDataFolder() / "Scripts" / later,
                                       editor.getDataFolder() / "Scripts" / later,
                                       std::filesystem::copy_options::overwrite_existing);
    if (hasImages())
        std::filesystem::copy(sourceDataFolder() / "Images", editor.getDataFolder() / "Images",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
}

void open(EditorFixture& editor, const std::string& script)
{
    prepare(editor, script);
    editor.open(width, height);
}

void startUp(EditorFixture& editor, float scale, const std::function<void()>& betweenTicks)
{
    ZQ_ViewMan& viewMan = editor.getViewMan();
    if (scale != 1.0f)
    {
        viewMan.setGUIScale(scale);
        editor.resizeAsHost(int32_t(float(width) * scale), int32_t(float(height) * scale));
    }
    viewMan.setPresetDatabaseReady(true);
    auto ticks = [&](int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            editor.tick();
            betweenTicks();
        }
    };
    ticks(4);
    for (int32_t i = 0; i < 500 && viewMan.isImageLoaderRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(viewMan.isImageLoaderRunning()) << "the image loader did not end";
    // The loader's repaint, and the full redraw that follows the window system's last paint request.
    ticks(12);
}

std::vector<ZQ_ViewControl*> controlsOf(EditorFixture& editor)
{
    std::vector<ZQ_ViewControl*> found;
    if (ZQ_ViewControl* root = editor.findControl("root")) collect(root->getFirstChildControl(), found);
    return found;
}

ZQ_ViewControl* pagesOf(EditorFixture& editor)
{
    return editor.findControl(pagesName);
}

int32_t pageOf(const ZQ_ViewControl* control, const ZQ_ViewControl* pages)
{
    for (const ZQ_ViewControl* at = control; at; at = at->getParentControl())
        if (at->getParentControl() == pages && pages)
        {
            for (int32_t layer = 0; layer < pages->getNumLayers(); ++layer)
                if (at->getLayerMask() == 1u << layer) return layer;
            return -1;
        }
    return -1;
}

void showPage(EditorFixture& editor, int32_t page)
{
    ZQ_ViewControl* tabs = editor.findControl(tabsName);
    ZQ_ViewControl* pages = pagesOf(editor);
    ASSERT_TRUE(tabs && pages);
    const ZQ_Rect b = tabs->getBounds();
    const float tab = b.w / float(pages->getNumLayers());
    editor.advanceClock(1000);
    editor.click(b.x + tab * (float(page) + 0.5f), b.y + b.h / 2.0f);
    ASSERT_EQ(pages->getCurrentLayer(), page);
}

std::vector<std::pair<std::string, float>> drawnTexts(ZQ_ViewControl& control)
{
    TextRecorder context;
    control.draw(&context);
    return context.drawn;
}

void hover(EditorFixture& editor, float x, float y)
{
    editor.drag(float(width - 1), float(height - 1));
    editor.drag(x, y);
}

std::vector<std::string> graphicNames(const std::string& script)
{
    static const std::regex line("name='graphics' id='[0-9]+' value='([^']*)'");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), line); it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "none") names.insert((*it)[1]);
    return {names.begin(), names.end()};
}
} // namespace ProductEditor
