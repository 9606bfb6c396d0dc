// The editor's four dialogs: their layouts, focus, keys, presses and drawing.
#include "gui/agg/ZQ_AGG_Dialog.h"

#include "gui/graphics/ZQ_AGG_Context.h"

#include <algorithm>

ZQ_AGG_Dialog::ZQ_AGG_Dialog(int32_t number, ZQ_Point corner) : number(number), corner(corner)
{
    switch (number)
    {
    case 103:
        caption = "Enter Text";
        widthUnits = 186, heightUnits = 46;
        field(itemText, 7, 7, 171, 14, false);
        button(buttonOk, "OK", 128, 26, 50);
        button(buttonCancel, "Cancel", 69, 26, 50);
        break;
    case 104:
        caption = "Enter Text";
        widthUnits = 186, heightUnits = 90;
        field(itemText, 7, 7, 172, 54, true);
        button(buttonOk, "OK", 129, 69, 50);
        button(buttonCancel, "Cancel", 70, 69, 50);
        break;
    case 9:
        caption = "Save Preset";
        widthUnits = 186, heightUnits = 239;
        label("Enter Presetname", 7, 9);
        field(itemText, 7, 19, 172, 14, false);
        label("Author", 7, 44);
        field(itemAuthor, 7, 54, 172, 14, false);
        label("Description - What is it? What does it sound like?", 7, 80);
        field(itemDescription, 7, 90, 172, 49, true);
        label("Usage - How to use and/or play it. What does MIDI do?", 7, 150);
        field(itemUsage, 7, 160, 172, 49, true);
        button(buttonOk, "OK", 129, 218, 50);
        button(buttonCancel, "Cancel", 73, 218, 50);
        break;
    default:
        caption = "Preset exists";
        widthUnits = 192, heightUnits = 62;
        label("A preset with that filename already exists!", 7, 7);
        label("What do you want me to do?", 7, 20);
        button(buttonOk, "Backup + Save", 7, 41, 56);
        button(buttonOverwrite, "Overwrite", 68, 41, 56);
        button(buttonCancel, "Cancel", 129, 41, 56);
        break;
    }
    focus = size_t(std::find_if(items.begin(), items.end(), [this](const Item& i) { return isFocusable(i); }) -
                   items.begin());
}

void ZQ_AGG_Dialog::label(const char* text, float x, float y)
{
    // Within the margin it leaves on the left, as the fields are; a longer text is drawn smaller.
    items.push_back({Kind::Label, 0, text, {x, y, widthUnits - 2.0f * x, 8}, false, nullptr});
}

void ZQ_AGG_Dialog::field(int32_t id, float x, float y, float w, float h, bool severalLines)
{
    Item item{Kind::Field, id, {}, {x, y, w, h}, severalLines, nullptr};
    item.field = std::make_unique<ZQ_TextEntryField>(severalLines, toGui(item.units));
    items.push_back(std::move(item));
}

void ZQ_AGG_Dialog::button(int32_t id, const char* text, float x, float y, float w)
{
    items.push_back({Kind::Button, id, text, {x, y, w, 14}, false, nullptr});
}

ZQ_Rect ZQ_AGG_Dialog::toGui(const ZQ_Rect& units) const
{
    return {corner.x + units.x * unitWidth, corner.y + captionHeight + units.y * unitHeight, units.w * unitWidth,
            units.h * unitHeight};
}

ZQ_Rect ZQ_AGG_Dialog::getBounds() const
{
    return {corner.x, corner.y, widthUnits * unitWidth, captionHeight + heightUnits * unitHeight};
}

void ZQ_AGG_Dialog::moveTo(ZQ_Point newCorner)
{
    corner = newCorner;
    for (Item& item : items)
        if (item.field) item.field->setBounds(toGui(item.units));
}

ZQ_TextEntryField* ZQ_AGG_Dialog::getField(int32_t id)
{
    for (Item& item : items)
        if (item.kind == Kind::Field && item.id == id) return item.field.get();
    return nullptr;
}

ZQ_TextEntryField* ZQ_AGG_Dialog::getFocusedField()
{
    return focus < items.size() ? items[focus].field.get() : nullptr;
}

void ZQ_AGG_Dialog::focusItem(int32_t id)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (isFocusable(items[i]) && items[i].id == id) focus = i;
}

ZQ_Rect ZQ_AGG_Dialog::getItemBounds(int32_t id) const
{
    for (const Item& item : items)
        if (item.kind != Kind::Label && item.id == id) return toGui(item.units);
    return {};
}

std::vector<std::string> ZQ_AGG_Dialog::getTexts() const
{
    std::vector<std::string> texts{caption};
    for (const Item& item : items)
        if (item.kind != Kind::Field) texts.push_back(item.text);
    return texts;
}

void ZQ_AGG_Dialog::focusNext(bool backwards)
{
    const size_t count = items.size();
    for (size_t step = 1; step <= count; ++step)
    {
        const size_t at = backwards ? (focus + count - step) % count : (focus + step) % count;
        if (isFocusable(items[at]))
        {
            focus = at;
            if (items[at].field) items[at].field->selectAll();
            return;
        }
    }
}

int32_t ZQ_AGG_Dialog::buttonForReturn() const
{
    if (focus < items.size() && items[focus].kind == Kind::Button) return items[focus].id;
    return defaultButton;
}

int32_t ZQ_AGG_Dialog::press(ZQ_AGG_Context& context, ZQ_Font* font, ZQ_Point point, bool extend)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        Item& item = items[i];
        if (item.kind == Kind::Label || !toGui(item.units).contains(point)) continue;
        if (item.kind == Kind::Button) return item.id;
        focus = i;
        item.field->placeCaret(context, lookOf(font, item), point, extend);
        return 0;
    }
    return 0;
}

ZQ_TextEntryField::Look ZQ_AGG_Dialog::lookOf(ZQ_Font* font, const Item& item) const
{
    ZQ_TextEntryField::Look look;
    look.font = font;
    look.fontSize = fontSize;
    look.focused = focus < items.size() && &items[focus] == &item;
    return look;
}

void ZQ_AGG_Dialog::drawLabel(ZQ_AGG_Context& context, const std::string& text, const ZQ_Rect& r) const
{
    // The context measures in device pixels.
    const float width = context.getTextWidth(text.c_str()) / context.getScale();
    if (width > r.w) context.setFontSize(fontSize * r.w / width);
    context.drawText(text.c_str(), r, 0, 1);
    context.setFontSize(fontSize);
}

void ZQ_AGG_Dialog::draw(ZQ_AGG_Context& context, ZQ_Font* font)
{
    const ZQ_Rect bounds = getBounds();
    context.setColour(0.93f, 0.93f, 0.93f, 1.0f);
    context.fillRect(bounds);
    context.setColour(0.25f, 0.33f, 0.5f, 1.0f);
    context.fillRect({bounds.x, bounds.y, bounds.w, captionHeight});
    context.setFont(font);
    context.setFontSize(fontSize);
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.drawText(caption.c_str(), {bounds.x + 6.0f, bounds.y, bounds.w - 12.0f, captionHeight}, 0, 1);
    for (Item& item : items)
    {
        const ZQ_Rect r = toGui(item.units);
        const bool focused = &items[focus] == &item;
        switch (item.kind)
        {
        case Kind::Label:
            context.setColour(0.0f, 0.0f, 0.0f, 1.0f);
            drawLabel(context, item.text, r);
            break;
        case Kind::Field:
            item.field->draw(context, lookOf(font, item));
            context.setColour(0.45f, 0.45f, 0.45f, 1.0f);
            context.strokeRectFast(r);
            break;
        case Kind::Button:
            context.setColour(0.85f, 0.85f, 0.85f, 1.0f);
            context.fillRect(r);
            context.setColour(0.0f, 0.0f, 0.0f, 1.0f);
            context.drawText(item.text.c_str(), r, 1, 1);
            context.strokeRectFast(r);
            if (item.id == defaultButton || focused)
                context.strokeRectFast({r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f});
            break;
        }
    }
    context.setColour(0.3f, 0.3f, 0.3f, 1.0f);
    context.strokeRectFast(bounds);
}
