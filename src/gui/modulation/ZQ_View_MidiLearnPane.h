#pragma once
// The MIDI learn overlay ("MidiLearnPane"): a pane laid over the editor while the user assigns MIDI
// controllers. Visible, it dims the editor with its "Background" colour (less over layer selectors
// marked "throughMidiLearn", by clickThroughAlpha), lets every learnable control below it draw its learn
// state, and turns clicks into the view manager's learn commands: a click on a learnable control learns
// its parameter, a double click removes its assignments, a context click offers its learn and unlearn
// entries, a click elsewhere stops learning. Presses on "throughMidiLearn" layer selectors and racks pass
// through, and the wheel scrolls the rack under the pane's centre. A new revision of the MIDI assign map
// (InterCom, tree message 191 or the polled file revision) reloads the map and ends the learn. InterCom
// reaches the pane by its name: scripts name it "MidiLearnPane".
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/modulation/ZQ_View_IMidiLearnPane.h"

#include <memory>
#include <vector>

class ZQ_View_MidiLearnPane : public ZQ_View_Pane, public ZQ_View_IMidiLearnPane
{
  public:
    static constexpr const char* typeName = "MidiLearnPane";
    static constexpr int32_t pollTicks = 25;
    // Ticks of re-collecting after a forwarded press, drag or wheel, and after a map change.
    static constexpr int32_t refreshAfterForward = 30;
    static constexpr int32_t refreshAfterChange = 5;

    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ZQ_View_MidiLearnPane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_MidiLearnPane() override;

    // The learnable and other reachable controls below the pane, as last collected.
    const std::vector<ZQ_ViewControl*>& getCollectedControls() const { return collected; }
    // The mask of the last overlay rebuild, or null (none with clickThroughAlpha 1).
    ZQ_Context* getMaskContext() const { return maskBuilt ? mask.get() : nullptr; }
    int32_t getTickCounter() const { return tickCounter; }
    int32_t getRefreshCountdown() const { return refreshCountdown; }

    // ZQ_View_IMidiLearnPane
    void setClickThrough(bool on) override { ZQ_View_Pane::setClickThrough(on); }
    bool isClickThrough() const override { return ZQ_View_Pane::isClickThrough(); }
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override
    {
        return ZQ_View_Pane::getControlInPoint(point, relative, best);
    }
    int32_t getZOrder() const override { return ZQ_View_Pane::getZOrder(); }

    const char* getControlType() const override { return typeName; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void receiveCom(const char* subject, const char* text) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void collectLearnableControls();
    ZQ_ViewControl* hitBelow(ZQ_Point point);
    // A "throughMidiLearn" layer selector or a rack: presses pass through the pane.
    static bool takesPressesThrough(ZQ_ViewControl* control);
    static bool isThroughSelector(ZQ_ViewControl* control);
    void learn(ZQ_ViewControl* hit, ZQ_Point point);
    // The hit control's "MidiLearn" and "MidiUnLearn" entries, in a menu at the point.
    void showLearnMenu(ZQ_ViewControl* hit, ZQ_Point point);
    void redrawLearnStates();
    void reloadMap(int32_t revision);
    bool overlayNeedsRebuild(float deviceScale) const;
    void rebuildOverlay(float deviceScale);
    void drawLearnStates(ZQ_Context* context);

    int32_t knownRevision = -1;
    int32_t tickCounter;
    std::vector<ZQ_ViewControl*> collected;
    int32_t refreshCountdown = 0;
    ZQ_OverlayPaneState overlayPaneState;
    ZQ_ViewControl* forwardTarget = nullptr;
    float clickThroughAlpha = 0.5f;
    ZQ_Colour grey;
    std::unique_ptr<ZQ_Context> mask;
    // At the device's pixels where the scale allows, so that each draw is a plain blend.
    std::unique_ptr<ZQ_Context> overlay;
    bool rebuild = true;
    bool maskBuilt = false;
    int32_t cachedSize = 0;
    float cachedAlpha = 0.0f;
    float cachedScale = 0.0f;
};
