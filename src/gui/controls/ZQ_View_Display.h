#pragma once
// The value display: the current value of a selector as text from the parameter's value names, chosen
// again by a popup menu, a vertical drag, a step on each click or the wheel; or a frame of a graphic.
// On a reference parameter it names the referenced parameter, offers every modulation target in a
// menu and lets the user drag a beam onto the control of the parameter to refer to.
#include "foundation/ZQ_Rect.h"
#include "gui/controls/ZQ_ValueNameTable.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class NamedValueList;

class ZQ_View_Display : public ZQ_KitControl<ZQ_View_Display, ZQ_FontControl>
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotText = 2;
    static constexpr int32_t slotTextInactive = 3;
    static constexpr int32_t slotDisplayBackground = 0;
    static constexpr int32_t slotDisplayValue = 1;
    static constexpr int32_t portInteger = 0;
    static constexpr int32_t portMeter = 1;
    static constexpr int32_t portTarget = 2;
    static constexpr int32_t dragAuto = 0;
    static constexpr int32_t dragForce = 1;
    static constexpr int32_t dragForceMenu = 2;
    static constexpr int32_t commandChooseValue = 23;
    // A parameter whose record has this bit in its second flags word has a named value list under its key.
    static constexpr uint32_t valueListFlag = 4;
    static constexpr int32_t noValueIndex = -10000;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_Display() override;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    NamedValueList* getValueList(bool none) override { return none ? nullptr : valueList; }
    void setParameterValue(int32_t port, const void* value) override;
    void ParameterValueSet(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point previous) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool standalone) override;
    bool canAssignSource(int32_t kind, const char* sourceName, const int32_t* sourceNumber) override;
    void assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord) override;
    const ZQ_ParameterInfo* getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord) override;
    void draw(ZQ_Context* context) override;
    void drawOverlay(ZQ_Context* context, const ZQ_Rect& clip) override;
    ZQ_Rect getBoundsRect() const override { return beamRect; }
    void copyAttributesTo(ZQ_ViewControl* clone) override;
    bool isMidiLearnable() override { return true; }

    // Adds the value items to the open menu; the item of the current value, 0 when none.
    virtual int32_t buildValueMenu();
    // Port 0 holds the reference of a modulation matrix slot.
    virtual bool isModMatrixTarget();
    // Submenus for the slot's companion parameters; true when there was one.
    virtual bool addMatrixSlotMenus();
    virtual void resetMatrixSlotDefaults();
    virtual void buildTargetMenu(ZQ_Point point);
    virtual void updateBeamRect(bool start);
    virtual void drawBeamLine(ZQ_Context* context, ZQ_Point from, ZQ_Point to);
    virtual void drawBeamCursor(ZQ_Context* context, ZQ_Point point);

    // The value that stands for the source (kind 0, by name) or parameter (kind 4, by "module:key"),
    // noValueIndex when none does.
    int32_t findValueIndex(int32_t kind, const char* name, const ZQ_ParameterInfo* parameter);

    // The shown text of the current value; empty when there is none.
    std::string valueText();
    float getShownValue() const { return value; }
    int32_t getDragMode() const { return dragMode; }
    bool isIterating() const { return iterate; }
    bool isBeamDragging() const { return beamDragging; }
    ZQ_ViewControl* getClientPane() const { return clientPane; }

    // Shared by every display: one beam drag at a time.
    static ZQ_ViewControl* beamTarget;
    static ZQ_Rect beamRect;
    // Tests start from a clean beam.
    static void resetBeam();

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The pane whose layer follows an integer parameter's value.
    void readClientPane(const ZQ_PropertyLine& line);
    void writeClientPane(ZQ_PropertyWriter& out) const;
    const ZQ_ParameterInfo* integerParameter();
    const ZQ_ParameterInfo* referenceParameter();
    bool allowsValue(int32_t value) const;
    const char* listLabel(int32_t at) const;
    std::string referenceText(int32_t index);
    // What the editor calls a parameter: the title of the section of a control on it and that control's
    // label ("Compressor 1 Amount"), the parameter's name in place of a label its section repeats; empty
    // when no labelled control edits it.
    std::string controlNameOf(int32_t index);
    // The control name, else "<module>: <parameter>".
    std::string targetText(const ZQ_ModuleInfo* module, const ZQ_ParameterInfo& target);
    void sendValue(float newValue);
    // Status record 0: the parameter and the current value's text.
    void showValueText();
    void buildValueNames(const ZQ_ParameterInfo& parameter);
    void showClientLayer(int32_t index);
    void openContextMenu(ZQ_Point point);
    void openValueMenu(ZQ_Point point);
    bool chooseValue(int32_t index, const ZQ_MenuEntry& entry);
    int32_t wheelTarget(int32_t current, int32_t amount);
    void paintTo(ZQ_Point point);
    void beginBeam(ZQ_Point point);
    void dragBeam(ZQ_Point point);
    void endBeam();
    bool acceptsBeam(ZQ_ViewControl* control);
    // Calls the action for each companion of a matrix slot that is an integer parameter.
    template <typename Action> void forEachCompanion(Action action);

    bool dragArmed = false;
    bool iterate = false;
    bool invisibleDefault = false;
    bool beamDragging = false;
    bool menuUpsideDown = false;
    bool sortMenu = false;
    bool onOffFeedback = false;
    int32_t dragMode = dragAuto;
    float minValue = 0.0f;
    float maxValue = 16.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    ZQ_ValueNameTable valueNames;
    NamedValueList* valueList = nullptr;
    float meterValue = 0.0f;
    float meterMin = 0.0f;
    float meterMax = 0.0f;
    ZQ_ViewControl* clientPane = nullptr;
    ZQ_Point anchor;
    ZQ_Point beamOrigin;
    int32_t normedMouseTravel = 0;
    int32_t inactiveValue = 0;
    ZQ_OverlayPaneState overlayPaneState;
};
