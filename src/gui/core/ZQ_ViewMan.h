#pragma once
// The editor's central object, one per open editor window. It owns the control tree and holds the parts
// its operations forward to (graphics and colours, path slots and themes, undo, menus, painting, the
// image loader, input, text input, drops); it reaches the plug-in instance only through its view
// interface. The platform subclass supplies the drawing context, menus, text input, the clipboard and
// the screen.
#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterUndoRecorder.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_Rect.h"
#include "foundation/ZQ_TimerClient.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/core/ZQ_DirtyRegion.h"
#include "gui/core/ZQ_DropReceivers.h"
#include "gui/core/ZQ_EditorClients.h"
#include "gui/core/ZQ_EditorModes.h"
#include "gui/core/ZQ_GraphicRegistry.h"
#include "gui/core/ZQ_InputState.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_MenuTable.h"
#include "gui/core/ZQ_MidiLearnSelection.h"
#include "gui/core/ZQ_ModalBoxQueue.h"
#include "gui/core/ZQ_OverlayList.h"
#include "gui/core/ZQ_PaintState.h"
#include "gui/core/ZQ_PathSlots.h"
#include "gui/core/ZQ_RecentParameters.h"
#include "gui/core/ZQ_ScreenMapping.h"
#include "gui/core/ZQ_ScriptSession.h"
#include "gui/core/ZQ_StatusRecords.h"
#include "gui/core/ZQ_TextInputState.h"
#include "gui/core/ZQ_ThemeList.h"
#include "gui/core/ZQ_TickState.h"
#include "gui/core/ZQ_TreeAnchors.h"
#include "gui/core/ZQ_UndoHistory.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/ZQ_IPreferencesStorage.h"
#include "params/ZQ_View_IPreferenceListener.h"
#include "platform/ZQ_CallbackGuard.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MidiAssignMap;
class NamedValueList;
class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_IArchiveReceiver;
class ZQ_ImageLoader;
class ZQ_IPresetBrowserList;
class ZQ_ScriptTokenizer;
class ZQ_UndoObject;
class ZQ_ValueToStringObject;
class ZQ_ViewControl;
struct ZQ_ParameterInfo;
struct ZQ_ProductNames;
struct ZQ_PreferenceDescription;

// The preference store's records and views, and the product's instance record.
class ZQ_PreferencesView;
struct PrefRec;
struct ZQ_ViewInstanceRecord;

// An editor command by its four-character code, with the label of its menu entry.
struct ZQ_EditorCommand
{
    uint32_t code;
    const char* label;
};

class ZQ_RootView;

class ZQ_ViewMan : public ZQ_Object,
                   public ZQ_View_IPreferenceListener,
                   public ZQ_IPreferencesStorage,
                   public ZQ_IViewMan,
                   public ZQ_GuiOwner,
                   public ZQ_TimerClientList,
                   public ZQ_ParameterUndoRecorder
{
  public:
    static constexpr int32_t viewHostCapacity = 10000;
    static constexpr int32_t numStatusInfos = ZQ_StatusRecords::count;
    static constexpr int32_t numDirtyRects = ZQ_DirtyRegion::numRects;
    static constexpr int32_t maxOverlays = ZQ_OverlayList::maxOverlays;
    static constexpr int32_t numPaths = ZQ_PathSlots::numSlots;
    static constexpr int32_t numGraphicPaths = 9;
    static constexpr int32_t midiLearnSelectionSize = ZQ_MidiLearnSelection::size;
    // Path slots
    static constexpr int32_t pathScripts = 3;
    static constexpr int32_t pathImages = 4;
    static constexpr int32_t pathFonts = 5;
    static constexpr int32_t pathMainScript = 6;
    static constexpr int32_t pathEditorSetup = 7;
    static constexpr int32_t pathPreferencesMenu = 8;
    static constexpr int32_t pathInject = 9;

    // The second argument is not used; the creator context is kept for the platform subclass.
    ZQ_ViewMan(ZQ_View_Interface* viewInterface, void* unused = nullptr, void* creatorContext = nullptr);
    ~ZQ_ViewMan() override;
    ZQ_ViewMan(const ZQ_ViewMan&) = delete;
    ZQ_ViewMan& operator=(const ZQ_ViewMan&) = delete;

    const char* getName() const override { return "ViewMan"; }
    ZQ_ObjectHost* getViewHost() override { return &viewHost; }
    ZQ_ObjectHost* getObjectHost() { return &viewHost; }
    void* getCreatorContext() const { return creatorContext; }

    // Teardown while the window and the interface still exist; the owner deletes the object after it.
    virtual void beforeDelete();
    bool isDeleting() const { return deleting; }
    static int32_t getInstanceCount();

    // Control types
    virtual ZQ_ControlTypeRecord* getFirstControlType();
    virtual int32_t getControlTypeID(ZQ_ControlFactory factory);
    // A control of the registered type with these bounds, or null bounds for its default size at
    // (0, 0); registered in the view host, not yet in the tree.
    virtual ZQ_ViewControl* createControl(const char* typeName, const ZQ_Rect* bounds);
    int32_t nextControlID() override { return controlID++; }
    // Registers a created control; with parentFlag 0 it becomes the root, or a sibling of the root.
    virtual void addControl(ZQ_ViewControl* control, int32_t parentFlag);
    // The named colours, the 83 built-in control types and the named formatters.
    virtual void registerBuiltins();
    // The built-in type's own factory, or null for a name that is not built in.
    static ZQ_ControlFactory getBuiltinFactory(const char* typeName);
    // A class of a control library above the GUI core, in place of a built-in type's placeholder: for the
    // view managers made later and for the process's registered type if it exists. False for a name
    // that is not built in.
    static bool registerControlClass(const char* typeName, ZQ_ControlFactory factory);
    // One default control for each parameter of the module, in rows from the top left.
    virtual void createControlsForModule(ZQ_ViewControl* container, int32_t moduleID);

    // Graphics, colours and formatters
    void addGraphic(ZQ_Graphic* graphic) override;
    void addColour(ZQ_Colour* colour) override;
    virtual ZQ_Graphic* findGraphic(const char* name, int32_t pathIndex);
    // The current graphic path first, then path 0.
    ZQ_Graphic* findGraphicAnyPath(const char* name) override;
    virtual ZQ_Graphic* getFirstGraphic() const { return graphics.getFirstGraphic(); }
    // Null name: the first colour.
    ZQ_Colour* findColour(const char* name) override;
    virtual void registerValueToStringObject(ZQ_ValueToStringObject* formatter);
    virtual ZQ_ValueToStringObject* findValueToStringObject(const char* name);
    virtual int32_t getNumGraphicPaths() const { return numGraphicPaths; }
    virtual int32_t findGraphicPath(const char* name) const;
    virtual const char* getGraphicPathName(int32_t index) const;
    int32_t getCurrentGraphicPath() const { return graphics.getCurrentPath(); }
    void setCurrentGraphicPath(int32_t index) { graphics.setCurrentPath(index); }
    // The product's named value list, or null.
    NamedValueList* findNamedValueList(const char* listName);

    // Themes
    virtual void addTheme(const std::filesystem::path& scriptPath, const char* name, int32_t graphicPath,
                          bool editorSetup);
    virtual const ZQ_ThemeRecord* getTheme(int32_t position) const;
    virtual const ZQ_ThemeRecord* findTheme(const char* name) const;
    virtual const ZQ_ThemeRecord* findCurrentTheme() const;
    // Where saveSetup writes: the last script loaded without a parent name, an included one too.
    const std::filesystem::path& getCurrentScriptPath() const { return scriptSession.getCurrentScript(); }
    void setCurrentScriptPath(const std::filesystem::path& path) { scriptSession.setCurrentScript(path, false); }

    // Path slots: 3 scripts, 4 images, 5 fonts, 6 the main script, 7 to 9 the set-up scripts.
    virtual FILE* openFile(int32_t slot, bool write);
    virtual void setPath(int32_t slot, const std::filesystem::path& path);
    virtual void clearPath(int32_t slot);
    virtual void createFolder(const std::filesystem::path& base, const char* folderName, int32_t slot);
    std::optional<std::filesystem::path> getPath(int32_t slot) const override;

    // GUI scripts. An empty path with editable -1 loads the main script (path slot 6) as editable. With
    // a parent name, every "*placeholder*" of the text becomes that name; a text without one is not read.
    static constexpr const char* placeholderName = "*placeholder*";
    virtual void loadSetup(const std::filesystem::path& path, int32_t editable, const char* parentName);
    virtual void loadSetupFromText(const char* text, int32_t editable, const char* parentName);
    // Loads "Inject.txt" (path slot 9).
    virtual void injectSetup(int32_t editable, const char* parentName);
    // source names the text in the log line of each line that cannot be used.
    virtual void parseSetup(const char* text, int32_t length, bool editable, std::string_view source);
    // The lines of the edited script that could not be used, verbatim: the writer writes them back.
    const std::vector<std::string>& getKeptScriptLines() const { return scriptSession.getKeptLines(); }
    // Broadcasts a "." line to every object of the view host.
    virtual void sendScriptCommand(ZQ_ScriptTokenizer* tokenizer, int32_t tokens);
    virtual void readVProperty(const char* name, int32_t id, const char* value);
    // Loads a script of the Scripts folder, editable when the editor is enabled.
    virtual void loadTheme(const char* fileName);
    int32_t getControlIDCounter() const { return controlID; }
    // A new control of a type, outside the tree and without using up a control id: the writer compares
    // property values with it.
    std::unique_ptr<ZQ_ViewControl> makeReferenceControl(ZQ_ControlFactory factory);
    // Writes the whole GUI to the current script path; a failed write keeps the old script.
    virtual void saveSetup();
    // The control's children as a block beside the current script, the control named "*placeholder*".
    virtual void saveControlScript(ZQ_ViewControl* control);
    // Shapes a GRAPHIC line may create by its type.
    using ShapeFactory = ZQ_Graphic* (*)(ZQ_ViewMan* viewMan, int32_t pathIndex, const char* name);
    static void registerShapeType(const char* type, ShapeFactory factory);
    // Shapes: the built-in shape types, registered by every view manager's construction (once for the
    // process); status record 1 for a shape whose parameter is being dragged.
    static void registerShapeTypes();
    void setEditStatus(const char* subject, const char* text) override;
    // A shape of a registered type on the current graphic path, added to the graphics; null for an
    // unknown type.
    ZQ_Graphic* makeShape(const char* type, const char* name);

    // Initialisation: the edit-root pane "editRootControl" holds the root view "root", the parent of the
    // product's GUI; theme switches and set-up loads replace the root view.
    static constexpr const char* helpPagePath = "/fwd/no-gui";
    static constexpr const char* noGuiResourcesMessage = "Installation Issue: No GUI resources";
    // Sets the slot to Scripts / file name when the slot is still empty and the Scripts slot is set.
    void setScriptPath(int32_t slot, const char* fileName);
    // A new empty root view; every reference into the old tree is forgotten.
    virtual void resetRootControl();
    ZQ_RootView* getRootView() const;
    // Replaces the whole GUI by the theme at that list position, on the next paint.
    virtual void switchTheme(int32_t position);
    // Moves the root view's content to the origin and sizes the edit root, the root view and the root
    // control to it; a window rectangle gets the content size times the GUI scale.
    void fitWindowToContent(const ZQ_Rect& origin, ZQ_Rect* window);
    // The built-in message pane that tells why there is no GUI, centred in the root control on request.
    virtual void showNoGuiResourcesPane(const char* message, bool centre = false);
    // The product-name label of the message pane while it is shown.
    ZQ_ViewControl* getMessageControl() const { return anchors.messageControl; }

    // Timer: one tick serves the deferred requests, the timer clients and the timer chain, then paints.
    bool hasTimerClient(const ZQ_TimerClient* client) const override { return clients.hasTimerClient(client); }
    void addTimerClient(ZQ_TimerClient* client) override { clients.addTimerClient(client); }
    // While the clients are being called, the removal waits for the end of their loop.
    void removeTimerClient(ZQ_TimerClient* client) override { clients.removeTimerClient(client); }
    size_t getNumTimerClients() const { return clients.getNumTimerClients(); }
    // Positive: next presets, negative: previous ones, one step a tick on the "Presets" list.
    void setPendingPresetSteps(int32_t steps) { tick.pendingPresetSteps = steps; }
    int32_t getPendingPresetSteps() const { return tick.pendingPresetSteps; }
    void addLayoutClient(ZQ_LayoutClient* client) { clients.addLayoutClient(client); }
    void removeLayoutClient(ZQ_LayoutClient* client) { clients.removeLayoutClient(client); }
    size_t getNumLayoutClients() const { return clients.getNumLayoutClients(); }
    // A layout pass: every client is told, once a tick, before the deferred painting.
    void runLayoutClients() { clients.runLayoutClients(); }
    // The theme switch happens on the next tick; the tree's preferences are unregistered at once.
    void startTimedSetup(int32_t themeIndex);
    int32_t getTimedSetupTheme() const { return tick.timedSetupTheme; }
    void setAbsolutelyNoDrawing(bool on) { tick.absolutelyNoDrawing = on; }
    bool isInsideTimer() const { return tick.insideTimer; }

    // Image loader: one worker of the process decodes the queued images after the editor has opened.
    // It sends ZQ_Message_LoadImages to each queued graphic, never walking the view host.
    void queueImageWork(ZQ_Graphic* graphic) override;
    size_t getNumQueuedImageWork() const;
    // The loader thread's body.
    static void imageLoaderThread(ZQ_ViewMan* viewMan);
    // Stops and joins the loader.
    static void stopImageLoader(ZQ_ViewMan* viewMan);
    bool isImageLoaderRunning() const;
    // The timer starts the loader once it is armed (the process's first editor) and the preset
    // database is ready (the "Presets" list reports it).
    void armImageLoader();
    bool isImageLoaderArmed() const;
    void setPresetDatabaseReady(bool ready) override;
    bool isPresetDatabaseReady() const;
    // The editor is repainted once the loader has run out of work.
    void requestRedrawWhenImagesLoaded();

    // Set-up and scale
    void setProcessDescription(const ProcessDescription& record) { description = record; }
    const ProcessDescription& getProcessDescription() const override { return description; }
    // Builds the editor for the proposed bounds and answers its real size in them.
    virtual void initialize(ZQ_Rect& bounds);
    // Maps the control tree to device pixels: resizes the context, asks the host for the window size
    // and repaints.
    void setGUIScale(float scale);
    float getGUIScale() const override { return mapping.guiScale; }
    float getInverseGUIScale() const { return mapping.inverseGUIScale; }
    void setWindowOrigin(float x, float y);
    int32_t getUIOpenCount() const { return uiOpenCount; }

    // What the platform supplies
    virtual ZQ_Context* getDrawingContext() { return nullptr; }
    // Drawn over the tree and its overlays in every painted rectangle (the platform's own fields).
    virtual void drawPlatformLayer(ZQ_Context*, const ZQ_Rect&) {}
    ZQ_Context* createContext(int32_t width, int32_t height) override = 0;
    virtual void cancelTextInput() = 0;
    virtual void commitTextInput() = 0;
    // Answers 0 here: nothing was copied.
    virtual int32_t copyTextToClipboard(const char*) { return 0; }
    virtual std::string getClipboardText() { return {}; }
    virtual ZQ_Rect getScreenRect() { return {}; }
    // 1 keep a backup and save, 2 overwrite, 0 do not save.
    void askOverwritePreset(const char* name, std::function<void(int32_t)> answered) override = 0;
    void setTextInputActive(bool on) { textInput.setActive(on); }
    bool isTextInputActive() const { return textInput.isActive(); }
    // Takes the delegate; the one already kept stays, another replaces (and deletes) it.
    virtual void setTextInputDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder);
    virtual void clearTextInputDelegate();
    ZQ_TextInputDelegate* getTextInputDelegate() const { return textInput.getDelegate(); }

    // Tree, selection, chains
    virtual ZQ_ViewControl* getRootControl() const { return root; }
    virtual ZQ_ViewControl* getEditRoot() const { return anchors.editRoot; }
    void setEditRoot(ZQ_ViewControl* control) { anchors.editRoot = control; }
    ZQ_ViewControl* getActiveControl() const { return input.activeControl; }
    ZQ_ViewControl* getHoverControl() const { return input.hoverControl; }
    void setHoverControl(ZQ_ViewControl* control) { input.hoverControl = control; }
    ZQ_ViewControl* getTextControl() const { return input.textControl; }
    ZQ_ViewControl* getKeyAnchor() const { return input.keyAnchor; }
    void setKeyAnchor(ZQ_ViewControl* control, int32_t direction);
    ZQ_ViewControl* getWheelControl() const { return input.wheelControl; }
    void setWheelControl(ZQ_ViewControl* control, int32_t countdown);
    ZQ_ViewControl* getFirstSelected() const { return anchors.firstSelected; }
    void setFirstSelected(ZQ_ViewControl* control) { anchors.firstSelected = control; }
    bool hasMultipleSelection() const;
    ZQ_ViewControl* getFirstTimerControl() const { return anchors.firstTimer; }
    ZQ_ViewControl* getFirstStatusDisplay() const { return anchors.firstStatusDisplay; }
    virtual void rebuildTimerControlList();
    virtual void requestTimerListRebuild() { tick.timerListRebuildRequested = true; }
    virtual void findStatusDisplays();
    // A control that is being destroyed leaves every reference and chain of the view manager.
    void forgetControl(ZQ_ViewControl* control);

    // Painting. Invalidations collect in eight dirty rectangles (null: the root's bounds) that the
    // timer paints; drawRect paints a rectangle now, or the dirty ones for null.
    void invalidateRect(const ZQ_Rect* rectangle);
    void drawRect(const ZQ_Rect* rectangle);
    void repaintAll();
    const std::array<ZQ_Rect, numDirtyRects>& getDirtyRects() const { return dirtyRegion.getRects(); }
    // Null clears them.
    void setDrawClipRect(const ZQ_Rect* rectangle) { dirtyRegion.setClip(rectangle); }
    // Never painted over: the place of a native child window.
    void setMouseExclusionRect(const ZQ_Rect* rectangle);
    // Nested: each lock needs its unlock; the change between locked and unlocked repaints all.
    void setDrawingLocked(bool lock);
    bool isDrawingLocked() const { return paintState.drawingLock > 0; }

    // Overlays: painted after the tree in z order, equal z orders in the order added.
    void setOverlayControl(ZQ_ViewControl* control, bool add, int32_t argument);
    bool removeOverlayControl(ZQ_ViewControl* control);
    // -1 when not listed.
    int32_t getOverlayIndex(const ZQ_ViewControl* control) const { return overlays.indexOf(control); }
    ZQ_ViewControl* getOverlay(int32_t index) const { return overlays.get(index); }
    bool isCoveredByOverlay(const ZQ_Rect& rectangle);

    // Modes
    bool isEditorEnabled() const { return modes.isEditorEnabled(); }
    void setEditorEnabled(bool on) { modes.setEditorEnabled(on); }
    bool isEditMode() const override { return modes.isEditMode(); }
    // Sets the mode over the control tree; the timer chain follows.
    virtual void setEditMode(bool on);
    bool isConstructionHistory() const;
    void setConstructionHistory(bool on) { modes.setConstructionHistory(on); }
    bool isLiveScale() const { return modes.isLiveScale(); }
    bool isMidiLearnSelected(int32_t parameter) const;
    // The editor's MIDI assignments, made on first use: the product's preference view's map, or the
    // view manager's own while it has no instance record.
    MidiAssignMap& getMidiAssignMap();

    void setLiveScale(bool on) { modes.setLiveScale(on); }
    bool isFirstClick() const { return modes.isFirstClick(); }
    void setFirstClick(bool on) { modes.setFirstClick(on); }
    bool isCloning() const { return modes.isCloning(); }
    int32_t getCloneMode() const { return modes.getCloneMode(); }
    void setCloneMode(int32_t mode) { modes.setCloneMode(mode); }
    bool isParameterRefreshPending() const { return tick.parameterRefreshPending; }
    int32_t getUpdateComplexIndex() const { return tick.updateComplexIndex; }
    ZQ_Point getWindowOrigin() const { return mapping.windowOrigin; }

    // Menus: one flat table, filled between beginMenu and showMenu, emptied by endMenu.
    static constexpr int32_t maxMenuItems = ZQ_MenuTable::maxItems;
    static constexpr int32_t maxSubMenus = ZQ_MenuTable::maxSubMenus;
    static constexpr int32_t menuTextSize = ZQ_MenuTable::textSize;
    static constexpr int32_t editMenuType = 0x7FFFFFFF;
    // Entry 0 becomes the root "MainMenu" carrying the menu type. A menu the platform still shows ends
    // first, without a choice (cancelMenu). A menu whose owner goes while it is shown ends without a
    // word to anyone.
    virtual const char* beginMenu(ZQ_ViewControl* owner, ZQ_Point position, int32_t value);
    bool getMenuState() const { return menuTable.isOpen(); }
    // The entry number, or 0 for a separator that would come first or follow another.
    virtual int32_t addMenuItem(int32_t subMenu, int32_t value, const char* text, ZQ_Graphic* icon,
                                uint32_t flags, void* userData);
    // The new submenu's number.
    virtual int32_t addSubMenu(int32_t parentSubMenu, const char* text, ZQ_Graphic* icon, bool copyText);
    virtual void sortMenus();
    // Supplied by the platform, which shows the table, dispatches the chosen entry and ends the menu. It
    // may return before the user chose: the entry is dispatched later, from the editor's timer.
    virtual bool showMenu(int32_t, int32_t) { return false; }
    // The platform's menu still shown ends without a choice; nothing in the base.
    virtual void cancelMenu() {}
    // The entries' texts that their callers only lent, copied for a menu that outlives the call that
    // showed it.
    void keepMenuTexts();
    // Counts the menus begun, so that a platform can tell whether a dispatched command began another.
    uint32_t getMenuGeneration() const { return menuTable.getGeneration(); }
    // Builds the tree into the table, keeps it until the menu ends and shows it.
    virtual bool popupMenu(ZQ_Menu::Menu& menu, int32_t flags);
    // The same without an owner to dispatch to; the tree's actions act on the client (null: on nothing
    // that can go), so that the menu ends with it.
    virtual bool popupMenuAt(ZQ_Point position, int32_t flags, ZQ_Menu::Menu& menu, ZQ_ViewControl* client);
    // For a platform whose menu hands over its choice after the press that opened it: dispatches the
    // entry (0: none) to the menu's owner, whose edits become one undo step, as in a press.
    void dispatchShownMenuChoice(int32_t chosen);
    // The current tree first, then every selected control for entries meant for all of them, then the
    // control. Chosen is the entry's number, 0 when nothing was chosen.
    virtual bool dispatchMenuCommand(ZQ_ViewControl* control, ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry);
    virtual void endMenu();
    virtual void addPresetNavigationItems(int32_t subMenu, int32_t value);
    // A submenu per graphic path, then the user-defined graphics, each with its first frame as icon.
    virtual void buildGraphicsMenu(int32_t subMenu, int32_t value);
    // Entry 0 to the last one added.
    const ZQ_MenuEntry* getMenuEntries() const { return menuTable.getEntries(); }
    int32_t getMenuItemCount() const { return menuTable.getItemCount(); }
    ZQ_ViewControl* getMenuOwner() const { return menuTable.getOwner(); }
    ZQ_Point getMenuPosition() const { return menuTable.getPosition(); }
    static const std::vector<ZQ_EditorCommand>& getEditorCommands();

    // MIDI learn: commands to the engine through "MidiC", and the parameters being learned.
    virtual void startMidiLearn(int32_t parameter);
    virtual void addMidiLearnParameter(int32_t parameter);
    virtual void stopMidiLearn();
    virtual void removeMidiAssign(int32_t parameter);
    virtual void clearMidiAssigns();
    virtual void setMidiLearnSelection(int32_t parameter);
    // Reads the product's MIDI assign file into the shared preferences view's map.
    virtual void loadMidiAssignFile();

    // Simple boxes (a title, a text and "OK") wait in the queue; the timer shows one a tick, in order.
    void queueMessageBox(const std::string& title, const std::string& text) override;

    // Editor preferences, instance records, the view manager's own settings and themes.
    // The store is the instance record's preference view, shared by every editor of the product.
    void storePreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                         bool writeFile) override;
    const char* getPreference(const char* section, const char* key, int32_t id) override;
    void setAuthor(const char* text) override;
    // As storePreference, but the listeners are not told.
    void setPreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                       bool writeFile) override;
    // The stored value, else the default, which is stored and written to the file.
    int32_t getIntPreference(const char* section, const char* key, int32_t id, int32_t fallback,
                             int32_t type);
    float getFloatPreference(const char* section, const char* key, int32_t id, float fallback, int32_t type);
    const char* getStringPreference(const char* section, const char* key, int32_t id, const char* fallback,
                                    int32_t type);
    // Attaches the description's option texts to the stored preference.
    virtual void setPreferenceGUIInfo(const char* section, const char* key, int32_t id,
                                      const ZQ_PreferenceDescription* description);
    void registerListenerToPreference(const char* section, const char* key, int32_t id,
                                      ZQ_View_IPreferenceListener* listener) override;
    void unregisterListenerToPreference(const char* section, const char* key, int32_t id,
                                        ZQ_View_IPreferenceListener* listener) override;
    // Reads the product's preferences file into the store.
    virtual void loadPreferences();
    // Listeners over every stored preference.
    size_t getNumPreferenceListeners();
    // The preferences a script's DEFAULT lines and the all-views scope made, in the order they came.
    std::vector<const PrefRec*> getDefaultPreferences();

    // This product's record, made on first use; its users are the initialised editors.
    virtual ZQ_ViewInstanceRecord* getInstanceRecord();
    virtual int32_t getInstanceID();
    virtual ZQ_PreferencesView* getPreferencesView();
    std::string getAuthor() override;
    // The view manager's own preferences: stores their defaults, attaches their options, listens to the
    // ones it handles and asks the audio side for the audio preferences.
    virtual void registerViewsPreferenceListeners();
    virtual void unregisterViewsPreferenceListeners();
    void getPreferenceDescriptions(Descriptions& list) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* key) override;
    // 0 "brighter" to 4 "darker"; 2 when nothing valid is stored. The store is the editor thread's: the
    // image loader's thread gets the index that thread last took (when the loader starts, on every tick
    // while it runs, and when the preference changes).
    int32_t getGraphicsGamma() override;
    virtual void setGraphicsGamma(int32_t index);
    virtual void showPreferencesPane();
    // Set-up steps: the preset list "Presets" of module "main", the stored gamma, and the GUI scale from
    // PCore "GScale" (0: the "DefaultUISize" preference).
    virtual void createPresetList();
    virtual void applyStoredGraphicsGamma();
    virtual void applyInitialGUIScale();

    // Installed themes: folders under the support folder's "Themes" with Scripts/<product>.txt.
    virtual void initPaths();
    // The start theme's graphic path index, and its script path (for 0: the start-theme file's name).
    virtual int32_t getStartupThemeIndex(std::filesystem::path& scriptPath);
    // Writes the start-theme file for the theme in use.
    virtual void makeDefaultTheme();
    // The theme the start-theme file selects.
    virtual bool readDefaultThemeName(std::string& name);
    static std::string getFileNameFromPath(const char* path);
    // Loads the bitmaps of a folder as one graphic path; the platform subclass does it.
    virtual void loadGraphicsFromFolder(const std::filesystem::path&, int32_t) {}

    // Pane menus: the GUI sizes offered and the theme kept in the state.
    static constexpr int32_t numGUIScaleSteps = 14;
    // The scale of a size step, 0 (70 %) to 13 (200 %); 1 outside them.
    static float getGUIScaleStep(int32_t index);
    // Writes the theme's name to PCore "GFile", where the next start looks for it.
    void keepThemeInState(const ZQ_ThemeRecord& theme);

    // Editor messages and modal message boxes
    static constexpr size_t maxClipboardReply = 959;
    // An InterCom message addressed to the editor.
    void receiveCom(const char* subject, const char* text) override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // The pane that dims the editor behind a message box, made on first use; null without a first
    // child of the root.
    ZQ_ViewControl* showModalBlockerPane();
    // The queue owns the box. The timer shows the boxes one at a time, in the order queued.
    void queueMessageBox(ZQ_View_IModalMessageBox* box) { messageBoxes.queue(box); }
    ZQ_View_IModalMessageBox* getCurrentMessageBox() const { return messageBoxes.getCurrent(); }
    size_t getNumQueuedMessageBoxes() const { return messageBoxes.getNumQueued(); }
    // The timer's step: a finished box goes, then the next queued box is built and shown.
    void serveMessageBoxes() { messageBoxes.serve(); }

    // Editor commands: four-character codes from buttons, menus and scripts; unknown codes are ignored.
    virtual void performCommand(int32_t command, const char* text, int32_t argument);
    // The preset browser's list of that name behind the bridge, or null.
    ZQ_IPresetBrowserList* findBrowserList(const char* name) const;

    // Drag and drop: a drag goes to the global drop receiver while there is one, else to the receiving
    // control under the pointer, whose feedback the session keeps.
    void handleDragEnter(ZQ_DragDrop::Session& session) override;
    // A drag of soundset archives gets an archive receiver as the global drop receiver.
    virtual void createArchiveReceiver(ZQ_DragDrop::Session& session);
    void handleDragOver(ZQ_DragDrop::Session& session) override;
    bool handleDrop(ZQ_DragDrop::Session& session) override;
    void handleDragLeave(ZQ_DragDrop::Session& session) override;
    bool showDropFeedback(ZQ_DragDrop::Session* session) override;
    // One file item per product, module type and kind of preset; paths that are no presets are left out.
    void copyFilesToClipboard(const std::vector<std::filesystem::path>& paths,
                              std::vector<ZQ_Clipboard::Item>& items) override;
    ZQ_IArchiveReceiver* getDropReceiver() const { return dropReceivers.getGlobal(); }
    // A receiver whose job has ended takes itself out of the view manager and is destroyed, also from
    // inside its own timer callback.
    void disposeDropReceiver(const ZQ_IArchiveReceiver* receiver) { dropReceivers.dispose(receiver); }
    // The help menu's soundset install: one archive chosen in a file dialog, checked, then installed by a
    // receiver of its own that becomes the global one. The dialog's answer comes later.
    void installSoundsetWithFileDialog();
    void installChosenSoundset(const std::filesystem::path& chosen);
    bool isArchiveInstallBusy() const { return dropReceivers.isArchiveJobRunning(); }
    bool isPresetDatabaseBusy() const;
    void* getPresetsBrowserData() const;
    // The platform shows the dialog; here the argument becomes the text-input mode and the module the
    // bridge's selected one.
    virtual void showSavePresetDialog(const char* module, int32_t argument);
    // The save dialog of the module's preset list with a proposed name and the name's size in bytes
    // (with its terminator), which saves through the list; here the module only becomes the selected one.
    virtual void showSavePresetDialog(const char* module, const char* presetName, int32_t maxNameSize);

    const std::string& getSelectedName() const { return selectedName; }
    bool isStatusInfoShown(int32_t number) const { return statusRecords.isShown(number); }
    int32_t getRepaintCountdown() const { return tick.repaintCountdown; }
    ZQ_NativeWindow* getPlatformWindow() const { return platformWindow; }

    // ZQ_IViewMan: the bridge's side
    ZQ_View_Interface* getViewInterface() const override { return viewInterface; }
    void requestParameterRefresh() override { tick.parameterRefreshPending = true; }
    void requestInterfaceUpdate(int32_t flag) override;
    void animateGraphics(float value) override;
    void setSelectedName(const char* name) override;
    ZQ_StatusInfo* getStatusInfo(int32_t number) override { return statusRecords.get(number); }
    void setStatusInfoState(int32_t number, bool on) override;
    void clearMidiLearnSelection() override;
    ZQ_IViewControl* findControl(const char* name) override;
    ZQ_Object* getTreeObject() override { return this; }
    ZQ_Object* getRootObject() override;
    ZQ_IPreferencesStorage& getPreferences() override { return *this; }
    ZQ_TimerClientList& getTimerClientList() override { return *this; }
    void recordStateUndo() override;
    ZQ_ParameterUndoRecorder* getParameterUndoRecorder() override { return this; }
    // A parameter record of the value before the edit, owned by no control, into the open step.
    void addParameterUndo(const char* description, const ZQ_ParameterInfo* info) override;

    // ZQ_IViewMan: the window's side
    void timer() override;
    bool mouseDragWithDragDrop(ZQ_Point) override { return false; }
    // The press's button stays; the keys are those held now.
    void takeHeldKeys(int32_t keys) override;
    ZQ_Rect getEditRootBounds() override;
    void setRepaintCountdown(int32_t ticks) override { tick.repaintCountdown = ticks; }
    void setPlatformWindow(ZQ_NativeWindow* window) override { platformWindow = window; }
    void present(int32_t x, int32_t y, int32_t width, int32_t height) override;
    ZQ_DragDrop::Session& getDragSession() override { return dragSession; }
    ZQ_Point windowToEditor(ZQ_Point point) override;

    // The editor's input: undo history, text input, keys and mouse.
    // Undo history: the open step collects the undo objects of one gesture; committed steps that
    // changed something join the history, which keeps the last maxUndoSteps.
    static constexpr int32_t maxUndoSteps = ZQ_UndoHistory::maxSteps;
    // Takes the object: it becomes the open step, or a child of it.
    virtual void addUndoObject(ZQ_UndoObject* object);
    virtual void commitUndoStep();
    virtual void undo();
    virtual void redo();
    virtual void flushUndoHistory();
    // "UndoButton" and "RedoButton" show "UndoHighlight" and "RedoHighlight" while there is something
    // to undo or redo.
    virtual void updateUndoButtons();
    ZQ_UndoObject* getUndoHistory() const { return undoHistory.getHistory(); }
    ZQ_UndoObject* getOpenUndoStep() const { return undoHistory.getOpenStep(); }
    // While set, the open step goes on collecting across events (key nudges, a parameter's gesture).
    bool isKeyMoveUndoPending() const { return undoHistory.isKeyMovePending(); }
    void setKeyMoveUndoPending(bool on) { undoHistory.setKeyMovePending(on); }
    bool isParameterUndoPending() const { return undoHistory.isParameterPending(); }
    void setParameterUndoPending(bool on) { undoHistory.setParameterPending(on); }

    // Text input: the platform's field edits the target's buffer (length bytes, terminator included)
    // in place; the target hears message 67 when it ends. Inputs nest: each start counts, each end
    // takes one off.
    virtual void startTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* userData,
                                bool severalLines = false);
    // Starts a line entry (mode 1) only while no input runs.
    virtual void requestTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* userData);
    virtual void abortTextInput(int32_t flag);
    int32_t getTextInputMode() const { return textInput.getMode(); }
    void setTextInputMode(int32_t mode) { textInput.setMode(mode); }
    int32_t getTextInputNesting() const { return textInput.getNesting(); }
    ZQ_ViewControl* getTextInputTarget() const { return textInput.getTarget(); }
    const std::string& getTextInputText() const { return textInput.getText(); }
    char* getTextInputBuffer() const { return textInput.getBuffer(); }
    int32_t getTextInputLength() const { return textInput.getLength(); }
    void* getTextInputValue() const { return textInput.getUserData(); }

    // Keys. Without editing the arrows move the focus between controls by geometry; with it keys are
    // the editor's shortcuts. While a text input runs only its own keys are taken.
    static constexpr int32_t keyBackspace = 8;
    static constexpr int32_t keyTab = 9;
    static constexpr int32_t keyReturn = 13;
    static constexpr int32_t keyEscape = 27;
    static constexpr int32_t keyArrowLeft = 28;
    static constexpr int32_t keyArrowDown = 31;
    bool handleKeyEvent(int32_t key, int32_t modifiers) override { return handleKeyEvent(key, modifiers, nullptr); }
    virtual bool handleKeyEvent(int32_t key, int32_t modifiers, const char* text);
    virtual bool handleTextInputKey(int32_t key, int32_t modifiers);
    virtual bool forwardKeyToTextControl(int32_t key, int32_t modifiers, const char* text);
    // The preference "KeyControl" of "AllViews".
    bool isKeyControlEnabled();
    void setKeyControlEnabled(bool on);
    int32_t getKeyDirection() const { return input.keyDirection; }

    // Mouse. The window hands over window points; controls see them in GUI coordinates (origin off,
    // scaled by the inverse GUI scale, rounded). A busy guard refuses events while one is handled.
    static constexpr int32_t wheelTicks = 20;
    static constexpr int32_t recentParameterCount = ZQ_RecentParameters::count;
    // True when the active control tracks the mouse until the release.
    bool handleMouseDown(ZQ_Point point, int32_t modifiers) override;
    virtual void handleMouseDrag(ZQ_Point point);
    void handleMouseUp(ZQ_Point point) override { handleMouseUp(point, input.modifiers); }
    virtual void handleMouseUp(ZQ_Point point, int32_t modifiers);
    void handleDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void handleMouseWheel(ZQ_Point point, int32_t modifiers, float amount) override;
    virtual void handleMouseMoved(ZQ_Point point);
    virtual bool controlAcceptsMouse(ZQ_Point point, int32_t modifiers);
    ZQ_Point toGUIPoint(ZQ_Point windowPoint) const;
    ZQ_Point getMousePosition() const { return input.mousePoint; }
    bool isTracking() const { return input.tracking; }
    // Commits a pending nudge or parameter step first.
    void setActiveControl(ZQ_ViewControl* control);
    // n from 1 (the latest) to recentParameterCount; null when there is none.
    const ZQ_ParameterInfo* getRecentParameter(int32_t n) const { return recentParameters.get(n); }
    virtual void selectControl(ZQ_ViewControl* control, bool select);
    // The edit root rebuilds the selection chain, with clear as the only selected control.
    void collectSelection(ZQ_ViewControl* clicked, bool clear);
    int32_t getControlDepth(const ZQ_ViewControl* control) const;
    // GUI editor tools: the graphic copied last in an inspector field, pasted into graphic slots.
    ZQ_Graphic* getCopiedGraphic() const { return graphics.getCopiedGraphic(); }
    void setCopiedGraphic(ZQ_Graphic* graphic) { graphics.setCopiedGraphic(graphic); }
    // Where an edit-mode drag puts a point: pulled back onto a line of the root view's grid when it lies
    // just past one.
    ZQ_Point snapToGrid(ZQ_Point point);

    // The platform view manager: a view arms an outgoing drag of its items (null where the platform runs
    // no drags), and the current preset is announced to the status display.
    virtual ZQ_DragDrop::Session* startDragSession(ZQ_Clipboard::Initiator*) { return nullptr; }
    void announcePresetFolder() override {}

  protected:
    // For the platform view manager: its drag steps track the mouse. Subclasses without a window serve
    // the timer clients alone, without the rest of the tick.
    void setTracking(bool on) { input.tracking = on; }
    void serveTimerClients() { clients.runTimerClients(); }
    // The deferred redraw when the repaint countdown runs out.
    virtual void redraw();
    // Ends the text input: the target hears message 67 with the flag and the data.
    void finishTextInput(int32_t flag, void* data);

  private:
    // Sets a flag for the life of an event handler.
    class FlagScope
    {
      public:
        explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
        ~FlagScope() { flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

      private:
        bool& flag;
    };
    // Redoes the first undone step, or undoes the last applied one.
    void stepUndoHistory(bool forward);
    // The control under a GUI point, or null.
    ZQ_ViewControl* controlAt(ZQ_Point point);
    bool insideExclusion(ZQ_Point point) const;
    void endWheelGesture();
    // The edit-mode part of a press; true when it answers the press itself (in answer).
    bool selectOnPress(ZQ_ViewControl*& active, int32_t modifiers, bool& answer);
    bool moveFocusByKey(int32_t key, int32_t modifiers, const char* text);
    // The shortcut's answer; runAfter false when the key ends the event at once.
    bool runShortcut(int32_t key, int32_t modifiers, bool& runAfter);
    // Shows a hidden pane on top of its siblings or hides a shown one; null when there is none.
    ZQ_ViewControl* togglePane(const char* paneName);
    // The tool pane of the shortcut: logs, toggles, and prints the text when the pane is missing.
    bool toggleToolPane(const char* opening, const char* paneName, const char* missing, bool printMissing);
    // A shown tool pane has the root view bind its tool fields.
    void showPaneWithRoot(ZQ_ViewControl* pane);
    bool stepSelectionToNextSibling();
    // Paints one device-aligned rectangle: the tree unless an overlay covers it, the overlays,
    // then presents it.
    void paintAligned(ZQ_Context* context, const ZQ_Rect& rectangle);
    void paint(ZQ_Context* context, const ZQ_Rect& rectangle, bool withCoverTest);
    void paintAroundExclusion(ZQ_Context* context, const ZQ_Rect& rectangle, bool withOverlays);
    void presentRect(const ZQ_Rect& rectangle);
    bool overlayTouches(const ZQ_ViewControl* overlay, const ZQ_Rect& rectangle) const;
    bool hasActiveOverlays() const { return !overlays.isEmpty() && paintState.drawingLock == 0; }

    // Teardown: the record loses this user and the last one stores the file; the last view manager
    // frees every record and preference view.
    // Sets or makes the preference; listeners are told when notify is set.
    void putPreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                       bool writeFile, bool notify);
    void releaseInstanceRecord();
    // The product's record if one was made; teardown and unregistering never make one.
    ZQ_ViewInstanceRecord* findInstanceRecord() const;
    static void destroyInstanceRecords();
    ZQ_ProductNames getProductNames() const;
    // The "DefaultSkin" value when none is stored: the theme the start would choose.
    std::string chooseDefaultSkin();
    // The theme of that skin choice: kept in the state and switched to on the next tick.
    void selectSkin(const char* name);
    // Sets the scale of one step of the GUI size table; false, scale kept, for a step outside it.
    bool applyScaleStep(int32_t index, const char* logLine);

    void deleteTreeAndRegistries();
    // The bridge's preset lists were made for this view manager and are its timer clients: they end
    // before it, whichever the owner ends first.
    void deleteBridgePresetLists();
    // Before a save into a script that another one included: a backup of it, logged; false when none
    // could be made, and the save does not happen.
    bool keepIncludedScript() const;

    // Menus
    // Writes {parameter, command} to "MidiC"; false when the product has no such parameter.
    bool writeMidiCommand(int32_t parameter, int32_t command);

    // Script lines, one handler per keyword. Each answers why it could not use its line, or null.
    using ScriptLineHandler = const char* (ZQ_ViewMan::*)(ZQ_ScriptTokenizer& line, bool editable);
    const char* readPropertyLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readParameterLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readControlLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readGrPropertyLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readGraphicLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readDefaultLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readVPropertyLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readColourLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readColourElementLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readListenerLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readIncludeLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readAlternativeLine(ZQ_ScriptTokenizer& line, bool editable);
    const char* readThemeLine(ZQ_ScriptTokenizer& line, bool editable);
    // The handler of a keyword, or null when the keyword is not one of the script's.
    static ScriptLineHandler scriptLineHandler(const char* keyword);
    void setParsePosition(ZQ_ViewControl* control);
    ZQ_ViewControl* findControlForLine(const char* name, bool underContainer);
    // The text with the placeholder replaced, or false (logged) when it has none.
    bool insertParentName(std::string& text, const char* parentName);

    // Drag and drop
    void setDragFeedback(ZQ_DragDrop::SessionCore& core, ZQ_DragDrop::Feedback feedback);
    ZQ_ViewControl* controlUnder(const ZQ_DragDrop::SessionCore& core) const;

    // Editor commands
    void stepPreset(const char* listName, bool forward);
    // The selection takes the first selected control's edge: one undoable move.
    void alignSelection(int32_t mode);
    // By the root view's transform tool, as one undo step.
    void transformSelection();
    // A row of clones of the selected clone's prototype, spaced as the two are, up to the root view's
    // clone array count.
    void continueCloneArray();
    void answerMessageBox(int32_t command);
    void broadcastToPresetViews(ZQ_Message message);
    // Web addresses: http and https only; null opens the maker's site.
    void openWebAddress(const char* text);
    void openFolderCommand(const char* text);
    void submitPresetCode();

    // State bytes
    bool deleting = false;
    // Owned and linked objects
    ZQ_View_Interface* viewInterface;
    void* creatorContext;
    // Tree roots and registries
    ZQ_GraphicRegistry graphics;
    ZQ_ViewControl* root = nullptr;
    ZQ_TreeAnchors anchors;
    ZQ_InputState input;
    // Painting and the tick
    ZQ_DirtyRegion dirtyRegion;
    ZQ_PaintState paintState;
    ZQ_OverlayList overlays;
    ZQ_TickState tick;
    // Hosts
    ZQ_ObjectHost viewHost{viewHostCapacity};
    ZQ_View_ControlsRegistrar* registrar;
    // Selection and status
    std::string selectedName;
    ZQ_StatusRecords statusRecords;
    // Modal message boxes, drop receivers and the editor's modes
    ZQ_ModalBoxQueue messageBoxes;
    ZQ_DropReceivers dropReceivers{*this};
    ZQ_EditorModes modes;
    // Paths and counters
    ZQ_PathSlots pathSlots;
    int32_t controlID = 0;
    ProcessDescription description{};
    // Themes and the script reader
    ZQ_ThemeList themes;
    ZQ_ScriptSession scriptSession;
    // Initialisation
    void forgetTreeReferences();
    // Clears the editable flag below start, depth first, and logs a control that keeps it.
    void clearEditableFlags(ZQ_ViewControl* start);
    // Timer
    ZQ_EditorClients clients;
    void stepPendingPreset();
    void pushComplexParameter();
    void endWheelGestureWhenDue();
    // The index a stored graphics-gamma text names (an option name or a number 0 to 4), -1 for none.
    static int32_t graphicsGammaIndex(const char* stored);
    // The timer's step: takes the graphics gamma for a running loader, or starts the loader once armed and
    // the preset database is ready.
    void serveImageLoader();
    void takeGraphicsGammaForLoader();
    // Scale and origin
    ZQ_ScreenMapping mapping;
    int32_t uiOpenCount = 0;
    // MIDI learn, menus and the platform window
    ZQ_MidiLearnSelection midiLearnSelection;
    std::unique_ptr<MidiAssignMap> midiAssignMap;
    ZQ_MenuTable menuTable;
    ZQ_NativeWindow* platformWindow = nullptr;
    // Undo, text input, the recent parameters and drags
    ZQ_UndoHistory undoHistory;
    ZQ_TextInputState textInput;
    ZQ_RecentParameters recentParameters;
    ZQ_DragDrop::SessionCore dragCore;
    ZQ_DragDrop::Session dragSession{&dragCore};
    // Its thread's images ask this view manager for edit mode (atomic) and the gamma the loader holds.
    // Behind a pointer, so its thread and lock stay out of this header.
    std::unique_ptr<ZQ_ImageLoader> imageLoader;
    // Last: the answers of the system's boxes asked for this editor are dropped once it goes.
    ZQ_CallbackGuard callbackGuard;
};
