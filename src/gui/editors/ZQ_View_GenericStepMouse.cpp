// The step editor's mouse editing: free-hand drawing, straight lines, the alt-draw tools, the step
// selection, and the workbench through which operations see only the selected steps.
#include "gui/editors/ZQ_View_GenericStep.h"

#include "foundation/ZQ_Log.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Bars narrower than this grab the playing step from a few steps away.
constexpr float grabWidth = 6.0f;
// The comparison is strict, so the pointer may be up to four steps away.
constexpr int32_t grabReach = 5;
constexpr float grabValueReach = 0.5f;
// Keeps warpSteps away from log(0), which is infinite, and from log(1), which is zero and would
// end up as a divisor.
constexpr double warpMinimum = 0.0001, warpMaximum = 0.9999;

float clampStepValue(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Workbench

void ZQ_View_GenericStep::prepareWorkbench()
{
    // Packs the steps an operation may touch into a list without gaps: with steps 2 and 5
    // selected, they become entries 0 and 1. The values come from the backup, so repeated drag
    // events start from the state at the press and do not add up.
    workbenchCount = 0;
    for (int32_t i = 0; i < stepCount; ++i)
        if (!selectionExists || selected[i])
        {
            // Two copies, because an operation writes its result to workbench while it still reads
            // other entries from workbenchSource.
            workbench[workbenchCount] = backup[i];
            workbenchSource[workbenchCount++] = backup[i];
        }
    ZQ_STD::logPrintf("prepareWorkbench - %d samples", int(workbenchCount));
}

// Walks the same steps in the same order as prepareWorkbench, so the selection and the step count
// must not change between the two calls.
void ZQ_View_GenericStep::commitWorkbench()
{
    int32_t written = 0;
    for (int32_t i = 0; i < stepCount && written < workbenchCount; ++i)
        if (!selectionExists || selected[i]) values[i] = workbench[written++];
    ZQ_STD::logPrintf("commitWorkbench - %d samples", int(written));
}

// Covers the hidden steps too. The backup must have been taken before the operation, or old values
// come back.
void ZQ_View_GenericStep::restoreUnselected()
{
    if (!selectionExists) return;
    for (int32_t i = 0; i < maxSteps; ++i)
        if (!selected[i]) values[i] = backup[i];
}

// ---------------------------------------------------------------------------------------------
// Press, drag, release

ZQ_Point ZQ_View_GenericStep::pressPointOf(ZQ_Point point) const
{
    // In the line style a step's point sits at its left edge: reach the nearest one.
    if (stepMode == modeLine) point.x += stepWidth / 2;
    return point;
}

bool ZQ_View_GenericStep::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!showsSteps()) return false;
    // Handled before the press state is touched, so opening the menu starts no gesture.
    if (modifiers & modifierSecondary) return showContextMenu(point);
    grabbedStep = -1;
    // Only a plain press on an unselected step may drop the selection at its release.
    pendingDeselect = false;
    stepAtPoint(point);
    pressPosition = pressPointOf(point);
    const StepPoint at = stepAtPoint(pressPosition);
    // pressStep stays the fixed end of lines, tools and selection spans, while lastStep moves
    // along with free-hand drawing.
    pressStep = lastStep = hoverStep = at.step;
    pressValue = lastValue = at.value;
    if (modifiers & modifierShift)
    {
        pressKind = pressSelect;
        if (!selectionExists)
        {
            // Dropping a selection at release clears selectionExists but leaves the flags, so old
            // ones have to go before a new selection starts.
            std::memset(selected, 0, sizeof selected);
            if (isStepShown(pressStep)) selected[pressStep] = 1;
            selectionExists = true;
        }
        else if (isStepShown(pressStep) && selected[pressStep])
        {
            selected[pressStep] = 0;
            pressKind = pressDeselect;
        }
        redraw();
        return true;
    }
    // The reference for the whole gesture: tools compute from it, and steps outside the current
    // span return to it.
    std::memcpy(backup, values, sizeof values);
    gestureRecorded = false;
    // Control wins over Alt. Drawing acts at the press itself; lines and tools wait for the first
    // drag or the release.
    pressKind = modifiers & modifierControl ? pressLine : modifiers & modifierAlt ? pressAltDraw : pressDraw;
    if (pressKind == pressDraw) pressDrawing();
    return true;
}

// Decides whether a plain press grabs the playing step, prepares to drop the selection or draws at
// once.
void ZQ_View_GenericStep::pressDrawing()
{
    if (stepMode == modeBars && isStepShown(playingStep))
    {
        // Wide bars must be hit exactly. With bars 3 wide and step 20 playing, a press at step 23
        // still grabs it if the value is less than 0.5 away; the gesture then keeps to step 20
        // wherever the mouse goes.
        const bool near = stepWidth >= grabWidth
                              ? pressStep == playingStep
                              : std::abs(pressStep - playingStep) < grabReach &&
                                    std::fabs(pressValue - values[playingStep]) < grabValueReach;
        if (near) lastStep = grabbedStep = playingStep;
    }
    if (selectionExists && !(isStepShown(lastStep) && selected[lastStep]))
    {
        pendingDeselect = true;
        return;
    }
    if (!isStepShown(lastStep)) return;
    const float value = clampStepValue(pressValue);
    // A press that changes nothing sends nothing and starts no undo step.
    if (value == values[lastStep]) return;
    values[lastStep] = value;
    sendGestureValues();
}

void ZQ_View_GenericStep::mouseDrag(ZQ_Point point, int32_t)
{
    if (!showsSteps()) return;
    // Once the mouse has reached another step, coming back does not bring the pending deselect
    // back.
    if (pendingDeselect && stepAtPoint(point).step != pressStep) pendingDeselect = false;
    dragStep(point);
}

void ZQ_View_GenericStep::dragStep(ZQ_Point point)
{
    const bool editing = pressKind == pressDraw || pressKind == pressLine || pressKind == pressAltDraw;
    if (pressKind == pressDraw)
        drawFreeHand(point);
    else
    {
        StepPoint at = stepAtPoint(point);
        // Lines and tools index the array with this step, so it is held within the shown steps.
        // Selection uses only the clamped lo and hi.
        if (pressKind != pressSelect && pressKind != pressDeselect)
            at.step = std::clamp(at.step, 0, stepCount - 1);
        hoverStep = at.step;
        const int32_t lo = std::clamp(std::min(at.step, pressStep), 0, stepCount - 1);
        const int32_t hi = std::clamp(std::max(at.step, pressStep), 0, stepCount - 1);
        if (pressKind == pressSelect || pressKind == pressDeselect)
        {
            // Writes the span from the press to the pointer, so flags set further out stay when
            // the mouse comes back.
            for (int32_t i = lo; i <= hi; ++i)
                selected[i] = pressKind == pressSelect;
            redraw();
            return;
        }
        // Lets a line or erasure shrink again: steps the span no longer covers get back their
        // values from the press.
        for (int32_t i = 0; i < maxSteps; ++i)
            if (i < lo || i > hi) values[i] = backup[i];
        if (pressKind == pressLine)
            drawStraight(at, lo, hi);
        else
            dragAltDraw(at, lo, hi);
    }
    // Scaling and fine changes can leave the range of -1 to 1, so the limit is applied here for
    // all tools.
    for (float& value : values)
        value = clampStepValue(value);
    if (editing) restoreUnselected();
    sendGestureValues();
}

// Draws on from the last event's point, kept in lastStep and lastValue, which is why both are
// updated at the end.
void ZQ_View_GenericStep::drawFreeHand(ZQ_Point point)
{
    pressPosition = pressPointOf(point);
    const StepPoint at = stepAtPoint(pressPosition);
    hoverStep = at.step;
    const int32_t target = grabbedStep >= 0 ? grabbedStep : at.step;
    // The path may run past the shown steps, so the index is checked at each write.
    const auto write = [this](int32_t step, float value)
    {
        if (isStepShown(step)) values[step] = clampStepValue(value);
    };
    if (target == lastStep)
        write(target, at.value);
    else
    {
        // Every step the mouse passed between two events lies on the line between them.
        const float slope = (at.value - lastValue) / float(target - lastStep);
        const int32_t from = std::min(lastStep, target), to = std::max(lastStep, target);
        // Going from step 8 at 0 to step 4 at 1 gives a slope of -0.25 and a start of 1, so steps
        // 4 to 8 get 1, 0.75, 0.5, 0.25, 0.
        const float start = from == lastStep ? lastValue : at.value;
        for (int32_t i = from; i <= to; ++i)
            write(i, start + slope * float(i - from));
    }
    lastValue = at.value;
    lastStep = target;
}

void ZQ_View_GenericStep::drawStraight(const StepPoint& at, int32_t lo, int32_t hi)
{
    // One step has no length to divide by and takes the pointer's value.
    if (lo == hi)
    {
        values[lo] = at.value;
        return;
    }
    const float n = float(hi - lo);
    for (int32_t k = 0; k <= hi - lo; ++k)
    {
        // Runs from 0 at the press to 1 at the pointer, so it is turned round when dragging left.
        // From step 2 at -1 to step 6 at 1, step 4 gets 0.5 along and the value 0.
        const float along = at.step > pressStep ? float(k) / n : 1.0f - float(k) / n;
        values[lo + k] = pressValue + (at.value - pressValue) * along;
    }
}

// Erase is limited to the span; the other tools recompute the shown or selected steps from the
// backup.
void ZQ_View_GenericStep::dragAltDraw(const StepPoint& at, int32_t lo, int32_t hi)
{
    switch (sharedAltDrawMode())
    {
    case altErase:
        for (int32_t i = lo; i <= hi; ++i)
            values[i] = 0.0f;
        break;
    case altScale:
        // An unmoved pointer gives a factor of 1. Pressed at 0.2 and dragged to 0.5, it is 1.3.
        for (int32_t i = 0; i < stepCount; ++i)
            values[i] = (at.value + 1.0f - pressValue) * backup[i];
        break;
    case altShift:
        shiftSteps(at);
        break;
    case altWarp:
        warpSteps(at);
        break;
    case altFine:
        // Moving the pointer by a full 1 changes a step by 0.01. trunc also drops finer digits:
        // 0.503 with a move of 0.9 gives 51.2, cut to 0.51.
        for (int32_t i = 0; i < stepCount; ++i)
            values[i] = std::trunc(backup[i] * 100.0f + (at.value - pressValue)) * 0.01f;
        break;
    default:
        break;
    }
}

void ZQ_View_GenericStep::shiftSteps(const StepPoint& at)
{
    prepareWorkbench();
    // An empty workbench (a selection inverted to nothing) has nothing to rotate.
    if (workbenchCount == 0) return;
    // With 8 steps, pressed at 2 and dragged to 4, d is -2 and becomes 6; entry 4 then reads entry
    // 2, so the pattern follows the pointer.
    int32_t d = (pressStep - at.step) % workbenchCount;
    if (d < 0) d += workbenchCount;
    for (int32_t k = 0; k < workbenchCount; ++k)
    {
        float value = at.value + workbenchSource[(k + d) % workbenchCount] - pressValue;
        // Values wrap round instead of stopping at the limit: 0.9 raised by 0.4 is 1.3 and becomes
        // -0.7.
        value = std::remainder(value, 2.0f);
        if (value < -1.0f) value += 2.0f;
        workbench[k] = value;
    }
    commitWorkbench();
}

// Bends values and positions by one power curve each, chosen so that the pressed point lands on
// the pointer.
void ZQ_View_GenericStep::warpSteps(const StepPoint& at)
{
    prepareWorkbench();
    const int32_t n = workbenchCount;
    const double a = std::clamp((double(at.value) + 1.0) / 2.0, warpMinimum, warpMaximum);
    const double b = std::clamp((double(pressValue) + 1.0) / 2.0, warpMinimum, warpMaximum);
    // Solves b to this power = a. Pressed at 0 and dragged to 0.5, b is 0.5, a is 0.75 and the
    // exponent about 0.415.
    const double valueExponent = std::log(a) / std::log(b);
    const double x1 = std::clamp(double(pressStep) / stepCount, warpMinimum, warpMaximum);
    const double x2 = std::clamp(double(at.step) / stepCount, warpMinimum, warpMaximum);
    // Solves x2 to this power = x1. With 16 steps, pressed at 4 and dragged to 8, it is 2, so the
    // middle reads what stood at a quarter.
    const double positionExponent = std::log(x1) / std::log(x2);
    ZQ_STD::logPrintf("warpPhase %f - %d sampels", positionExponent, int(n));
    // With fewer than two steps there is no span to warp.
    if (n < 2) return;
    for (int32_t k = 0; k < n; ++k)
    {
        double q = std::max(std::pow(double(k) / (n - 1), positionExponent) * (n - 1), 0.0);
        if (q >= n) q = n - 1;
        const int32_t i0 = int32_t(q), i1 = std::min(i0 + 1, n - 1);
        // q is a fractional place in the source: 2.25 takes three quarters of entry 2 and one
        // quarter of entry 3.
        const double x = workbenchSource[i0] + (workbenchSource[i1] - workbenchSource[i0]) * (q - i0);
        workbench[k] = float(2.0 * std::pow((x + 1.0) / 2.0, valueExponent) - 1.0);
    }
    commitWorkbench();
}

void ZQ_View_GenericStep::sendGestureValues()
{
    // One undo step for the whole gesture, made before its first change goes out.
    if (!gestureRecorded) recordUndo();
    gestureRecorded = true;
    sendValues();
}

void ZQ_View_GenericStep::mouseUp(ZQ_Point point)
{
    if (!showsSteps()) return;
    if (pressKind == pressDeselect)
        selectionExists =
            std::any_of(std::begin(selected), std::end(selected), [](int32_t s) { return s != 0; });
    // The release counts as a last drag event, so a click without movement also sets a line, a
    // tool or a selected step.
    if (pressKind == pressDraw || pressKind == pressLine || pressKind == pressAltDraw ||
        pressKind == pressSelect || pressKind == pressDeselect)
        dragStep(point);
    // Has to follow dragStep: while the selection exists, restoreUnselected takes back what that
    // last event drew on the unselected step, so a deselecting click leaves the values alone.
    if (pendingDeselect && stepAtPoint(point).step == pressStep) selectionExists = false;
    pressKind = pressDraw;
    pendingDeselect = false;
}
