// What the editor timer serves beside its own steps: preset steps, the complex-parameter push, the wheel
// gesture's end and the timed theme switch.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewControl.h"

void ZQ_ViewMan::stepPendingPreset()
{
    if (tick.pendingPresetSteps == 0) return;
    const bool forward = tick.pendingPresetSteps > 0;
    tick.pendingPresetSteps += forward ? -1 : 1;
    stepPreset("Presets", forward);
}

void ZQ_ViewMan::endWheelGestureWhenDue()
{
    if (input.wheelControl && --input.wheelCountdown <= 0) endWheelGesture();
}

void ZQ_ViewMan::pushComplexParameter()
{
    if (tick.updateComplexIndex <= 0) return;
    const auto* selector = static_cast<const float*>(viewInterface->getParameterValuePtr(tick.updateComplexIndex));
    const int32_t parameter = selector ? int32_t(*selector) : 0;
    if (parameter > 0)
        viewInterface->extern_setParameter(parameter, viewInterface->getParameterValuePtr(parameter), false);
}

void ZQ_ViewMan::startTimedSetup(int32_t themeIndex)
{
    tick.timedSetupTheme = themeIndex;
    if (root) root->unregisterPreferences(true);
}
