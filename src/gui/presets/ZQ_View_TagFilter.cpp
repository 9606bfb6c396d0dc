// The tag filter's description, properties, tree messages, layout passes, header pass and edit menu.
#include "gui/presets/ZQ_View_TagFilter.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"

#include <algorithm>

namespace
{
constexpr char tagFilterColours[24][32] = {"Background",
                                      "Frame",
                                      "Header Background",
                                      "Header Text",
                                      "Header Frame",
                                      "Header Line",
                                      "Tag Separator Line",
                                      "Tag Background Off",
                                      "Tag Frame Off",
                                      "Tag Text Off",
                                      "Tag Background On",
                                      "Tag Frame On",
                                      "Tag Text On",
                                      "Tag Background Delete",
                                      "Tag Frame Delete",
                                      "Tag Text Delete",
                                      "Scrollbar Background",
                                      "Scrollbar Frame",
                                      "Scrollbar Handle",
                                      "Tag Background Off alt",
                                      "Category Background Off VS",
                                      "Category Frame VS",
                                      "Category Text On",
                                      "Category Background On VS"};
constexpr char tagFilterGraphics[6][32] = {"Background",     "Tag Background Off", "Tag Background On",
                                      "Tag Delete",     "Triangle Open",      "Triangle Closed"};
// The edit-menu command that only reports itself.
constexpr int32_t clientPaneCommand = 16;
} // namespace

const ZQ_PropertyRow ZQ_View_TagFilter::propertyRows[] = {
    ZQ_Property::include(styleProperties<ZQ_View_TagFilter>),
    ZQ_Property::include(resizeProperties<ZQ_View_TagFilter>),
};

const ZQ_ControlDescription ZQ_View_TagFilter::description = ZQ_ControlDescription("TagFilter", 200, 100)
                                                                 .withColours(tagFilterColours)
                                                                 .withGraphics(tagFilterGraphics)
                                                                 .withProperties(propertyRows)
                                                                 .withWheel();

ZQ_View_TagFilter::ZQ_View_TagFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds)
{
    scrollBar.step = 16.0f;
    updateGeometry();
    if (viewMan) viewMan->addLayoutClient(this);
}

ZQ_View_TagFilter::~ZQ_View_TagFilter()
{
    if (viewMan) viewMan->removeLayoutClient(this);
}

ZQ_View_Header* ZQ_View_TagFilter::getSectionHeader(int32_t section) const
{
    return section >= 0 && section < 3 ? sectionHeaders[section] : nullptr;
}

void ZQ_View_TagFilter::setLists(std::vector<int64_t> included, std::vector<int64_t> groups)
{
    std::sort(included.begin(), included.end());
    std::sort(groups.begin(), groups.end());
    includedTags = std::move(included);
    wholeGroups = std::move(groups);
}

void ZQ_View_TagFilter::clearSelectedSubCategory()
{
    if (!selectedSubCategory) return;
    selectedSubCategory.reset();
    contentChanged = subCategoryTagsChanged = true;
    updateFlowVisibility();
}

void ZQ_View_TagFilter::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_LayerChanged:
        updateSubCategoryStates();
        updateFlowVisibility();
        relayout();
        break;
    case ZQ_Message_ViewInitialized:
        receiveMessage(this, ZQ_Message_LayerChanged, 1, nullptr);
        updateGeometry();
        if (isWindowReady() && rebuild())
            relayout();
        else
            rebuildPending = true;
        break;
    case ZQ_Message_SelectSubCategory:
        if (selectedSubCategory != int64_t(param))
        {
            selectedSubCategory = param;
            if (groupedCategories && categoriesFlow) contentChanged = subCategoryTagsChanged = true;
        }
        break;
    default:
        break;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_TagFilter::layoutChanged()
{
    if (contentChanged)
    {
        contentChanged = false;
        if (subCategoryTagsChanged)
        {
            subCategoryTagsChanged = false;
            rebuildSubCategoryTags();
        }
        updateSubCategoryStates();
        updateSubCategoryTagStates();
        relayout();
    }
    // The rebuild waits on until the database's tag model is there as well.
    else if (rebuildPending && isWindowReady() && rebuild())
    {
        rebuildPending = false;
        relayout();
    }
}

void ZQ_View_TagFilter::relayout()
{
    relayoutContent(*this, mainStack);
}

void ZQ_View_TagFilter::headerCollapseChanged(ZQ_View_Header*)
{
    applyHeaderStates();
    layoutContent(viewMan ? viewMan->getDrawingContext() : nullptr);
    redraw();
    updateFlowVisibility();
}

void ZQ_View_TagFilter::applyHeaderStates()
{
    if (!mainStack) return;
    for (ZQ_ViewControl* child = mainStack->getFirstChildControl(); child; child = child->getNextControl())
    {
        auto* header = dynamic_cast<ZQ_View_Header*>(child);
        ZQ_ViewControl* section = header ? header->getFirstChildControl() : nullptr;
        if (section) section->setVisible(!header->isCollapsed(), allLayers, false);
    }
}

void ZQ_View_TagFilter::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    const bool wasVisible = isVisible();
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    if (wasVisible || !isVisible()) return;
    updateSubCategoryTagStates();
    headerCollapseChanged(nullptr);
}

bool ZQ_View_TagFilter::buildEditMenu(ZQ_Point point, bool asPopup)
{
    return buildSharedEditMenu(*this, point, asPopup);
}

bool ZQ_View_TagFilter::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry && menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == clientPaneCommand)
    {
        ZQ_STD::logPrintf("adding clientPane to %s\n", getName());
        ZQ_STD::logPrintf("done adding clientPane to %s\n", getName());
        redraw();
        return true;
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
