#include "gui/controls/ZQ_KnobCommon.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstring>

namespace ZQ_KnobCommon
{
void ValueNames::build(ZQ_ViewControl& control, const ZQ_ParameterInfo& parameter)
{
    clear();
    ZQ_ViewMan* viewMan = control.getViewMan();
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const auto span = int32_t(parameter.maxValue - parameter.minValue);
    if (!bridge || span < 0) return;
    count = span + 1;
    names = static_cast<char(*)[nameSize]>(ZQ_ALLOC(size_t(count) * nameSize));
    if (!names)
    {
        count = 0;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const float value = parameter.minValue + float(i);
        names[i][0] = '\0';
        bridge->getParameterText(parameter.ParamID, &value, names[i], nameSize);
    }
}

void ValueNames::clear()
{
    if (names) ZQ_FREE(names);
    names = nullptr;
    count = 0;
}

const char* ValueNames::at(int32_t index) const
{
    return names && index >= 0 && index < count ? names[index] : nullptr;
}

void showInLabel(ZQ_ViewControl* child, const char* text)
{
    auto* label = dynamic_cast<ZQ_View_Label*>(child);
    if (!label) return;
    label->setParentLabel(true);
    label->setText(text ? text : "");
}

void updateChildLabel(ZQ_ViewControl& owner, const char* text, bool active)
{
    ZQ_ViewControl* child = owner.getFirstChildControl();
    if (!child) return;
    child->setText(active && text ? text : "...");
    child->redraw();
}

float sensitivityForRange(float range, float aboveOneNinety)
{
    if (range > 320.0f) return 4.0f;
    if (range > 190.0f) return aboveOneNinety;
    if (range > 130.0f) return 2.0f;
    if (range < 8.0f) return 0.04f;
    if (range < 16.0f) return 0.2f;
    if (range < 75.0f) return 0.4f;
    return 1.0f;
}

void drawBlended(ZQ_Graphic* graphic, ZQ_Context& context, const ZQ_Rect& rectangle, float value, int32_t blend)
{
    if (!graphic) return;
    const int32_t before = context.getBlendMode();
    if (blend > 0) context.setBlendMode(blend);
    graphic->drawSimple(context, rectangle, value);
    if (context.getBlendMode() != before) context.setBlendMode(before);
}

void recordWheelStep(ZQ_ViewControl& control)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    const ZQ_ParameterInfo* parameter = control.getParamInfo(0);
    if (!viewMan || !parameter || viewMan->isParameterUndoPending()) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, &control));
    viewMan->setParameterUndoPending(true);
}

void offerToControlLink(ZQ_ViewControl& control, int32_t subMenu, const void* linked)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    if (!viewMan || control.isDisposed()) return;
    viewMan->addMenuItem(subMenu, code(subMenu, commandListedControl), control.getName(), nullptr,
                         linked == &control ? flagChecked : 0u, &control);
}
} // namespace ZQ_KnobCommon
