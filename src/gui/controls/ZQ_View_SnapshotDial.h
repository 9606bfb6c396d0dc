#pragma once
// A round control of N snapshot slots on a circle. Each entry is a row of parameters at a fixed index
// distance, so entry i in slot k is the parameter first + k * distance; selecting a slot re-targets the
// controls bound to the entries' first parameters to that slot's. The dial's value is its position on
// the circle; the ring's menu copies a slot, pastes into another or interpolates the slots between.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_SnapshotDial : public ZQ_KitControl<ZQ_View_SnapshotDial, ZQ_ViewControl>
{
  public:
    static constexpr int32_t portPosition = 0;
    static constexpr int32_t portMeter = 1;
    static constexpr int32_t maxEntries = 64;
    // Module names and keys of the script's entries are at most this long.
    static constexpr size_t maxNameLength = 15;
    // One turn of the dial in drag pixels.
    static constexpr float turnUnits = 336.0f;

    static const ZQ_ControlDescription description;

    ZQ_View_SnapshotDial(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    bool isRound() const override { return true; }
    bool isMidiLearnable() override { return true; }

    // The parameter index of entry i in slot k, or 0 for none.
    virtual int32_t getSnapshotParameter(int32_t entry, int32_t slot);

    int32_t getSelectedSnapshot() const { return selectedSnapshot; }
    int32_t getSnapshotCount() const { return snapshotCount; }
    float getPosition() const { return position; }
    bool onRing(ZQ_Point point) const;
    // The slot under a ring point: slot 0 straight above the centre, the others clockwise.
    int32_t slotAt(ZQ_Point point);

  private:
    static const ZQ_PropertyRow propertyRows[];

    // Command 5 of the control menu carries these indices.
    enum RingCommand
    {
        toggleAutoSelect = 1,
        interpolateCounterClockwise = 20,
        interpolateClockwise = 21,
        copyCommand = 30,
        pasteCommand = 31,
    };

    // The slot count as a whole number of at least one; a count of none is logged and becomes 8.
    int32_t slotCount();
    void selectSnapshot(int32_t slot);
    void retarget(int32_t slot);
    // Turns the dial by units of the 336 of a turn, selecting the nearest slot with auto-selection.
    void turnBy(float units);
    // A parameter value readable by copy and interpolation: an existing one of a type below 4.
    const ZQ_ParameterInfo* valueParameter(int32_t index);
    float currentValue(int32_t index);
    void setValue(int32_t index, float value);
    void copySlot();
    void pasteSlot();
    void interpolate(bool clockwise);
    void editEntries(int32_t index, const ZQ_ParameterInfo* chosen);
    void readEntry(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
    void writeEntries(ZQ_PropertyWriter& out) const;

    int32_t selectedSnapshot = 0;
    int32_t interpolationTarget = 0;
    int32_t autoSelect = 1;
    float numSnapShots = 8.0f;
    float position = 0.0f;
    float meterValue = 0.0f;
    int32_t snapshotCount = 0;
    int32_t snapshotParameters[maxEntries];
    int32_t snapshotOffsets[maxEntries];
    int32_t clickedSnapshot = 0;
    float scrapBook[maxEntries] = {};
    bool hasScrap = false;
    float dragLastY = 0.0f;
};
