// The multipoint editor's context menus and their commands, the alt shortcuts of inserting and removing
// points, and the waveset clipboard that every multipoint editor of the process shares.
#include "gui/editors/ZQ_View_Multipoint.h"

#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_MultipointEdits.h"
#include "gui/editors/ZQ_MultipointOrderView.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace ZQ_ControlMenuItems;

// "line up selected" takes over from "clear" at this many selected points.
constexpr int32_t lineUpSelection = 3;
// These two and the 0 of the linear command are the curvatures applyCommand hands to
// setCurvatures. Both lie in the range -1 to 1 that bending with the mouse also keeps.
constexpr float smoothCurvature = 1.0f / 3.0f;
constexpr float peakCurvature = -1.0f;

// One waveset for every multipoint editor of the host process (all plug-in instances), touched on the
// editor thread only.
struct WavesetClipboard
{
    // Holds the points of all waves and not only the shown one, so a paste replaces the whole set.
    ZQ_MultipointCurveSet curveSet{};
    ZQ_MultipointWaveTables waveTables{};
    // Stays false until the first copy. Until then the menus leave out "paste waveset" and
    // pasteWaveset returns early, so the initial sets never replace an editor's own.
    bool filled = false;
};

WavesetClipboard& wavesetClipboard()
{
    // Created on the first call and kept for later ones, so a copy outlives the editor it was
    // taken from. Nothing locks its contents, which is why access must stay on one thread.
    static WavesetClipboard shared;
    return shared;
}
} // namespace

// Packs the command under commandControlSpecific. menuCommand unpacks it with commandOf and
// indexOf, and an entry added without this packing would go to the base class instead of
// applyCommand.
void ZQ_View_Multipoint::addItem(int32_t command, const char* text)
{
    viewMan->addMenuItem(0, code(command, commandControlSpecific), text, nullptr, 0, nullptr);
}

// The alt shortcuts do their work at once and return false, as does a missing view manager.
// Otherwise the result is that of showMenu. A negative dot means that no point was hit.
bool ZQ_View_Multipoint::showPointsMenu(ZQ_Point point, int32_t dot, int32_t modifiers)
{
    const ZQ_Rect r = innerRect();
    // x runs from 0 at the left to 1 at the right, y from -1 at the top to 1 at the bottom. A
    // click a quarter of the way down gives 0.25 * 2 - 1 = -0.5.
    const float x = (point.x - r.x) / r.w, y = (point.y - r.y) / r.h * 2.0f - 1.0f;
    const int32_t count = curveSet.numPoints;
    const bool canInsert = dot < 0 && count < maxPoints;
    // Point 0 can't be removed, and neither can any point once the count is down to minPoints.
    const bool canRemove = dot >= 1 && count > ZQ_MultipointCurveSet::minPoints;
    // Alt falls through to the normal menu when neither shortcut applies, for example on point 0.
    if (modifiers & modifierAlt)
    {
        if (canInsert)
        {
            insertPointAt(x, y);
            return false;
        }
        if (canRemove)
        {
            removePoint(dot);
            return false;
        }
    }
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    if (canInsert)
    {
        // The command arrives later without the click's position, so it is kept here for
        // applyCommand.
        insertX = x;
        insertY = y;
        addItem(commandInsertPoint, "insert point");
        addSeparator(*viewMan, 0);
    }
    if (canRemove)
    {
        // Kept for the same reason as the insert position: the command code does not say which
        // point was hit.
        pointToRemove = dot;
        addItem(commandRemovePoint, "remove point");
        addSeparator(*viewMan, 0);
    }
    const bool selected = selection.count > 0;
    addItem(commandSmooth, selected ? "smooth selected" : "all smooth");
    addItem(commandLinear, selected ? "linear selected" : "all linear");
    addItem(commandPeaks, selected ? "peaks selected" : "all peaks");
    addSeparator(*viewMan, 0);
    addItem(commandDistribute, "distribute all");
    // applyCommand repeats this comparison to choose the action, so both must use the same limit.
    // Two selected points still give "clear", three give "line up selected".
    addItem(commandClearOrLineUp, selection.count < lineUpSelection ? "clear" : "line up selected");
    addSeparator(*viewMan, 0);
    addItem(commandCopyWaveset, "copy waveset");
    if (wavesetClipboard().filled) addItem(commandPasteWaveset, "paste waveset");
    addSeparator(*viewMan, 0);
    buildMidiLearnMenu(0);
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Multipoint::showTableMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    addItem(commandBlur, "blur");
    addItem(commandSharpen, "sharpen");
    addItem(commandMaximize, "maximize");
    addSeparator(*viewMan, 0);
    addItem(commandCopyWaveset, "copy waveset");
    if (wavesetClipboard().filled) addItem(commandPasteWaveset, "paste waveset");
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Multipoint::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    // A menu closed without a choice counts as handled and changes nothing.
    if (chosen == 0 || !entry) return true;
    if (menuType != 0 || commandOf(entry->value) != commandControlSpecific)
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    const int32_t command = indexOf(entry->value);
    // Indices below numWaves are wave numbers, so the editor's other commands must lie outside
    // that range. Choosing a wave pins it.
    if (command >= 0 && command < numWaves)
    {
        pinnedWave = currentWave = command;
        redraw();
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    }
    if (command == commandFollowSelect)
    {
        pinnedWave = followSelect;
        // The shown wave is worked out at once from the current position, so the redraw already
        // shows the followed wave.
        currentWave = nearestWave(wavePosition);
        redraw();
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    }
    applyCommand(command);
    redraw();
    return true;
}

// Commands that belong to the other mode do nothing, while copy and paste work in both. Point
// edits end in sendCurve and table edits in sendTables, so only the changed half is sent.
void ZQ_View_Multipoint::applyCommand(int32_t command)
{
    namespace Edits = ZQ_MultipointEdits;
    const bool points = !inTableMode();
    // A reference and not a copy: the table edits below change the current wave's samples in
    // place.
    float(&table)[numValues] = waveTables.value[currentWave];
    switch (command)
    {
    case commandCopyWaveset:
        copyWaveset();
        break;
    case commandPasteWaveset:
        pasteWaveset();
        break;
    case commandInsertPoint:
        if (points) insertPointAt(insertX, insertY);
        break;
    case commandRemovePoint:
        if (points) removePoint(pointToRemove);
        break;
    case commandSmooth:
    case commandLinear:
    case commandPeaks:
        if (!points) break;
        Edits::setCurvatures(curveSet, currentWave,
                             command == commandSmooth  ? smoothCurvature
                             : command == commandPeaks ? peakCurvature
                                                       : 0.0f,
                             selection);
        sendCurve();
        break;
    case commandDistribute:
        if (!points) break;
        Edits::distribute(curveSet, currentWave);
        sendCurve();
        break;
    case commandClearOrLineUp:
        if (!points) break;
        // Below the limit the whole current wave is flattened. If lineUp returns false, nothing is
        // sent.
        if (selection.count < lineUpSelection)
            Edits::flatten(curveSet, currentWave);
        else if (!Edits::lineUp(curveSet, currentWave, selection))
            break;
        sendCurve();
        break;
    case commandBlur:
    case commandSharpen:
    case commandMaximize:
        if (points) break;
        if (command == commandBlur)
            Edits::blur(table);
        else if (command == commandSharpen)
            Edits::sharpen(table);
        else
            Edits::maximize(table);
        sendTables();
        break;
    default:
        break;
    }
}

void ZQ_View_Multipoint::insertPointAt(float x, float y)
{
    // Checked again here because the menu command reaches this method without passing through
    // canInsert.
    if (curveSet.numPoints >= maxPoints) return;
    ZQ_MultipointEdits::insertPoint(curveSet, currentWave, x, y, isOneShot(), selection);
    sendCurve();
    // The number of points is shared by all waves, so inserting one into the current wave affects
    // the others too.
    markAllWavesDirty();
}

void ZQ_View_Multipoint::removePoint(int32_t point)
{
    // Accepts 1 to numPoints - 1. The stored menu point may no longer fit the curve set when the
    // command runs, so the limits are tested here as well.
    if (point < 1 || point >= curveSet.numPoints || curveSet.numPoints <= ZQ_MultipointCurveSet::minPoints)
        return;
    ZQ_MultipointEdits::removePoint(curveSet, currentWave, point, selection);
    markAllWavesDirty();
    sendCurve();
}

void ZQ_View_Multipoint::copyWaveset()
{
    WavesetClipboard& shared = wavesetClipboard();
    // Points and tables are copied together whatever the mode, and a later copy replaces the
    // former one.
    shared.curveSet = curveSet;
    shared.waveTables = waveTables;
    shared.filled = true;
}

void ZQ_View_Multipoint::pasteWaveset()
{
    const WavesetClipboard& shared = wavesetClipboard();
    if (!shared.filled) return;
    curveSet = shared.curveSet;
    waveTables = shared.waveTables;
    sendCurve();
    sendTables();
    // The selection refers to points by index, and those indices belonged to the replaced curve
    // set.
    selection.clear();
    markAllWavesDirty();
}
