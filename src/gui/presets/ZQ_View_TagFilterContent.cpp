// The tag filter's content: the sections built from the tag model and the states of their items.
#include "gui/presets/ZQ_View_TagFilter.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/presets/FavouriteIcon.h"
#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
using ZQ_StateButton::Control;

constexpr const char* sectionNames[3] = {"Features", "Character", "Favourites"};
constexpr int sectionNameModes[3] = {0, 0, 2};

void deleteChildren(ZQ_ViewControl* parent)
{
    while (ZQ_ViewControl* child = parent->getFirstChildControl())
    {
        child->unlink();
        delete child;
    }
}

// Every state button below the control.
template <class Visit> void forEachItem(ZQ_ViewControl* parent, Visit visit)
{
    if (!parent) return;
    for (ZQ_ViewControl* child = parent->getFirstChildControl(); child; child = child->getNextControl())
    {
        if (auto* item = dynamic_cast<Control*>(child)) visit(*item);
        forEachItem(child, visit);
    }
}

const std::string& sectionTitle(const ZQ_Tags::TagGroup& group)
{
    return group.displayName.empty() ? group.name : group.displayName;
}

void setShown(ZQ_ViewControl* control, bool on)
{
    if (control && control->isVisible() != on) control->setVisible(on, ZQ_ViewControl::allLayers, false);
}
} // namespace

std::optional<int64_t> ZQ_View_TagFilter::itemValue(const ZQ_ViewControl* control, const char* key)
{
    const auto* item = dynamic_cast<const Control*>(control);
    if (!item) return std::nullopt;
    const boost::any value = item->getUserData(key);
    if (const auto* number = boost::any_cast<int64_t>(&value)) return *number;
    return std::nullopt;
}

bool ZQ_View_TagFilter::isListed(const std::vector<int64_t>& sorted, int64_t value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

const ZQ_Tags::Description* ZQ_View_TagFilter::tagModel() const
{
    return viewMan ? static_cast<const ZQ_Tags::Description*>(viewMan->getPresetsBrowserData()) : nullptr;
}

const ZQ_Tags::TagGroup* ZQ_View_TagFilter::owningGroup(int64_t tagID) const
{
    const ZQ_Tags::Description* tags = tagModel();
    return tags ? tags->owningGroup(tagID) : nullptr;
}

bool ZQ_View_TagFilter::holdsIncludedTag(int64_t groupID) const
{
    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* group = tags ? tags->findGroupByID(groupID) : nullptr;
    return group && std::any_of(includedTags.begin(), includedTags.end(),
                                [group](int64_t tag) { return group->holdsInRange(tag); });
}

void ZQ_View_TagFilter::forgetContent()
{
    mainStack = nullptr;
    categoriesFlow = subCategoriesFlow = chosenTagsFlow = nullptr;
    subCategoriesSeparator = chosenTagsSeparator = nullptr;
    groupedCategories = false;
    std::fill(std::begin(sectionHeaders), std::end(sectionHeaders), nullptr);
}

bool ZQ_View_TagFilter::rebuild()
{
    const ZQ_Tags::Description* tags = tagModel();
    if (!tags) return false;
    deleteChildren(this);
    forgetContent();
    updateGeometry();
    mainStack = new ZQ_Layout::Stack(viewMan, content);
    mainStack->setEditFlags(0);
    mainStack->setOrigin(true, true, false);
    mainStack->setParameters({0.0f, 0.0f, layoutLineHeight, ZQ_Layout::Stack::alignCenter});
    mainStack->setFitToContent(true);
    addChildControl(mainStack);

    if (const ZQ_Tags::TagGroup* categories = tags->findGroupByName("Categories", std::strcmp))
    {
        if (tags->displaysGroups)
            buildGroupedCategories(*categories);
        else
            buildFlatCategories(*categories);
    }
    for (int section = 0; section < 3; ++section)
        if (const ZQ_Tags::TagGroup* group = tags->findGroupByName(sectionNames[section], std::strcmp))
            sectionHeaders[section] = buildTagSection(*group, sectionNameModes[section]);
    layoutContent(viewMan->getDrawingContext());
    laidOutBounds = bounds;
    if (!includedTags.empty() || !wholeGroups.empty())
    {
        applySelection();
        contentChanged = subCategoryTagsChanged = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building blocks

ZQ_View_Header* ZQ_View_TagFilter::createHeader(const std::string& text)
{
    std::string title = text;
    std::transform(title.begin(), title.end(), title.begin(), ZQ_STD::toUpperAscii);
    return makeSectionHeader(viewMan, content, title,
                             {colours[colourHeaderBackground], colours[colourHeaderText], colours[colourHeaderLine],
                              graphics[graphicTriangleOpen], graphics[graphicTriangleClosed]},
                             this);
}

ZQ_Layout::LineFlow* ZQ_View_TagFilter::createLineFlow(uint32_t mode, const std::string& name)
{
    auto* flow = new ZQ_Layout::LineFlow(viewMan, {bounds.x, bounds.y, content.w, 0.0f});
    flow->setEditFlags(0);
    flow->setName(name + "-LineFlow");
    if (mode == 1) flow->setLineFlowMode(ZQ_Layout::LineFlow::modePairs);
    flow->setItemSpacing(tagItemSpacing);
    flow->setAlignLine(tagSeparatorLineAlign);
    return flow;
}

ZQ_Layout::Spacer* ZQ_View_TagFilter::createSeparator()
{
    auto* spacer = new ZQ_Layout::Spacer(viewMan, {content.x, content.y, content.w, layoutLineHeight});
    spacer->setEditFlags(0);
    spacer->setColour(colours[colourTagSeparatorLine], ZQ_Layout::Spacer::slotLine);
    spacer->setLine(tagSeparatorLineSize, ZQ_Layout::Stack::alignCenter);
    spacer->setResizeTypeH(ZQ_Layout::ResizeSetable::flexible);
    return spacer;
}

ZQ_Layout::Stack* ZQ_View_TagFilter::createCategorySection(const ZQ_Tags::TagGroup& categories)
{
    ZQ_View_Header* header = createHeader(sectionTitle(categories));
    auto* stack = new ZQ_Layout::Stack(viewMan, {content.x, content.y, content.w, 0.0f});
    stack->setEditFlags(0);
    stack->setFitToContent(true);
    header->addChildControl(stack);
    mainStack->addChildControl(header);
    return stack;
}

ZQ_StateButton::Control* ZQ_View_TagFilter::createTagItem(int64_t tagID, const std::string& caption, ItemType type,
                                                         bool fiveStates)
{
    auto* item = new Control(viewMan, {0.0f, 0.0f, tagItemHeight, tagItemHeight});
    item->setEditFlags(0);
    item->setUserData("Type", int64_t(type));
    item->setUserData("TagID", tagID);
    item->caption = caption;
    styleItem(*item, fiveStates);
    return item;
}

ZQ_StateButton::Control* ZQ_View_TagFilter::createRemoveItem(int64_t tagID)
{
    auto* item = new Control(viewMan, {0.0f, 0.0f, tagItemHeight, tagItemHeight});
    item->setEditFlags(0);
    item->setUserData("Type", int64_t(itemRemove));
    item->setUserData("TagID", tagID);
    ZQ_StateButton::StateButtonState& look = item->states[0];
    look.graphics = {graphics[graphicTagDelete]};
    look.colours = {colours[colourTagBackgroundDelete], colours[colourTagFrameDelete], colours[colourTagTextDelete]};
    if (!graphics[graphicTagDelete]) item->caption = "X";
    item->setFontSize(tagFontSize);
    item->setFontVOffset(tagFontVOffset);
    item->mouseDelegate = this;
    item->contextHandler = this;
    return item;
}

void ZQ_View_TagFilter::styleItem(ZQ_StateButton::Control& item, bool fiveStates)
{
    item.setEditFlags(0);
    item.states.assign(fiveStates ? 5 : 2, {});
    if (item.currentState >= int32_t(item.states.size())) item.currentState = 0;
    ZQ_Colour* const* c = colours;
    item.states[0].colours = {c[colourTagBackgroundOff], c[colourTagFrameOff], c[colourTagTextOff]};
    item.states[1].colours = {c[colourTagBackgroundOn], fiveStates ? c[colourTagFrameOff] : c[colourTagFrameOn],
                              c[colourTagTextOn]};
    if (fiveStates)
    {
        // Holding included tags keeps the off background, so its text cannot be the on text drawn on the
        // on background.
        item.states[2].colours = {c[colourTagBackgroundOff], c[colourTagFrameOff], c[colourCategoryTextOn]};
        item.states[3].colours = {c[colourTagBackgroundOn], c[colourCategoryFrameVS], c[colourTagTextOn]};
        item.states[4].colours = {c[colourCategoryBackgroundOffVS], c[colourCategoryFrameVS], c[colourTagTextOn]};
    }
    item.mouseDelegate = this;
    item.contextHandler = this;
    item.marginX = tagTextMarginH;
    item.marginY = tagTextMarginV;
    item.setFontVOffset(tagFontVOffset);
    item.setFontSize(tagFontSize);
    if (const std::optional<int64_t> tag = itemValue(&item, "TagID"); tag && *tag < favouriteLimit && viewMan)
    {
        item.iconMode = 1;
        ZQ_Graphic* icon = getFavouriteIcon(int32_t(*tag), *viewMan);
        item.states[0].graphics = {icon};
        item.states[1].graphics = {icon};
    }
    ZQ_Rect r = item.getBounds();
    r.h = tagItemHeight;
    item.setBounds(r);
    item.fitWidthToText(viewMan ? viewMan->getDrawingContext() : nullptr);
}

ZQ_View_Header* ZQ_View_TagFilter::buildTagSection(const ZQ_Tags::TagGroup& group, int nameMode)
{
    const ZQ_Tags::Description* tags = tagModel();
    ZQ_View_Header* header = createHeader(sectionTitle(group));
    ZQ_Layout::LineFlow* flow = createLineFlow(group.mode, group.name);
    header->addChildControl(flow);
    for (const ZQ_Tags::Tag& tag : group.tags)
    {
        if (tag.tagID == 0) continue;
        Control* item = createTagItem(tag.tagID, tags->getTagName(tag.tagID, nameMode), itemTag);
        if (group.mode == 1)
        {
            const bool odd = (tag.tagID & 1) != 0;
            item->setUserData("PairTagID", odd ? tag.tagID - 1 : tag.tagID + 1);
            if (odd) item->states[0].colours[0] = colours[colourTagBackgroundOffAlt];
        }
        flow->addChildControl(item);
    }
    mainStack->addChildControl(header);
    return header;
}

void ZQ_View_TagFilter::buildGroupedCategories(const ZQ_Tags::TagGroup& categories)
{
    const ZQ_Tags::Description* tags = tagModel();
    ZQ_Layout::Stack* stack = createCategorySection(categories);
    categoriesFlow = createLineFlow(categories.mode, "Categories");
    subCategoriesSeparator = createSeparator();
    subCategoriesFlow = createLineFlow(0, "SubCategories");
    chosenTagsSeparator = createSeparator();
    chosenTagsFlow = createLineFlow(1, "SelectedCategoryTags");
    for (ZQ_ViewControl* part : std::initializer_list<ZQ_ViewControl*>{categoriesFlow, subCategoriesSeparator,
                                                                        subCategoriesFlow, chosenTagsSeparator,
                                                                        chosenTagsFlow})
        stack->addChildControl(part);
    groupedCategories = true;
    for (const ZQ_Tags::TagGroup* sub : tags->getSubCategories(categories))
    {
        auto* item = new Control(viewMan, {0.0f, 0.0f, tagItemHeight, tagItemHeight});
        item->setUserData("Type", int64_t(itemSubCategory));
        item->setUserData("SubGroupID", sub->tagGroupID);
        item->caption = sub->name;
        styleItem(*item, true);
        categoriesFlow->addChildControl(item);
    }
    for (ZQ_ViewControl* hidden : std::initializer_list<ZQ_ViewControl*>{subCategoriesSeparator, subCategoriesFlow,
                                                                          chosenTagsSeparator, chosenTagsFlow})
        hidden->setVisible(false, allLayers, false);
}

void ZQ_View_TagFilter::buildFlatCategories(const ZQ_Tags::TagGroup& categories)
{
    const ZQ_Tags::Description* tags = tagModel();
    categoriesFlow = createLineFlow(categories.mode, "Categories");
    createCategorySection(categories)->addChildControl(categoriesFlow);
    for (const ZQ_Tags::TagGroup* sub : tags->getSubCategories(categories))
        for (const ZQ_Tags::Tag& tag : sub->tags)
            categoriesFlow->addChildControl(
                createTagItem(tag.tagID, tag.altNames.empty() ? tag.name : tag.altNames.front(), itemTag, true));
}

// ---------------------------------------------------------------------------------------------
// States

void ZQ_View_TagFilter::applySelection()
{
    const auto applyTag = [this](Control& item)
    {
        if (const std::optional<int64_t> tag = itemValue(&item, "TagID"))
            item.currentState = isListed(includedTags, *tag) ? 1 : 0;
    };
    if (!groupedCategories) forEachItem(categoriesFlow, applyTag);
    for (ZQ_View_Header* header : sectionHeaders)
        forEachItem(header, applyTag);
    updateSubCategoryStates();
    updateSubCategoryTagStates();
}

void ZQ_View_TagFilter::updateSubCategoryStates()
{
    if (!groupedCategories) return;
    forEachItem(categoriesFlow,
                [this](Control& item)
                {
                    const std::optional<int64_t> group = itemValue(&item, "SubGroupID");
                    if (!group) return;
                    const int32_t n = (isListed(wholeGroups, *group) ? 1 : 0) + (holdsIncludedTag(*group) ? 2 : 0) +
                                      (selectedSubCategory == *group ? 4 : 0);
                    // Selected, whole and holding tags at once (restored lists) looks as selected with tags.
                    item.currentState = n <= 3 ? n : std::min(n - 2, 4);
                });
}

void ZQ_View_TagFilter::rebuildSubCategoryTags()
{
    updateSubCategoryStates();
    if (!subCategoriesFlow) return;
    deleteChildren(subCategoriesFlow);
    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* group =
        tags && selectedSubCategory ? tags->findGroupByID(*selectedSubCategory) : nullptr;
    setShown(subCategoriesFlow, group != nullptr);
    setShown(subCategoriesSeparator, group != nullptr);
    if (!group) return;
    for (const ZQ_Tags::Tag& tag : group->tags)
        subCategoriesFlow->addChildControl(createTagItem(tag.tagID, tag.name, itemSubCategoryTag));
}

void ZQ_View_TagFilter::updateSubCategoryTagStates()
{
    if (subCategoriesFlow && subCategoriesFlow->isVisible())
        forEachItem(subCategoriesFlow,
                    [this](Control& item)
                    {
                        if (itemValue(&item, "Type") != int64_t(itemSubCategoryTag)) return;
                        const std::optional<int64_t> tag = itemValue(&item, "TagID");
                        item.currentState = tag && isListed(includedTags, *tag) ? 1 : 0;
                    });
    rebuildChosenTags();
    redraw();
}

std::vector<int64_t> ZQ_View_TagFilter::collectCategoryTags() const
{
    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* categories = tags ? tags->findGroupByName("Categories", std::strcmp) : nullptr;
    if (!categories) return {};
    const std::vector<const ZQ_Tags::TagGroup*> subs = tags->getSubCategories(*categories);
    if (subs.empty()) return {};
    const int64_t low = subs.front()->minTagID, high = subs.back()->maxTagID;
    std::vector<int64_t> collected;
    std::copy_if(includedTags.begin(), includedTags.end(), std::back_inserter(collected),
                 [low, high](int64_t tag) { return tag >= low && tag <= high; });
    return collected;
}

void ZQ_View_TagFilter::rebuildChosenTags()
{
    if (!chosenTagsFlow) return;
    if (viewMan && dynamic_cast<Control*>(viewMan->getActiveControl())) viewMan->setActiveControl(nullptr);
    deleteChildren(chosenTagsFlow);
    const std::vector<int64_t> collected = collectCategoryTags();
    setShown(chosenTagsFlow, !collected.empty());
    setShown(chosenTagsSeparator, !collected.empty());
    if (collected.empty()) return;
    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* categories = tags->findGroupByName("Categories", std::strcmp);
    for (const ZQ_Tags::TagGroup* sub : tags->getSubCategories(*categories))
        for (const int64_t tag : collected)
        {
            if (!sub->holdsInRange(tag)) continue;
            Control* item = createTagItem(tag, tags->getTagName(tag, 1), itemChosenTag);
            item->currentState = 1;
            chosenTagsFlow->addChildControl(item);
            chosenTagsFlow->addChildControl(createRemoveItem(tag));
        }
}

void ZQ_View_TagFilter::updateFlowVisibility()
{
    setShown(subCategoriesFlow, selectedSubCategory.has_value());
    setShown(subCategoriesSeparator, selectedSubCategory.has_value());
    const bool chosen = !collectCategoryTags().empty() || !wholeGroups.empty();
    setShown(chosenTagsFlow, chosen);
    setShown(chosenTagsSeparator, chosen);
}
