// A new wire dragged out of the Wire Out onto a Wire In, and the right drag that moves all of its wires
// onto another Wire Out (or unplugs them).
#include "gui/modulation/ZQ_View_WireOut.h"

#include "foundation/ZQ_Log.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/WireSocketDrawing.h"
#include "gui/modulation/WirePath.h"
#include "gui/modulation/ZQ_View_WireIn.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstdio>

bool ZQ_View_WireOut::mouseDown(ZQ_Point point, int32_t modifiers)
{
    WireSettings::drag().dragActive = true;
    dragStart = {bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f};
    dragEnd = point;
    if (modifiers & modifierSecondary)
    {
        int32_t count = 0;
        broadcast(int32_t(flagControl), ZQ_Message_CountWires, 0, &count);
        ZQ_STD::logPrintf("numWires: %d", int(count));
        movingWires = true;
    }
    else
    {
        colourIndex = WireSettings::nextColourIndex();
        char name[WireSocketDrawing::colourNameSize];
        WireSocketDrawing::colourName(name, colourIndex);
        if (ZQ_Colour* colour = viewMan ? viewMan->findColour(name) : nullptr) setWireColour(colour);
        movingWires = false;
        updateDragPath(true);
        redraw();
    }
    if (viewMan) viewMan->setOverlayControl(this, true, 0);
    return true;
}

void ZQ_View_WireOut::mouseDrag(ZQ_Point point, int32_t)
{
    if (!movingWires)
    {
        updateDragPath(false);
        dragEnd = point;
        updateDragPath(true);
        return;
    }
    ZQ_Rect area = lineBox();
    if (viewMan) viewMan->invalidateRect(&area);
    dragEnd = point;
    pathCount = WirePath::makeWirePath(path.data(), dragStart, dragEnd);
    area = lineBox();
    if (viewMan) viewMan->invalidateRect(&area);
}

void ZQ_View_WireOut::mouseUp(ZQ_Point point)
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    ZQ_ViewControl* first = root ? root->getFirstChildControl() : nullptr;
    ZQ_ViewControl* target = first ? first->getControlInPoint(point, false, nullptr) : nullptr;
    if (movingWires)
    {
        const ZQ_Rect area = lineBox();
        if (viewMan) viewMan->invalidateRect(&area);
        auto* other = dynamic_cast<ZQ_View_WireOut*>(target);
        broadcast(int32_t(flagControl), ZQ_Message_WireSourceMoved, 0,
                  other ? const_cast<char*>(other->getName()) : nullptr);
    }
    else
    {
        updateDragPath(true);
        if (auto* socket = dynamic_cast<ZQ_View_WireIn*>(target))
        {
            socket->setProperty("WireUp!", 0, getName());
            char index[16];
            std::snprintf(index, sizeof index, "%d", int(colourIndex));
            socket->setProperty("WireColor", 0, index);
        }
    }
    WireSettings::drag().dragActive = false;
    if (viewMan) viewMan->setOverlayControl(this, false, 0);
    movingWires = false;
}
