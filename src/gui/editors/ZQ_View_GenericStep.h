#pragma once
// The step editor: up to 128 bipolar step values of a binary parameter (an LFO's user steps), drawn as
// stairs, a line or bars with the playing step lit, and edited free-hand, as lines, with five alternative
// drag tools and a context menu; a step selection confines every edit. When the module does not use its
// steps, or none are connected, the control shows the module's output as a moving bar with a fading trail.
#include "foundation/ZQ_Rect.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_GenericStep : public ZQ_KitControl<ZQ_View_GenericStep>
{
  public:
    static constexpr int32_t maxSteps = 128;
    static constexpr int32_t countTableSize = 18;
    static constexpr int32_t stepCountTable[countTableSize] = {2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                               11, 12, 16, 24, 32, 48, 64, 96, 128};
    static constexpr int32_t trailLength = 8;

    enum Port : int32_t
    {
        portSteps,
        portMeter,
        portNumSteps,
        portStepMode,
        portWaveMode,
        portWaveValue,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourDot,
        colourLine,
        colourText,
        colourSelectDot,
        colourMeter,
        colourFill,
    };
    enum StepMode : int32_t
    {
        modeStairs,
        modeLine,
        modeBars,
    };
    enum PressKind : int32_t
    {
        pressDraw,
        pressLine,
        pressAltDraw,
        pressSelect,
        pressDeselect,
    };
    enum AltDrawMode : int32_t
    {
        altErase,
        altScale,
        altShift,
        altWarp,
        altFine,
    };
    // Menu sub-commands, above the control-specific command.
    enum Command : int32_t
    {
        commandCopy = 1,
        commandPaste = 2,
        commandRandomize = 10,
        commandSoften = 11,
        commandNormalize = 12,
        commandStraighten = 13,
        commandReset = 14,
        commandReverse = 15,
        commandInvert = 16,
        commandUnipolar = 17,
        commandQuantise4 = 20, // to commandQuantise4 + 5: 4, 6, 8, 12, 16, 24
        commandRamp = 50,      // to commandRamp + 5: the shapes
        commandSpectralize = 56,
        commandAltDraw = 60, // plus the mode
        commandDeselect = 70,
        commandInvertSelection = 71,
        commandShiftLeft = 72,
        commandShiftRight = 73,
        commandSelectEvery2nd = 74, // to 76: every 2nd, 3rd, 4th
        commandStepCount = 100,     // plus the table index
    };

    static const ZQ_ControlDescription description;

    ZQ_View_GenericStep(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void sendValueToParameter(int32_t port, const void* value) override;
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point, ZQ_Point) override;
    void timer() override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    struct StepPoint
    {
        int32_t step;
        float value;
    };
    ZQ_Point stepPosition(int32_t step);
    StepPoint stepAtPoint(ZQ_Point point);

    // The steps an operation works on (the selected ones, or all), compacted from the backup.
    void prepareWorkbench();
    void commitWorkbench();
    void restoreUnselected();

    const float* getValues() const { return values; }
    using ZQ_ViewControl::isSelected;
    bool isSelected(int32_t step) const { return selected[step] != 0; }
    bool hasSelection() const { return selectionExists; }
    int32_t getStepCount() const { return stepCount; }
    bool usesCountTable() const { return countTable; }
    int32_t getStepMode() const { return stepMode; }
    int32_t getPlayingStep() const { return playingStep; }
    int32_t getHoverStep() const { return hoverStep; }
    bool showsSteps() const { return stepDisplay != 0 && ports[portSteps].parameter != nullptr; }
    float getWavePosition() const { return wavePosition; }
    int32_t getTickCounter() const { return tickCounter; }

    static int32_t getAltDrawMode();
    static bool isClipboardFilled();

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The alt-draw mode every step editor of the process shares.
    static int32_t& sharedAltDrawMode();
    ZQ_Rect plotArea() const;
    bool isStepShown(int32_t step) const { return step >= 0 && step < stepCount; }
    void setStepCount(int32_t count);
    void showStepStatus(int32_t step);
    void recordUndo();
    void sendValues();

    // Drawing (ZQ_View_GenericStepDrawing.cpp)
    ZQ_Colour* stepColour(int32_t step, ZQ_Colour* base) const;
    void drawStepDot(ZQ_Context& context, int32_t step);
    void drawStairs(ZQ_Context& context);
    void drawLine(ZQ_Context& context);
    void drawBars(ZQ_Context& context);
    void drawWave(ZQ_Context& context);

    // Editing (ZQ_View_GenericStepMouse.cpp)
    ZQ_Point pressPointOf(ZQ_Point point) const;
    void pressDrawing();
    void dragStep(ZQ_Point point);
    void sendGestureValues();
    void drawFreeHand(ZQ_Point point);
    void drawStraight(const StepPoint& at, int32_t lo, int32_t hi);
    void dragAltDraw(const StepPoint& at, int32_t lo, int32_t hi);
    void shiftSteps(const StepPoint& at);
    void warpSteps(const StepPoint& at);

    // Menus (ZQ_View_GenericStepMenus.cpp)
    bool showContextMenu(ZQ_Point point);
    void applyCommand(int32_t command);
    // Whether the operation changed values to send; false for the selection and settings commands.
    bool applyValueCommand(int32_t command);
    void applySelectionCommand(int32_t command);
    void makeShape(int32_t shape);
    void normalize(bool unipolar);
    void straighten();
    void spectralize();

    float values[maxSteps] = {};
    float backup[maxSteps] = {};
    int32_t selected[maxSteps] = {};
    float workbench[maxSteps] = {};
    float workbenchSource[maxSteps] = {};
    int32_t workbenchCount = 0;
    bool selectionExists = false;
    bool pendingDeselect = true;
    int32_t stepCount = 16;
    bool countTable = false;
    float meterValue = 0.0f;
    int32_t playingStep = 0;
    ZQ_Point pressPosition;
    int32_t pressStep = 0;
    float pressValue = 0.0f;
    int32_t lastStep = 0;
    float lastValue = 0.0f;
    int32_t grabbedStep = -1;
    int32_t pressKind = pressDraw;
    bool gestureRecorded = false;
    int32_t stepMode = modeBars;
    int32_t hoverStep = -1;
    float stepWidth = 1.0f;
    int32_t stepDisplay = 1;
    float wavePosition = 0.0f;
    float waveValue = 0.0f;
    float trailX[trailLength] = {};
    float trailY[trailLength] = {};
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;
    int32_t trailTicks = 60;
    int32_t tickCounter = 0;
};
