#pragma once
// A row (or column) of tabs that chooses the layer up to eight client panes show: the editor's page
// switcher. The tabs are the first pane's layer names; a click or a wheel step shows a layer on every
// pane and, with a parameter connected, stores it there, so presets and automation switch pages.
// Without panes it is a segmented selector of an integer parameter, tabbed by its value texts. The
// layer's name can be kept as the default view in the preferences (section: the control's name, key
// "default").
#include "gui/controls/LayerSelectionExtension.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <array>
#include <cstdint>
#include <vector>

class ZQ_View_LayerSelector : public ZQ_KitControl<ZQ_View_LayerSelector, ZQ_ViewControl>
{
  public:
    static constexpr int32_t portSelector = 0;
    static constexpr const char* defaultViewKey = "default";

    static const ZQ_ControlDescription description;

    ZQ_View_LayerSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;

    // Shows the first pane's layer of that name through the selector's value; false when none has it.
    virtual bool selectLayerByName(const char* name);
    // Scripts restore panes by slot (1..7, once slot 0 holds one); otherwise a pane toggles in or out
    // and null lets every pane go.
    virtual void attachPane(ZQ_ViewControl* pane, int32_t slot);
    virtual bool isThroughMidiLearn() const { return throughMidiLearn; }

    ZQ_ViewControl* getPane(int32_t slot) const { return layerSelection.getPane(slot); }
    bool isNoLayerMode() const { return noLayerMode; }
    bool isSkippingSelected() const { return skipSelected; }
    bool isVertical() const { return vertical; }
    bool isScrolling() const { return scrolling; }
    float getSelectorValue() const { return selectorValue; }
    // The value texts of the connected integer parameter, from its minimum.
    const std::vector<std::array<char, 32>>& getValueNames() const { return valueNames; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // A line naming a slot the selector does not have goes on to the base's names.
    bool readClientPane(const ZQ_PropertyLine& line);
    void writeClientPanes(ZQ_PropertyWriter& out) const;
    // The first filled slot's pane, whose layers make the tabs.
    ZQ_ViewControl* firstPane() const;
    bool isAttached(const ZQ_ViewControl* control) const;
    bool isBound() const { return ports[portSelector].parameter != nullptr; }
    void showOnPanes(int32_t layer);
    // The layer chosen by the click: d along the tabs of the given length.
    int32_t tabUnderPress(float along, float length, int32_t layers, int32_t current) const;
    void storeDefaultView();
    // The tabs: the value shown at `selected` of count cells, named by `nameOf`.
    template <class NameOf>
    void drawTabs(ZQ_Context* context, int32_t count, int32_t selected, bool alongY, NameOf nameOf);
    void addPaneEntries(int32_t subMenu, ZQ_ViewControl* from);

    float rangeMin = 0.0f;
    float rangeMax = 16.0f;
    float rangeDefault = 0.0f;
    float selectorValue = 0.0f;
    bool noLayerMode = false;
    bool skipSelected = false;
    bool vertical = false;
    bool scrolling = false;
    std::vector<std::array<char, 32>> valueNames;
    LayerSelectionExtension layerSelection;
    bool throughMidiLearn = false;
    bool alwaysSyncToPrefs = false;
};
