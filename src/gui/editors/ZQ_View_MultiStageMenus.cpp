// The MSEG view's point menu and background menu, their commands, and the envelope clipboard that
// every MSEG view of the process shares.
#include "gui/editors/ZQ_View_MultiStage.h"

#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_MultiStageEdits.h"

#include <iterator>

namespace
{
using namespace ZQ_ControlMenuItems;

// "Double Size" is offered while the doubled envelope stays within the time range.
constexpr float doublableTime = ZQ_MultiStageEdits::maxTime * 0.5f;

constexpr float unitSnaps[] = {0, 3, 4, 6, 8};
constexpr const char* unitSnapTexts[] = {"Unit snap off", "Unit snap 3", "Unit snap 4", "Unit snap 6",
                                         "Unit snap 8"};
constexpr float valueSnaps[] = {0, 12, 24, 36, 48, 15};
constexpr const char* valueSnapTexts[] = {"Value snap off", "Value snap 12", "Value snap 24",
                                          "Value snap 36",  "Value snap 48", "Value snap 15"};
constexpr float pointerModes[] = {0, 1, 2};
constexpr const char* pointerTexts[] = {"Pointer off", "Pointer coarse", "Pointer fine"};

// One record for every MSEG view of the host process (all plug-in instances), touched on the editor
// thread only.
struct EnvelopeClipboard
{
    ZQ_MultiStageEnvelope envelope{};
    bool filled = false;
};

EnvelopeClipboard& envelopeClipboard()
{
    static EnvelopeClipboard shared;
    return shared;
}
} // namespace

bool ZQ_View_MultiStage::showPointMenu(ZQ_Point point, int32_t pointIndex)
{
    if (!viewMan) return false;
    const ZQ_MultiStageEnvelope& envelope = current();
    viewMan->beginMenu(this, point, 0);
    if (envelope.numSegments > 1 && pointIndex > 0)
        viewMan->addMenuItem(0, code(commandRemovePoint, commandControlSpecific), "remove point", nullptr, 0,
                             nullptr);
    if (pointIndex < envelope.loopEnd)
        viewMan->addMenuItem(0, code(commandLoopStart, commandControlSpecific), "loop start", nullptr, 0,
                             nullptr);
    if (envelope.loopStart < pointIndex)
        viewMan->addMenuItem(0, code(commandLoopEnd, commandControlSpecific), "loop end", nullptr, 0,
                             nullptr);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_MultiStage::addChoices(int32_t command, const float* values, const char* const* texts,
                                    int32_t count, float chosen)
{
    for (int32_t i = 0; i < count; ++i)
        viewMan->addMenuItem(0, code(command, commandControlSpecific), texts[i], nullptr,
                             checkable(values[i] == chosen), const_cast<float*>(&values[i]));
}

bool ZQ_View_MultiStage::showBackgroundMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    const ZQ_MultiStageEnvelope& envelope = current();
    const auto item = [this](int32_t command, const char* text)
    { viewMan->addMenuItem(0, code(command, commandControlSpecific), text, nullptr, 0, nullptr); };
    viewMan->beginMenu(this, point, 0);
    item(commandCopy, "Copy");
    if (envelopeClipboard().filled) item(commandPaste, "Paste");
    addSeparator(*viewMan, 0);
    item(commandHalfSize, "Half Size");
    if (envelope.points[envelope.numSegments].x <= doublableTime) item(commandDoubleSize, "Double Size");
    item(commandUpsideDown, "Upside Down");
    addSeparator(*viewMan, 0);
    addChoices(commandUnitSnap, unitSnaps, unitSnapTexts, int32_t(std::size(unitSnaps)), unitSnap);
    addSeparator(*viewMan, 0);
    addChoices(commandValueSnap, valueSnaps, valueSnapTexts, int32_t(std::size(valueSnaps)), valueSnap);
    addSeparator(*viewMan, 0);
    if (unitSnap != 0.0f || valueSnap != 0.0f) item(commandQuantise, "Quantise to Snap");
    item(commandUnitSpacing, "Unit Spacing");
    item(commandEvenSpacing, "Even Spacing");
    addSeparator(*viewMan, 0);
    addChoices(commandPointer, pointerModes, pointerTexts, int32_t(std::size(pointerModes)),
               float(pointerMode));
    addSeparator(*viewMan, 0);
    buildMidiLearnMenu(0);
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_MultiStage::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    if (menuType == 0 && chosen != 0 && entry && commandOf(entry->value) == commandControlSpecific)
        applyCommand(indexOf(entry->value), *entry);
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MultiStage::applyCommand(int32_t command, const ZQ_MenuEntry& entry)
{
    namespace Edits = ZQ_MultiStageEdits;
    ZQ_MultiStageEnvelope& envelope = current();
    const auto* value = static_cast<const float*>(entry.userData);
    // The point menu's commands act on the pressed point, which they release.
    const int32_t point = hoverPoint;
    const bool onPoint = point >= 0 && point <= envelope.numSegments;
    bool send = true;
    switch (command)
    {
    case commandCopy:
        envelopeClipboard() = {envelope, true};
        send = false;
        break;
    case commandPaste:
        send = envelopeClipboard().filled;
        if (send) envelope = envelopeClipboard().envelope;
        break;
    case commandHalfSize:
        Edits::scaleTimes(envelope, 0.5f);
        break;
    case commandDoubleSize:
        Edits::scaleTimes(envelope, 2.0f);
        break;
    case commandUpsideDown:
        Edits::turnUpsideDown(envelope);
        break;
    case commandUnitSnap:
    case commandValueSnap:
        if (value) (command == commandUnitSnap ? unitSnap : valueSnap) = *value;
        storeEditSettings();
        send = false;
        break;
    case commandQuantise:
        Edits::quantise(envelope, unitSnap, valueSnap);
        break;
    case commandUnitSpacing:
        Edits::spaceByUnits(envelope);
        break;
    case commandEvenSpacing:
        send = Edits::spaceEvenly(envelope);
        break;
    case commandPointer:
        if (value) pointerMode = int32_t(*value);
        send = false;
        break;
    case commandRemovePoint:
        send = onPoint && Edits::removePoint(envelope, point);
        hoverPoint = -1;
        break;
    case commandLoopStart:
    case commandLoopEnd:
        send = onPoint;
        if (onPoint) (command == commandLoopStart ? envelope.loopStart : envelope.loopEnd) = point;
        hoverPoint = -1;
        break;
    default:
        send = false;
        break;
    }
    if (send) sendRecord();
    redraw();
}
