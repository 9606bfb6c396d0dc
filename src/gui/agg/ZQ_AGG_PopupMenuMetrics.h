#pragma once
// The sizes and colours of the drawn menu, shared by its layout and its drawing. Sizes are device
// pixels at a GUI scale; icons stay 16 x 16 pixels at every scale.
#include "gui/agg/ZQ_AGG_PopupMenu.h"

struct ZQ_AGG_PopupMenu::Metrics
{
    float fontSize;
    float rowHeight;
    float separatorHeight;
    float frame; // border and padding above the first and below the last row
    float leftMargin;
    float tickColumn;
    float iconColumn;
    float textRightMargin;
    float arrowColumn;
    float minWidth;
    float overlap; // of a submenu over its parent
    float line;
    float scrollArrowHeight; // the strips above and below the rows of a level that scrolls

    static Metrics at(float scale)
    {
        return {11.0f * scale, 20.0f * scale, 7.0f * scale,  3.0f * scale,
                4.0f * scale,  18.0f * scale, 20.0f * scale, 10.0f * scale,
                16.0f * scale, 96.0f * scale, 2.0f * scale,  scale < 1.0f ? 1.0f : scale,
                16.0f * scale};
    }
    // Where the texts of a level start: after the tick column and, when a row has one, the icons.
    float textLeft(bool withIcons) const { return leftMargin + tickColumn + (withIcons ? iconColumn : 0.0f); }
};

namespace ZQ_AGG_PopupMenuColours
{
struct RGB
{
    float r, g, b;
};
inline constexpr RGB border{0.55f, 0.56f, 0.58f};
inline constexpr RGB background{0.96f, 0.96f, 0.96f};
inline constexpr RGB highlight{0.20f, 0.45f, 0.85f};
inline constexpr RGB text{0.10f, 0.10f, 0.10f};
inline constexpr RGB highlightedText{1.0f, 1.0f, 1.0f};
inline constexpr RGB greyedText{0.62f, 0.62f, 0.62f};
inline constexpr RGB separator{0.78f, 0.78f, 0.78f};
} // namespace ZQ_AGG_PopupMenuColours
