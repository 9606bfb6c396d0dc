#pragma once
// The base of every control of the editor: a GUI object in its view manager's control tree with
// absolute bounds, parameter ports, listener ports, colour and graphic slots, edit-mode state, and its
// places in the view manager's timer, status-display and selection chains.
#include "formats/common/ZQ_IViewControl.h"
#include "foundation/ZQ_Rect.h"
#include "gui/base/ZQ_GuiObject.h"
#include "gui/core/ZQ_ControlPort.h"
#include "gui/core/ZQ_PropertyTable.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/ZQ_View_IPreferenceListener.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class View_AbstractButtonActionProvider;
class ZQ_Colour;
struct ZQ_ControlEditState;
class ZQ_Context;
class ZQ_Graphic;
struct ZQ_PreferenceDescription;

// The query of message 49: controls of this type add themselves, the current one ticked.
struct ZQ_MenuTypeQuery
{
    char typeName[32];
    ZQ_ViewControl* current;
    int32_t menu;
};

class ZQ_ViewControl : public ZQ_GuiObject, public ZQ_IViewControl, public ZQ_View_IPreferenceListener
{
  public:
    // Edit flags
    static constexpr uint32_t editMovesSelection = 0x1;
    static constexpr uint32_t editDragEdges = 0x2 | 0x4 | 0x8 | 0x10;
    static constexpr uint32_t editMode = 0x10000;
    static constexpr uint32_t editLocked = 0x20000;
    static constexpr uint32_t editNoLockEntry = 0x40000;
    static constexpr uint32_t editNoHandles = 0x80000;
    static constexpr uint32_t editSelected = 0x100000;
    static constexpr uint32_t editInsideSelected = 0x200000;
    static constexpr uint32_t editMouseDown = 0x800000;
    static constexpr uint32_t editDisposed = 0x1000000;
    static constexpr uint32_t editHiddenInEditMode = 0x2000000;

    static constexpr uint32_t allLayers = 0xFFFFFFFFu;
    static constexpr float minimumSize = 6.0f;
    static constexpr uint32_t keyHighlightColour = 0xFF800080u;
    static constexpr uint32_t lockTextColour = 0xFF8800FFu;

    static constexpr int32_t maxMidiLearnParameters = 20;

    ZQ_ViewControl(ZQ_ViewMan* owner, const ZQ_Rect& bounds);
    ~ZQ_ViewControl() override;
    ZQ_ViewControl(const ZQ_ViewControl&) = delete;
    ZQ_ViewControl& operator=(const ZQ_ViewControl&) = delete;

    ZQ_ViewMan* getViewMan() const override { return viewMan; }
    // The tree links as controls (null where the node is none).
    ZQ_ViewControl* getFirstChildControl() const { return dynamic_cast<ZQ_ViewControl*>(getFirstChild()); }
    ZQ_ViewControl* getNextControl() const { return dynamic_cast<ZQ_ViewControl*>(getNext()); }
    ZQ_ViewControl* getParentControl() const { return dynamic_cast<ZQ_ViewControl*>(getParent()); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    using ZQ_GuiObject::receiveCom;

    // The registered type name.
    virtual const char* getControlType() const = 0;
    virtual int32_t getNumPorts() const { return numPorts; }
    // Null beyond the ports.
    virtual ZQ_ControlPort* getPort(int32_t index);
    virtual View_AbstractButtonActionProvider* getButtonActionProvider() { return nullptr; }
    virtual int32_t getNumListenerPorts() const { return numListenerPorts; }
    // Attaches listener port `index` to a provider port of another control (null detaches).
    virtual void setListener(int32_t index, ZQ_ControlPort* provider);
    ZQ_ControlPort* getListener(int32_t index) const;
    virtual int32_t getNumColours() const { return numColours; }
    virtual ZQ_Colour* getColour(int32_t slot) const;
    virtual int32_t getNumGraphics() const { return numGraphics; }
    virtual ZQ_Graphic* getGraphic(int32_t slot) const;
    // Slot names; null beyond the count.
    const char* getColourName(int32_t slot) const;
    const char* getGraphicName(int32_t slot) const;
    // While selected, the whole selection takes the object by slot name; otherwise the slot does.
    virtual void setColour(ZQ_Colour* colour, int32_t slot);
    virtual void setGraphic(ZQ_Graphic* graphic, int32_t slot);
    // Every slot of that name, then the next selected control.
    virtual void setColourByName(ZQ_Colour* colour, const char* slotName);
    virtual void setGraphicByName(ZQ_Graphic* graphic, const char* slotName);

    // Binds port to a parameter through the view interface; -1 frees it.
    bool connectPort(ZQ_ControlPort* port, int32_t parameterIndex);

    // Timer chain
    virtual void timer() {}
    virtual bool isTimerActive() const { return (getObjectFlags() & flagTimer) != 0; }
    virtual void setTimerActive(bool on);
    // False for a control whose timer has nothing to do while hidden: the chain leaves it out then.
    virtual bool ticksWhileHidden() const { return true; }
    ZQ_ViewControl* getNextTimer() const { return nextTimer; }
    // Runs timer along the chain from start; a control met again inside its own call ends the walk.
    static void runTimers(ZQ_ViewControl* start);
    // Links the controls with the timer flag outside edit mode, depth first, but for the hidden ones that
    // do not tick while hidden; answers the head.
    static ZQ_ViewControl* collectTimerControls(ZQ_ViewControl* start);
    // Links the status displays, depth first; answers the head.
    static ZQ_ViewControl* collectStatusDisplays(ZQ_ViewControl* start);
    ZQ_ViewControl* getNextStatusDisplay() const { return nextStatusDisplay; }

    virtual bool isTextControl() const { return false; }
    // The view manager's overlay list changed; added tells whether this control is on it now. The
    // companions are the overlay's own list of the same size, which the patch wires keep their stacking in.
    virtual void overlayListChanged(ZQ_ViewControl* const* list, void** companions, bool added,
                                    int32_t argument);
    virtual void viewInitialized() {}

    // Geometry. Bounds are absolute editor coordinates; later siblings lie on top.
    virtual const ZQ_Rect& getBounds() const { return bounds; }
    virtual ZQ_Rect getBoundsRect() const { return bounds; }
    void setBounds(const ZQ_Rect& newBounds) { bounds = newBounds; }
    virtual float getRelativeX() const;
    virtual float getRelativeY() const;
    virtual uint32_t getLayerMask() const { return layerMask; }
    virtual void setLayerMask(uint32_t mask) { layerMask = mask; }
    virtual int32_t getNumLayers() const { return numLayers; }
    virtual int32_t getCurrentLayer() const { return currentLayer; }
    virtual bool isContainer() const { return container; }
    // Layers belong to panes; the base has none.
    virtual void selectLayer(int32_t) {}
    virtual const char* getLayerName(int32_t) const { return nullptr; }
    virtual void addLayer() {}
    virtual void boundsChanged() {}
    // Appends a child (and takes ownership of it); relative bounds are made absolute with this
    // control's position. The child is shown on the layers of layerMask.
    virtual void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers,
                                 bool relative = false);
    virtual void makeAbsolute(ZQ_Point origin);
    virtual void moveBy(float dx, float dy, bool siblingsToo, bool selectionToo);
    virtual void moveTo(ZQ_Point point, bool selectionToo);
    // Each edge moves outward by its amount; width and height stay at least minimumSize.
    virtual void growBy(float left, float top, float right, float bottom, bool selectionToo);
    virtual void scaleBy(float sx, float sy, bool siblingsToo, bool selectionToo);
    virtual void alignTo(const ZQ_Rect& reference, int32_t anchor, bool selectionToo);
    virtual void getEnclosingBounds(ZQ_Rect& io, bool siblingsToo) const;
    virtual void getVisibleBounds(ZQ_Rect& out) const;
    virtual int32_t getZOrder() const { return zOrder; }
    virtual void setZOrder(int32_t order) { zOrder = order; }

    // Visibility
    virtual void setVisible(bool show, uint32_t mask, bool siblingsToo);
    // For a following sibling of a chain shown or hidden together with its parent's children.
    virtual void setVisibleAsSibling(bool show, uint32_t mask) { setVisible(show, mask, false); }
    virtual bool isVisible(bool respectEditHidden = false) const;
    // How often the control has been shown: whoever hides a control for a while tells by it whether
    // someone else showed it since.
    uint32_t getTimesShown() const { return timesShown; }
    // Asks the parents to show this control (panes switch to its layer).
    virtual void makeVisible();
    virtual void revealChild(ZQ_ViewControl* child);
    void requestReveal();

    // Hit tests. Callers pass the root's first child and no best control.
    virtual ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best);
    virtual ZQ_ViewControl* getPreviousControlInPoint(ZQ_Point point);
    virtual ZQ_ViewControl* getControlInRect(const ZQ_Rect& rectangle, bool relative);
    void collectReachableControls(std::vector<ZQ_ViewControl*>& list, int32_t level);
    // Over the subtree and the following siblings.
    void findControlsByType(const char* typeName, std::vector<ZQ_ViewControl*>& list);
    ZQ_ViewControl* findParentRack() const;

    // The "Label" child that names a control
    virtual ZQ_ViewControl* createLabel(int32_t alignment);
    virtual void setLabelText(const char* label);
    virtual const char* getLabelText() const;
    // The text of controls that show one (labels); null in the base.
    virtual void setText(const char*) {}
    virtual const char* getText() const { return nullptr; }

    // Drawing
    virtual void draw(ZQ_Context*) {}
    virtual void drawOverlay(ZQ_Context*, const ZQ_Rect&) {}
    // True lets the view manager skip painting what lies beneath.
    virtual bool coversRect(const ZQ_Rect&) { return false; }
    virtual bool isRound() const { return false; }
    virtual ZQ_Rect getDrawBounds() const { return bounds; }
    virtual ZQ_Context* getOffScreenContext() { return nullptr; }
    virtual bool isKeyHighlightDrawn() const { return keyHighlightDrawn; }
    virtual void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                          bool siblingsToo);
    virtual void drawAll(ZQ_Context* context, bool siblingsToo);
    // The drawing walk of this control and its subtree only, and that of each following sibling.
    void drawOwnTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration);
    void drawFollowingSiblings(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration);
    virtual void drawEditDecoration(ZQ_Context* context);
    virtual void drawForeground(ZQ_Context* context);
    // Null colours use the context's current colour; the fill only when filled.
    virtual void drawHighlight(ZQ_Context* context, bool filled, ZQ_Colour* stroke, ZQ_Colour* fill);
    virtual void drawLockIndicator(ZQ_Context* context, const ZQ_Rect& area);
    virtual void drawMidiLearnState(ZQ_Context* context);
    // Asks the view manager to repaint the visible area.
    virtual void redraw();
    int32_t getRedrawCount() const { return redrawCount; }

    // Keyboard value entry on port 0 (a plain value parameter) while the view manager has key control.
    virtual bool acceptsKeyControl();
    virtual void collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list);

    // GUI-script properties. The type's table (propertyTable) names them once: its published rows are
    // the records getProperties answers, its rows read the PROPERTY lines of their names and write
    // their own lines at their places.
    virtual const ZQ_PropertyTable& propertyTable() const { return ZQ_PropertyTable::none; }
    int getProperties(ZQ_ViewProperty* properties) override;
    // Every row of the name reads the line, in table order; a line no row takes goes to a record of its
    // name made at run time, or may be a "colours", "graphics" or "prototype" line; other names go to
    // setUnknownProperty.
    virtual void setProperty(const char* propertyName, int32_t propertyId, const char* value);
    virtual void setUnknownProperty(const char*) {}
    // The rows' lines placed before the records, the "prototype" and LISTENER lines, the published
    // records that differ from their defaults, then the rows' lines placed after the records.
    virtual void outputProperties(FILE* file);
    // The CONTROL line with the slot and PARAMETER lines, then the rows' lines placed with the control.
    virtual void outputControl(FILE* file);
    // Subclasses copy their own members into a clone.
    virtual void copyAttributesTo(ZQ_ViewControl*) {}

    // Edit state
    // Sets or clears the edit-mode flag on this control, its subtree and its following siblings.
    virtual void setEditMode(bool on);
    virtual void setEditFlags(uint32_t flags) { editFlags = flags; }
    virtual uint32_t getEditFlags() const { return editFlags; }
    virtual bool isSelected() const { return (editFlags & editSelected) != 0; }
    virtual ZQ_ViewControl* getNextSelected() const;
    void setNextSelected(ZQ_ViewControl* control);
    // The GUI editor's record of this control, made on first use.
    ZQ_ControlEditState& editState();
    // Marks this control and its subtree, with siblingsToo also the following siblings with theirs, as
    // deleted in the editor (kept for undo).
    virtual void setDisposed(bool on, bool siblingsToo);
    bool isDisposed() const { return (editFlags & editDisposed) != 0; }
    virtual ZQ_ViewControl* getPrototype() const { return prototype; }
    virtual void setPrototype(ZQ_ViewControl* control) { prototype = control; }
    virtual bool isEnabled() const { return enabled; }

    // Preferences: section by scope, storage defaults, the view manager's list; the first child and,
    // with siblingsToo, the next sibling follow.
    virtual void registerPreferences(bool siblingsToo, Descriptions& list);
    virtual void unregisterPreferences(bool siblingsToo);

    // Parameter ports. Accessors beyond the ports log and answer null or 0.
    ZQ_ControlPort* findPort(const char* portName);
    int32_t findListenerPort(const char* portName) const;
    const ZQ_PortDefinition* getListenerPortDefinition(int32_t index) const;
    virtual const ZQ_ParameterInfo* getParamInfo(int32_t port);
    virtual float getMinValue(int32_t port);
    virtual float getMaxValue(int32_t port);
    virtual float getValue(int32_t port);
    virtual const void* getParameterValuePtr(int32_t port);
    // Null releases the port. A parameter type the port does not take, or a provider that refuses
    // another port for the parameter, leaves it unconnected (logged).
    virtual void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter);
    // What a PARAMETER line does: port by name, parameter by module section and key.
    virtual void connectParameter(const char* portName, const char* moduleName, const char* key,
                                  const char* valueStringName);
    // Every connected port takes the parameter of the same key in that module.
    virtual void reassignToModule(int32_t module, bool siblingsToo);
    // From the user: the parameter receives the value through curve 0, integers rounded.
    virtual void ParameterValueSet(int32_t port, const void* value);
    // While the control takes the value it has just sent its parameter: its listeners tell a user's
    // change from the provider's echo of it, or from the host's changes.
    bool isTakingOwnValue() const { return takingOwnValue; }
    virtual void sendValueToParameter(int32_t port, const void* value);
    // curve 0 maps a control position to a parameter value, curve 1 back.
    virtual float applySkew(int32_t port, int32_t curve, float value);
    virtual void changeListenerCount(int32_t port, bool add);
    virtual void listenerValueChanged(int32_t, const void*) {}
    virtual NamedValueList* getValueList(bool) { return nullptr; }
    // Keyboard value entry on port 0; true when the key was used.
    virtual bool keyDown(int32_t character, int32_t modifiers);
    virtual void showStatusValue();
    // Typed characters gather only while keys follow each other without a press in between.
    static void clearTypeAhead();

    // ZQ_IViewControl: what the bridge calls. The cached value is the parameter's (integers rounded).
    void setParameterValue(int32_t port, const void* value) override;
    void showValueStatus(int32_t port, const void* value) override;
    void receiveCom(const char*, const char*) override {}

    // Mouse, edit mode, selection, cloning and undo records
    static constexpr uint32_t editDragBits = 0xFFFF;
    static constexpr int32_t nameInputMode = 32;

    // Hooks of the subclasses. mouseEnter answers whether the control wants mouseMove and mouseLeave;
    // the three hover hooks get the last hover point first and the mouse's point now second. The base
    // mouseWheel passes the wheel on to the parent control.
    virtual bool acceptsMouse() { return true; }
    virtual bool mouseDown(ZQ_Point, int32_t) { return false; }
    virtual void mouseDrag(ZQ_Point, int32_t) {}
    virtual void mouseUp(ZQ_Point) {}
    virtual void mouseDoubleClick(ZQ_Point, int32_t) {}
    virtual void mouseDragDropFinished(int32_t) {}
    virtual bool mouseEnter(ZQ_Point /*previous*/, ZQ_Point /*point*/) { return false; }
    virtual void mouseMove(ZQ_Point /*previous*/, ZQ_Point /*point*/) {}
    virtual void mouseLeave(ZQ_Point /*previous*/, ZQ_Point /*point*/) {}
    virtual void mouseWheel(int32_t amount, int32_t modifiers);
    virtual bool acceptsMouseWheel() const { return acceptsWheel; }

    // What the view manager calls, with GUI points. In play mode they wrap the hooks with the host's
    // gestures and undo steps; in edit mode a press selects the drag (a move or an edge by the handle
    // under it) and the drag moves or resizes the selection.
    virtual bool handleMouseDown(ZQ_Point point, int32_t modifiers);
    virtual void handleMouseDrag(ZQ_Point point, int32_t modifiers);
    virtual void handleMouseUp(ZQ_Point point);
    virtual void handleDoubleClick(ZQ_Point point, int32_t modifiers);
    virtual bool handleKeyDown(int32_t key, int32_t modifiers);
    virtual void beginMouseWheel();
    virtual void endMouseWheel();
    // Around a command of this control's menu that arrives after the press that opened the menu, which
    // closed its own undo step and gestures: in play mode the command's edits become one undo step and
    // one gesture of the host, as the press's would have been.
    void beginLateMenuCommand();
    void endLateMenuCommand();
    // Shows this control in the GUI editor's inspector.
    virtual void updateInspector();
    virtual void setEnabled(bool on);
    ZQ_Point getClickPoint() const { return clickPoint; }
    uint32_t getClickModifiers() const { return clickModifiers; }

    // The name is edited in place in the GUI editor.
    virtual void renameControl();

    // A copy made by the factory at the parent-relative position plus (dx, dy), in newParent or this
    // control's parent: slots, flags, published properties and, by the view manager's clone mode, its
    // parameters, with copies of the children; with siblingsToo the following siblings are copied too,
    // and the next selected control always. Null when the factory fails.
    virtual ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy);

    // Undo record kinds
    static constexpr int32_t undoResize = 0;
    static constexpr int32_t undoMove = 1;
    static constexpr int32_t undoDelete = 4;
    // Hands the view manager a record of this control, of its children (with theirs) when childrenToo,
    // of its following siblings when siblingsToo, and always of the next selected control.
    virtual void addUndoRecord(const char* description, int32_t kind, bool childrenToo, bool siblingsToo);
    // Deletes the control as an undoable step: the step takes it out of the tree when it is committed.
    virtual void deleteControl();

    // Menus: the edit menu of the GUI editor and the control's own entries for modulation assignment,
    // lock and MIDI learn. Codes carry the command in the low 16 bits and an index above them.
    static constexpr int32_t maxMenuModuleEntries = 100;
    // The edit menu at the point; as a pop-up it opens, shows and answers the menu itself.
    virtual bool buildEditMenu(ZQ_Point point, bool asPopup);
    // True when the chosen entry was handled.
    virtual bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry);
    virtual void buildAssignMenu(int32_t menu);
    virtual void buildMidiLearnMenu(int32_t menu);
    virtual void buildMidiLearnItems(int32_t menu);
    virtual bool isMidiLearnable() { return false; }
    // Lock, MIDI learn and wheel raster entries for these parameters (null entries are free ports).
    static void addMidiLearnMenu(int32_t menu, ZQ_ViewMan* viewMan, const ZQ_ParameterInfo* const* parameters,
                                 int32_t count);
    static void addMidiLearnItems(int32_t menu, ZQ_ViewMan* viewMan, const ZQ_ParameterInfo* const* parameters,
                                  int32_t count);
    // Dropped modulation sources: kind 0 names a source, kind 1 is a dragged source record.
    virtual bool canAssignSource(int32_t kind, const char* sourceName, const int32_t* sourceNumber);
    virtual bool canAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord);
    virtual void assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord);
    virtual const ZQ_ParameterInfo* getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord);

    ZQ_ControlFactory factory = nullptr;

  protected:
    // The visibility on the layers of mask: a control hidden is erased while it is still shown, and
    // leaves the selection.
    void takeOwnVisibility(bool show, uint32_t mask);
    // Called once by each subclass constructor: flags, ports, listener ports, colour and graphic slots.
    void setupControl(uint32_t extraFlags, int32_t ports, const ZQ_PortDefinition* portDefinitions,
                      int32_t listenerPorts, const ZQ_PortDefinition* listenerDefinitions,
                      int32_t colourSlots, const char (*colourNames)[32], int32_t graphicSlots,
                      const char (*graphicNames)[32], bool withTimer);
    // The section a description is stored under, or null when it cannot be placed.
    const char* preferenceSection(const ZQ_PreferenceDescription& description) const;

    ZQ_ViewMan* viewMan;
    int32_t redrawCount = 0;
    ZQ_Rect bounds;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint8_t numLayers = 0;
    uint8_t currentLayer = 0;
    bool keyHighlightDrawn = false;
    bool mouseIsDown = false;
    bool wheelActive = false;
    bool acceptsWheel = false;
    bool visible = false;
    uint32_t timesShown = 0;
    bool takingOwnValue = false;
    bool container = false;
    ZQ_ViewControl* nextTimer = nullptr;
    ZQ_ViewControl* nextStatusDisplay = nullptr;
    ZQ_Point clickPoint;
    uint32_t clickModifiers = 0;
    int32_t zOrder = 0;
    const char (*graphicSlotNames)[32] = nullptr;
    ZQ_Graphic** graphics = nullptr;
    const char (*colourSlotNames)[32] = nullptr;
    ZQ_Colour** colours = nullptr;
    ZQ_ControlPort* ports = nullptr;
    ZQ_ControlPort** listeners = nullptr;
    const ZQ_PortDefinition* listenerPortDefinitions = nullptr;
    uint8_t numGraphics = 0;
    uint8_t numColours = 0;
    uint8_t numPorts = 0;
    uint8_t numListenerPorts = 0;
    uint32_t editFlags = editMode;
    ZQ_ViewControl* prototype = nullptr;
    const ZQ_ParameterInfo* midiLearnParameters[maxMidiLearnParameters] = {};
    bool enabled = true;

  private:
    // It keeps the chains these controls are linked in.
    friend class ZQ_ViewMan;

    bool ownMenuCommand(const ZQ_MenuEntry& entry);
    bool lockParameters(bool lock);
    // The first port parameter of that role that allows the source number (any, when negative).
    const ZQ_ParameterInfo* findSourceParameter(uint32_t roleFlag, int32_t sourceNumber);

    void leaveTimerAndStatusLists();
    void applyStoredPreferences();
    bool isEditing() const { return (editFlags & editMode) != 0; }
    bool hasLockedParameter() const;
    bool portInRange(int32_t port, const char* accessor) const;
    bool readRows(const char* propertyName, const ZQ_PropertyLine& line);
    void retargetToOffset(int32_t baseIndex, int32_t offset);
    // Keyboard entry on a selector with a list of named values, and on a number.
    bool typeNamedValue(NamedValueList& list, int32_t character);
    bool typeNumber(const ZQ_ParameterInfo& parameter, int32_t character, int32_t modifiers);
    void showTypedStatus(const char* title, const char* text);
    // Whether this control or an ancestor is lifted above the normal level.
    bool isLifted() const;
    // Whether this control lies above `other` for hit tests: higher z order, or the same with a later
    // overlay entry.
    bool beats(const ZQ_ViewControl* other) const;

    // Opens the gestures of the connected ports and records their values for undo.
    void recordPorts(const char* description, bool wheel);
    void closeGestures(bool automatableOnly);

    std::unique_ptr<ZQ_ControlEditState> editRecord;
    bool timerRunning = false;         // inside this control's timer call
    ZQ_Graphic* lockGraphic = nullptr; // the "Lock" graphic this control is a client of
};
