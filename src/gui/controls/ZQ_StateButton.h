#pragma once
// A code-built button of the preset views (tag filters, category lists): a caption, an optional icon,
// one of several looks, an optional progress fill. It has no behaviour of its own: its owner fills the
// looks and decides what a press does through delegates, which it keeps alive as long as the button.
#include "foundation/ZQ_UserDataMixIn.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_View_MouseDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class ZQ_Colour;
class ZQ_Graphic;

namespace ZQ_StateButton
{
class Control;

// One look. Graphic 0 is the background (or the icon); colours 0 background, 1 border, 2 text,
// 3 progress. Missing or null entries skip their step.
struct StateButtonState
{
    static constexpr size_t colourBackground = 0;
    static constexpr size_t colourBorder = 1;
    static constexpr size_t colourText = 2;
    static constexpr size_t colourProgress = 3;

    std::vector<ZQ_Graphic*> graphics;
    std::vector<ZQ_Colour*> colours;

    ZQ_Graphic* graphic() const { return graphics.empty() ? nullptr : graphics[0]; }
    ZQ_Colour* colour(size_t index) const { return index < colours.size() ? colours[index] : nullptr; }
};

// Asked first about right presses.
class StateButtonContextHandler
{
  public:
    virtual ~StateButtonContextHandler() = default;
    virtual ZQ_View_MouseDelegate::Answer contextClick(Control& button, ZQ_Point point, int32_t modifiers) = 0;
};

// Receives the button's pointer events; its press answer is the button's.
class StateButtonMouseDelegate : public ZQ_View_MouseDelegate
{
  public:
    virtual void delegateMouseDrag(Control&, ZQ_Point, int32_t) {}
    virtual void delegateMouseUp(Control&, ZQ_Point, int32_t) {}
    virtual void delegateDoubleClick(Control&, ZQ_Point, int32_t) {}
};

// The fraction of the button filled with the progress colour.
class StateButtonProgressSource
{
  public:
    virtual ~StateButtonProgressSource() = default;
    virtual float getProgress() const = 0;
};

class Control : public ZQ_FontControl, public ZQ_UserDataMixIn, public ZQ_Layout::ResizeSetable
{
  public:
    Control(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // The caption's width plus the margins (and the icon), made the button's width.
    float fitWidthToText(ZQ_Context* context);

    std::vector<StateButtonState> states{1};
    int32_t currentState = 0;
    std::string caption;
    float marginX = 0.0f;
    float marginY = 0.0f;
    // 1: the look's graphic is a square icon left of the caption.
    int32_t iconMode = 0;
    StateButtonContextHandler* contextHandler = nullptr;
    StateButtonMouseDelegate* mouseDelegate = nullptr;
    StateButtonProgressSource* progressSource = nullptr;

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    const StateButtonState* shownState() const;
};
} // namespace ZQ_StateButton
