// The preferences panel's drawing: the pane, the group headers, one row per preference with its value
// cell (whose hit areas the mouse reads), and the scroll bar, whose geometry the mouse reads too.
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr const char* latencyKey = "BaseLatencyBuffer16";
constexpr const char* unknownValue = "-select-";
// The pane's clip leaves the rows off its top and bottom edges.
constexpr float clipTopInset = 6.0f;
constexpr float clipHeightInset = 8.0f;
constexpr float handleInsetShare = 0.15f;
constexpr float textHeightShare = 1.1f;

// Left-aligned text keeps half its size off the left edge.
ZQ_Rect textBox(ZQ_Rect rectangle, int32_t alignment, float size)
{
    if (alignment == 0) rectangle.x += size / 2.0f;
    return rectangle;
}

ZQ_Rect inset(const ZQ_Rect& rectangle, float by)
{
    return {rectangle.x + by, rectangle.y + by, rectangle.w - 2.0f * by, rectangle.h - 2.0f * by};
}
} // namespace

struct ZQ_View_PreferencesMenu::Palette
{
    ZQ_Colour* border;
    ZQ_Colour* valueText;
    ZQ_Colour* valueBackground; // null: no fill
    ZQ_Colour* headerText;
    ZQ_Colour* headerFill;
    ZQ_Colour* name;
};

ZQ_View_PreferencesMenu::Palette ZQ_View_PreferencesMenu::resolvePalette() const
{
    const auto pick = [&](int32_t slot, const char* fallback)
    { return colours[slot] ? colours[slot] : viewMan ? viewMan->findColour(fallback) : nullptr; };
    return {pick(colourBorder, "black"),     pick(colourText, "red"),
            colours[colourBackground],       pick(colourHeaderText, "black"),
            pick(colourHeader, "white"),     pick(colourPropertyName, "white")};
}

void ZQ_View_PreferencesMenu::draw(ZQ_Context* context)
{
    if (!context || !viewMan) return;
    ZQ_Context& c = *context;
    auto* info = dynamic_cast<ZQ_View_Label*>(findNamedNode(viewMan->getRootControl(), infoLabelName));
    const Palette palette = resolvePalette();
    layout();
    clampScroll();
    c.pushClip();
    if (font) c.setFont(font);
    c.setFontSize(fontSize);
    hitAreas.clear();
    float y = std::trunc(rowGap + scrollOffset);

    const ZQ_Rect pane = absolute({0.0f, 1.0f, headerWidth + 2.0f * float(padding), controlHeight - 2.0f});
    if (ZQ_Colour* fill = colours[colourBackgroundScrollPane])
    {
        c.setPaintColour(fill);
        c.fillRect(pane);
    }
    if (ZQ_Colour* frame = colours[colourBorderScrollPane])
    {
        c.setPaintColour(frame);
        c.strokeRect(pane, 1.0f);
    }
    c.clipTo({paneRect.x, paneRect.y + clipTopInset, paneRect.w, paneRect.h - clipHeightInset});

    const PrefRec* latencyRow = nullptr;
    for (const auto& group : groups)
    {
        if (group->entries.empty()) continue;
        drawGroupHeader(c, palette, *group, y);
        c.setFontSize(fontSize);
        y = std::trunc(headerHeight + rowGap + y);
        if (!group->expanded) continue;
        for (PrefRec* entry : group->entries)
        {
            if (info && std::strcmp(entry->key, latencyKey) == 0) latencyRow = entry;
            drawEntry(c, palette, *entry, y, info);
            y = std::trunc(y + rowHeight);
        }
        y = std::trunc(y + rowGap / 2.0f);
    }
    c.popClip();
    // Set once a draw: the label redraws on every change of its text.
    if (info)
    {
        const std::string wanted = latencyRow ? latencyInformation(*latencyRow) : std::string();
        if (wanted != info->getText()) info->setText(wanted.c_str());
    }
    drawScrollbar(c, palette, scrollbarOffsetX + headerWidth + 2.0f * float(padding));
}

// Says what the two choices do, named as their value cells show them.
std::string ZQ_View_PreferencesMenu::latencyInformation(const PrefRec& row) const
{
    const auto shown = [&](const char* value)
    {
        const char* display = findValueDisplayName(row.key, value);
        return std::string(display ? display : value);
    };
    const std::string name = row.displayName ? row.displayName : row.key;
    const std::string on = shown("YES"), off = shown("NO");
    return "* We recommend leaving '" + name + "' at '" + on +
           "' (16 samples of latency) unless your host always sends blocks of a multiple of 16 samples. At '" +
           off + "', a block of another size switches it back to '" + on + "', which may click.\n";
}

void ZQ_View_PreferencesMenu::drawGroupHeader(ZQ_Context& c, const Palette& palette, PreferencesMenuGroup& group,
                                              float y)
{
    c.pushClip();
    c.setFontSize(headerFontSize);
    const ZQ_Rect frame = absolute({float(padding) + 0.5f, y + 0.5f, headerWidth - 1.0f, headerHeight - 1.0f});
    c.setPaintColour(palette.headerFill);
    c.fillRect(inset(frame, 0.5f));
    c.setPaintColour(palette.border);
    c.strokeRect(frame, 1.0f);
    const ZQ_Rect textRect = textBox(absolute({float(padding), y + float(headerTextVOffset), headerWidth, headerHeight}),
                                     headerTextAlignment, headerFontSize);
    c.setPaintColour(palette.headerText);
    c.drawText(group.name.c_str(), textRect, headerTextAlignment, 1);
    if (underscoreLength > 0.0f)
    {
        const float lineY = frame.y + frame.h + underscoreOffsetY;
        c.drawLine({textRect.x, lineY}, {textRect.x + underscoreLength, lineY}, underscoreWidth);
    }
    c.popClip();
    if (!showExpandButtons) return;
    const float size = headerHeight * expandButtonSizeFactor;
    const float margin = (headerHeight - size) / 2.0f;
    group.expandButton =
        absolute({float(padding) + headerWidth - headerHeight + margin, y + margin, size, size});
    const ZQ_Rect& button = group.expandButton;
    c.setPaintColour(palette.headerText);
    c.strokeRect({button.x + 0.5f, button.y + 0.5f, button.w - 1.0f, button.h - 1.0f}, 1.0f);
    if (ZQ_Graphic* expand = graphics[graphicExpand]) expand->drawSimple(c, button, 0.0f);
}

void ZQ_View_PreferencesMenu::drawEntry(ZQ_Context& c, const Palette& palette, PrefRec& entry, float y,
                                        ZQ_View_Label* info)
{
    const char* name = entry.displayName ? entry.displayName : entry.key;
    char label[PrefRec::textSize + 2];
    const bool starred = info && std::strcmp(entry.key, latencyKey) == 0;
    if (starred)
        std::snprintf(label, sizeof label, "* %s", name);
    else
        std::snprintf(label, sizeof label, "%s", name);
    const float nameX = float(padding) + propertyNameOffsetX;
    if (viewMan && viewMan->isEditMode())
    {
        c.pushClip();
        c.setPaintColour(viewMan->findColour("red"));
        c.strokeRect(absolute({nameX + 0.5f, y + 0.5f, propertyNameWidth - 1.0f, cellHeight() - 1.0f}), 0.5f);
        c.popClip();
    }
    c.setPaintColour(palette.name);
    c.drawText(label,
               textBox(absolute({nameX, y + fontVOffset, propertyNameWidth, textHeightShare * fontSize}),
                       nameTextAlignment, fontSize),
               nameTextAlignment, 1);
    if (entry.optionCount <= 0 || !entry.optionTexts) return;
    const char* shown = unknownValue;
    for (int32_t i = 0; i < entry.optionCount; ++i)
    {
        const char* option = entry.optionTexts + size_t(i) * PrefRec::textSize;
        if (std::strncmp(option, entry.value, PrefRec::textSize) != 0) continue;
        const char* display = findValueDisplayName(entry.key, option);
        shown = display ? display : option;
        break;
    }
    const float x = propertyNameOffsetX + propertyNameWidth + columnGap + float(padding);
    drawValueCell(c, palette, x, y, valueWidth, shown);
    hitAreas.push_back({{x - 1.0f, y - 1.0f, valueWidth + 2.0f, cellHeight() + 2.0f}, &entry});
}

void ZQ_View_PreferencesMenu::drawValueCell(ZQ_Context& c, const Palette& palette, float x, float y, float width,
                                            const char* text)
{
    const ZQ_Rect cell = absolute({x + 0.5f, y + 0.5f, width - 1.0f, cellHeight() - 1.0f});
    if (palette.valueBackground)
    {
        c.setPaintColour(palette.valueBackground);
        c.fillRect(inset(cell, 0.5f));
    }
    c.setPaintColour(palette.border);
    c.strokeRect(cell, 1.0f);
    c.setPaintColour(palette.valueText);
    c.drawText(text,
               textBox(absolute({x, y + fontVOffset, width, textHeightShare * fontSize}), valueTextAlignment, fontSize),
               valueTextAlignment, 1);
}

void ZQ_View_PreferencesMenu::drawScrollbar(ZQ_Context& c, const Palette& palette, float x)
{
    const float sw = scrollbarWidth;
    const float h = controlHeight;
    c.setPaintColour(palette.border);
    const ZQ_Rect up = absolute({x + 0.5f, 0.5f, sw - 1.0f, sw - 1.0f});
    c.strokeRect(up, 1.0f);
    if (ZQ_Graphic* arrow = graphics[graphicScrollUp]) arrow->drawSimple(c, up, 0.0f);

    const ZQ_Rect track = absolute({x + 1.0f, trackTop + 1.0f, sw - 2.0f, trackHeight - 2.0f});
    if (ZQ_Colour* fill = colours[colourScrollbarBG])
    {
        c.setPaintColour(fill);
        c.fillRect(track);
    }
    c.setPaintColour(palette.border);
    c.strokeRect(track, 1.0f);

    const ZQ_Rect lane = inset(track, handleInsetShare * sw);
    const float content = float(getContentHeight());
    const float laneHeight = lane.h;
    handleHeight = content > 0.0f ? std::min(std::max(paneRect.h / content * laneHeight, 2.0f * sw), laneHeight) : laneHeight;
    handleTop = lane.y;
    if (scrollOffset < 0.0f && content > paneRect.h)
        handleTop += std::fabs(scrollOffset) / (content - paneRect.h) * (laneHeight - handleHeight);
    c.setPaintColour(colours[colourScrollbarHandle] ? colours[colourScrollbarHandle] : palette.border);
    c.fillRect({lane.x + 0.5f, handleTop + 0.5f, lane.w - 1.0f, handleHeight - 1.0f});

    c.setPaintColour(palette.border);
    const ZQ_Rect down = absolute({x + 0.5f, h - sw + 0.5f, sw - 1.0f, sw - 1.0f});
    c.strokeRect(down, 1.0f);
    if (ZQ_Graphic* arrow = graphics[graphicScrollDown]) arrow->drawSimple(c, down, 0.0f);
}
