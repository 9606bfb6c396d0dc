// The step editor's context menu and its operations: clipboard, shapes, transformations, quantisation,
// selection patterns, alt-draw tools and step counts; with the state every step editor of the process
// shares.
#include "gui/editors/ZQ_View_GenericStep.h"

#include "foundation/ZQ_Random.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewMan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace
{
using namespace ZQ_ControlMenuItems;

// The index is the shape's number: the menu adds it to commandRamp, applyValueCommand takes it off
// again and makeShape picks its formula by it, so a new order here needs the same order there.
constexpr const char* shapeNames[] = {"Ramp", "Triangle", "Sine", "Cosine", "Root", "Quadric"};
// The index is stored as the alt-draw mode itself, so the order has to match the modes that
// dragAltDraw switches on.
constexpr const char* altDrawNames[] = {"Erase", "Scale", "Shift", "Warp", "Fine"};
// Runs parallel to quantiseNames: the menu is filled from the names, and applyValueCommand finds
// the divisor here by the same index.
constexpr int32_t quantiseSteps[] = {4, 6, 8, 12, 16, 24};
constexpr const char* quantiseNames[] = {"Quantise 4",  "Quantise 6",  "Quantise 8",
                                         "Quantise 12", "Quantise 16", "Quantise 24"};
// showContextMenu reads countTableSize entries from here, so the two sizes must agree. The
// parameter receives the index and not the count: choosing "6" sends 4.
constexpr const char* countNames[] = {"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                      "11", "12", "16", "24", "32", "48", "64", "96", "128"};
// Spectralize: one harmonic a step for the first half of the steps, each at a random phase.
constexpr int32_t harmonics = 64;
constexpr int32_t phaseSteps = 128;
// Below this peak spectralize leaves the sum unscaled, so near silence is neither blown up nor
// divided by zero.
constexpr float spectrumThreshold = 0.001f;
// Position of "128" in countNames, because the step count parameter takes an index.
constexpr int32_t spectrumIndex = 17;

// One for every step editor of the host process (all plug-in instances), touched on the editor thread only.
struct StepClipboard
{
    float values[ZQ_View_GenericStep::maxSteps] = {};
    bool filled = false;
};

// The static is built at the first call and has no lock around its contents, which is why the
// calls have to stay on one thread.
StepClipboard& clipboard()
{
    static StepClipboard shared;
    return shared;
}
} // namespace

// Returns a reference so that applyCommand can write the mode through it; a choice made in one
// editor therefore holds in the others too.
int32_t& ZQ_View_GenericStep::sharedAltDrawMode()
{
    static int32_t mode = altErase;
    return mode;
}

int32_t ZQ_View_GenericStep::getAltDrawMode()
{
    return sharedAltDrawMode();
}

bool ZQ_View_GenericStep::isClipboardFilled()
{
    return clipboard().filled;
}

// ---------------------------------------------------------------------------------------------
// Menus

bool ZQ_View_GenericStep::showContextMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    ZQ_ViewMan& menus = *viewMan;
    // Packs the command together with commandControlSpecific, the mark by which menuCommand later
    // tells these entries from those it hands to the base class.
    const auto item = [&menus](int32_t menu, int32_t command, const char* text, uint32_t flags = 0)
    { menus.addMenuItem(menu, code(command, commandControlSpecific), text, nullptr, flags, nullptr); };
    // Choosing a count needs a parameter to send it to and a table to look it up in. Spectralize
    // depends on both as well, since it changes the count.
    const bool offersCounts = ports[portNumSteps].parameter && countTable;
    menus.beginMenu(this, point, 0);
    item(0, commandCopy, "Copy");
    if (clipboard().filled) item(0, commandPaste, "Paste");
    addSeparator(menus, 0);

    const int32_t shapes = menus.addSubMenu(0, "Shapes", nullptr, false);
    for (int32_t i = 0; i < int32_t(std::size(shapeNames)); ++i)
        item(shapes, commandRamp + i, shapeNames[i]);
    if (offersCounts) item(shapes, commandSpectralize, "Spectralize");
    addSeparator(menus, 0);

    const int32_t altDraw = menus.addSubMenu(0, "Alt-Draw", nullptr, false);
    for (int32_t i = 0; i < int32_t(std::size(altDrawNames)); ++i)
        item(altDraw, commandAltDraw + i, altDrawNames[i], checkable(i == sharedAltDrawMode()));

    const int32_t selection = menus.addSubMenu(0, "Selection", nullptr, false);
    // These four work on existing flags, so they are offered only with a selection; the "every"
    // entries below create one and need none.
    if (selectionExists)
    {
        item(selection, commandDeselect, "Deselect");
        item(selection, commandInvertSelection, "Invert");
        item(selection, commandShiftLeft, "Shift Left");
        item(selection, commandShiftRight, "Shift Right");
    }
    item(selection, commandSelectEvery2nd, "Select every 2nd");
    item(selection, commandSelectEvery2nd + 1, "Select every 3rd");
    item(selection, commandSelectEvery2nd + 2, "Select every 4th");

    item(0, commandReverse, "Reverse");
    item(0, commandInvert, "Invert");
    item(0, commandRandomize, "Randomize");
    item(0, commandSoften, "Soften");
    item(0, commandNormalize, "Normalize");
    item(0, commandUnipolar, "Make Unipolar");
    item(0, commandStraighten, "Straighten");
    item(0, commandReset, "Reset");
    addSeparator(menus, 0);
    for (int32_t i = 0; i < int32_t(std::size(quantiseNames)); ++i)
        item(0, commandQuantise4 + i, quantiseNames[i]);
    if (offersCounts)
    {
        addSeparator(menus, 0);
        for (int32_t i = 0; i < countTableSize; ++i)
            item(0, commandStepCount + i, countNames[i]);
    }
    addSeparator(menus, 0);
    buildMidiLearnMenu(0);
    return menus.showMenu(0, 0);
}

bool ZQ_View_GenericStep::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                      const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return false;
    // Taken before the command runs, because Soften, the workbench and restoreUnselected read the
    // old values from the backup. A command that skipped this would work from the state of an
    // earlier gesture.
    std::memcpy(backup, values, sizeof values);
    if (menuType == ZQ_ViewMan::editMenuType && entry->value == code(1, commandControlSpecific))
    {
        redraw();
        return true;
    }
    if (menuType != 0 || commandOf(entry->value) != commandControlSpecific)
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    applyCommand(indexOf(entry->value));
    return true;
}

// Sorts the command by its number range. Alt-draw modes and selection changes stay inside the
// editor and make no undo step; step counts and value commands are sent to their parameters.
void ZQ_View_GenericStep::applyCommand(int32_t command)
{
    if (command >= commandAltDraw && command < commandAltDraw + int32_t(std::size(altDrawNames)))
    {
        sharedAltDrawMode() = command - commandAltDraw;
        return;
    }
    // The test relies on the selection commands being numbered in one run, and
    // applySelectionCommand takes whatever it does not name as one of the "every" entries.
    if (command >= commandDeselect && command <= commandSelectEvery2nd + 2)
    {
        applySelectionCommand(command);
        redraw();
        return;
    }
    if (command >= commandStepCount && command < commandStepCount + countTableSize)
    {
        if (ports[portNumSteps].parameter) recordUndo();
        const float index = float(command - commandStepCount);
        ParameterValueSet(portNumSteps, &index);
        return;
    }
    if (command == commandSpectralize)
    {
        spectralize();
        return;
    }
    // False means there is nothing to send, as after Copy or a Paste from an unfilled clipboard,
    // so no empty undo step is made.
    if (!applyValueCommand(command)) return;
    // The local values have already changed here. The undo step is recorded before sendValues
    // passes them on.
    recordUndo();
    sendValues();
    // Each command is an undo step of its own.
    if (viewMan) viewMan->commitUndoStep();
    redraw();
}

// Changes the local values and returns true if the caller has to send them. Commands that write
// across the selection's borders leave restore set, and the unselected steps are put back at the
// end.
bool ZQ_View_GenericStep::applyValueCommand(int32_t command)
{
    // Paste, Quantise, Reverse and Straighten set the selection's steps themselves, or all of them.
    bool restore = true;
    switch (command)
    {
    case commandCopy:
        // Clears what a longer earlier copy left behind: after copying 16 steps, a paste gives
        // zeros from the 17th on.
        std::fill(std::begin(clipboard().values), std::end(clipboard().values), 0.0f);
        std::copy(values, values + stepCount, clipboard().values);
        clipboard().filled = true;
        return false;
    case commandPaste:
        if (!clipboard().filled) return false;
        std::copy(std::begin(clipboard().values), std::end(clipboard().values), values);
        restore = false;
        break;
    // A draw of 0.8 moves a step by 0.3, so 0.9 would become 1.2 and is held at 1.
    case commandRandomize:
        for (float& value : values)
            value = std::clamp(value + (ZQ_Random::drawUnit() - 0.5f), -1.0f, 1.0f);
        break;
    case commandSoften:
        // Reads the backup so that a step already softened does not feed into the next. The
        // weights add up to 1: a lone 1 between zeros becomes 0.2, 0.6, 0.2. The array's two end
        // steps lack a neighbour and keep their values.
        for (int32_t i = 1; i < maxSteps - 1; ++i)
            values[i] = 0.2f * backup[i - 1] + 0.6f * backup[i] + 0.2f * backup[i + 1];
        break;
    case commandNormalize:
    case commandUnipolar:
        normalize(command == commandUnipolar);
        break;
    case commandStraighten:
        straighten();
        restore = false;
        break;
    case commandReset:
        std::fill(std::begin(values), std::end(values), 0.0f);
        break;
    // Reverses the packed list of selected steps, so with steps 2, 5 and 9 selected, 2 and 9 swap
    // values and the steps between them stay. It reads workbenchSource because workbench is being
    // overwritten.
    case commandReverse:
        prepareWorkbench();
        for (int32_t k = 0; k < workbenchCount; ++k)
            workbench[k] = workbenchSource[workbenchCount - 1 - k];
        commitWorkbench();
        restore = false;
        break;
    case commandInvert:
        for (float& value : values)
            value = -value;
        break;
    default:
        if (command >= commandQuantise4 && command < commandQuantise4 + int32_t(std::size(quantiseSteps)))
        {
            const float q = float(quantiseSteps[command - commandQuantise4]);
            // Adding 1 makes the value non-negative, so that trunc after adding 0.5 rounds to the
            // nearest level. With q = 4, 0.3 gives 5.7, cut to 5, and 5 / 4 - 1 = 0.25.
            for (float& value : values)
                value = std::trunc((value + 1.0f) * q + 0.5f) / q - 1.0f;
            restore = false;
        }
        else if (command >= commandRamp && command < commandRamp + int32_t(std::size(shapeNames)))
            makeShape(command - commandRamp);
        else
            return false;
        break;
    }
    if (restore) restoreUnselected();
    return true;
}

void ZQ_View_GenericStep::applySelectionCommand(int32_t command)
{
    switch (command)
    {
    case commandDeselect:
        std::fill(selected, selected + stepCount, 0);
        selectionExists = false;
        break;
    // Inverting a selection of all shown steps leaves none selected while selectionExists stays
    // true, so code using the workbench must cope with an empty one.
    case commandInvertSelection:
        for (int32_t i = 0; i < stepCount; ++i)
            selected[i] = !selected[i];
        break;
    // The flags wrap within the shown steps: a selected first step moves round to the last one.
    // The values stay where they are.
    case commandShiftLeft:
        std::rotate(selected, selected + 1, selected + stepCount);
        break;
    case commandShiftRight:
        std::rotate(selected, selected + stepCount - 1, selected + stepCount);
        break;
    default:
    {
        // The second entry gives 1 + 2 = 3 and selects steps 0, 3, 6 and so on, replacing the
        // earlier selection.
        const int32_t every = command - commandSelectEvery2nd + 2;
        for (int32_t i = 0; i < stepCount; ++i)
            selected[i] = i % every == 0;
        selectionExists = true;
        break;
    }
    }
}

// Needs at least one step, as the tail is filled modulo the count. It writes selected and
// unselected steps alike and leaves it to applyValueCommand to restore the latter.
void ZQ_View_GenericStep::makeShape(int32_t shape)
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    const int32_t n = stepCount;
    // A single step has no span: it sits at the shape's start.
    const float span = float(std::max(n - 1, 1));
    for (int32_t i = 0; i < n; ++i)
    {
        // Ramp, root and quadric reach their end value on the last step: five ramp steps give -1,
        // -0.5, 0, 0.5, 1. The periodic shapes stop one step short, so a looped pattern does not
        // repeat its first value: four triangle steps give -1, 0, 1, 0.
        const float t = shape == 0 || shape >= 4 ? float(i) / span : float(i) / float(n);
        constexpr int32_t ramp = 0, triangle = 1, sine = 2, cosine = 3, root = 4;
        values[i] = shape == ramp       ? 2.0f * t - 1.0f
                    : shape == triangle ? 1.0f - 2.0f * std::fabs(1.0f - 2.0f * t)
                    : shape == sine     ? std::sin(twoPi * t)
                    : shape == cosine   ? -std::cos(twoPi * t)
                    : shape == root     ? 2.0f * std::sqrt(t) - 1.0f
                                        : 2.0f * t * t - 1.0f;
    }
    // Hidden steps repeat the pattern, so a higher count chosen later continues it.
    for (int32_t i = n; i < maxSteps; ++i)
        values[i] = values[i % n];
}

// Measures the selected steps but scales all shown ones; the caller restores the unselected. For a
// range of -0.2 to 0.6 the middle is 0.2 and the width 0.8, so 0.6 becomes 1 and -0.2 becomes -1,
// or 0 when unipolar.
void ZQ_View_GenericStep::normalize(bool unipolar)
{
    float low = 1.0f, high = -1.0f;
    for (int32_t i = 0; i < stepCount; ++i)
        if (!selectionExists || selected[i])
        {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
    // Equal values have no range to stretch, and the division below would be by zero.
    if (low == high) return;
    const float middle = (high + low) / 2;
    for (int32_t i = 0; i < stepCount; ++i)
        values[i] =
            unipolar ? (values[i] - middle) / (high - low) + 0.5f : (values[i] - middle) * 2 / (high - low);
}

// Lays the steps on a line from the first to the last one in the workbench. The spacing follows
// the place in the workbench, so gaps between selected steps do not count.
void ZQ_View_GenericStep::straighten()
{
    if (stepCount <= 1) return;
    prepareWorkbench();
    const int32_t n = workbenchCount;
    // Fewer than two steps have no line to lie on.
    if (n < 2) return;
    const float first = workbench[0], last = workbench[n - 1];
    for (int32_t k = 0; k < n; ++k)
        workbench[k] = first + float(k) * (last - first) / float(n - 1);
    commitWorkbench();
}

// Reads the first 64 values as amplitudes of harmonics 1 to 64 and replaces the steps by the sum
// of those sines, so the result differs from call to call through the random phases.
void ZQ_View_GenericStep::spectralize()
{
    constexpr float phaseUnit = 0.049087387f; // 2 pi / 128
    // The result fills the whole array, so the local count is raised at once; the parameter
    // follows at the end.
    stepCount = maxSteps;
    float scratch[maxSteps] = {};
    for (int32_t h = 1; h <= harmonics; ++h)
    {
        const float amplitude = values[h - 1];
        // A draw of exactly 1 would give 128, so the phase is held at 127.
        const int32_t phase = std::min(int32_t(ZQ_Random::drawUnit() * phaseSteps), phaseSteps - 1);
        // phaseUnit is a 128th of a circle, so harmonic h runs through h periods in 128 steps. The
        // sum goes to scratch because values still holds the amplitudes of the harmonics to come.
        for (int32_t j = 0; j < maxSteps; ++j)
            scratch[j] += amplitude * std::sin(phaseUnit * float(h * j) + float(phase) * phaseUnit);
    }
    float largest = 0.0f;
    for (float value : scratch)
        largest = std::max(largest, std::fabs(value));
    if (largest > spectrumThreshold)
        for (float& value : scratch)
            value /= largest;
    std::copy(std::begin(scratch), std::end(scratch), values);
    restoreUnselected();
    recordUndo();
    sendValues();
    const float index = float(spectrumIndex);
    ParameterValueSet(portNumSteps, &index);
    if (viewMan) viewMan->commitUndoStep();
    redraw();
}
