#pragma once
// The small value field the GUI editor's inspector panels are built from ("EditMenus"). A field is
// bound to one thing of a target object: a colour, graphic or parameter slot of a control, one
// component of a colour, an integer or text variable, a layer of a pane, or a property record. It
// shows the value, polls it on the timer, changes it by click, drag, wheel, double click or menus, and
// tells the target (message 109) after every change.
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_ViewControl.h"

#include <string>

class ZQ_Colour;

class ZQ_View_EditMenus : public ZQ_ViewControl
{
  public:
    enum Kind : int32_t
    {
        kindInteger = 0,
        kindColourSlot = 1,
        kindGraphicSlot = 2,
        kindParameterPort = 3,
        kindText = 4,
        kindColourComponent = 6,
        kindLayer = 7,
        kindProperty = 8,
    };
    // Colour components: the four channels, the gradient location, then hue, saturation and value.
    enum Component : int32_t
    {
        componentRed = 0,
        componentGreen = 1,
        componentBlue = 2,
        componentAlpha = 3,
        componentLocation = 4,
        componentHue = 5,
        componentSaturation = 6,
        componentValue = 7,
    };
    static constexpr int32_t textSize = 64;
    static constexpr int32_t optionNameSize = 32;
    static constexpr int32_t commandOption = 23;        // a chosen option: the value in the high bits
    static constexpr int32_t commandSpecific = 5;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotText = 2;
    static constexpr int32_t slotHiLite = 3;

    ZQ_View_EditMenus(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override { return "EditMenus"; }

    // Binding. Every bind replaces the one before; a null target leaves the field showing why.
    // Int and enumeration records bind as an integer, text records as a text, the others as a record.
    virtual void bindProperty(ZQ_GuiObject* target, const ZQ_ViewProperty& record);
    // Option names are indexed by value - minimum; null shows the number.
    virtual void bindInt(ZQ_GuiObject* target, const char* label, int32_t* variable,
                         const char (*optionNames)[optionNameSize], int32_t minimum, int32_t maximum);
    virtual void bindColourSlot(ZQ_ViewControl* target, int32_t slot);
    virtual void bindColourComponent(ZQ_GuiObject* target, ZQ_Colour* colour, int32_t component);
    virtual void bindGraphicSlot(ZQ_ViewControl* target, int32_t slot);
    virtual void bindParameterPort(ZQ_ViewControl* target, int32_t port);
    virtual void bindLayer(ZQ_ViewControl* target, int32_t layer);
    // The variable holds capacity bytes with its terminator; longer input is cut.
    virtual void bindString(ZQ_GuiObject* target, char* variable, int32_t capacity, const char* label);
    // The text from the target: slot names, "module: parameter", the variable's text.
    virtual void updateText();
    // Stores the shown value into the bound thing and tells the target.
    virtual void applyValue();
    // One entry per option in the menu; answers the code of the ticked one.
    virtual int32_t buildOptionMenu(int32_t menu);

    int32_t getKind() const { return kind; }
    ZQ_GuiObject* getTarget() const { return target; }
    int32_t getShownValue() const { return shownValue; }
    void setShownValue(int32_t value) { shownValue = value; }
    const char* getFieldText() const { return text; }
    bool isIterate() const { return iterate; }
    // What the field draws as its text; empty for a colour component.
    std::string getDisplayText() const;

    void timer() override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void copyAttributesTo(ZQ_ViewControl* clone) override;

    // The colour every component field copies and pastes, shared by all fields.
    static bool isColourCopied();
    static void clearCopiedColour();

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    ZQ_ViewControl* targetControl() const;
    void clearBinding(int32_t newKind, ZQ_GuiObject* newTarget);
    // A colour or graphic slot: its object's name, "n/a" for an empty slot.
    void bindSlot(int32_t slotKind, ZQ_ViewControl* newTarget, int32_t slot, const char* withoutTarget);
    void setLabelIfGiven(const char* label);
    // The current value of the bound colour component in shown units.
    int32_t componentShownValue() const;
    float currentComponent() const;
    void storeComponent(float value);
    float componentRange() const { return component == componentHue ? 360.0f : 1.0f; }
    int32_t componentMaximum() const { return component == componentHue ? 360 : 255; }
    bool isHsvComponent() const { return component >= componentHue; }
    // The target's slot object (colour, graphic, port parameter) the text was made from.
    const void* currentSlotObject() const;
    void notifyTarget();
    void openTargetColourMenu(ZQ_Point point);
    void openTargetGraphicMenu(ZQ_Point point);
    void openTargetParameterMenu(ZQ_Point point);
    void openOptionMenu(ZQ_Point point);
    void openCopyPasteMenu(ZQ_Point point);
    bool controlMenuCommand(const ZQ_MenuEntry& entry);
    void drawComponent(ZQ_Context* context, const ZQ_Rect& inner);
    // The option name of a value, or null where the table has none.
    const char* optionName(int32_t value) const;
    float recordFloat() const;
    void setRecordFloat(float value);

    int32_t kind = kindInteger;
    ZQ_GuiObject* target = nullptr;
    int32_t index = 0;
    int32_t* intVariable = nullptr;
    char* textVariable = nullptr;
    int32_t shownValue = 0;
    int32_t minimum = 0;
    int32_t maximum = 16;
    const char (*optionNames)[optionNameSize] = nullptr;
    char text[textSize] = {};
    int32_t textCapacity = textSize;
    ZQ_Colour* colour = nullptr;
    int32_t component = componentRed;
    ZQ_ViewProperty record{};
    const void* shownSlotObject = nullptr;
    ZQ_Point anchor;
    int32_t alignment = 1;
    int32_t verticalAlignment = 1;
    float fontSize = 9.0f;
    float textOffset = -2.0f;
    bool iterate = false;
};
