#pragma once
// The GUI editor's colour and gradient editor: a swatch of one colour of the view manager's list, a
// menu that makes, duplicates and renames colours and gradients and adds gradient stops, the wheel
// through the colour list, and four listener ports that exchange red, green, blue and alpha with other
// controls. In main-editor mode it lays out a grid of component fields, one row per gradient stop,
// cloned from the template "*i*ColSlider_1_1". Colour views stay in step through message 107; a
// control that asks for its colour number by message 107 hears the choice as message 108.
#include "gui/core/ZQ_ViewControl.h"

class ZQ_Colour;

class ZQ_View_ColourView : public ZQ_ViewControl
{
  public:
    // Own menu commands; command 5 carries its sub-command above the low 16 bits.
    static constexpr int32_t commandColour = 18;
    static constexpr int32_t commandSpecific = 5;
    static constexpr int32_t subRename = 1;
    static constexpr int32_t subNewGradient = 2;
    static constexpr int32_t subAddElement = 3;
    static constexpr int32_t subDuplicate = 4;
    // The edit menu's "MainEditor" entry is command 5, sub-command 1.
    static constexpr int32_t subMainEditor = 1;
    static constexpr int32_t maxSliderRows = 16;
    static constexpr int32_t slidersPerRow = 5;
    static constexpr float sliderSpacing = 18.0f;
    static constexpr float gridExtraWidth = 156.0f;
    static constexpr float gridExtraHeight = 48.0f;

    ZQ_View_ColourView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getControlType() const override { return "ColourView"; }
    void listenerValueChanged(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // Publishes the edited colour: the listening controls' values, status record 1, message 56 and, in
    // main-editor mode, the grid of component fields.
    virtual void validateColourChange();
    // Hue, saturation and value from red, green and blue, for the colour and its stops.
    virtual void updateColourHSV();

    ZQ_Colour* getEditedColour() const { return editedColour; }
    bool isHsvMode() const { return hsvMode; }
    bool isMainEditor() const { return mainEditor; }
    ZQ_ViewControl* getRequester() const { return requester; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // The colour of that name; a line without a name clears it.
    void readEditedColour(const ZQ_PropertyLine& line);
    void writeEditedColour(ZQ_PropertyWriter& out) const;
    bool hasConnectedListener() const;
    // The colour becomes the edited one: label, validation, redraw.
    void edit(ZQ_Colour* colour);
    void showStatus();
    void layoutSliders();
    void showColourMenu(ZQ_Point point);
    void answerSelectColour(ZQ_Object* sender, int32_t index, ZQ_Colour* colour);
    // The other colour views follow (message 107 with -1) unless this view follows listeners or is a
    // main editor; a requester hears the choice.
    void announce(ZQ_Colour* colour, bool toRequester);
    // A new unnamed colour as a stop at the gradient's end.
    ZQ_Colour* addStop(ZQ_Colour* gradient);
    // The next (amount >= 1) or previous colour of the view manager's list.
    ZQ_Colour* steppedColour(ZQ_Colour* from, int32_t amount) const;
    void specificCommand(int32_t subCommand);

    ZQ_Colour* editedColour = nullptr;
    ZQ_ViewControl* requester = nullptr;
    int32_t requestedIndex = 0;
    bool hsvMode = false;
    bool mainEditor = false;
    // The menu being built takes the colours' replies; -1 while none is.
    int32_t colourMenu = -1;
    // The colour whose name the text input edits, and the text.
    ZQ_Colour* renamed = nullptr;
    char renameText[nameSize] = {};
};
