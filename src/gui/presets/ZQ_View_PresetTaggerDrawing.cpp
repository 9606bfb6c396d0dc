// The preset tagger's drawing: the cells, the selected sub-category's arrow and its further tags.
#include "gui/presets/ZQ_View_PresetTagger.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "presets/database/ZQ_TagsDescription.h"

struct ZQ_View_PresetTagger::Palette
{
    ZQ_Colour* background;
    ZQ_Colour* border;
    ZQ_Colour* text;
    ZQ_Colour* backSelect;
    ZQ_Colour* textSelect;
};

void ZQ_View_PresetTagger::drawCell(ZQ_Context& context, const Palette& palette, const ZQ_Rect& r,
                                    const std::string& text, bool on) const
{
    context.setPaintColour(on ? palette.backSelect : palette.background);
    context.fillRect(r);
    context.setPaintColour(palette.border);
    context.strokeRect({r.x + 0.5f, r.y + 0.5f, r.w - 1.0f, r.h - 1.0f}, 1.0f);
    context.setPaintColour(on ? palette.textSelect : palette.text);
    context.drawText(text.c_str(), r, fontAlignment, fontVAlignment);
}

void ZQ_View_PresetTagger::draw(ZQ_Context* context)
{
    if (!context) return;
    resolvePendingGroup();
    context->setFont(font);
    context->setFontSize(fontSize);
    const auto pick = [this](int32_t slot, ZQ_Colour* fallback) { return colours[slot] ? colours[slot] : fallback; };
    Palette palette{};
    palette.background = pick(colourBackground, viewMan ? viewMan->findColour("grey") : nullptr);
    palette.border = pick(colourBorder, viewMan ? viewMan->findColour("black") : nullptr);
    palette.text = pick(colourText, viewMan ? viewMan->findColour("white") : nullptr);
    palette.backSelect = pick(colourBackSelect, palette.background);
    palette.textSelect = pick(colourTextSelect, palette.text);
    if (!group) return;

    // Paired groups place cells past 2 x rows below the bounds: they are cut off there.
    context->pushClip();
    context->clipTo(bounds);
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    const int32_t count = cellCount();
    for (int32_t i = 0; i < count; ++i)
    {
        bool on = isShownSet(cellTag(i));
        if (subCategoryMode && size_t(i) < subs.size()) on = on || holdsShownTag(*subs[size_t(i)]);
        const ZQ_Rect r = cellRect(0, i);
        drawCell(*context, palette, r, cellText(i), on);
        if (selectedSubCategory < 0 && on) selectedSubCategory = i;
        if (subCategoryMode && i == selectedSubCategory)
        {
            const ZQ_Point arrow[3] = {{r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x + r.w + arrowWidth, r.y + r.h / 2.0f}};
            context->fillPolygonWithColour(arrow, 3, palette.border);
        }
    }
    if (subCategoryMode && selectedSubCategory >= 0 && size_t(selectedSubCategory) < subs.size())
    {
        const std::vector<ZQ_Tags::Tag>& tags = subs[size_t(selectedSubCategory)]->tags;
        for (int32_t j = 0; j + 1 < int32_t(tags.size()); ++j)
            drawCell(*context, palette, cellRect(1, j), subCategoryTagText(selectedSubCategory, j),
                     isShownSet(tags[size_t(j) + 1].tagID));
    }
    context->popClip();
}
