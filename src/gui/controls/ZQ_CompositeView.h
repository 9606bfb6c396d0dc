#pragma once
// A tool for the designer of a GUI: shows one graphic of the editor's graphic list at a time, steps
// through the list, and edits the shown graphic's six colour adjustments through the sliders and buttons
// a GUI script attaches to its listener ports. Adjustments are copied and pasted through a clipboard
// that all composite views share.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <array>
#include <cstdint>

class ZQ_Graphic;

class ZQ_CompositeView : public ZQ_KitControl<ZQ_CompositeView, ZQ_ViewControl>
{
  public:
    enum ListenerPort : int32_t
    {
        portPrevious = 0,
        portNext = 1,
        portBackground = 2,
        portValue = 3,
        portFirstAdjustment = 4, // exposure; offset, gamma, hue, saturation and brightness follow
        numListeners = 10,
    };
    // The control menu's commands: a graphic of the graphics menu, and the view's own entries.
    static constexpr int32_t commandGraphic = 4;
    static constexpr int32_t commandOwn = 5;
    enum OwnEntry : int32_t
    {
        entryCopyAdjustments = 1,
        entryPasteAdjustments = 2,
        entryResetAdjustments = 3,
        entryCopyGraphic = 4,
        entryEditCopied = 5,
    };
    // What attached sliders are given, by adjustment.
    struct SliderRange
    {
        float minimum, maximum, defaultValue, step;
    };
    static constexpr std::array<SliderRange, 6> sliderRanges = {{
        {-12, 12, 0, 0.01f},
        {-50, 50, 0, 1},
        {-2, 2, 0, 0.01f},
        {0, 360, 0, 1},
        {-100, 100, 0, 1},
        {-100, 100, 0, 1},
    }};

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void listenerValueChanged(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool keyDown(int32_t character, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

    virtual void showNextGraphic();
    virtual void showPreviousGraphic();
    // Every control attached to an adjustment port shows the current graphic's effective adjustment.
    virtual void synchroniseSliders();

    ZQ_Graphic* getCurrentGraphic() const { return current; }
    // Where the graphic goes in the bounds: shrunk to fit with its aspect kept, centred, whole pixels.
    static ZQ_Rect placeGraphic(const ZQ_Rect& bounds, float width, float height);

  private:
    void showGraphic(ZQ_Graphic* graphic);
    void openControlMenu(ZQ_Point point);
    bool ownCommand(int32_t entry);

    ZQ_Graphic* current = nullptr;
    float value = 0.0f;
    float background = 0.0f;
    // Set while the sliders are given their values, so that their echoes change nothing.
    bool synchronising = false;
};
