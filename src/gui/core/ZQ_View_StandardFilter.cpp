/*
 * Runs a fixed chain of adjustments over the pixels of an off-screen context before the base class
 * goes on with the drawing. Each step is a call that changes the context in place and is skipped
 * while its setting is neutral, so with neutral settings and no overlay colour the pixels stay as
 * they are. The overlay borrows the context's blend mode and hands it back.
 */
#include "gui/core/ZQ_View_StandardFilter.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"

#include <cstdio>

namespace
{
constexpr char filterTypeName[] = "StandardFilter";
constexpr char standardFilterColours[1][32] = {"Overlay"};
} // namespace

ZQ_View_StandardFilter::ZQ_View_StandardFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, filterTypeName);
    factory = &create;
    setupControl(flagFilter, 0, nullptr, 0, nullptr, 1, standardFilterColours, 0, nullptr, false);
}

ZQ_View_StandardFilter::~ZQ_View_StandardFilter() = default;

ZQ_ViewControl* ZQ_View_StandardFilter::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_StandardFilter(viewMan, bounds);
}

const char* ZQ_View_StandardFilter::getControlType() const
{
    return filterTypeName;
}

ZQ_Rect ZQ_View_StandardFilter::getDrawBounds() const
{
    return parentBoundsOrOwn(*this);
}

// A target without pixels is logged and passed over. The base class call is made either way, so a
// missing target stops the filtering but not the rest of the drawing.
void ZQ_View_StandardFilter::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent,
                                      bool drawDecoration, bool siblingsToo)
{
    if (ZQ_Context* target = findFilterTarget(*this, context, clip, getDrawBounds(),
                                              ZQ_FilterTargetRule::givenWhenParentSized))
    {
        if (!target->getPixels())
            ZQ_STD::logPrintf("Standard on NULL");
        else
        {
            ZQ_STD::logPrintf("start standard");
            applyFilter(*target);
            ZQ_STD::logPrintf("finish standard");
        }
    }
    ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, siblingsToo);
}

// The order matters, as each step works on the result of the one before. The overlay follows the
// hue shift and so keeps its own colour, and the fade comes last so that it thins the overlay as
// well.
void ZQ_View_StandardFilter::applyFilter(ZQ_Context& target)
{
    // One call takes both values, so either of them being off 0 is enough to need it.
    if (brightness != 0.0f || contrast != 0.0f) target.brightnessContrast(brightness, contrast);
    if (gamma != 1.0f) target.applyGamma(gamma);
    if (gauss > 1.0f) target.gaussianBlur(gauss);
    // Seeded by the filter's place, so a filter that stays put keeps its noise.
    if (noise > 0.0f) target.addNoiseSeeded(noise, bounds.y * 1000.0f + bounds.x);
    // Hue is held in turns and passed in degrees: 0.25 becomes 90.
    if (hue != 0.0f || saturation != 0.0f || value != 0.0f) target.shiftHSV(hue * 360.0f, saturation, value);
    if (ZQ_Colour* overlay = colours[slotOverlay]) fillOverlay(target, overlay);
    if (alpha < 1.0f) target.fade(alpha);
}

void ZQ_View_StandardFilter::fillOverlay(ZQ_Context& target, ZQ_Colour* overlay)
{
    const ZQ_Rect area = parentBoundsOrOwn(*this);
    // The first corner is repeated to close the outline, hence five points for four corners.
    const ZQ_Point outline[5] = {{area.x, area.y},
                                 {area.x + area.w, area.y},
                                 {area.x + area.w, area.y + area.h},
                                 {area.x, area.y + area.h},
                                 {area.x, area.y}};
    // The context outlives this fill, so its blend mode is put back below; otherwise whatever is
    // drawn next would be blended the way the overlay was.
    const int32_t savedMode = target.getBlendMode();
    target.setBlendMode(overlayBlendMode);
    target.fillPolygonWithColour(outline, 5, overlay);
    ZQ_STD::logPrintf("useContext->originX %f", double(target.getOrigin().x));
    target.setBlendMode(savedMode);
}

// Modes count from 0, so the highest choice is numBlendModes - 1.
const ZQ_PropertyRow ZQ_View_StandardFilter::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_StandardFilter::alpha>("alpha", 0, 1, 1, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::brightness>("brightness", -1, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::contrast>("contrast", -1, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::gamma>("gamma", 0, 2, 1, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::noise>("noise", 0, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::gauss>("gauss", 1, 10, 1, 0.05f),
    ZQ_Property::record<&ZQ_View_StandardFilter::hue>("hue", -1, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::saturation>("saturation", -1, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::value>("value", -1, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_StandardFilter::overlayBlendMode>("Colour BlendMode", 0, numBlendModes - 1, 0, 1,
                                                                   blendModeNames),
};
const ZQ_PropertyTable ZQ_View_StandardFilter::properties{propertyRows};

