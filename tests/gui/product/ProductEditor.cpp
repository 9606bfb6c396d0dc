#include "ProductEditor.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <chrono>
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

void collect(ZQ_ViewControl* first, std::vector<ZQ_ViewControl*>& found)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        found.push_back(control);
        collect(control->getFirstChildControl(), found);
    }
}
} // namespace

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
    editor.writeScript(script);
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

std::vector<std::string> graphicNames(const std::string& script)
{
    static const std::regex line("name='graphics' id='[0-9]+' value='([^']*)'");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), line); it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "none") names.insert((*it)[1]);
    return {names.begin(), names.end()};
}
} // namespace ProductEditor
