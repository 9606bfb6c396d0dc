#pragma once
// A control laid over two others (a knob and a slider, or two knobs) that couples them: every press,
// drag, release, double click, wheel step and hover on it reaches both, so one gesture edits two
// parameters. The first can move the other way ("switchProportionalCtrl" and Alt), and where a linked
// control shows a modulation spot the link steps aside. The linked controls are not owned; one that is
// destroyed is forgotten.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <vector>

class ZQ_View_ControlLink : public ZQ_KitControl<ZQ_View_ControlLink, ZQ_ViewControl>
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotActiveState = 1;
    // Timer ticks the active graphic stays after the last drag or wheel step.
    static constexpr int32_t activeTicks = 3;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    // The entry a candidate adds to a link's submenu for message 190 (param: the submenu, data: the
    // linked control).
    static void offerAsCandidate(ZQ_ViewControl& candidate, int32_t subMenu, const void* linked);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void buildMidiLearnMenu(int32_t menu) override;
    void draw(ZQ_Context* context) override;
    void drawMidiLearnState(ZQ_Context* context) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;
    bool isMidiLearnable() override { return midiLearnable; }
    void collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list) override;

    // The control under the link's centre, the link itself left out.
    ZQ_ViewControl* getControlBeneath();

    ZQ_ViewControl* getLinkedControl1() const { return linkedControl1; }
    ZQ_ViewControl* getLinkedControl2() const { return linkedControl2; }
    bool isActiveShown() const { return pressed || activityTicks > 0; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The record reads YES and NO, the line "no".
    void readMidiLearnable(const ZQ_PropertyLine& line);
    void readLinkedControl1(const ZQ_PropertyLine& line);
    void readLinkedControl2(const ZQ_PropertyLine& line);
    void writeLinkedControl1(ZQ_PropertyWriter& out) const;
    void writeLinkedControl2(ZQ_PropertyWriter& out) const;
    ZQ_ViewControl* findLinked(const char* propertyName, const char* name) const;
    struct Skips
    {
        bool first = false;
        bool second = false;
    };
    // A point on the modulation spot of a linked, visible client leaves the other control out.
    Skips findSpotTarget(ZQ_Point point) const;
    void forget(const ZQ_ViewControl* control);
    // Port 0's parameter of a linked knob or slider, or null.
    static const ZQ_ParameterInfo* learnableParameter(ZQ_ViewControl* control);
    void lockKnobs(bool lock);
    ZQ_ViewControl* findInTree(const char* name) const;

    ZQ_ViewControl* linkedControl1 = nullptr;
    ZQ_ViewControl* linkedControl2 = nullptr;
    ZQ_Point pressPoint;
    ZQ_Point currentPoint;
    bool rightPress = false;
    bool pressed = false;
    int32_t activityTicks = 0;
    int32_t subMenus[2] = {};
    bool mirrorFirst = false;
    bool hitTestSuspended = false;
    bool midiLearnable = true;
    bool switchProportionalCtrl = false;
    bool forwardRightClick = false;
    Skips skips;
};
