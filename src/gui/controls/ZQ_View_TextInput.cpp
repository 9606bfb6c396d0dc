#include "gui/controls/ZQ_View_TextInput.h"

#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/core/ZQ_Property.h"
#include "gui/graphics/ZQ_Context.h"

#include <cstring>
#include <iterator>

namespace
{
constexpr char textInputColours[][32] = {"Background",   "Background disabled",     "Text",        "Text disabled",
                                    "Text not set", "Text not set & disabled", "Cursor Color"};
constexpr char textInputGraphics[][32] = {"Background", "Background disabled"};
constexpr int32_t inputNumColourSlots = int32_t(std::size(textInputColours));
} // namespace

ZQ_View_TextInput::ZQ_View_TextInput(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_FontControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, 0, nullptr, inputNumColourSlots, textInputColours, 2, textInputGraphics,
                 false);
    for (int32_t slot = 0; slot < inputNumColourSlots; ++slot)
        colours[slot] =
            ZQ_TextControlEdits::defaultSlotColour(viewMan, textInputColours[slot], slot == colourText);
    char name[nameSize];
    std::snprintf(name, sizeof name, "TextInput %d", int(id));
    setName(name);
}

ZQ_ViewControl* ZQ_View_TextInput::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_TextInput(viewMan, bounds);
}

void ZQ_View_TextInput::setText(const char* newText)
{
    truncatedText.clear();
    ZQ_TextControlEdits::copyCut(text, sizeof text, newText);
    redraw();
}

void ZQ_View_TextInput::clearText()
{
    setText("");
}

void ZQ_View_TextInput::setEmptyText(const char* newText)
{
    truncatedEmptyText.clear();
    ZQ_TextControlEdits::copyCut(emptyText, sizeof emptyText, newText);
    redraw();
}

void ZQ_View_TextInput::clearEmptyText()
{
    setEmptyText("");
}

void ZQ_View_TextInput::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message != ZQ_Message_TextInputDone)
    {
        ZQ_FontControl::receiveMessage(sender, message, param, data);
        return;
    }
    // The field wrote into the buffer; it stays terminated within it.
    text[sizeof text - 1] = 0;
    if (editListener) editListener->textInputEnded(this, text, param != 0);
    truncatedText.clear();
    redraw();
}

bool ZQ_View_TextInput::mouseDown(ZQ_Point, int32_t)
{
    if (viewMan) viewMan->requestTextInput(this, int32_t(sizeof text), text, nullptr);
    return false;
}

bool ZQ_View_TextInput::keyDown(int32_t character, int32_t)
{
    return ZQ_TextControlEdits::stepFontSizeByKey(*this, character);
}

bool ZQ_View_TextInput::buildEditMenu(ZQ_Point point, bool asPopup)
{
    return ZQ_TextControlEdits::buildAlignmentEditMenu(*this, point, asPopup);
}

bool ZQ_View_TextInput::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                    const ZQ_MenuEntry* entry)
{
    return ZQ_TextControlEdits::alignmentMenuCommand(*this, point, menuType, chosen, entry);
}

ZQ_Colour* ZQ_View_TextInput::textColour() const
{
    const bool empty = isEmptyState();
    if (!enabled)
    {
        if (empty && colours[colourTextNotSetDisabled]) return colours[colourTextNotSetDisabled];
        if (colours[colourTextDisabled]) return colours[colourTextDisabled];
    }
    if (empty && colours[colourTextNotSet]) return colours[colourTextNotSet];
    return colours[colourText];
}

void ZQ_View_TextInput::draw(ZQ_Context* context)
{
    using namespace ZQ_TextControlEdits;
    context->setFont(font);
    context->setFontSize(fontSize);
    const bool disabledLook = !enabled;
    ZQ_Graphic* graphic = disabledLook && graphics[graphicBackgroundDisabled]
                              ? graphics[graphicBackgroundDisabled]
                              : graphics[graphicBackground];
    ZQ_Colour* fill = disabledLook && colours[colourBackgroundDisabled] ? colours[colourBackgroundDisabled]
                                                                        : colours[colourBackground];
    drawBackground(*context, bounds, graphic, fill);
    setTextColour(*context, textColour());

    ZQ_Rect textRect = bounds;
    ZQ_Rect clip = bounds;
    clip.h *= 1.5f;
    const auto limit = float(int32_t(context->getScale() * bounds.w * 0.9f));
    const bool empty = isEmptyState();
    std::string& cut = empty ? truncatedEmptyText : truncatedText;
    const char* whole = empty ? emptyText : text;
    if (textTruncation != 0 && cut.empty()) cut = context->fitTextString(whole, limit);
    const char* shown = cut.empty() ? whole : cut.c_str();

    textRect.y += fontVOffset;
    context->pushClip();
    context->clipTo(clip);
    if (fitTextToRect)
        contentHeight =
            context->drawTextBlock(shown, textRect, fontAlignment, float(int32_t(fontSize * 1.5f))) + 10.0f;
    else
        context->drawText(shown, textRect, fontAlignment, fontVAlignment);
    context->popClip();
}

const ZQ_PropertyRow ZQ_View_TextInput::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_TextInput::textTruncation>("text truncation", 0, 1, 0, 1,
                                                            ZQ_TextControlEdits::truncationNames),
    ZQ_Property::record<&ZQ_View_TextInput::emptyText>("empty string replace", 0, float(emptyTextSize), 0, 1)
        .afterReading<&ZQ_View_TextInput::emptyTextChanged>(),
    ZQ_Property::include(resizeProperties<ZQ_View_TextInput>),
    ZQ_Property::line<&ZQ_View_TextInput::readLabelText>("labeltext"),
    ZQ_Property::include(ZQ_TextControlEdits::labelFontLines),
    ZQ_Property::flag<&ZQ_View_TextInput::fitTextToRect>("fitTextToRect", ZQ_Property::Place::withControl, "yes"),
};
const ZQ_PropertyTable ZQ_View_TextInput::properties{propertyRows};

void ZQ_View_TextInput::readLabelText(const ZQ_PropertyLine& line)
{
    ZQ_TextControlEdits::copyCut(text, sizeof text, line.value);
    truncatedText.clear();
}

void ZQ_View_TextInput::emptyTextChanged()
{
    truncatedEmptyText.clear();
    redraw();
}
