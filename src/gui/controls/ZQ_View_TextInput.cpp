#include "gui/controls/ZQ_View_TextInput.h"

#include "gui/controls/ZQ_TextControlEdits.h"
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

int ZQ_View_TextInput::getProperties(ZQ_ViewProperty* properties)
{
    using P = ZQ_ViewProperty;
    int n = ZQ_FontControl::getProperties(properties);
    properties[n++] = makeViewProperty("text truncation", P::typeInt, &textTruncation, 0, 1, 0, 1,
                                       ZQ_TextControlEdits::truncationNames);
    properties[n] =
        makeViewProperty("empty string replace", P::typeText, emptyText, 0, float(emptyTextSize), 0, 1);
    properties[n++].capacity = emptyTextSize;
    return n + describeProperties(properties + n);
}

void ZQ_View_TextInput::outputControl(FILE* file)
{
    ZQ_FontControl::outputControl(file);
    if (file && fitTextToRect)
        std::fprintf(file, "\nPROPERTY control='%s' name='fitTextToRect' id='0' value='yes'", getName());
}

void ZQ_View_TextInput::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_FontControl::setProperty(propertyName, propertyId, value);
    if (!propertyName) return;
    const std::string name = propertyName;
    if (name == "labeltext")
    {
        ZQ_TextControlEdits::copyCut(text, sizeof text, value);
        truncatedText.clear();
    }
    else if (ZQ_TextControlEdits::readFontRecord(*this, "label", propertyName, value))
        return;
    else if (name == "fitTextToRect")
        fitTextToRect = fitTextToRect || (value && std::strcmp(value, "yes") == 0);
    else if (name == "empty string replace")
    {
        truncatedEmptyText.clear();
        redraw();
    }
}
