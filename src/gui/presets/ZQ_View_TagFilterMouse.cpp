// The tag filter's clicks: its items' presses, which change the two lists, and the scroll bar.
#include "gui/presets/ZQ_View_TagFilter.h"

#include "gui/presets/ZQ_TagFilterDelegate.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>

namespace
{
using ZQ_StateButton::Control;

// Both tag lists stay ascending and free of duplicates, which the binary searches here rely on.
// Inserting 5 into {3, 7} gives {3, 5, 7}; inserting 7 changes nothing.
void insertSorted(std::vector<int64_t>& list, int64_t value)
{
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) list.insert(at, value);
}

// False when the value was not there.
bool erase(std::vector<int64_t>& list, int64_t value)
{
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) return false;
    list.erase(at);
    return true;
}
} // namespace

ZQ_View_MouseDelegate::Answer ZQ_View_TagFilter::contextClick(ZQ_StateButton::Control&, ZQ_Point, int32_t)
{
    return {};
}

// A press is dispatched by the values stored on the item. A control that is no state button, or
// has no "Type", gets the default answer; a typed item gets {true, false} even when its type is
// unknown or its ID is missing.
ZQ_View_MouseDelegate::Answer ZQ_View_TagFilter::delegateMouseDown(ZQ_ViewControl* control, ZQ_Point, int32_t modifiers)
{
    auto* item = dynamic_cast<Control*>(control);
    const std::optional<int64_t> type = item ? itemValue(item, "Type") : std::nullopt;
    if (!type) return {};
    const std::optional<int64_t> tag = itemValue(item, "TagID");
    const std::optional<int64_t> group = itemValue(item, "SubGroupID");
    switch (*type)
    {
    case itemTag:
        toggleTag(*item);
        break;
    case itemSubCategory:
        if (group) selectSubCategory(*group, modifiers);
        break;
    case itemSubCategoryTag:
        if (tag) toggleSubCategoryTag(*tag);
        break;
    case itemRemove:
        if (tag) removeChosenTag(*tag);
        break;
    default:
        break;
    }
    return {true, false};
}

void ZQ_View_TagFilter::report()
{
    if (delegate) delegate->tagFilterChanged(includedTags, wholeGroups);
}

// Works on the item's state directly, without setting contentChanged. Including a tag drops its
// "PairTagID" partner, so the two are never left included together by this click.
void ZQ_View_TagFilter::toggleTag(ZQ_StateButton::Control& item)
{
    const std::optional<int64_t> tag = itemValue(&item, "TagID");
    if (!tag) return;
    if (erase(includedTags, *tag))
        item.currentState = 0;
    else
    {
        insertSorted(includedTags, *tag);
        item.currentState = 1;
        const std::optional<int64_t> partner = itemValue(&item, "PairTagID");
        if (partner && erase(includedTags, *partner))
        {
            // The partner's button is looked for right beside this one, with the lower ID first:
            // for tag 12, partner 11 is the previous control and partner 13 the next.
            ZQ_ViewControl* neighbour = *partner < *tag ? dynamic_cast<ZQ_ViewControl*>(item.getPrevious()) : item.getNextControl();
            if (auto* partnerItem = dynamic_cast<Control*>(neighbour)) partnerItem->currentState = 0;
        }
    }
    report();
    redraw();
}

// A second press on the selected group deselects it. Exactly Alt adds the group to the whole ones;
// any other modifiers value replaces them.
void ZQ_View_TagFilter::selectSubCategory(int64_t groupID, int32_t modifiers)
{
    if (selectedSubCategory == groupID)
    {
        selectedSubCategory.reset();
        // The group is missing from the list when single tags of it were chosen, and then there is
        // no change to report.
        if (erase(wholeGroups, groupID)) report();
    }
    else
    {
        selectedSubCategory = groupID;
        if (modifiers != modifierAlt) wholeGroups.clear();
        // A group with included tags is represented by those tags, so it does not also enter as a
        // whole.
        if (!holdsIncludedTag(groupID)) insertSorted(wholeGroups, groupID);
        report();
    }
    contentChanged = subCategoryTagsChanged = true;
    redraw();
}

// Call this after the tag has left includedTags, or holdsIncludedTag() still finds it. Only the
// selected group comes back as a whole, once its last included tag is gone.
void ZQ_View_TagFilter::restoreWholeGroup(int64_t tagID)
{
    const ZQ_Tags::TagGroup* group = owningGroup(tagID);
    if (group && selectedSubCategory == group->tagGroupID && !holdsIncludedTag(group->tagGroupID))
        insertSorted(wholeGroups, group->tagGroupID);
}

void ZQ_View_TagFilter::toggleSubCategoryTag(int64_t tagID)
{
    if (!isListed(includedTags, tagID))
    {
        insertSorted(includedTags, tagID);
        // The first single tag narrows the filter from the whole group to that tag.
        if (const ZQ_Tags::TagGroup* group = owningGroup(tagID)) erase(wholeGroups, group->tagGroupID);
    }
    else
    {
        erase(includedTags, tagID);
        restoreWholeGroup(tagID);
    }
    report();
    contentChanged = true;
    relayout();
}

void ZQ_View_TagFilter::removeChosenTag(int64_t tagID)
{
    erase(includedTags, tagID);
    restoreWholeGroup(tagID);
    report();
    contentChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

bool ZQ_View_TagFilter::mouseDown(ZQ_Point point, int32_t)
{
    const float before = scrollBar.position;
    bool onThumb = false;
    scrollBar.mouseDown(point, onThumb);
    if (scrollBar.position != before) redraw();
    return onThumb;
}

void ZQ_View_TagFilter::mouseDrag(ZQ_Point point, int32_t)
{
    // Only the position changes here; draw() then sees that the stack's top differs from it and
    // moves the stack.
    if (scrollBar.dragTo(point)) redraw();
}

void ZQ_View_TagFilter::mouseUp(ZQ_Point)
{
    scrollBar.anchor.reset();
    scrollBar.startPosition.reset();
}

// Moves the stack at once, so the next draw() finds it in place. With content.y 100 and position
// 30 its top becomes 70.
void ZQ_View_TagFilter::mouseWheel(int32_t amount, int32_t)
{
    const float before = scrollBar.position;
    if (!scrollBar.scrollBy(amount) || scrollBar.position == before || !mainStack) return;
    ZQ_Rect placed = mainStack->getBounds();
    placed.y = content.y - scrollBar.position;
    mainStack->setBounds(placed);
    layoutContent(viewMan ? viewMan->getDrawingContext() : nullptr);
    redraw();
}
