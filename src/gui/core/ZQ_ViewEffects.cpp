#include "gui/core/ZQ_ViewEffects.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Context.h"

#include <cstdio>

namespace
{
// Both as closed ranges: touching edges meet.
bool meets(const ZQ_Rect& clip, const ZQ_Rect& area)
{
    return !(clip.x > area.x + area.w || clip.x + clip.w < area.x || clip.y > area.y + area.h ||
             clip.y + clip.h < area.y);
}

bool hasParentSize(const ZQ_Context& context, const ZQ_Rect& parentBounds)
{
    return context.getPixels() && float(context.getDeviceWidth()) == parentBounds.w &&
           float(context.getDeviceHeight()) == parentBounds.h;
}
} // namespace

ZQ_Context* findFilterTarget(ZQ_ViewControl& filter, ZQ_Context* given, const ZQ_Rect& clip,
                             const ZQ_Rect& area, ZQ_FilterTargetRule rule)
{
    if (!filter.isVisible(true) || (filter.getEditFlags() & ZQ_ViewControl::editMode)) return nullptr;
    if (!meets(clip, area)) return nullptr;
    ZQ_ViewControl* parent = filter.getParentControl();
    if (rule == ZQ_FilterTargetRule::givenWhenParentSized && given && parent &&
        hasParentSize(*given, parent->getBounds()))
        return given;
    return parent ? parent->getOffScreenContext() : nullptr;
}

ZQ_Rect parentBoundsOrOwn(const ZQ_ViewControl& control, bool toParent)
{
    const ZQ_ViewControl* parent = control.getParentControl();
    return toParent && parent ? parent->getBounds() : control.getBounds();
}

void nameAfterType(ZQ_ViewControl& control, const char* typeName)
{
    char text[ZQ_ViewControl::nameSize];
    std::snprintf(text, sizeof text, "%s %d", typeName, int(control.getId()));
    control.setName(text);
}
