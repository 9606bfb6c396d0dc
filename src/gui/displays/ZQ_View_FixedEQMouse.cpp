// The fixed EQ displays' editing: the alt press, handle drags (the Q with the secondary button) and the
// output gain.
#include "gui/displays/ZQ_View_FixedEQ.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>

bool ZQ_View_FixedEQ::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierAlt)
    {
        // The meters' state becomes the edited one.
        for (int32_t port = 0; port < getEditedPortCount(); ++port)
            send(port, *valueOf(metered, port));
        return false;
    }
    rightButton = (modifiers & modifierSecondary) != 0;
    // Every drag measures from its own press.
    dragReference = point.y;
    for (int32_t band = 0; band < layout.bands; ++band)
    {
        const ZQ_Graphic* graphic = getGraphic(graphicHandle + band);
        if (!graphic) continue;
        const float gw = graphic->getWidth(), gh = graphic->getHeight();
        const size_t b = size_t(band);
        const ZQ_Rect box{curveStart() + 2.0f * edited.frequency[b] - gw / 2.0f,
                          bounds.y + margin + (bounds.h - 2.0f * margin) / 2.0f - gh / 2.0f - 2.0f * edited.gain[b],
                          gw, gh};
        if (box.contains(point))
        {
            selected = band;
            return true;
        }
    }
    if (const ZQ_Graphic* graphic = gainHandleGraphic(); graphic && gainHandleBox(*graphic).contains(point))
    {
        selected = layout.bands;
        return true;
    }
    selected = noHandle;
    return rightButton ? showContextMenu(point, modifiers) : true;
}

void ZQ_View_FixedEQ::mouseDrag(ZQ_Point point, int32_t)
{
    if (selected == noHandle) return;
    const float dy = point.y - dragReference;
    if (selected == layout.bands)
    {
        if (dy == 0.0f) return;
        dragReference = point.y;
        edited.outputGain = std::clamp(edited.outputGain - dy * 0.5f, -36.0f, 36.0f);
        send(portOutputGain(), edited.outputGain);
        return;
    }
    const size_t band = size_t(selected);
    if (rightButton)
    {
        if (dy == 0.0f) return;
        dragReference = point.y;
        edited.q[band] = std::clamp(edited.q[band] - dy, 0.0f, 100.0f);
        send(portQ(selected), edited.q[band]);
        return;
    }
    // The handle's centre follows the pointer.
    edited.frequency[band] = std::clamp((point.x - curveStart()) * 0.5f, 0.0f, 100.0f);
    send(selected, edited.frequency[band]);
    edited.gain[band] = std::clamp(24.0f - (point.y - (bounds.y + margin)) * 0.5f, -24.0f, 24.0f);
    send(portGain(selected), edited.gain[band]);
}

void ZQ_View_FixedEQ::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
    selected = noHandle;
}
