// The generic EQ display's editing: handle drags, the double click, the alt press and the context menu.
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/displays/ZQ_View_GenericEQ_View.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>

namespace
{
// The output-gain handle's hit box in pixels, whatever the scale.
constexpr float gainHandleBox = 20.0f;
constexpr float handleHitFactor = 1.15f;
} // namespace

void ZQ_View_GenericEQ_View::send(int32_t port, float value)
{
    ParameterValueSet(port, &value);
}

int32_t ZQ_View_GenericEQ_View::bandAt(ZQ_Point point) const
{
    for (int32_t band = 0; band < bandCount; ++band)
    {
        const ZQ_Point target = handleTarget(band);
        const float w = handleHitFactor * handleSizes[size_t(band)] * scaleX;
        const float h = handleHitFactor * handleSizes[size_t(band)] * scaleY;
        if (ZQ_Rect{target.x - w / 2.0f, target.y - h / 2.0f, w, h}.contains(point)) return band;
    }
    return -1;
}

bool ZQ_View_GenericEQ_View::outputGainHandleAt(ZQ_Point point) const
{
    const float centre = bounds.y + (bounds.h - 1.0f) / 2.0f - 2.0f * shownOutputGain() * scaleY;
    const ZQ_Rect box{bounds.x + bounds.w - gainHandleBox, centre - gainHandleBox / 2.0f, gainHandleBox,
                      gainHandleBox};
    return box.contains(point);
}

bool ZQ_View_GenericEQ_View::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierAlt)
    {
        // Sends what is shown, so that the parameters hold it.
        for (int32_t port = 0; port < editedPorts; ++port)
            send(port, *edited.at(port));
        return false;
    }
    if (viewMan) viewMan->invalidateRect(&bounds);
    rightButton = (modifiers & modifierSecondary) != 0;
    dragReference = point.y;
    if (const int32_t band = bandAt(point); band >= 0)
    {
        selected = band;
        const ZQ_Point target = handleTarget(band);
        grab = {point.x - target.x, point.y - target.y};
        return true;
    }
    if (outputGainHandleAt(point))
    {
        selected = outputGainHandle;
        return true;
    }
    selected = -1;
    return rightButton ? showContextMenu(point, modifiers) : true;
}

void ZQ_View_GenericEQ_View::mouseDrag(ZQ_Point point, int32_t)
{
    if (selected < 0) return;
    const float dy = point.y - dragReference;
    if (selected == outputGainHandle)
    {
        if (dy == 0.0f) return;
        dragReference = point.y;
        send(portOutputGain, std::clamp(edited.outputGain - dy * 0.5f / scaleY, -36.0f, 36.0f));
        return;
    }
    const size_t band = size_t(selected);
    if (rightButton)
    {
        if (dy == 0.0f) return;
        dragReference = point.y;
        send(portQ + selected, std::clamp(edited.q[band] - dy, 0.0f, 100.0f));
        return;
    }
    send(portFrequency + selected,
         std::clamp((point.x - curveStart() - grab.x) * 0.5f / scaleX, 0.0f, 100.0f));
    const float top = bounds.y + 10.0f * scaleY;
    send(portGain + selected,
         std::clamp(24.0f - (point.y - top - grab.y - 1.0f) * 0.5f / scaleY, -24.0f, 24.0f));
}

void ZQ_View_GenericEQ_View::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
    selected = -1;
}

void ZQ_View_GenericEQ_View::mouseDoubleClick(ZQ_Point point, int32_t)
{
    const int32_t band = bandAt(point);
    if (band < 0) return;
    if (const ZQ_ParameterInfo* gain = getParamInfo(portGain + band); gain && viewMan)
    {
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", gain, this));
        send(portGain + band, gain->defaultValue);
        viewMan->commitUndoStep();
    }
    redraw();
    selected = -1;
}

bool ZQ_View_GenericEQ_View::showContextMenu(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan) return false;
    ZQ_Menu::Menu menu(viewMan);
    menu.addSimpleAction("Copy", [this] { copyValues(); });
    menu.addSimpleAction("Paste", [this] { pasteValues(); });
    menu.addSeparator();
    menu.addSimpleAction("Clear", [this] { clearValues(); });
    if (const ZQ_ParameterInfo* mode = getParamInfo(portEqMode))
    {
        menu.addSeparator();
        const int32_t count = int32_t(mode->maxValue - mode->minValue) + 1;
        if (count > 1)
            for (int32_t k = 0; k < count; ++k)
                menu.addActionCopy(modeName(*mode, mode->minValue + float(k)), [this, k] { chooseMode(k); });
    }
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_GenericEQ_View::copyValues()
{
    for (int32_t port = 0; port < editedPorts; ++port)
        pasteBuffer[size_t(port)] = *static_cast<const float*>(getParameterValuePtr(port));
}

void ZQ_View_GenericEQ_View::pasteValues()
{
    for (int32_t port = 0; port < editedPorts; ++port)
        send(port, pasteBuffer[size_t(port)]);
}

void ZQ_View_GenericEQ_View::clearValues()
{
    for (int32_t port = 0; port < editedPorts; ++port)
        if (const ZQ_ParameterInfo* parameter = getParamInfo(port)) send(port, parameter->defaultValue);
}

void ZQ_View_GenericEQ_View::chooseMode(int32_t entry)
{
    const ZQ_ParameterInfo* mode = getParamInfo(portEqMode);
    if (!mode) return;
    const float value = mode->minValue + float(entry);
    ZQ_STD::logPrintf("handled perform menu is called. switching eq mode to %d", int(value));
    send(portEqMode, value);
}
