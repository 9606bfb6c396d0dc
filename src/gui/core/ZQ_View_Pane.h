#pragma once
// The editor's general container: a background and up to 32 named layers of child controls, one of
// them shown at a time. Pages, tab panels, collapsible sections, overlays and rack units are panes.
// Port 0 ("LayerMem") selects the layer; a meter parameter on it makes the layer follow the meter.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>
#include <memory>
#include <optional>

class ZQ_Context;
class ZQ_View_Surface;

// Which of the editor's overlays were open before a full-size view hid them.
struct ZQ_OverlayPaneState
{
    struct Closed
    {
        bool open = false;
        // How often the overlay had been shown when it was closed: one shown since is the user's again.
        uint32_t timesShown = 0;
    };
    Closed generalLink;
    Closed presetBrowser;
    Closed tagPane;
};

class ZQ_View_Pane : public ZQ_ViewControl
{
  public:
    static constexpr int32_t maxLayers = 32;
    static constexpr int32_t layerNameSize = 32;
    static constexpr int32_t noHighlight = 32;
    static constexpr int32_t numColourSlots = 4;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotBackHighlight = 2;
    static constexpr int32_t slotTint = 3;
    static constexpr const char* roundRectName = "defaultRoundRect";

    ZQ_View_Pane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_Pane() override;

    // Factories of "Pane", "CollPane" and "RoundedPane".
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* createCollapsible(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* createRounded(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override { return collapsible ? "CollPane" : "Pane"; }

    // Collapsible panes collapse on a layer named "-" and stay on the timer list.
    virtual void makeCollapsible();
    // The cache: a context of the pane's bounds from the view manager, replacing one there is.
    virtual void addOffScreenContext();
    // At most 31 characters; renaming the current layer selects it again.
    virtual void setLayerName(int32_t index, const char* text);

    // Layers
    const char* getLayerName(int32_t index) const override;
    // Sends the index to a non-meter parameter on port 0, then shows the layer through the port value.
    void selectLayer(int32_t index) override;
    void addLayer() override;
    // An index outside the layers selects layer 0.
    void setCurrentLayer(int32_t index);
    bool isCollapsible() const { return collapsible; }
    bool isCollapsed() const { return collapsed; }
    int32_t getHighlightIndex() const { return highlightIndex; }
    bool isHideOnInit() const { return hideOnInit; }
    // Set while a button has the pane open: shown with its parent's children then, hideOnInit or not.
    void setOpenedByButton(bool on) { openedByButton = on; }
    bool isOpenedByButton() const { return openedByButton; }
    bool isAboveOverlays() const { return aboveOverlays; }
    bool isRackMember() const { return rackMember; }
    bool isMovable() const { return movable; }
    bool isClickThrough() const { return clickThrough; }
    bool isStandardMenuDisabled() const { return disableStandardMenu; }
    bool isLayerFollowingMeter() const { return layerFollowsMeter; }
    bool usesOffscreen() const { return useOffscreen; }
    bool keepsOffscreenCached() const { return keepOffscreenCached; }
    bool hasFiltersOnBackground() const { return filtersOnBackground; }
    int32_t getBlendMode() const { return blendMode; }
    float getRadius() const { return radius; }
    float getInset() const { return inset; }
    // The background graphic of a layer (slot 0 of the base holds layer 0's).
    ZQ_Graphic* getLayerGraphic(int32_t layer) const;

    // Children and visibility. A mask of -1 puts a child on the current layer only.
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void setVisibleAsSibling(bool show, uint32_t mask) override;
    void revealChild(ZQ_ViewControl* child) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;

    // Slots and ports. A graphic goes to the current layer.
    void setGraphic(ZQ_Graphic* graphic, int32_t slot) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void timer() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void copyAttributesTo(ZQ_ViewControl* clone) override;

    // Closes the preset browser, tag pane and link overlays (hide), or opens again those it closed and
    // nobody showed since.
    static void toggleOverlayPanes(ZQ_OverlayPaneState& state, bool hide, ZQ_ViewMan* viewMan);

    // Drawing. A z layer above 0 lifts the pane into the view manager's overlay pass; a pane with
    // useOffscreen renders its content once into its cache and later only copies the image, until edit
    // mode or "un-cache". Surface children composite inside the cache; after a "live drawing" surface,
    // or after the last filter, light or primitive, the children draw live.
    void draw(ZQ_Context* context) override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    void drawOverlay(ZQ_Context* context, const ZQ_Rect& clip) override;
    // Only an overlay that is visible, holds the whole rectangle and is opaque there.
    bool coversRect(const ZQ_Rect& rectangle) override;
    void drawEditDecoration(ZQ_Context* context) override;
    void boundsChanged() override;
    ZQ_Context* getOffScreenContext() override { return offScreen.get(); }
    bool isCacheValid() const { return cacheValid; }
    void invalidateCache() { cacheValid = false; }

    // Mouse. A click on a "#page<n>" layer asks the host for page n; a movable pane is dragged inside
    // its parent; a rack member clicked near its top or bottom edge swaps with its visible neighbour;
    // other clicks go on to the parent. A secondary click opens the editor's context menu.
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;

    // Menus: the context menu (themes, interface sizes, text antialiasing, gamma) and, in edit mode,
    // the pane's flags, blend mode and script operations.
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
  protected:
    // The pane's rows; the movable and hide-on-init lines alone, for the rack.
    static const ZQ_PropertyTable properties;
    static const ZQ_PropertyTable placementProperties;

    // Slots of a subclass with its own (the rack); without a layer port there is no port at all.
    struct SlotSetup
    {
        int32_t colourSlots;
        const char (*colourNames)[32];
        int32_t graphicSlots;
        const char (*graphicNames)[32];
        const ZQ_PortDefinition* layerPort;
    };
    ZQ_View_Pane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const SlotSetup& slots);
    // The plain pane's "LayerMem" port, for subclasses with slots of their own.
    static const ZQ_PortDefinition* layerPortDefinition();
    void setClickThrough(bool on) { clickThrough = on; }
    // A layer's name, at most 31 characters; null outside the 32 layers.
    char* layerNameBuffer(int32_t index);
    // The edit menu as far as racks share it: the title when a pop-up, the control's entries, "embed to
    // Layer" while there is a selection, "rename" of the current layer, "movable" and "hideOnInit".
    void addEditMenuHead(ZQ_Point point, bool asPopup);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyRow placementRows[];

    void readLayer(const ZQ_PropertyLine& line);
    bool readLayerGraphic(const ZQ_PropertyLine& line);
    void writeLayers(ZQ_PropertyWriter& out) const;
    // The current layer's background graphic, else layer 0's.
    ZQ_Graphic* getBackgroundGraphic() const;
    // Registers or removes the pane as an overlay when its z layer changed since the last draw.
    void followZLayer();
    void drawBlended(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration);
    void drawCached(ZQ_Context* target, bool drawContent, bool drawDecoration);
    void askForPage();
    void dragInParent(ZQ_Point point);
    // Moves the pane in front of the previous visible sibling, or behind the next one.
    void swapWithVisibleNeighbour(bool previous);
    bool showContextMenu(ZQ_Point point, int32_t modifiers);
    void addInterfaceSizes(int32_t modifiers);
    bool contextMenuCommand(int32_t command, int32_t index);
    bool editCommand(int32_t command);
    void reassignRackMember(int32_t module);
    // The descendants, siblings before children: renamed after the pane, or moved and sized to whole
    // pixels.
    void enumerateFrom(ZQ_ViewControl* control, int32_t& counter);
    static void integerizeFrom(ZQ_ViewControl* control);
    // Collapses on a layer named "-", expands on any other: the parent shrinks or grows by the height.
    void applyCollapse(const char* layerName);
    void setOwnVisibility(bool show, uint32_t mask);
    bool staysHiddenWithSiblings() const { return hideOnInit && !openedByButton; }
    void handleEmbed(ZQ_ViewControl* sender, uint32_t mask);
    void handleSelectedName(const char* text, bool on);
    void handleReveal(ZQ_ViewControl* sender);
    bool hasNonMeterParameter() const;

    char layerNames[maxLayers][layerNameSize] = {};
    ZQ_Graphic* layerGraphics[maxLayers] = {};
    int32_t highlightIndex = noHighlight;
    float radius = 12.0f;
    float inset = 0.0f;
    int32_t blendMode = 1;
    bool movable = false;
    bool hideOnInit = false;
    bool openedByButton = false;
    bool aboveOverlays = false;
    bool rackMember = false;
    bool collapsible = false;
    bool collapsed = false;
    bool clickThrough = false;
    bool useOffscreen = false;
    bool keepOffscreenCached = true;
    bool filtersOnBackground = true;
    bool disableStandardMenu = false;
    bool layerFollowsMeter = false;
    std::optional<int32_t> lastMeterLayer;
    std::unique_ptr<ZQ_Context> offScreen;
    bool cacheValid = false;
    bool drawingAsOverlay = false;
    int32_t lastZLayer = 0;
    bool forwarding = false;
    bool layerRenamePending = false;
};
