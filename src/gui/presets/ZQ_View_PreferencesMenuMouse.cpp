// The preferences panel's mouse: value cells open their menus, header buttons fold their groups, and
// the scroll bar's buttons, track and handle and the wheel move the content.
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float minScrollStep = 10.0f;
constexpr float trackStepShare = 0.2f;

// Edges included.
bool holds(const ZQ_Rect& rectangle, ZQ_Point point)
{
    return point.x >= rectangle.x && point.x <= rectangle.x + rectangle.w && point.y >= rectangle.y &&
           point.y <= rectangle.y + rectangle.h;
}
} // namespace

bool ZQ_View_PreferencesMenu::mouseDown(ZQ_Point point, int32_t modifiers)
{
    editedEntry = nullptr;
    const ZQ_Point relative{point.x - bounds.x, point.y - bounds.y};
    for (const HitArea& hit : hitAreas)
        if (holds(hit.area, relative) && hit.entry->optionCount > 0 && hit.entry->optionTexts)
            return showValueMenu(point, *hit.entry, modifiers);
    if (relative.x < scrollbarOffsetX + headerWidth + 2.0f * float(padding))
    {
        for (const auto& group : groups)
            // A header drawn without its button leaves an empty rectangle, which holds nothing.
            if (group->expandButton.w > 0.0f && holds(group->expandButton, point)) group->expanded = !group->expanded;
        redrawPanel();
        return false;
    }
    return pressScrollbar(relative.y);
}

bool ZQ_View_PreferencesMenu::pressScrollbar(float y)
{
    const float sw = scrollbarWidth;
    const float content = float(getContentHeight());
    const float thumb = content > 0.0f ? std::min(std::max(paneRect.h / content * trackHeight, 2.0f * sw), trackHeight)
                                       : trackHeight;
    const float step = std::max(minScrollStep, (trackHeight - thumb) * trackStepShare);
    if (y <= trackTop)
        scrollOffset += step;
    else if (y < downButtonTop)
    {
        handleDrag = true;
        const float top = handleTop - bounds.y;
        // A press beside the handle keeps the grab offset of the last press on it.
        if (y >= top && y < top + handleHeight) grabOffset = y - top;
        return true;
    }
    else
        scrollOffset -= step;
    clampScroll();
    redrawPanel();
    return false;
}

void ZQ_View_PreferencesMenu::mouseDrag(ZQ_Point point, int32_t)
{
    if (!handleDrag) return;
    const float y = std::trunc(point.y - bounds.y);
    if (y < trackTop || y > trackTop + trackHeight) return;
    scrollOffset -= y - (grabOffset + handleTop - bounds.y);
    redrawPanel();
}

void ZQ_View_PreferencesMenu::mouseUp(ZQ_Point)
{
    handleDrag = false;
}

void ZQ_View_PreferencesMenu::mouseWheel(int32_t amount, int32_t)
{
    const int32_t steps = int32_t(std::trunc(float(amount) * scrollSpeed));
    if (paneRect.h <= float(getContentHeight()))
    {
        if (steps >= -1 && steps <= 1) return;
        scrollOffset += steps > 1 ? float(std::abs(steps)) : -float(std::abs(steps));
        clampScroll();
    }
    else
        scrollOffset = 0.0f;
    redrawPanel();
}
