#include "gui/displays/GraphAfterGlow.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"

#include <cstdio>

#include <algorithm>
#include <cstring>

namespace GraphAfterGlow
{
const char modeNames[modeCount + 1][32] = {"eco", "fast", "glow", "fire", "wind", ""};

namespace
{
// The ramped smear's start and end factors (right, left, down, up) per mode.
constexpr float smearFactors[modeCount][8] = {
    {},
    {},
    {0.2f, 0.2f, 0.8f, 0.8f, 0.2f, 0.2f, 0.1f, 0.1f},
    {0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.8f, 0.8f},
    {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
};
} // namespace

int32_t modeIndex(const char* text)
{
    if (!text) return -1;
    for (int32_t i = 0; i < 10 && modeNames[i][0]; ++i)
        if (std::strcmp(modeNames[i], text) == 0) return i;
    return -1;
}

ZQ_PreferenceDescription makeDescription(const char* section, int32_t offered)
{
    ZQ_PreferenceDescription made{};
    std::snprintf(made.section, sizeof made.section, "%s", section);
    std::snprintf(made.key, sizeof made.key, "%s", "Graph Mode");
    std::snprintf(made.defaultValue, sizeof made.defaultValue, "%s", "glow");
    made.id = 1;
    made.scope = ZQ_PreferenceDescription::scopeControlType;
    made.flag = 1;
    made.options = modeNames;
    made.optionCount = offered;
    return made;
}

void addModeItems(ZQ_Menu::Menu& menu, int32_t offered, int32_t current,
                  const std::function<void(int32_t)>& choose)
{
    for (int32_t mode = 0; mode < std::min(offered, modeCount); ++mode)
    {
        ZQ_Menu::Action* item = menu.addSimpleAction(modeNames[mode], [choose, mode] { choose(mode); });
        item->setCheckable(true);
        item->setChecked(mode == current);
    }
}

bool showModeMenu(ZQ_ViewMan* viewMan, ZQ_ViewControl* graph, ZQ_Point point, int32_t modifiers,
                  int32_t offered, int32_t current, const std::function<void(int32_t)>& choose)
{
    if (!viewMan) return false;
    ZQ_Menu::Menu menu(viewMan);
    addModeItems(menu, offered, current, choose);
    return viewMan->popupMenuAt(point, modifiers, menu, graph);
}

void storeMode(ZQ_ViewMan* viewMan, const char* section, int32_t mode)
{
    if (viewMan && mode >= 0 && mode < modeCount)
        viewMan->storePreference(section, "Graph Mode", modeNames[mode], 1,
                                 ZQ_PreferenceDescription::scopeControlType, true);
}

ZQ_Context* createImage(ZQ_ViewMan* viewMan, float width, float height)
{
    if (!viewMan) return nullptr;
    const float scale = viewMan->getGUIScale();
    ZQ_Context* image = viewMan->createContext(int32_t(width * scale), int32_t(height * scale));
    if (!image) return nullptr;
    image->setScale(scale, width * scale, height * scale);
    image->clear();
    return image;
}

void rewritePixels(ZQ_Context& image, int32_t mode, int32_t sourceDy, const PixelRewrite& rewrite)
{
    uint32_t* pixels = image.getPixels();
    const int32_t width = image.getDeviceWidth();
    const int32_t height = image.getDeviceHeight();
    const int32_t stride = image.getDeviceStride();
    if (!pixels || width <= 0 || height <= 0) return;
    if (mode != wind)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels[y * stride + x] = rewrite(pixels[y * stride + x]);
        return;
    }
    // Rows are visited so that every source row is read before it is written.
    const bool upwards = sourceDy > 0;
    for (int32_t step = 0; step < height - 2; ++step)
    {
        const int32_t y = upwards ? step : height - 1 - step;
        for (int32_t x = width - 2; x >= 1; --x)
        {
            const int32_t sx = x - 2;
            const int32_t sy = y + sourceDy;
            const bool inside = sx >= 0 && sy >= 0 && sy < height;
            pixels[y * stride + x] = inside ? rewrite(pixels[sy * stride + sx]) : 0u;
        }
    }
    std::memset(pixels + (height - 1) * stride, 0, size_t(width) * sizeof(uint32_t));
    for (int32_t y = 0; y < height; ++y)
        pixels[y * stride] = 0u;
}

void smearForMode(ZQ_Context& image, int32_t mode)
{
    if (!keepsTrace(mode)) return;
    const float* f = smearFactors[mode];
    image.smearRamped(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

AlphaMask::~AlphaMask()
{
    delete mask;
}

void AlphaMask::apply(ZQ_ViewMan* viewMan, ZQ_Context& image, ZQ_Graphic* graphic)
{
    if (!graphic || !viewMan) return;
    const int32_t width = image.getDeviceWidth();
    const int32_t height = image.getDeviceHeight();
    if (!mask || graphic != madeFrom || mask->getDeviceWidth() != width || mask->getDeviceHeight() != height)
    {
        delete mask;
        ZQ_STD::logPrintf("setting up alphaMask");
        mask = viewMan->createContext(width, height);
        if (!mask) return;
        graphic->drawSimple(*mask, ZQ_Rect{0.0f, 0.0f, float(width), float(height)}, 1.0f);
        madeFrom = graphic;
    }
    image.applyMask(mask, 1.0f, false);
}
} // namespace GraphAfterGlow
