#pragma once
// What the controls that work on their parent's image share: filters, lights and lit primitives.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_Context;
class ZQ_ViewControl;

enum class ZQ_FilterTargetRule
{
    // The given context when it has pixels and the parent's size, else the parent's off-screen one.
    givenWhenParentSized,
    parentOffScreen,
};

// The start every filter's drawTree shares: the context to filter, or null when the filter does no
// work (outside edit mode and where the clip meets its area only). The target may lack pixels.
ZQ_Context* findFilterTarget(ZQ_ViewControl& filter, ZQ_Context* given, const ZQ_Rect& clip,
                             const ZQ_Rect& area, ZQ_FilterTargetRule rule);

// The parent's bounds when there is a parent (and `toParent` holds), else the control's own.
ZQ_Rect parentBoundsOrOwn(const ZQ_ViewControl& control, bool toParent = true);
// The name "<type> <id>".
void nameAfterType(ZQ_ViewControl& control, const char* typeName);
