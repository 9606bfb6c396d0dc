#pragma once
// What the data graphs share between frames: the Graph Mode names, the after-glow passes that keep a
// fading trace of earlier frames in the off-screen image, and the alpha mask that shapes the image.
// The modes' factors are data (one row per mode); the pixel rewrite is the caller's.
#include <cstdint>
#include <functional>

#include "foundation/ZQ_Point.h"

namespace ZQ_Menu
{
class Menu;
}

struct ZQ_PreferenceDescription;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_ViewControl;
class ZQ_ViewMan;

namespace GraphAfterGlow
{
enum Mode : int32_t
{
    eco = 0,
    fast = 1,
    glow = 2,
    fire = 3,
    wind = 4,
};
inline constexpr int32_t modeCount = 5;
// Every offered name, then an empty one.
extern const char modeNames[modeCount + 1][32];
// The index of the first name equal to the text; -1 for unknown texts and null.
int32_t modeIndex(const char* text);
// Whether the mode keeps earlier frames (glow, fire, wind); eco and fast clear.
inline bool keepsTrace(int32_t mode)
{
    return mode >= glow && mode < modeCount;
}

// The ("section", "Graph Mode") preference with the default "glow" and the first `offered` names.
ZQ_PreferenceDescription makeDescription(const char* section, int32_t offered);

// The Graph Mode menu at the click: the first `offered` names, the current one checked; a choice calls
// choose with its mode. The graph is the menu's client: the menu ends with it. Answers whether the
// menu was shown.
bool showModeMenu(ZQ_ViewMan* viewMan, ZQ_ViewControl* graph, ZQ_Point point, int32_t modifiers,
                  int32_t offered, int32_t current, const std::function<void(int32_t)>& choose);
void addModeItems(ZQ_Menu::Menu& menu, int32_t offered, int32_t current,
                  const std::function<void(int32_t)>& choose);
// Stores the mode's name as ("section", "Graph Mode").
void storeMode(ZQ_ViewMan* viewMan, const char* section, int32_t mode);
// A cleared image of width x height points at the GUI scale, or null.
ZQ_Context* createImage(ZQ_ViewMan* viewMan, float width, float height);

// One premultiplied 0xAARRGGBB pixel to its faded value.
using PixelRewrite = std::function<uint32_t(uint32_t)>;
// Rewrites every pixel; "wind" takes each destination from (x - 2, y + sourceDy) so the image drifts, and
// clears the bottom row and the left column afterwards.
void rewritePixels(ZQ_Context& image, int32_t mode, int32_t sourceDy, const PixelRewrite& rewrite);
// The context's ramped smear with the mode's eight factors; nothing for eco and fast.
void smearForMode(ZQ_Context& image, int32_t mode);

// The rendered "DataGraphAlphaMask" graphic, rebuilt when the graphic or the image's device size changes.
class AlphaMask
{
  public:
    AlphaMask() = default;
    AlphaMask(const AlphaMask&) = delete;
    AlphaMask& operator=(const AlphaMask&) = delete;
    ~AlphaMask();
    // Multiplies the image's alpha by the graphic's with strength 1; without a graphic nothing.
    void apply(ZQ_ViewMan* viewMan, ZQ_Context& image, ZQ_Graphic* graphic);
    const ZQ_Context* getContext() const { return mask; }

  private:
    ZQ_Context* mask = nullptr; // owned
    ZQ_Graphic* madeFrom = nullptr;
};
} // namespace GraphAfterGlow
