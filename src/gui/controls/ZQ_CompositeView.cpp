#include "gui/controls/ZQ_CompositeView.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/controls/ZQ_View_Slider.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>

namespace
{
constexpr ZQ_PortDefinition listenerDefinitions[ZQ_CompositeView::numListeners] = {
    {0, "Prev Graphic", 0, nullptr}, {1, "Next Graphic", 0, nullptr}, {2, "Background", 0, nullptr},
    {3, "Value", 0, nullptr},        {4, "Exposure", 0, nullptr},     {5, "Offset", 0, nullptr},
    {6, "Gamma", 0, nullptr},        {7, "Hue", 0, nullptr},          {8, "Saturation", 0, nullptr},
    {9, "Brightness", 0, nullptr},
};
constexpr char compositeViewColours[3][32] = {"CompositeViewBackground", "Text", "Highlight"};
constexpr char compositeViewGraphics[2][32] = {"Alpha", "Shape"};
constexpr int32_t keyArrowRight = 29;

// The adjustments every composite view copies and pastes.
struct AdjustmentClipboard
{
    float values[ZQ_Graphic::numAdjustments] = {};
    bool copied = false;
};
AdjustmentClipboard clipboard;

int32_t code(int32_t entry)
{
    return entry * 65536 + ZQ_CompositeView::commandOwn;
}
} // namespace

const ZQ_ControlDescription ZQ_CompositeView::description =
    ZQ_ControlDescription("CompositeView", 128, 128, 0)
        .withColours(compositeViewColours)
        .withGraphics(compositeViewGraphics)
        .withListeners(listenerDefinitions);

void ZQ_CompositeView::showGraphic(ZQ_Graphic* graphic)
{
    current = graphic;
    synchroniseSliders();
    if (current) setLabelText(current->getName());
    redraw();
}

void ZQ_CompositeView::showNextGraphic()
{
    ZQ_Graphic* next = current ? dynamic_cast<ZQ_Graphic*>(current->getNext()) : nullptr;
    showGraphic(next ? next : (viewMan ? viewMan->getFirstGraphic() : nullptr));
}

void ZQ_CompositeView::showPreviousGraphic()
{
    ZQ_Graphic* previous = current ? dynamic_cast<ZQ_Graphic*>(current->getPrevious()) : nullptr;
    if (!previous && viewMan)
        for (ZQ_Tree* node = viewMan->getFirstGraphic(); node; node = node->getNext())
            if (auto* graphic = dynamic_cast<ZQ_Graphic*>(node)) previous = graphic;
    showGraphic(previous);
}

void ZQ_CompositeView::synchroniseSliders()
{
    synchronising = true;
    for (int32_t k = 0; k < ZQ_Graphic::numAdjustments; ++k)
    {
        const ZQ_ControlPort* attached = getListener(portFirstAdjustment + k);
        if (!attached || !attached->owner) continue;
        const SliderRange& range = sliderRanges[size_t(k)];
        if (auto* slider = dynamic_cast<ZQ_View_Slider*>(attached->owner))
            slider->setLimits(range.minimum, range.maximum, range.step, range.defaultValue);
        const float shown = current ? getEffectiveAdjustment(current, k) : range.defaultValue;
        attached->owner->setParameterValue(attached->getPortNumber(), &shown);
    }
    synchronising = false;
}

void ZQ_CompositeView::listenerValueChanged(int32_t port, const void* data)
{
    const float given = data ? *static_cast<const float*>(data) : 0.0f;
    ZQ_STD::logPrintf("ZQ_CompositeView::listenerValueChanged %d %f", int(port), double(given));
    if (port < 0 || port >= numListeners || !data) return;
    switch (port)
    {
    case portPrevious:
        if (given == 0.0f) return;
        ZQ_STD::logPrintf("PREVIOUS Graphic");
        showPreviousGraphic();
        return;
    case portNext:
        if (given == 0.0f) return;
        ZQ_STD::logPrintf("NEXT Graphic");
        showNextGraphic();
        return;
    case portBackground: background = given; break;
    case portValue: value = given; break;
    default:
        // A slider's echo of the value it was just given is no edit.
        if (!current || synchronising) return;
        current->setAdjustment(port - portFirstAdjustment, given);
        current->reload(false);
        break;
    }
    redraw();
}

ZQ_Rect ZQ_CompositeView::placeGraphic(const ZQ_Rect& bounds, float width, float height)
{
    float w = width;
    float h = height;
    if (bounds.w < w)
    {
        h = h * bounds.w / w;
        w = bounds.w;
    }
    if (bounds.h < h)
    {
        w = w * bounds.h / h;
        h = bounds.h;
    }
    w = roundHalfUp(w);
    h = roundHalfUp(h);
    return {roundHalfUp((bounds.w - w) * 0.5f + bounds.x), roundHalfUp((bounds.h - h) * 0.5f + bounds.y), w, h};
}

void ZQ_CompositeView::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    context->setColour(background, background, background, 1.0f);
    context->fillRect(b);
    if (!current) return;
    current->drawSimple(*context, placeGraphic(b, current->getWidth(), current->getHeight()), value);
}

void ZQ_CompositeView::mouseDoubleClick(ZQ_Point, int32_t)
{
    showNextGraphic();
}

bool ZQ_CompositeView::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary)
        openControlMenu(point);
    else
        showNextGraphic();
    return false;
}

void ZQ_CompositeView::openControlMenu(ZQ_Point point)
{
    if (!viewMan) return;
    viewMan->beginMenu(this, point, 0);
    if (current)
    {
        const uint32_t adjusted = hasAdjustments(current) ? 0u : ZQ_Menu::flagDisabled;
        viewMan->addMenuItem(0, code(entryCopyGraphic), "Copy Graphic", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, code(entryEditCopied), "Edit Copied", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, code(entryCopyAdjustments), "Copy Adjustments", nullptr, adjusted, nullptr);
        viewMan->addMenuItem(0, code(entryPasteAdjustments), "Paste Adjustments", nullptr,
                             clipboard.copied ? 0u : ZQ_Menu::flagDisabled, nullptr);
        viewMan->addMenuItem(0, code(entryResetAdjustments), "Reset Adjustments", nullptr, adjusted, nullptr);
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    }
    viewMan->buildGraphicsMenu(0, commandGraphic);
    viewMan->showMenu(0, 0);
}

bool ZQ_CompositeView::keyDown(int32_t character, int32_t)
{
    if (character == ZQ_ViewMan::keyArrowLeft)
        showPreviousGraphic();
    else if (character == keyArrowRight)
        showNextGraphic();
    else
        return false;
    return true;
}

bool ZQ_CompositeView::ownCommand(int32_t entry)
{
    switch (entry)
    {
    case entryCopyAdjustments:
        if (!current) return true;
        for (int32_t k = 0; k < ZQ_Graphic::numAdjustments; ++k)
            clipboard.values[k] = getEffectiveAdjustment(current, k);
        clipboard.copied = true;
        return true;
    case entryPasteAdjustments:
    case entryResetAdjustments:
        if (!current || (entry == entryPasteAdjustments && !clipboard.copied)) return true;
        for (int32_t k = 0; k < ZQ_Graphic::numAdjustments; ++k)
            current->setAdjustment(k, entry == entryPasteAdjustments ? clipboard.values[k] : 0.0f);
        current->reload(false);
        synchroniseSliders();
        redraw();
        return true;
    case entryCopyGraphic:
        // Into the view manager's slot, where graphic slots and "Edit Copied" take it from.
        if (current && viewMan) viewMan->setCopiedGraphic(current);
        return true;
    case entryEditCopied:
        if (ZQ_Graphic* copied = viewMan ? viewMan->getCopiedGraphic() : nullptr) showGraphic(copied);
        return true;
    default: return true;
    }
}

bool ZQ_CompositeView::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    if (menuType == 0 && command == commandGraphic)
    {
        auto* graphic = static_cast<ZQ_Graphic*>(entry->userData);
        ZQ_STD::logPrintf("setting EditGraphic: %s", graphic ? graphic->getName() : "");
        showGraphic(graphic);
        return true;
    }
    if (menuType == 0 && command == commandOwn) return ownCommand(entry->value >> 16);
    if (menuType == ZQ_ViewMan::editMenuType && command == commandOwn) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}
