#pragma once
// What the tree views share: a header line above lines of fixed height, one per listed node, each with
// an eye at the left and a drill-down band at the right; painting modes over the lines, the wheel, and
// re-linking a dragged node where it is released. The kinds of node and their flags are the subclass's.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"

#include <cstdint>
#include <vector>

class ZQ_Tree;

class ZQ_TreeLineView : public ZQ_ViewControl
{
  public:
    enum Mode : int32_t
    {
        modeHiding = 0,
        modeShowing = 1,
        modeSelecting = 2,
        modeDeselecting = 3,
        modeMoving = 4,
    };

    struct Line
    {
        ZQ_Tree* node;
        int32_t depth;
    };

    ZQ_TreeLineView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;

    // The node of the line at y below the header (with its folder depth), none past the listed ones;
    // clamps the scroll to the listing.
    ZQ_Tree* nodeAtY(float y, int32_t* depth);

    int32_t getScroll() const { return scroll; }
    int32_t getMode() const { return mode; }
    ZQ_Tree* getTarget() const { return target; }
    float getLineHeight() const { return float(lineHeight); }
    float getHeaderHeight() const { return float(headerHeight); }

  protected:
    // Fills the background and sets the font for the lines; answers how many lines the view shows.
    int32_t beginListing(ZQ_Context* context, float fontSize);
    enum Colour : int32_t
    {
        colourBackground = 0,
        colourBorder = 1,
        colourText = 2,
        colourCellBack = 3,
        colourCellSelected = 4,
    };
    static const char colourNames[5][32];

    // The tree whose children are listed; none lists nothing.
    virtual ZQ_Tree* listedRoot() = 0;
    virtual void setListedRoot(ZQ_Tree* node) = 0;
    virtual bool isListed(ZQ_Tree* node) = 0;
    // Tree mode lists an open folder's children right after it.
    virtual bool listsChildrenOf(ZQ_Tree*) { return false; }
    virtual bool isNodeHidden(ZQ_Tree* node) = 0;
    virtual void setNodeHidden(ZQ_Tree* node, bool hidden) = 0;
    virtual bool isNodeSelected(ZQ_Tree* node) = 0;
    virtual void setNodeSelected(ZQ_Tree* node, bool selected) = 0;
    virtual void clearNodeSelection() = 0;
    // A press on a line's own part (a folder's triangle); true when it was taken.
    virtual bool pressOnLine(ZQ_Tree*, int32_t, float) { return false; }
    virtual void pressBelowLines() {}
    virtual void pressOnHeader(float lx) = 0;
    // Re-links the target at the drop node; f is where in the drop line it was released (0..1).
    virtual void dropTarget(ZQ_Tree* dropNode, float f) = 0;
    virtual void rootChanged() = 0;
    virtual const char* logName() const = 0;

    void goUp();
    // Relinks node as the next sibling of after.
    static void moveAfter(ZQ_Tree* node, ZQ_Tree* after);
    std::vector<Line> listLines();
    // The line area's lines that fit (none when the control is lower than its header).
    int32_t visibleLines() const;

    void drawLineBox(ZQ_Context* context, const ZQ_Rect& box, bool selected);
    // The eye and the content box after it.
    void drawEye(ZQ_Context* context, ZQ_Rect& content, bool hidden);
    void drawIcon(ZQ_Context* context, ZQ_Rect& content, ZQ_Graphic* icon);
    void drawMoveBand(ZQ_Context* context);
    ZQ_Colour* textColour() const;
    // A scratch colour of 0xRRGGBBAA for the fixed colours of the lines.
    static ZQ_Colour packedColour(uint32_t rgba);

    int32_t scroll = 0;
    int32_t lineHeight = 40;
    int32_t headerHeight = 24;
    ZQ_Tree* target = nullptr;
    float dragY = 0.0f;
    int32_t mode = modeHiding;

  private:
    void listChildren(std::vector<Line>& lines, ZQ_Tree* parent, int32_t depth);
    void pressOnName(ZQ_Tree* node, ZQ_Point point, int32_t modifiers);
    ZQ_Tree* lineOrScroll(ZQ_Point point);
    void paintOver(ZQ_Tree* node);
    void endDrop(ZQ_Point point);
};
