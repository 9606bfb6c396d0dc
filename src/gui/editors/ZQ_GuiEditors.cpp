/*
 * Lists the editor controls as class entries and hands the whole list to the control registry in
 * one call, so a control absent from the list is not registered from here.
 */
#include "gui/editors/ZQ_GuiEditors.h"

#include "gui/editors/ZQ_SplineWaveEditor.h"
#include "gui/editors/ZQ_UnorderedSplineEditor.h"
#include "gui/editors/ZQ_View_GenericStep.h"
#include "gui/editors/ZQ_View_MultiStage.h"
#include "gui/editors/ZQ_View_Multipoint.h"
#include "gui/editors/ZQ_View_SegmentEnvelope.h"
#include "gui/editors/ZQ_View_SegmentSelector.h"

namespace ZQ_GuiEditors
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    // Built on the first call and kept afterwards, so the returned reference stays valid for later
    // callers.
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_MultiStage>(),
        ZQ_kitClass<ZQ_View_GenericStep>(),
        ZQ_kitClass<ZQ_SplineWaveEditor>(),
        ZQ_kitClass<ZQ_UnorderedSplineEditor>(),
        ZQ_kitClass<ZQ_View_SegmentEnvelope>(),
        ZQ_kitClass<ZQ_View_SegmentSelector>(),
        ZQ_kitClass<ZQ_View_Multipoint>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiEditors
