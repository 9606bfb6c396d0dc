#pragma once
// The title row of a collapsible section: a one-line title, a triangle that opens and closes the
// section, and an underline. Its first child is the section's content, placed under the row while the
// section is open; the header's height is the row's, plus the content's while open, so the layouts
// stack headers with their contents.
#include "foundation/ZQ_UserDataMixIn.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_Layout.h"

#include <string>

class ZQ_View_Header;
class ZQ_View_MouseDelegate;

// Told after each change of a header's collapsed state.
class ZQ_HeaderCollapseListener
{
  public:
    virtual ~ZQ_HeaderCollapseListener() = default;
    virtual void headerCollapseChanged(ZQ_View_Header* header) = 0;
};

class ZQ_View_Header : public ZQ_FontControl,
                       public ZQ_Layout::ResizeSetable,
                       public ZQ_Layout::ILayouter,
                       public ZQ_UserDataMixIn
{
  public:
    enum ColourSlot
    {
        colourBackground,
        colourBackgroundDisabled,
        colourText,
        colourTextDisabled,
        colourTriangle,
        colourLine,
    };
    enum GraphicSlot
    {
        graphicBackground,
        graphicBackgroundDisabled,
        graphicTriangleExpanded,
        graphicTriangleCollapsed,
    };
    static constexpr int32_t triangleNone = 0;
    static constexpr int32_t triangleLeft = 1;
    static constexpr int32_t triangleRight = 2;

    ZQ_View_Header(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void setText(const char* newText) override;
    const char* getText() const override { return text.c_str(); }
    virtual void clearText();

    bool isCollapsed() const { return collapsed; }
    // Marks the parent layout dirty and tells the listener; the content is hidden while collapsed.
    void setCollapsed(bool on);
    // The height from the content: the row alone while collapsed.
    void updateHeight();
    // Set by owning code.
    void setHeaderHeight(float height) { headerHeight = height; }
    float getHeaderHeight() const { return headerHeight; }
    void setTrianglePosition(int32_t position) { trianglePosition = position; }
    void setCollapseListener(ZQ_HeaderCollapseListener* listener) { collapseListener = listener; }
    void setMouseDelegate(ZQ_View_MouseDelegate* delegate) { mouseDelegate = delegate; }

    const char* getControlType() const override { return "Header"; }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool keyDown(int32_t character, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    bool layout(ZQ_Context* context, const ZQ_Rect& clip) override;
    void placeContent() override;

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void readLabelText(const ZQ_PropertyLine& line);
    ZQ_Rect triangleSquare() const;
    void invalidateParentLayout();

    std::string text;
    std::string truncatedText;
    float headerHeight = 16.0f;
    int textTruncation = 1; // 0 none, 1 left
    bool collapsed = false;
    int renderStyle = 0;
    int trianglePosition = triangleNone;
    ZQ_HeaderCollapseListener* collapseListener = nullptr;
    ZQ_View_MouseDelegate* mouseDelegate = nullptr;
};
