// The graphic types of the GUI-script reader (shapes, stacks and their effects) and the status line of
// shapes being edited.
#include "gui/core/ZQ_ViewMan.h"

#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"
#include "gui/graphics/ZQ_View_StackBlur.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "gui/graphics/ZQ_View_StackHSV.h"

#include <cstdio>

namespace
{
// Made with the kind's values at creation, then given the line's name.
template <class Shape> ZQ_Graphic* makeNamedShape(ZQ_ViewMan* viewMan, int32_t themeIndex, const char* name)
{
    auto* shape = new Shape(viewMan, themeIndex);
    if (name) shape->setName(name);
    return shape;
}
} // namespace

void ZQ_ViewMan::registerShapeTypes()
{
    registerShapeType("circ", &makeNamedShape<ZQ_ShapeCirc>);
    registerShapeType("rotate tri", &makeNamedShape<ZQ_ShapeRotateTri>);
    registerShapeType("rounded rect", &makeNamedShape<ZQ_RoundRect>);
    registerShapeType("captioned rect", &makeNamedShape<ZQ_CaptionRect>);
    registerShapeType("star shape", &makeNamedShape<ZQ_ShapeStar>);
    registerShapeType("tick ring", &makeNamedShape<ZQ_ShapeTickRing>);
    // The shape editor makes and saves these two as well, so a reload must bring them back.
    registerShapeType("lolli rect", &makeNamedShape<ZQ_LolliRect>);
    registerShapeType("hexarect", &makeNamedShape<ZQ_ShapeHexaRect>);
    registerShapeType("stack", &makeNamedShape<ZQ_View_StackGraphic>);
    // A stack's layer effects are graphics of their own that its image lines name: without them a
    // reloaded stack would lose its effects.
    registerShapeType("blur", &makeNamedShape<ZQ_View_StackBlur>);
    registerShapeType("hsv", &makeNamedShape<ZQ_View_StackHSV>);
}

void ZQ_ViewMan::setEditStatus(const char* subject, const char* text)
{
    ZQ_StatusInfo* status = getStatusInfo(1);
    status->module = nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", subject ? subject : "");
    if (text) std::snprintf(status->text, sizeof status->text, "%s", text);
    setStatusInfoState(1, false);
}
