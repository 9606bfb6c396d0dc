#pragma once
// What the tag views that stack their sections share (the tag filter, the preset inspector): the style
// values of their script properties, their section headers, the layout of their stack of sections (each
// section's content under its header), their relayout and tree drawing, and their edit menu.
#include "foundation/ZQ_Rect.h"
#include "gui/core/ZQ_Property.h"

#include <cstdint>
#include <string>

class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_HeaderCollapseListener;
class ZQ_ViewControl;
class ZQ_ViewMan;
class ZQ_View_Header;
struct ZQ_ViewProperty;

namespace ZQ_Layout
{
class Base;
class Stack;
} // namespace ZQ_Layout

class TagSectionsView
{
  public:
    // The colours and triangles of a section header.
    struct HeaderLook
    {
        ZQ_Colour* background = nullptr;
        ZQ_Colour* text = nullptr;
        ZQ_Colour* line = nullptr;
        ZQ_Graphic* triangleOpen = nullptr;
        ZQ_Graphic* triangleClosed = nullptr;
    };

    // The records of the style values of a view class Self.
    template <class Self> static const ZQ_PropertyTable styleProperties;

  protected:
    // The style values of the script properties.
    float layoutLineHeight = 16.0f;
    float tagItemSpacing = 4.0f;
    float tagItemHeight = 14.0f;
    float tagTextMarginH = 2.0f;
    float tagTextMarginV = 2.0f;
    float tagFontSize = 9.0f;
    float tagFontVOffset = -2.0f;
    float tagSeparatorLineSize = 1.0f;
    int32_t tagSeparatorLineAlign = 0;
    int32_t headerAlignment = 0;
    int32_t headerTrianglePosition = 0;
    float headerFontSize = 10.0f;
    float headerFontVOffset = -2.0f;
    float headerLineSize = 1.0f;

    // An open header one line high with the title, told to the listener when toggled.
    ZQ_View_Header* makeSectionHeader(ZQ_ViewMan* viewMan, const ZQ_Rect& row, const std::string& title,
                                      const HeaderLook& look, ZQ_HeaderCollapseListener* listener) const;

    static void layoutSections(ZQ_Layout::Stack& stack, ZQ_Context* context, const ZQ_Rect& clip);
    static void relayoutContent(ZQ_ViewControl& view, ZQ_Layout::Base* content);
    // The view and its children clipped to its bounds, the stack laid out first when it asks for it.
    static void drawSectionsTree(ZQ_ViewControl& view, ZQ_Layout::Stack* stack, ZQ_Context* context,
                                 const ZQ_Rect& clip, bool drawContent, bool drawDecoration, bool siblingsToo);
    // The background graphic over the bounds and the fill of the content, clipped to the content.
    static void drawBackdrop(ZQ_Context& context, const ZQ_Rect& bounds, const ZQ_Rect& content,
                             ZQ_Graphic* background, ZQ_Colour* fill);
    // As a popup the menu opens with the view's name; the base entries follow, then a separator.
    static bool buildSharedEditMenu(ZQ_ViewControl& view, ZQ_Point point, bool asPopup);

  private:
    static constexpr char sideNames[4][ZQ_ViewProperty::nameSize] = {"left", "center", "right", ""};
    static constexpr char triangleNames[4][ZQ_ViewProperty::nameSize] = {"none", "left", "right", ""};
    template <class Self> static const ZQ_PropertyRow styleRows[14];
};

template <class Self>
const ZQ_PropertyRow TagSectionsView::styleRows[14] = {
    ZQ_Property::record<&TagSectionsView::layoutLineHeight, Self>("layout line height", 0, 99, 16, 1),
    ZQ_Property::record<&TagSectionsView::tagItemSpacing, Self>("tag item spacing", 0, 99, 4, 1),
    ZQ_Property::record<&TagSectionsView::tagItemHeight, Self>("tag item height", 0, 99, 14, 1),
    ZQ_Property::record<&TagSectionsView::tagTextMarginH, Self>("tag text marginH", 0, 99, 2, 1),
    ZQ_Property::record<&TagSectionsView::tagTextMarginV, Self>("tag text marginV", 0, 99, 2, 1),
    // Starts at 9 while its default is 2.
    ZQ_Property::record<&TagSectionsView::tagFontSize, Self>("tag font size", 0, 99, 2, 1),
    ZQ_Property::record<&TagSectionsView::tagFontVOffset, Self>("tag font v offset", -50, 50, -2, 1),
    ZQ_Property::record<&TagSectionsView::tagSeparatorLineSize, Self>("tag separator line size", 0, 99, 1, 1),
    ZQ_Property::record<&TagSectionsView::tagSeparatorLineAlign, Self>("tag separator line align", 0, 2, 0, 1,
                                                                       sideNames),
    ZQ_Property::record<&TagSectionsView::headerAlignment, Self>("header alignment", 0, 2, 0, 1, sideNames),
    ZQ_Property::record<&TagSectionsView::headerTrianglePosition, Self>("header triangle position", 0, 2, 0, 1,
                                                                        triangleNames),
    ZQ_Property::record<&TagSectionsView::headerFontSize, Self>("header font size", 0, 99, 10, 1),
    ZQ_Property::record<&TagSectionsView::headerFontVOffset, Self>("header font v offset", -50, 50, -2, 1),
    ZQ_Property::record<&TagSectionsView::headerLineSize, Self>("header line size", 0, 99, 1, 1),
};
template <class Self> const ZQ_PropertyTable TagSectionsView::styleProperties{styleRows<Self>};
