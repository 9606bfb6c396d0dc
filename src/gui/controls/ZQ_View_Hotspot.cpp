#include "gui/controls/ZQ_View_Hotspot.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

namespace
{
constexpr char hotspotGraphics[1][32] = {"HotSpotBackground"};
// The web folder of the page's images; ZOF2 publishes none.
constexpr const char* imageBaseUrl = "";
} // namespace

const ZQ_ControlDescription ZQ_View_Hotspot::description =
    ZQ_ControlDescription("Hotspot", 24, 24, 0x1700).withGraphics(hotspotGraphics);

// The generic messages still reach the base: without them a hotspot would keep a host that is gone
// and miss renames and the notice of a deleted prototype.
void ZQ_View_Hotspot::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ImageMap)
        writeImageMapPart(param);
    else
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

bool ZQ_View_Hotspot::mouseDown(ZQ_Point, int32_t)
{
    writeImageMap();
    return true;
}

void ZQ_View_Hotspot::draw(ZQ_Context* context)
{
    if (ZQ_Graphic* background = graphics[slotHotSpotBackground]; background && context)
        background->drawSimple(*context, bounds, 1.0f);
}

void ZQ_View_Hotspot::writeImageMap()
{
    ZQ_ViewControl* parent = getParentControl();
    const ZQ_Rect& area = parent ? parent->getBounds() : bounds;
    const ZQ_Graphic* picture = parent ? parent->getGraphic(0) : nullptr;
    const char* image = picture ? picture->getName() : getName();
    ZQ_STD::logPrintf("<HTML><HEAD></HEAD><BODY>");
    ZQ_STD::logPrintf("<style type=\"text/css\">");
    ZQ_STD::logPrintf("DIV.image_map {display:block; width:%dpx; height:%dpx; background:url(%s%s.jpg); "
                      "position:relative; margin:2px auto 2px auto;}",
                      int(area.w), int(area.h), imageBaseUrl, image);
    ZQ_STD::logPrintf("a.HotSpot { display:block;width: 24px; height: 24px; background:url(%sHotSpot.png); "
                      "padding-top:2px; overflow:visible; }",
                      imageBaseUrl);
    if (parent) parent->broadcast(0, ZQ_Message_ImageMap, phaseRules, nullptr);
    ZQ_STD::logPrintf("</style>");
    ZQ_STD::logPrintf("<DIV class=\"image_map\">");
    if (parent) parent->broadcast(0, ZQ_Message_ImageMap, phaseLinks, nullptr);
    ZQ_STD::logPrintf("</DIV>");
    if (parent) parent->broadcast(0, ZQ_Message_ImageMap, phaseTips, nullptr);
}

void ZQ_View_Hotspot::writeImageMapPart(int32_t phase)
{
    const char* name = getName();
    switch (phase)
    {
    case phaseRules:
    {
        const ZQ_ViewControl* parent = getParentControl();
        const float left = parent ? bounds.x - parent->getBounds().x : bounds.x;
        const float top = parent ? bounds.y - parent->getBounds().y : bounds.y;
        ZQ_STD::logPrintf("#hotspot_%s { display:block; left: %dpx; top: %dpx; width: %dpx; height: %dpx; "
                          "padding-top:2px; overflow:hidden; position:absolute;}",
                          name, int(left), int(top), int(bounds.w), int(bounds.h));
        break;
    }
    case phaseLinks:
        ZQ_STD::logPrintf("\t<DIV id=\"hotspot_%s\"><a class=\"HotSpot\" "
                          "rel=\"{content:'tipContainer_%s',position:-1}\"></a></DIV>",
                          name, name);
        break;
    case phaseTips:
        ZQ_STD::logPrintf("\t<DIV id=\"tipContainer_%s\" class=\"tipContainer\">", name);
        ZQ_STD::logPrintf("\t\t<H3>%s</H3>", name);
        ZQ_STD::logPrintf("\t\tsome text about %s", name);
        ZQ_STD::logPrintf("\t</DIV>");
        break;
    default:
        break;
    }
}
