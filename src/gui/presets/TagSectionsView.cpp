#include "gui/presets/TagSectionsView.h"

#include "gui/base/ZQ_ViewProperty.h"
#include "gui/controls/ZQ_View_Header.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

ZQ_View_Header* TagSectionsView::makeSectionHeader(ZQ_ViewMan* viewMan, const ZQ_Rect& row, const std::string& title,
                                                   const HeaderLook& look, ZQ_HeaderCollapseListener* listener) const
{
    auto* header = new ZQ_View_Header(viewMan, {row.x, row.y, row.w, layoutLineHeight});
    header->setEditFlags(0);
    // The section spans its column whatever width the column had when it was built.
    header->setResizeTypeH(ZQ_Layout::ResizeSetable::flexible);
    header->setText(title.c_str());
    header->setColour(look.background, ZQ_View_Header::colourBackground);
    header->setColour(look.text, ZQ_View_Header::colourText);
    header->setColour(look.line, ZQ_View_Header::colourLine);
    header->setGraphic(look.triangleOpen, ZQ_View_Header::graphicTriangleExpanded);
    header->setGraphic(look.triangleClosed, ZQ_View_Header::graphicTriangleCollapsed);
    header->setFontAlignment(headerAlignment);
    header->setCollapsed(false);
    header->setTrianglePosition(headerTrianglePosition);
    header->setFontSize(headerFontSize);
    header->setFontVOffset(headerFontVOffset);
    header->setHeaderHeight(layoutLineHeight);
    header->setCollapseListener(listener);
    return header;
}

void TagSectionsView::layoutSections(ZQ_Layout::Stack& stack, ZQ_Context* context, const ZQ_Rect& clip)
{
    // A section's content is laid out where its header was; the header is placed after. The second
    // pass lays the contents out again where their headers now are.
    for (int pass = 0; pass < 2; ++pass)
    {
        stack.layout(context, clip);
        for (ZQ_ViewControl* child = stack.getFirstChildControl(); child; child = child->getNextControl())
            if (auto* header = dynamic_cast<ZQ_View_Header*>(child)) header->placeContent();
    }
}

void TagSectionsView::relayoutContent(ZQ_ViewControl& view, ZQ_Layout::Base* content)
{
    if (content) content->invalidateLayoutTree();
    view.redraw();
}

void TagSectionsView::drawSectionsTree(ZQ_ViewControl& view, ZQ_Layout::Stack* stack, ZQ_Context* context,
                                       const ZQ_Rect& clip, bool drawContent, bool drawDecoration, bool siblingsToo)
{
    if (stack && view.isVisible(true) && (stack->isLayoutDirty() || view.getEditFlags() != 0))
        layoutSections(*stack, context, view.getBounds());
    context->pushClip();
    context->clipTo(view.getBounds());
    view.drawOwnTree(context, clip, drawContent, drawDecoration);
    context->popClip();
    if (siblingsToo) view.drawFollowingSiblings(context, clip, drawContent, drawDecoration);
}

void TagSectionsView::drawBackdrop(ZQ_Context& context, const ZQ_Rect& bounds, const ZQ_Rect& content,
                                   ZQ_Graphic* background, ZQ_Colour* fill)
{
    context.pushClip();
    context.clipTo(content);
    if (background) background->drawSimple(context, bounds, 0.0f);
    if (fill)
    {
        context.setPaintColour(fill);
        context.fillRect(content);
    }
    context.popClip();
}

bool TagSectionsView::buildSharedEditMenu(ZQ_ViewControl& view, ZQ_Point point, bool asPopup)
{
    ZQ_ViewMan* menus = view.getViewMan();
    if (!menus) return false;
    if (asPopup)
    {
        menus->beginMenu(&view, point, ZQ_ViewMan::editMenuType);
        menus->addMenuItem(0, 0, view.getName(), nullptr, 0, nullptr);
    }
    view.ZQ_ViewControl::buildEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    return asPopup ? menus->showMenu(0, 0) : true;
}
