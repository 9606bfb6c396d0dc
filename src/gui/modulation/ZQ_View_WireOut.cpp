#include "gui/modulation/ZQ_View_WireOut.h"

#include "foundation/ZQ_Log.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/modulation/WirePainting.h"
#include "gui/modulation/WirePath.h"
#include "gui/modulation/WireSocketDrawing.h"

#include <algorithm>
#include <string>

namespace
{
constexpr char wireOutColours[3][32] = {"Ring", "Inner", "Wire"};
constexpr char wireOutGraphics[1][32] = {"WirePlug"};
} // namespace

const ZQ_ControlDescription ZQ_View_WireOut::description =
    ZQ_ControlDescription("Wire Out", 24, 24, 0x1700).withColours(wireOutColours).withGraphics(wireOutGraphics);

ZQ_View_WireOut::~ZQ_View_WireOut()
{
    if (viewMan) viewMan->setOverlayControl(this, false, 0);
}

void ZQ_View_WireOut::setWireColour(ZQ_Colour* colour)
{
    colours[slotWire] = colour;
}

void ZQ_View_WireOut::reassignToModule(int32_t module, bool siblingsToo)
{
    ZQ_KitControl::reassignToModule(module, siblingsToo);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ModuleInfo* info = bridge ? bridge->getModuleInfo(module) : nullptr;
    if (!prototype || !info) return;
    ZQ_STD::logPrintf("reassigning %s", prototype->getName());
    const std::string renamed = std::string(prototype->getName()).substr(0, 5) + info->displayName;
    setName(renamed.c_str());
    ZQ_STD::logPrintf("to %s", getName());
    setLabelText(info->displayName);
}

void ZQ_View_WireOut::draw(ZQ_Context* context)
{
    if (context)
        WireSocketDrawing::drawSocket(*context, bounds, graphics[graphicPlug], colours[slotRing], colours[slotInner]);
}

void ZQ_View_WireOut::drawOverlay(ZQ_Context* context, const ZQ_Rect& clip)
{
    if (!context) return;
    if (ZQ_Colour* colour = getWireColour()) context->setPaintColour(colour);
    if (!movingWires && pathCount > 0)
        WirePainting::paintWire(clip, *context, path.data(), pathCount, getWireColour());
    else
        context->drawLine(dragStart, dragEnd, 5.0f);
}

ZQ_Rect ZQ_View_WireOut::getBoundsRect() const
{
    return pathCount > 0 ? WirePath::pathBounds(path.data(), pathCount) : bounds;
}

ZQ_Rect ZQ_View_WireOut::lineBox() const
{
    const ZQ_Point line[2] = {dragStart, dragEnd};
    return WirePath::grown(WirePath::pathBounds(line, 2), 8.0f);
}

void ZQ_View_WireOut::updateDragPath(bool recompute)
{
    if (recompute) pathCount = WirePath::makeWirePath(path.data(), dragStart, dragEnd);
    const ZQ_Rect area = WirePath::grown(WirePath::pathBounds(path.data(), pathCount), 8.0f);
    if (viewMan) viewMan->invalidateRect(&area);
}
